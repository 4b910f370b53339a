/*
 * Checks a file built on a C stream: the mode string derived from open flags, reading by line and
 * by byte, and the causes that failures are turned into. Tests on disk put a file into the
 * fixture's folder, open it, and compare what they read or what Close has left there. After Close,
 * reads and position queries throw, while Flush, Close and Abort pass quietly.
 */
#include "Sys/KSysFileException.h"
#include "Sys/KSysStdioFile.h"

#include "platform/system/TestSystemBackend.h"

#include "../platform/TempFolder.h"
#include "ThrownCause.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Karvo;
using platform::system::Call;

namespace
{

TEST(SysStdioFile, ModeLettersFromOpenFlags)
{
    struct Case
    {
        uint32_t flags;
        const char* mode;
    };
    // Write access (1) alone gives "a", with 0x1000 it gives "w", and 0x2000 on top turns that
    // back into "a" so that contents are kept. 0x1000 without an access value still gives "w+".
    // 0x8000 swaps "t" for "b", 0x40 changes nothing, and access value 3 is taken as reading.
    const Case cases[] = {
        {0x0000, "rt"},  {0x0002, "r+t"}, {0x0001, "at"},  {0x1001, "wt"},
        {0x1002, "w+t"}, {0x1000, "w+t"}, {0x3001, "at"},  {0x3002, "a+t"},
        {0x8000, "rb"},  {0x9002, "w+b"}, {0x0042, "r+t"}, {0x0003, "rt"},
    };
    for (const Case& c : cases)
    {
        // The longest modes, such as "r+t", have three letters and need a fourth place for the
        // zero.
        char mode[4];
        KSysStdioFile::BuildOpenMode(c.flags, mode);
        EXPECT_STREQ(mode, c.mode) << std::hex << c.flags;
    }
}

class SysStdioFileOnDisk : public ::testing::Test
{
protected:
    TempFolder folder;
};

TEST_F(SysStdioFileOnDisk, LongLinesAreReadInPiecesAndTheLastLineNeedsNoLineFeed)
{
    const std::string longLine(300, 'L');
    // The line feed ends a line but isn't part of the result, and the last line counts although it
    // has none.
    folder.WriteFile("text.txt", longLine + "\nshort\n" + std::string(128, 'x') + "\nlast");
    KSysStdioFile file;
    ASSERT_TRUE(file.Open(folder.Path("text.txt").c_str(), 0));
    KSysString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(std::string(line), longLine);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "short");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(std::string(line), std::string(128, 'x'));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "last");
    // At the end of the file the string is emptied, so the previous line can't be mistaken for a
    // new one.
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(SysStdioFileOnDisk, LastLineFillingWholePiecesIsKept)
{
    folder.WriteFile("text.txt", std::string(256, 'y'));
    KSysStdioFile file;
    ASSERT_TRUE(file.Open(folder.Path("text.txt").c_str(), 0));
    KSysString line;
    // The file ends without a line feed, so the characters gathered up to there must still be
    // returned once; only the next call reports the end.
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.GetLength(), 256);
    EXPECT_FALSE(file.ReadString(line));
}

TEST_F(SysStdioFileOnDisk, TextModeDropsTheCarriageReturnBeforeTheLineFeed)
{
    // C streams on Linux don't translate line ends, so text mode has to do it here. Only a
    // carriage return directly before a line feed goes: "one\r\n" gives "one", while "lone\r"
    // stays whole. Binary mode keeps "one\r".
    folder.WriteFile("dos.txt", "one\r\ntwo\r\nlone\r");
    KSysString line;
    KSysStdioFile text;
    ASSERT_TRUE(text.Open(folder.Path("dos.txt").c_str(), 0));
    ASSERT_TRUE(text.ReadString(line));
    EXPECT_STREQ(line, "one");
    ASSERT_TRUE(text.ReadString(line));
    EXPECT_STREQ(line, "two");
    ASSERT_TRUE(text.ReadString(line));
    EXPECT_STREQ(line, "lone\r");

    KSysStdioFile binary;
    ASSERT_TRUE(binary.Open(folder.Path("dos.txt").c_str(), KSysFile::OpenBinary));
    ASSERT_TRUE(binary.ReadString(line));
    EXPECT_STREQ(line, "one\r");
}

