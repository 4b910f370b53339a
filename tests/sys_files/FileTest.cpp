/*
 * Checks KSysFile and KSysFileException on files in a temporary folder, with a test backend
 * between them and the system that records calls, shortens transfers and makes chosen calls fail.
 * Most of the file tests turn on the logical position: after a buffered read the system's position
 * is ahead of it, and Read, Seek, Write and GetLength must still agree. Failures are reported in
 * three ways: Open returns false and can fill a record, Read gives a short count, and failures
 * that may lose written data throw. Exceptions are thrown as pointers, and the tests often reduce
 * them to a cause and an errno with CauseThrownBy.
 */
#include "Sys/KSysFile.h"
#include "Sys/KSysFileException.h"

#include "platform/system/TestSystemBackend.h"

#include "../platform/TempFolder.h"
#include "LogRecorder.h"
#include "ThrownCause.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Karvo;
using platform::system::Call;
using platform::system::CallRecord;

namespace
{

// Makes test data in which a block taken from the wrong offset shows up in a comparison.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t index = 0; index < size; ++index)
    {
        // The first term alone repeats every 256 bytes; the second shifts it along. So byte 0 is
        // 0, byte 256 is 1 and byte 4096 is 16, and neighbouring buffers of 4096 bytes differ.
        bytes[index] = static_cast<char>((index * 7 + index / 251) & 0xFF);
    }
    return bytes;
}

class SysFile : public ::testing::Test
{
protected:
    // Writes big into a file; returns its path.
    std::string BigFile() const
    {
        folder.WriteFile("big.bin", big);
        return folder.Path("big.bin");
    }

    // The read calls since the last ClearRecords, in the order they were made.
    std::vector<CallRecord> Reads() const
    {
        std::vector<CallRecord> reads;
        for (const CallRecord& record : backend.Records())
        {
            if (record.call == Call::Read)
            {
                reads.push_back(record);
            }
        }
        return reads;
    }

    // The recorded values of those reads. A request served from the buffer adds no entry, which is
    // how the tests tell buffered data from a system call.
    std::vector<int64_t> ReadSizes() const
    {
        std::vector<int64_t> sizes;
        for (const CallRecord& record : Reads())
        {
            sizes.push_back(record.value);
        }
        return sizes;
    }

    TempFolder folder;
    // More than four buffers of 4096 bytes, so reads can cross several refills and still stay
    // clear of the end.
    const std::string big = Pattern(20000);
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed{backend};
};

TEST_F(SysFile, SmallThenLargeReadGoesThroughBufferAndDirectRead)
{
    KSysFile file;
    ASSERT_TRUE(file.Open(BigFile().c_str(), KSysFile::AccessRead));
    backend.ClearRecords();

    std::string bytes(9000, '\0');
    // A request for 10 bytes fills the whole buffer: the system's position is now 4096, the
    // logical one 10.
    ASSERT_EQ(file.Read(bytes.data(), 10), 10u);
    EXPECT_EQ(ReadSizes(), (std::vector<int64_t>{4096}));
    EXPECT_EQ(file.GetPosition(), 10);

    ASSERT_EQ(file.Read(bytes.data(), 9000), 9000u);
    // 4086 buffered bytes, one direct read of 4096, then a refill from 8192 for the last 818.
    EXPECT_EQ(ReadSizes(), (std::vector<int64_t>{4096, 4096, 4096}));
    const std::vector<CallRecord> reads = Reads();
    // The direct read goes straight into the caller's memory, behind the 4086 bytes copied before
    // it. The refill goes into the file's own buffer again.
    EXPECT_EQ(reads[1].buffer, bytes.data() + 4086);
    EXPECT_EQ(reads[2].buffer, reads[0].buffer);
    EXPECT_EQ(bytes, big.substr(10, 9000));
    EXPECT_EQ(file.GetPosition(), 9010);
    char next = 0;
    ASSERT_EQ(file.Read(&next, 1), 1u);
    EXPECT_EQ(next, big[9010]);
}

TEST_F(SysFile, EndOfFileInsideDirectReadCountsEverythingDelivered)
{
    // The buffer gives 4086 of the bytes after the first 10, and the direct read from 4096 finds
    // 1904 more before the end: 5990 together.
    const std::string data = Pattern(6000);
    folder.WriteFile("short.bin", data);
    KSysFile file(folder.Path("short.bin").c_str(), KSysFile::AccessRead);
    std::string bytes(9000, '\0');
    ASSERT_EQ(file.Read(bytes.data(), 10), 10u);
    ASSERT_EQ(file.Read(bytes.data(), 9000), 5990u);
    EXPECT_EQ(bytes.substr(0, 5990), data.substr(10));
    EXPECT_EQ(file.Read(bytes.data(), 10), 0u);
}

TEST_F(SysFile, SeekInsideTheBufferMakesNoSystemCall)
{
    KSysFile file(BigFile().c_str(), KSysFile::AccessRead);
    char bytes[16];
    ASSERT_EQ(file.Read(bytes, 10), 10u);
    backend.ClearRecords();

    // The buffer holds bytes 0 to 4095, so 100 and then 100 - 50 = 50 are reached by moving within
    // it.
    EXPECT_EQ(file.Seek(100, 0), 100);
    EXPECT_EQ(file.Seek(-50, 1), 50);
    EXPECT_EQ(file.GetPosition(), 50);
    ASSERT_EQ(file.Read(bytes, 5), 5u);
    EXPECT_EQ(std::string(bytes, 5), big.substr(50, 5));
    EXPECT_TRUE(backend.Records().empty());
    // Checked after the records, because finding the length does seek. The position must be 55
    // again afterwards, and no data may be read for it.
    EXPECT_EQ(file.GetLength(), 20000);
    EXPECT_EQ(file.GetPosition(), 55);
    EXPECT_EQ(backend.CallCount(Call::Read), 0);
}

TEST_F(SysFile, SeekFromTheEndEmptiesTheBuffer)
{
    KSysFile file(BigFile().c_str(), KSysFile::AccessRead);
    char bytes[16];
    ASSERT_EQ(file.Read(bytes, 10), 10u);
    // Origin 2 counts from the end. Bytes left in the buffer from the start of the file would make
    // the next read deliver data where there is none.
    EXPECT_EQ(file.Seek(0, 2), 20000);
    EXPECT_EQ(file.Read(bytes, 5), 0u);
    EXPECT_EQ(file.Seek(-4, 2), 19996);
    EXPECT_EQ(file.Read(bytes, 16), 4u);
}

TEST_F(SysFile, UnknownOriginOrRefusedSeekKeepsThePosition)
{
    KSysFile file(BigFile().c_str(), KSysFile::AccessRead);
    // Origins 0, 1 and 2 mean start, current position and end; others give -1. Tried here with
    // nothing read yet and below with a filled buffer.
    EXPECT_EQ(file.Seek(5, 3), -1);
    char bytes[4];
    ASSERT_EQ(file.Read(bytes, 4), 4u);
    EXPECT_EQ(file.Seek(5, 7), -1);
    EXPECT_EQ(file.Seek(-100, 0), -1);
    EXPECT_EQ(file.GetPosition(), 4);
    // Bytes 4 to 7 come next, so the refused seeks moved neither the logical position nor the data
    // that follows it.
    ASSERT_EQ(file.Read(bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), big.substr(4, 4));
}

TEST_F(SysFile, WriteAfterBufferedReadsLandsAtTheLogicalPosition)
{
    {
        KSysFile file(BigFile().c_str(), KSysFile::AccessReadWrite);
        char bytes[10];
        ASSERT_EQ(file.Read(bytes, 10), 10u);
        // The system's position is 4096 here, so the file has to go back to 10 before writing, or
        // the text would land far behind. The read that follows must continue at 13.
        file.Write("XYZ", 3);
        EXPECT_EQ(file.GetPosition(), 13);
        ASSERT_EQ(file.Read(bytes, 2), 2u);
        EXPECT_EQ(std::string(bytes, 2), big.substr(13, 2));
        file.Close();
    }
    std::string expected = big;
    expected.replace(10, 3, "XYZ");
    EXPECT_EQ(folder.ReadFile("big.bin"), expected);
}