TEST_F(SysStdioFileOnDisk, WriteReadSeekAndBufferLines)
{
    KSysStdioFile file;
    ASSERT_TRUE(file.Open(folder.Path("out.txt").c_str(), 0x1002));
    file.WriteString("alpha\nbeta\n");
    file.Write("gamma", 5);
    // 6 bytes of "alpha\n", 5 of "beta\n" and 5 of "gamma" make 16, and offset 6 is the start of
    // "beta".
    EXPECT_EQ(file.GetPosition(), 16);
    EXPECT_EQ(file.GetLength(), 16);
    // C requires a flush or a seek between writing to a stream and reading from it.
    EXPECT_EQ(file.Seek(6, 0), 6);
    char buffer[8];
    // Unlike ReadString, this form keeps the line feed.
    ASSERT_NE(file.ReadStringToBuffer(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "beta\n");
    // A size of 4 holds three characters and the zero, so "gam" is returned and the next Read
    // finds only "ma", 2 of the 8 bytes it asks for.
    ASSERT_NE(file.ReadStringToBuffer(buffer, 4), nullptr);
    EXPECT_STREQ(buffer, "gam");
    char bytes[8];
    EXPECT_EQ(file.Read(bytes, 8), 2u);
    EXPECT_EQ(file.ReadStringToBuffer(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(file.Read(bytes, 8), 0u);
    EXPECT_EQ(file.Duplicate(), nullptr);
    // Written text may still be in the stream's buffer, so the file is compared only after
    // closing.
    file.Close();
    EXPECT_EQ(folder.ReadFile("out.txt"), "alpha\nbeta\ngamma");
}

TEST_F(SysStdioFileOnDisk, AppendKeepsContents)
{
    folder.WriteFile("log.txt", "old\n");
    KSysStdioFile file;
    ASSERT_TRUE(file.Open(folder.Path("log.txt").c_str(), 0x3001));
    file.WriteString("new\n");
    file.Close();
    EXPECT_EQ(folder.ReadFile("log.txt"), "old\nnew\n");
}

TEST_F(SysStdioFileOnDisk, FailuresThrowTheirCauses)
{
    KSysStdioFile file;
    KSysFileException error;
    // Given an exception object, Open fills it and returns false.
    EXPECT_FALSE(file.Open(folder.Path("missing.txt").c_str(), 0, &error));
    EXPECT_EQ(error.GetCause(), KSysFileException::FileNotFound);
    EXPECT_EQ(error.GetOsError(), ENOENT);

    folder.WriteFile("in.txt", "abc");
    ASSERT_TRUE(file.Open(folder.Path("in.txt").c_str(), 0));
    // A seek before the start throws here, whereas a memory file returns -1. The stream stays open
    // for the next check.
    EXPECT_EQ(CauseThrownBy([&] { file.Seek(-10, 0); }), KSysFileException::BadSeek);
    // Writing to a stream opened for reading fails.
    EXPECT_EQ(CauseThrownBy([&] { file.Write("x", 1); }), KSysFileException::Generic);
    file.Close();

    // Reading a stream opened for writing only fails, every time.
    ASSERT_TRUE(file.Open(folder.Path("out.txt").c_str(), 0x1001));
    char byte;
    EXPECT_EQ(CauseThrownBy([&] { file.Read(&byte, 1); }), KSysFileException::Generic);
    // The stream already carries the first read's error; the second must not pass for an end of
    // file.
    EXPECT_EQ(CauseThrownBy([&] { file.Read(&byte, 1); }), KSysFileException::Generic);
    file.Close();

    // Operations on a closed file are refused rather than followed into a null stream.
    char bytes[4];
    KSysString line;
    EXPECT_EQ(CauseThrownBy([&] { file.Read(bytes, 4); }), KSysFileException::InvalidFile);
    EXPECT_EQ(CauseThrownBy([&] { file.ReadString(line); }), KSysFileException::InvalidFile);
    EXPECT_EQ(CauseThrownBy([&] { file.GetPosition(); }), KSysFileException::InvalidFile);
    EXPECT_NO_THROW(file.Flush());
    EXPECT_NO_THROW(file.Close());
    EXPECT_NO_THROW(file.Abort());
}

TEST(SysStdioFile, FlushAndCloseOfAFullDeviceAreDiskFull)
{
    // This Linux device can be opened, but writes to it fail with ENOSPC.
    if (access("/dev/full", W_OK) != 0)
    {
        GTEST_SKIP() << "no /dev/full";
    }
    KSysStdioFile file;
    ASSERT_TRUE(file.Open("/dev/full", KSysFile::AccessWrite));
    // The short text only goes into the buffer, so the failure shows up at Flush and not here.
    file.WriteString("held in the stream's buffer");
    EXPECT_EQ(CauseThrownBy([&] { file.Flush(); }), KSysFileException::DiskFull);
    file.WriteString("again");
    int osError = 0;
    EXPECT_EQ(CauseThrownBy([&] { file.Close(); }, &osError), KSysFileException::DiskFull);
    EXPECT_EQ(osError, ENOSPC);
    // Close gives up the stream even when it throws, which leaves the second Close nothing to do.
    EXPECT_EQ(file.GetStream(), nullptr);
    EXPECT_NO_THROW(file.Close());
}

TEST_F(SysStdioFileOnDisk, OpenGoesThroughTheBackendAndReopenCloses)
{
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed(backend);
    folder.WriteFile("Dir/A.TXT", "a");
    KSysStdioFile file;
    backend.FailCall(Call::Open, EACCES);
    KSysFileException error;
    // Backslashes and lower case must still find "Dir/A.TXT", as the later successful opens show.
    EXPECT_FALSE(file.Open((folder.Path() + "\\dir\\a.txt").c_str(), 0, &error));
    EXPECT_EQ(error.GetCause(), KSysFileException::AccessDenied);

    const auto openDescriptors = []
    {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openDescriptors();
    ASSERT_TRUE(file.Open((folder.Path() + "\\dir\\a.txt").c_str(), 0));
    ASSERT_TRUE(file.Open((folder.Path() + "\\dir\\a.txt").c_str(), 0));
    // Reopening closes the first stream, so one descriptor is added, not two. The iterator's own
    // descriptor is in both counts and cancels out. The open calls come to 3 because the refused
    // one counts too.
    EXPECT_EQ(openDescriptors(), before + 1);
    EXPECT_EQ(backend.CallCount(Call::Open), 3);
    KSysString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "a");
}

} // namespace