TEST_F(SysFile, OpenFlagsCreateEmptyOrKeep)
{
    folder.WriteFile("keep.txt", "hello world");
    folder.WriteFile("cut.txt", "hello world");
    KSysFile file;
    // With 0x3001 an existing file keeps its contents: the length is still 11, and writing
    // replaces the first letter. Without the 0x2000 bit, as in 0x1001 below, the file is emptied.
    ASSERT_TRUE(file.Open(folder.Path("keep.txt").c_str(), 0x3001));
    EXPECT_EQ(file.GetLength(), 11);
    file.Write("J", 1);
    file.Close();
    EXPECT_EQ(folder.ReadFile("keep.txt"), "Jello world");

    ASSERT_TRUE(file.Open(folder.Path("cut.txt").c_str(), 0x1001));
    EXPECT_EQ(file.GetLength(), 0);
    file.Close();

    ASSERT_TRUE(file.Open(folder.Path("new.txt").c_str(), 0x1002 | KSysFile::OpenBinary));
    file.Write("abc", 3);
    // The position stands behind the written text, so it has to go back before the text can be
    // read.
    EXPECT_EQ(file.Seek(0, 0), 0);
    char bytes[3];
    EXPECT_EQ(file.Read(bytes, 3), 3u);
    file.Close();
    EXPECT_EQ(folder.ReadFile("new.txt"), "abc");

    // Without the create flag nothing is created.
    EXPECT_FALSE(file.Open(folder.Path("other.txt").c_str(), 0x2001));
}

TEST_F(SysFile, OpenFailuresFillTheRecordAndNeverThrow)
{
    KSysFile file;
    KSysFileException error;
    EXPECT_FALSE(file.Open(folder.Path("missing.bin").c_str(), 0, &error));
    EXPECT_EQ(error.GetCause(), KSysFileException::FileNotFound);
    EXPECT_EQ(error.GetOsError(), ENOENT);
    EXPECT_STREQ(error.GetFileName(), folder.Path("missing.bin").c_str());
    // The record is optional; without it the same failure is just false.
    EXPECT_FALSE(file.Open(folder.Path("missing.bin").c_str(), 0));

    folder.WriteFile("a.bin", "a");
    struct Case
    {
        int error;
        int cause;
    };
    // The file exists, so the failure comes from the backend alone. The same record is passed each
    // time and must show the latest failure, with causes as in the ErrnoToCause table further
    // down.
    for (const Case& c : {Case{EMFILE, 4}, Case{EACCES, 5}, Case{ENOSPC, 13}, Case{EEXIST, 1}})
    {
        backend.FailCall(Call::Open, c.error);
        EXPECT_FALSE(file.Open(folder.Path("a.bin").c_str(), 0, &error));
        EXPECT_EQ(error.GetCause(), c.cause);
        EXPECT_EQ(error.GetOsError(), c.error);
    }
    EXPECT_EQ(file.GetHandle(), -1);
}

TEST_F(SysFile, NameConstructorThrowsTheOpenFailure)
{
    int osError = 0;
    // A constructor cannot return false, so here a failed open has to be thrown.
    EXPECT_EQ(CauseThrownBy([&] { KSysFile file(folder.Path("none").c_str(), 0); }, &osError),
              KSysFileException::FileNotFound);
    EXPECT_EQ(osError, ENOENT);
}

TEST_F(SysFile, EngineNamesAreFoundWithoutCase)
{
    folder.WriteFile("Data/Gfx/Title.img", "title");
    KSysFile file;
    // Backslashes and letters of another case must lead to Data/Gfx/Title.img even where the file
    // system tells cases apart.
    const std::string name = folder.Path() + "\\DATA\\gfx\\title.IMG";
    ASSERT_TRUE(file.Open(name.c_str(), 0));
    // The name is kept as it was given, not as it was found on disk; title and path are not
    // derived from it. Close empties the name.
    EXPECT_STREQ(file.GetFileName(), name.c_str());
    EXPECT_TRUE(file.GetFileTitle().IsEmpty());
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
    char bytes[5];
    EXPECT_EQ(file.Read(bytes, 5), 5u);
    file.Close();
    EXPECT_TRUE(file.GetFileName().IsEmpty());
}

TEST_F(SysFile, OpenAgainClosesTheOwnedFileButNotAForeignHandle)
{
    folder.WriteFile("a.bin", "a");
    folder.WriteFile("b.bin", "b");
    {
        KSysFile file(folder.Path("a.bin").c_str(), 0);
        const int first = file.GetHandle();
        backend.ClearRecords();
        ASSERT_TRUE(file.Open(folder.Path("b.bin").c_str(), 0));
        ASSERT_EQ(backend.CallCount(Call::Close), 1);
        // The first call after the clear concerns the old handle, so the old file is closed before
        // the new one is opened.
        EXPECT_EQ(backend.Records().front().fd, first);
    }

    const int foreign = ::open(folder.Path("a.bin").c_str(), O_RDONLY);
    ASSERT_GE(foreign, 0);
    {
        // A file made from a handle only borrows it. Opening another file lets go of the handle
        // without closing it, and closing stays with whoever opened it.
        KSysFile file(foreign);
        EXPECT_FALSE(file.OwnsHandle());
        ASSERT_TRUE(file.Open(folder.Path("b.bin").c_str(), 0));
    }
    // fcntl gives -1 for a closed descriptor, so any other answer means that it is still open.
    EXPECT_NE(::fcntl(foreign, F_GETFD), -1);
    ::close(foreign);
}

TEST_F(SysFile, WritesLoopOverShortWritesAndInterruptions)
{
    const std::string data = Pattern(1000);
    KSysFile file(folder.Path("out.bin").c_str(), 0x1001);
    backend.LimitTransfer(7);
    // Lets three writes pass, then interrupts two. At 7 bytes a call, 1000 bytes need 143
    // successful writes, 145 calls with the interrupted ones; the check below asks for at least
    // 144.
    backend.FailCall(Call::Write, EINTR, 3, 2);
    file.Write(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_GE(backend.CallCount(Call::Write), 1000 / 7 + 2);
    file.Close();
    EXPECT_EQ(folder.ReadFile("out.bin"), data);
}

TEST_F(SysFile, FailedWriteIsDiskFullWithTheErrno)
{
    KSysFile file(folder.Path("out.bin").c_str(), 0x1001);
    backend.FailCall(Call::Write, ENOSPC);
    int osError = 0;
    EXPECT_EQ(CauseThrownBy([&] { file.Write("abc", 3); }, &osError), KSysFileException::DiskFull);
    EXPECT_EQ(osError, ENOSPC);
    // CauseThrownBy gives -1 when nothing is thrown; writing zero bytes is no error.
    EXPECT_EQ(CauseThrownBy([&] { file.Write("", 0); }), -1);
}

TEST_F(SysFile, CommitFailuresOfWrittenFilesAreDiskFull)
{
    struct Case
    {
        Call call;
        // Lambdas without captures convert to plain function pointers, so the table can hold the
        // operation itself.
        void (*operation)(KSysFile&);
    };
    // All three fail with EIO, which ErrnoToCause maps to 10. For a file opened for writing the
    // result is DiskFull all the same, and the errno is kept beside it.
    const Case cases[] = {
        {Call::Close, [](KSysFile& file) { file.Close(); }},
        {Call::Commit, [](KSysFile& file) { file.Flush(); }},
        {Call::Truncate, [](KSysFile& file) { file.SetLength(2); }},
    };
    folder.WriteFile("in.bin", "abc");
    for (const Case& c : cases)
    {
        KSysFile written(folder.Path("out.bin").c_str(), 0x1002);
        backend.FailCall(c.call, EIO);
        int osError = 0;
        EXPECT_EQ(CauseThrownBy([&] { c.operation(written); }, &osError),
                  KSysFileException::DiskFull);
        EXPECT_EQ(osError, EIO);

        // A file opened for reading reports none of them.
        KSysFile read(folder.Path("in.bin").c_str(), 0);
        backend.FailCall(c.call, EIO);
        EXPECT_EQ(CauseThrownBy([&] { c.operation(read); }), -1);
    }
}

TEST_F(SysFile, FailedCloseMarksTheFileClosedBeforeThrowing)
{
    KSysFile file(folder.Path("out.bin").c_str(), 0x1001);
    backend.FailCall(Call::Close, EIO);
    EXPECT_EQ(CauseThrownBy([&] { file.Close(); }), KSysFileException::DiskFull);
    // The handle is given up before the exception leaves. Otherwise the second Close, or the
    // destructor, would close the same number again, which may by then belong to another file.
    EXPECT_EQ(file.GetHandle(), -1);
    EXPECT_FALSE(file.OwnsHandle());
    EXPECT_NO_THROW(file.Close());
}

TEST_F(SysFile, DestructorAndAbortNeverThrow)
{
    // Fails from the first close on, without end, so the destructor and Abort both meet the error.
    backend.FailCall(Call::Close, EIO, 0, -1);
    EXPECT_NO_THROW({ KSysFile file(folder.Path("a.bin").c_str(), 0x1001); });
    KSysFile file(folder.Path("b.bin").c_str(), 0x1001);
    // Abort swallows the failure that Close would throw, but still leaves the file closed and
    // without a name.
    EXPECT_NO_THROW(file.Abort());
    EXPECT_EQ(file.GetHandle(), -1);
    EXPECT_TRUE(file.GetFileName().IsEmpty());
    backend.ClearFailures();
}

TEST_F(SysFile, DuplicateOwnsItsNewHandle)
{
    folder.WriteFile("a.bin", "abcdef");
    KSysFile closed;
    // A closed file has no handle to duplicate, so the result is null and not a closed copy.
    EXPECT_EQ(closed.Duplicate(), nullptr);

    const int foreign = ::open(folder.Path("a.bin").c_str(), O_RDONLY);
    KSysFile onHandle(foreign);
    KSysFile* copy = onHandle.Duplicate();
    ASSERT_NE(copy, nullptr);
    // The original borrows its handle, yet the copy owns the new one: deleting the copy must close
    // it, as the fcntl check shows. The caller owns the copy.
    EXPECT_TRUE(copy->OwnsHandle());
    EXPECT_TRUE(copy->GetFileName().IsEmpty());
    char bytes[6];
    EXPECT_EQ(copy->Read(bytes, 6), 6u);
    const int duplicate = copy->GetHandle();
    delete copy;
    EXPECT_EQ(::fcntl(duplicate, F_GETFD), -1);
    ::close(foreign);
}

TEST_F(SysFile, UnbufferedReadAndLength)
{
    folder.WriteFile("a.bin", "abcdef");
    KSysFile file(folder.Path("a.bin").c_str(), 0);
    // Size 0 switches the buffer off, so a request for 4 bytes becomes a read of 4 instead of a
    // filled buffer.
    file.SetReadBufferSize(0);
    backend.ClearRecords();
    char bytes[4];
    EXPECT_EQ(file.Read(bytes, 4), 4u);
    EXPECT_EQ(ReadSizes(), (std::vector<int64_t>{4}));
    EXPECT_EQ(file.GetLength(), 6);
    EXPECT_EQ(file.GetPosition(), 4);
    backend.FailCall(Call::Read, EIO);
    // A failed read does not throw; it delivers nothing.
    EXPECT_EQ(file.Read(bytes, 2), 0u);
}

// A read that fails gives a short count like the end of the file, but is no end of the file: the
// file remembers it, with its errno, and the log tells of it once. A new open starts clean.
TEST_F(SysFile, AFailedReadIsRememberedAndLoggedButTheEndOfTheFileIsNot)
{
    // The expected counts are the bytes still buffered before the failing call: after 4090 of 4096
    // bytes 6 are left, after 10 there are 4086. An empty buffer, or none, gives 0.
    const struct
    {
        const char* name;
        uint32_t buffer;   // read buffer size
        uint32_t first;    // bytes read before the failing read
        uint32_t count;    // bytes asked of the failing read
        uint32_t expected; // bytes it delivers
    } cases[] = {
        {"buffered, first read", KSysFile::kReadBufferSize, 0, 10, 0},
        {"buffered, refill", KSysFile::kReadBufferSize, 4090, 10, 6},
        {"direct read", KSysFile::kReadBufferSize, 10, 9000, 4086},
        {"unbuffered", 0, 4, 2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KSysFile file(BigFile().c_str(), KSysFile::AccessRead);
        file.SetReadBufferSize(c.buffer);
        std::string bytes(9000, '\0');
        ASSERT_EQ(file.Read(bytes.data(), c.first), c.first);
        EXPECT_FALSE(file.HasReadFailed());
        LogRecorder::Instance().Clear();
        // Two reads fail, one for each Read below, yet the log must hold a single line.
        backend.FailCall(Call::Read, EIO, 0, 2);
        EXPECT_EQ(file.Read(bytes.data(), c.count), c.expected);
        EXPECT_EQ(file.Read(bytes.data(), c.count), 0u);
        backend.ClearFailures();
        EXPECT_TRUE(file.HasReadFailed());
        EXPECT_EQ(file.GetReadError(), EIO);
        const std::string line = "KARVO: File: Reading " + folder.Path("big.bin") +
                                 " failed (error " + std::to_string(EIO) + ")\n";
        EXPECT_EQ(LogRecorder::Instance().Texts(), (std::vector<std::string>{line}));
        ASSERT_TRUE(file.Open(folder.Path("big.bin").c_str(), KSysFile::AccessRead));
        EXPECT_FALSE(file.HasReadFailed());
    }
    // The end of the file is no failure.
    folder.WriteFile("a.bin", "abc");
    KSysFile file(folder.Path("a.bin").c_str(), KSysFile::AccessRead);
    char bytes[8];
    EXPECT_EQ(file.Read(bytes, 8), 3u);
    EXPECT_EQ(file.Read(bytes, 8), 0u);
    EXPECT_FALSE(file.HasReadFailed());
}

TEST_F(SysFile, LengthIsMinusOneWhenThePositionCannotBeRestored)
{
    KSysFile file(BigFile().c_str(), KSysFile::AccessRead);
    // The seek back to the remembered position is the third one.
    backend.FailCall(Call::Seek, EIO, 2);
    // The length is refused, though it can be found, because the file would be left at another
    // position than it believes. Once the seek works again the length is right again.
    EXPECT_EQ(file.GetLength(), -1);
    backend.ClearFailures();
    EXPECT_EQ(file.GetLength(), 20000);
}

TEST_F(SysFile, ClassRecordMakesAClosedFile)
{
    // Creates the object through its class record, with no constructor named here. The caller owns
    // it and deletes it through the base class.
    KSysObject* object = KSYS_CLASS(KSysFile)->create(2);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetClassName(), "KSysFile");
    EXPECT_EQ(static_cast<KSysFile*>(object)->GetHandle(), -1);
    delete object;
}

TEST(SysFileException, ErrnoMapsToCausesBySymbol)
{
    struct Case
    {
        int error;
        int cause;
    };
    // Several errnos share a cause: ENOENT and ENFILE give 2, EIO and EINVAL give 10. The cause
    // cannot be turned back into the errno, so the exception carries both.
    const Case cases[] = {
        {ENOENT, 2}, {ENFILE, 2},  {EMFILE, 4},   {EPERM, 5},   {EACCES, 5}, {EBADF, 6},
        {EIO, 10},   {EINVAL, 10}, {EDEADLK, 11}, {ENOSPC, 13}, {EEXIST, 1}, {EROFS, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KSysFileException::ErrnoToCause(c.error), c.cause) << c.error;
    }
}

TEST(SysFileException, MessageIsTheFileNameOrUnnamed)
{
    char buffer[16];
    // A marker value: the message has no help number, and the variable must not be written.
    unsigned help = 77;
    KSysFileException unnamed;
    EXPECT_TRUE(unnamed.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "Unnamed");
    EXPECT_EQ(help, 77u);

    KSysFileException named(13, -1, "settings.ini");
    // The size counts the terminator, so 5 bytes hold "sett". A cut message still counts as
    // success.
    EXPECT_TRUE(named.GetErrorMessage(buffer, 5));
    EXPECT_STREQ(buffer, "sett");
    EXPECT_TRUE(named.IsKindOf(KSYS_CLASS(KSysException)));
}

TEST(SysFileException, ThrowHelpers)
{
    // Errno 0 means no error, so the helper returns without throwing.
    EXPECT_NO_THROW(ThrowFileErrno(0, "x"));
    try
    {
        errno = EBADF;
        ThrowFileErrno(EBADF, "");
        FAIL();
    }
    catch (KSysFileException* exception)
    {
        EXPECT_EQ(exception->GetCause(), KSysFileException::InvalidFile);
        EXPECT_EQ(exception->GetOsError(), EBADF);
        EXPECT_TRUE(exception->GetFileName().IsEmpty());
        // The exception was thrown as a pointer, so the catching code has to release it, and does
        // so through Delete after its last use.
        exception->Delete();
    }
}

} // namespace
