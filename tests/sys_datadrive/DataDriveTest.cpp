/*
 * Exercises the search path, the default name splitting, the data drive's archive cache and the
 * files read through it, using real files in temporary folders. A name such as "Gfx/Title.img" is
 * split into an archive and a member, the archive is looked up in the drive's folders in order,
 * and the opened archive stays cached for later opens. The fixtures build on each other: one
 * supplies folders and a drive, and the idle fixture adds archives and a clock the test controls.
 * Since closing depends on that clock, the order of touches and advances decides the expected
 * counts.
 */
#include "../sys_files/ThrownCause.h"
#include "ArchiveTestSupport.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataDrive.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysFileException.h"
#include "Sys/KSysSearchPath.h"

#include "platform/system/TestSystemBackend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

using namespace Karvo;
using namespace DataDriveTest;

namespace
{

constexpr uint64_t Stamp = 0x01D0000000000001ull;
// Compared as a complete log entry, so the trailing newline is part of the expected text.
const char* const DriveFailure = "KARVO: DataDrive: Unable to open data drive.\n";

// Folder names handed to the engine end in a backslash, even though the host part may use forward
// slashes. Expected paths are built the same way, so they can be compared as exact strings.
std::string EngineFolder(const std::string& hostFolder)
{
    return hostFolder + "\\";
}

// ---------------------------------------------------------------------------------------------
// Search path

TEST(SearchPath, AddDirectoryEndsWithBackslashAndKeepsOneOfEachName)
{
    KSysSearchPath path;
    path.AddDirectory("Data");
    // Differs from the first entry only in case and in the backslash, so it counts as a duplicate.
    // The empty name below becomes a lone backslash and is kept, which leaves three entries from
    // four calls.
    path.AddDirectory("data\\");
    path.AddDirectory("");
    path.AddDirectory("Sounds\\");
    ASSERT_EQ(path.GetDirectoryCount(), 3);
    EXPECT_STREQ(path.GetDirectory(0), "Data\\");
    EXPECT_STREQ(path.GetDirectory(1), "\\");
    EXPECT_STREQ(path.GetDirectory(2), "Sounds\\");
    EXPECT_EQ(path.Find("DATA\\"), 0);
    // Find ignores case but does not add the missing backslash, so callers must pass the name in
    // its stored form.
    EXPECT_EQ(path.Find("Data"), -1);
}

// Gives each test two empty folders, with One registered ahead of Two, so a file present in both
// shows which folder is searched first.
class SearchPathFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_folder / "One");
        std::filesystem::create_directories(m_folder / "Two");
        m_path.AddDirectory(EngineFolder(m_folder / "One").c_str());
        m_path.AddDirectory(EngineFolder(m_folder / "Two").c_str());
    }

    TempFolder m_folder;
    KSysSearchPath m_path;
    char m_full[KSysSearchPath::NameBufferSize];
};

TEST_F(SearchPathFiles, FolderOrderAndCaseDecideWhichFileIsFound)
{
    WriteFileBytes(m_folder / "Two/Gfx.res", {1});
    ASSERT_TRUE(m_path.FindFile("GFX.RES", m_full));
    // The result joins the stored folder with the name as requested, not as spelled on disk:
    // Gfx.res is reported as GFX.RES.
    EXPECT_EQ(std::string(m_full), EngineFolder(m_folder / "Two") + "GFX.RES");

    // The same name now exists in both folders. The earlier folder wins, although its file differs
    // in case from the request and the one in Two matches exactly.
    WriteFileBytes(m_folder / "One/gfx.res", {1});
    ASSERT_TRUE(m_path.FindFile("Gfx.res", m_full));
    EXPECT_EQ(std::string(m_full), EngineFolder(m_folder / "One") + "Gfx.res");

    EXPECT_FALSE(m_path.FindFile("Missing.res", m_full));
    // A failed search also empties the buffer, so the path left by the previous hit cannot be
    // mistaken for a result.
    EXPECT_STREQ(m_full, "");
}

TEST_F(SearchPathFiles, FoldersDoNotCountAsFiles)
{
    // A folder bearing the wanted name must be passed over without ending the search, so that the
    // real file in the later folder is still found.
    std::filesystem::create_directories(m_folder / "One/Gfx.res");
    EXPECT_FALSE(m_path.FindFile("Gfx.res", m_full));
    WriteFileBytes(m_folder / "Two/Gfx.res", {1});
    ASSERT_TRUE(m_path.FindFile("Gfx.res", m_full));
    EXPECT_EQ(std::string(m_full), EngineFolder(m_folder / "Two") + "Gfx.res");
}

TEST_F(SearchPathFiles, WorkingFolderComesFirst)
{
    // This file lies in the working folder, outside the temporary one, so the process id keeps
    // test processes running side by side from sharing it.
    const std::string name = "searchpath-" + std::to_string(::getpid()) + ".res";
    WriteFileBytes(m_folder / ("One/" + name), {1});
    WriteFileBytes(name, {2});
    const bool found = m_path.FindFile(name.c_str(), m_full);
    // Removed before the assertion, because a failed ASSERT returns at once and would leave the
    // file in the working folder.
    std::filesystem::remove(name);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(m_full), name);
}

TEST_F(SearchPathFiles, NamesThatDoNotFitTheBufferAreNeverFound)
{
    const std::string folder = EngineFolder(m_folder / "One");
    // Sized so that folder plus name fill the buffer exactly, with one byte left for the
    // terminator. One more character, as in tooLong, must give no match rather than a shortened
    // path.
    const std::string fits(KSysSearchPath::NameBufferSize - 1 - folder.size(), 'f');
    const std::string tooLong = fits + "g";
    WriteFileBytes(m_folder / ("One/" + fits), {1});
    ASSERT_TRUE(m_path.FindFile(fits.c_str(), m_full));
    EXPECT_EQ(std::string(m_full).size(), size_t(KSysSearchPath::NameBufferSize - 1));
    EXPECT_FALSE(m_path.FindFile(tooLong.c_str(), m_full));
    EXPECT_FALSE(m_path.FindFile(std::string(300, 'x').c_str(), m_full));
}

// ---------------------------------------------------------------------------------------------
// Default split function

TEST(SplitArchivePath, SplitsAtTheFirstSlash)
{
    struct Case
    {
        std::string name;
        bool handled;
        const char* path;
        const char* member;
    };
    // The longest accepted archive name has 255 characters: with ".res" and the terminator it
    // takes 260 bytes. A null path means the buffer's content is not checked for that case. "..x"
    // passes because only a whole ".." component leaves a folder. The member is split off even
    // when the archive name is refused; only a name without a slash leaves the member buffer
    // alone.
    const Case cases[] = {
        {"Sounds/Shot.wav", true, "Sounds.res", "Shot.wav"},
        {"A/B/C", true, "A.res", "B/C"},
        {"Gfx/", false, "Gfx", ""},
        {"NoSlash", false, "NoSlash", "untouched"},
        {std::string(255, 'a') + "/b", true, nullptr, "b"},
        {std::string(256, 'a') + "/b", false, nullptr, "b"}, // the archive name would not fit
        // One leading backslash is the data root; names that leave the data folders are refused.
        {"\\Gfx/Title.img", true, "\\Gfx.res", "Title.img"},
        {"..x/m", true, "..x.res", "m"},
        {"..\\Outside/m", false, nullptr, "m"},
        {"Data\\..\\..\\x/m", false, nullptr, "m"},
        {"\\\\server\\x/m", false, nullptr, "m"},
        {"\\..\\x/m", false, nullptr, "m"},
        {"C:\\x/m", false, nullptr, "m"},
    };
    for (const Case& c : cases)
    {
        char path[KSysDataDrive::PathBufferSize];
        char member[KSysDataDrive::PathBufferSize] = "untouched";
        // The copy is unchecked, so a new case must keep its whole name, slash and member
        // included, shorter than PathBufferSize.
        std::strcpy(path, c.name.c_str());
        EXPECT_EQ(KSysDataDrive::SplitArchivePath(path, member), c.handled) << c.name;
        if (c.path != nullptr)
        {
            EXPECT_STREQ(path, c.path) << c.name;
        }
        EXPECT_STREQ(member, c.member) << c.name;
        EXPECT_LT(std::strlen(path), size_t(KSysDataDrive::PathBufferSize));
    }
}

// ---------------------------------------------------------------------------------------------
// Data drive and data files

class DataDriveFiles : public ::testing::Test
{
protected:
    // Capture starts before the drive is used, so a test can require an empty log. Data is
    // registered first, which makes it index 0 and the folder where create-opens put new archives.
    void SetUp() override
    {
        StartLogCapture();
        std::filesystem::create_directories(m_folder / "Data");
        std::filesystem::create_directories(m_folder / "More");
        m_drive.AddSearchPath(EngineFolder(m_folder / "Data").c_str());
        m_drive.AddSearchPath(EngineFolder(m_folder / "More").c_str());
    }

    void MakeArchive(const std::string& relative, const std::vector<Member>& members)
    {
        WriteArchive(m_folder / relative, members, Stamp);
    }

    bool OpenForRead(KSysDataFile& file, const char* name)
    {
        file.SetDataDrive(&m_drive);
        return file.Open(name, KSysFile::AccessRead);
    }

    // Reads from the current position and cuts the text to the count actually read, so a short
    // read shows up as a shorter string instead of trailing zeros.
    std::string ReadAll(KSysDataFile& file)
    {
        std::string text(size_t(file.GetLength()), '\0');
        text.resize(file.Read(text.data(), uint32_t(text.size())));
        return text;
    }

    // Declared before the drive, so it is destroyed after it and the folder object outlives the
    // archives the drive still holds.
    TempFolder m_folder;
    KSysDataDrive m_drive{20};
};

TEST_F(DataDriveFiles, OpensMembersThroughTheSearchPathAndCachesTheArchive)
{
    MakeArchive("Data/Gfx.res", {{"Title.img", {'t', 'i'}}, {"Logo.img", {'l'}}});
    KSysDataFile title;
    ASSERT_TRUE(OpenForRead(title, "Gfx/Title.img"));
    EXPECT_EQ(ReadAll(title), "ti");
    EXPECT_EQ(m_drive.GetArchiveCount(), 1);

    KSysDataFile logo;
    // Opened while the first member is still open, and with different case in both parts of the
    // name. The count staying at 1 shows that the cached archive was matched without case.
    ASSERT_TRUE(OpenForRead(logo, "GFX/logo.IMG"));
    EXPECT_EQ(ReadAll(logo), "l");
    EXPECT_EQ(m_drive.GetArchiveCount(), 1);
    EXPECT_TRUE(CapturedLog().empty());
}

TEST_F(DataDriveFiles, ArchiveAndFolderNamesMatchWithoutCaseOnDisk)
{
    MakeArchive("More/gfx.RES", {{"Title.img", {'x'}}});
    KSysSearchPath& path = m_drive.GetSearchPath();
    EXPECT_EQ(path.Find(EngineFolder(m_folder / "MORE").c_str()), 1);

    KSysDataDrive drive(20);
    // The rename comes before the new drive is given "More", so the folder's spelling on disk
    // really differs from the registered one and has to be resolved without case.
    std::filesystem::rename(m_folder / "More", m_folder / "mOrE");
    drive.AddSearchPath(EngineFolder(m_folder / "More").c_str());
    KSysDataFile file;
    file.SetDataDrive(&drive);
    ASSERT_TRUE(file.Open("Gfx/Title.img", 0));
    EXPECT_EQ(ReadAll(file), "x");
}

TEST_F(DataDriveFiles, NamesThatFindNoArchiveFailSilently)
{
    MakeArchive("Data/Gfx.res", {{"Title.img", {'t'}}});
    // The names fail at different stages: no slash, an empty member, a member absent from an
    // existing archive, an absent archive, and an empty name. Only the third gets as far as
    // opening an archive, which then stays cached.
    for (const char* name : {"NoSlash", "Gfx/", "Gfx/Missing.img", "Other/Title.img", ""})
    {
        KSysDataFile file;
        EXPECT_FALSE(OpenForRead(file, name)) << name;
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(m_drive.GetArchiveCount(), 1); // only Gfx.res, for the missing member
    EXPECT_TRUE(CapturedLog().empty());
}

TEST_F(DataDriveFiles, AnArchiveThatWillNotOpenIsLoggedAndLeftAlone)
{
    const Bytes foreign = Pattern(64, 1);
    WriteFileBytes(m_folder / "Data/Bad.res", foreign);
    KSysDataFile file;
    EXPECT_FALSE(OpenForRead(file, "Bad/Member.img"));
    EXPECT_EQ(CapturedLog(), std::vector<std::string>{DriveFailure});
    EXPECT_EQ(m_drive.GetArchiveCount(), 0);

    // A create-open must not empty a file that exists but is no archive.
    EXPECT_FALSE(file.Open("Bad/Member.img", KSysFile::OpenCreate | KSysFile::AccessWrite));
    EXPECT_EQ(ReadFileBytes(m_folder / "Data/Bad.res"), foreign);
}

TEST_F(DataDriveFiles, ArchiveRefusedByTheSystemIsNotRecreated)
{
    MakeArchive("Data/Locked.res", {{"a", {1}}});
    const Bytes before = ReadFileBytes(m_folder / "Data/Locked.res");
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend scoped(backend);
    // Both attempts to open the existing file are refused. The call count of 2 below proves that
    // no third open follows to create the archive anew, which would replace its content.
    backend.FailCall(platform::system::Call::Open, EACCES, 0, 2); // read-write, then read-only
    KSysDataFile file;
    file.SetDataDrive(&m_drive);
    EXPECT_FALSE(file.Open("Locked/a", KSysFile::OpenCreate));
    EXPECT_EQ(backend.CallCount(platform::system::Call::Open), 2);
    EXPECT_EQ(CapturedLog(), std::vector<std::string>{DriveFailure});
    EXPECT_EQ(ReadFileBytes(m_folder / "Data/Locked.res"), before);
}

// Names come from data files and peers: whatever their form, the archive they name lies inside
// the data folders, and nothing is opened or made outside them.
TEST_F(DataDriveFiles, NamesThatLeaveTheDataFoldersAreRefused)
{
    MakeArchive("Outside.res", {{"m", {'o'}}});
    MakeArchive("Data/Inside.res", {{"m", {'i'}}});
    struct Case
    {
        const char* name;
        const char* archiveName; // as logged
    };
    // These cover a leading parent step, one hidden behind a valid folder name, a double backslash
    // and a drive letter. The log shows the name after ".res" is added but with its parent steps
    // still in place.
    const Case cases[] = {
        {"..\\Outside/m", "..\\Outside.res"},
        {"Inside\\..\\..\\Outside/m", "Inside\\..\\..\\Outside.res"},
        {"\\\\Outside/m", "\\\\Outside.res"},
        {"C:\\Outside/m", "C:\\Outside.res"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Restarted for each case, so the log holds exactly two equal lines, one from the plain
        // open and one from the create-open.
        StartLogCapture();
        KSysDataFile file;
        EXPECT_FALSE(OpenForRead(file, c.name));
        EXPECT_FALSE(file.Open(c.name, KSysFile::OpenCreate));
        const std::string line =
            std::string("KARVO: DataDrive: Refused archive name ") + c.archiveName + ".\n";
        EXPECT_EQ(CapturedLog(), (std::vector<std::string>{line, line}));
    }
    EXPECT_EQ(m_drive.GetArchiveCount(), 0);
    // The file outside the folders must keep its 165 bytes; a create-open that had reached it
    // could have changed the size.
    EXPECT_EQ(ReadFileBytes(m_folder / "Outside.res").size(), 12u + 1 + 148 + 4);
    EXPECT_FALSE(FileExists(m_folder / "Data/Outside.res"));

    // A create-open never makes an archive outside the folders either.
    KSysDataFile file;
    file.SetDataDrive(&m_drive);
    EXPECT_FALSE(file.Open("..\\Made/m", KSysFile::OpenCreate));
    EXPECT_FALSE(FileExists(m_folder / "Made.res"));
    // An ordinary name still opens on the same drive, so the refusals above come from the form of
    // the names and not from a drive that finds nothing.
    KSysDataFile inside;
    EXPECT_TRUE(OpenForRead(inside, "Inside/m"));
}

TEST_F(DataDriveFiles, CreateOpenMakesAMissingArchiveInTheFirstFolder)
{
    KSysDataFile file;
    file.SetDataDrive(&m_drive);
    // The access bits are not consulted: the create flag alone asks for writing.
    ASSERT_TRUE(file.Open("Level/World.dat", KSysFile::OpenCreate | KSysFile::AccessRead));
    file.Write("world", 5);
    file.Close();
    // Drops the cached archive, so the following open has to read the member back from disk and
    // not from memory.
    m_drive.ReleaseAll();

    EXPECT_TRUE(FileExists(m_folder / "Data/Level.res"));
    EXPECT_FALSE(FileExists(m_folder / "More/Level.res"));
    ASSERT_TRUE(OpenForRead(file, "Level/World.dat"));
    EXPECT_EQ(ReadAll(file), "world");
    file.Close();

    // Without the create flag a write access still reads.
    KSysDataFile reader;
    reader.SetDataDrive(&m_drive);
    ASSERT_TRUE(reader.Open("Level/World.dat", KSysFile::AccessWrite));
    // The write is ignored without an error and does not move the position, so the read that
    // follows still returns the whole member from its start.
    reader.Write("lost", 4);
    EXPECT_EQ(ReadAll(reader), "world");
}

TEST_F(DataDriveFiles, CreateOpenWithoutFoldersOrArchiveNameFails)
{
    // With no folder registered there is no place for a new archive, and it must not fall back to
    // the working folder.
    KSysDataDrive bare(20);
    KSysDataFile file;
    file.SetDataDrive(&bare);
    EXPECT_FALSE(file.Open("Level/World.dat", KSysFile::OpenCreate));
    EXPECT_FALSE(FileExists("Level.res"));

    file.SetDataDrive(&m_drive);
    EXPECT_FALSE(file.Open("NoSlash", KSysFile::OpenCreate));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "Data"));
    EXPECT_TRUE(CapturedLog().empty());
}

TEST_F(DataDriveFiles, LongNamesAreRefused)
{
    KSysDataFile file;
    file.SetDataDrive(&m_drive);
    const std::string longName = "Gfx/" + std::string(300, 'm');
    EXPECT_FALSE(file.Open(longName.c_str(), 0));
    EXPECT_FALSE(file.Open(longName.c_str(), KSysFile::OpenCreate));
    // The whole name has only 132 characters, well within what the split accepts, so it is the
    // member name of 128 characters that is refused.
    const std::string longMember = "Gfx/" + std::string(128, 'm');
    EXPECT_FALSE(file.Open(longMember.c_str(), KSysFile::OpenCreate));
}

TEST_F(DataDriveFiles, MemberReadsClampAndSeeksStayInside)
{
    const Bytes body = Pattern(120, 1);
    MakeArchive("Data/Gfx.res", {{"Body", body}});
    KSysDataFile file;
    ASSERT_TRUE(OpenForRead(file, "Gfx/Body"));
    uint8_t buffer[100];
    EXPECT_EQ(file.Seek(90, 0), 90);
    // Only 30 of the 120 bytes remain after position 90, so the read is cut to 30. At the end a
    // further read returns 0 instead of failing.
    EXPECT_EQ(file.Read(buffer, 100), 30u);
    EXPECT_EQ(Bytes(buffer, buffer + 30), Bytes(body.begin() + 90, body.end()));
    EXPECT_EQ(file.GetPosition(), 120);
    EXPECT_EQ(file.Read(buffer, 100), 0u);

    struct Case
    {
        int32_t offset;
        int origin;
        int32_t result;
    };
    // The cases run in order, because origin 1 counts from where the previous case stopped: 5 + 10
    // gives 15, then 15 - 16 and 15 + 106 = 121 both fall outside 0 to 120 and return -1. Position
    // 120, just past the last byte, is allowed. Origin 3 moves nothing and returns the current
    // position.
    const Case cases[] = {
        {-10, 2, 110}, {1, 2, -1}, {-121, 2, -1}, {0, 2, 120},  {120, 0, 120}, {121, 0, -1},
        {-1, 0, -1},   {5, 0, 5},  {10, 1, 15},   {-16, 1, -1}, {106, 1, -1},  {7, 3, 15},
    };
    EXPECT_EQ(file.Seek(110, 0), 110);
    for (const Case& c : cases)
    {
        const int32_t before = file.GetPosition();
        const int32_t result = file.Seek(c.offset, c.origin);
        EXPECT_EQ(result, c.result) << c.offset << " from " << c.origin;
        // A refused seek must leave the position as it was.
        EXPECT_EQ(file.GetPosition(), result < 0 ? before : result);
    }
}

TEST_F(DataDriveFiles, ClosedFileThrowsInvalidFile)
{
    KSysDataFile file;
    uint8_t byte = 0;
    const std::function<void()> operations[] = {
        [&] { file.Read(&byte, 1); }, [&] { file.Write(&byte, 1); }, [&] { file.Seek(0, 0); },
        [&] { file.GetPosition(); },  [&] { file.GetLength(); },     [&] { file.Duplicate(); },
    };
    for (const auto& operation : operations)
    {
        // Starts with a value the exception would not carry, so the empty name below shows that it
        // was really filled in.
        std::string name = "unset";
        EXPECT_EQ(CauseThrownBy(operation, nullptr, &name), KSysFileException::InvalidFile);
        EXPECT_EQ(name, "");
    }
    // Unlike the operations above, these four do nothing on a closed file and must not throw.
    file.Close();
    file.Abort();
    file.Flush();
    file.SetLength(10);
}

TEST_F(DataDriveFiles, OpenMemberFilesFollowTheirArchive)
{
    MakeArchive("Data/Gfx.res", {{"a", {1}}, {"b", {2}}});
    // Allocated on the heap so that it can be deleted in the middle of the test while its member
    // is open.
    auto* first = new KSysDataFile;
    KSysDataFile second;
    ASSERT_TRUE(OpenForRead(*first, "Gfx/a"));
    ASSERT_TRUE(OpenForRead(second, "Gfx/b"));
    EXPECT_EQ(first->Duplicate(), nullptr);

    // Reopening a file ends its first member; deleting it ends the member too.
    ASSERT_TRUE(OpenForRead(second, "Gfx/a"));
    delete first;
    // Has to be a writable array, as the split rewrites the name in place. The member x does not
    // exist, but finding the archive does not depend on it.
    char path[KSysDataDrive::PathBufferSize] = "Gfx/x";
    char member[KSysDataDrive::PathBufferSize];
    KSysDDRVArchive* gfx = m_drive.GetArchive(path, member);
    ASSERT_NE(gfx, nullptr);
    // Four steps lead to this one: a and b are opened, reopening second swaps b for a, and
    // deleting first ends its member.
    EXPECT_EQ(gfx->GetOpenMemberCount(), 1);

    m_drive.ReleaseAll();
    // Releasing the archives closes the files still open on them, so the file object survives but
    // no longer counts as open.
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(m_drive.GetArchiveCount(), 0);
}

TEST(DataDriveDefault, TheStaticDriveIsTheDefault)
{
    KSysDataDrive* standard = KSysDataDrive::GetDefault();
    ASSERT_NE(standard, nullptr);
    // Constructing another drive must not replace the default one.
    KSysDataDrive later(20);
    EXPECT_EQ(KSysDataDrive::GetDefault(), standard);
    KSysDataFile file;
    EXPECT_FALSE(file.SetDataDrive(nullptr));
    EXPECT_TRUE(file.SetDataDrive(&later));
}

// ---------------------------------------------------------------------------------------------
// Idle closing, with the clock of the test back end

class DataDriveIdle : public DataDriveFiles
{
protected:
    void SetUp() override
    {
        DataDriveFiles::SetUp();
        for (int index = 0; index <= 21; ++index)
        {
            // Each archive holds one byte equal to its index, so the content tells which archive
            // was read.
            MakeArchive("Data/A" + std::to_string(index) + ".res", {{"m", {uint8_t(index)}}});
        }
        m_backend.SetMilliseconds(100000);
    }

    void Touch(int index)
    {
        // The local file closes on return, leaving the archive cached with no open member, as idle
        // closing requires. A failed ASSERT in a helper like this ends only the helper, not the
        // calling test.
        KSysDataFile file;
        ASSERT_TRUE(OpenForRead(file, ("A" + std::to_string(index) + "/m").c_str()));
    }

    // Opens the first twenty archives: A0 at the start, the others one millisecond later.
    void FillCache()
    {
        // With the clock at 100000, A0 is last used at 100000 and A1 to A19 at 100001. That one
        // millisecond lets a test put A0 past the limit while the others sit exactly on it.
        Touch(0);
        m_backend.AdvanceMilliseconds(1);
        for (int index = 1; index < 20; ++index)
        {
            Touch(index);
        }
        ASSERT_EQ(m_drive.GetArchiveCount(), 20);
    }

    platform::system::TestSystemBackend m_backend;
    platform::system::ScopedBackend m_scoped{m_backend};
};

TEST_F(DataDriveIdle, ArchiveIdleFor301MillisecondsIsClosed)
{
    FillCache();
    m_backend.AdvanceMilliseconds(300); // A0 idle 301 ms, the others exactly 300
    // Opening A20 closes A0 and adds one, so the count stays at 20. Reopening A0 then finds
    // nothing over 300 ms and gives 21, which shows that 20 is not a hard limit.
    Touch(20);
    EXPECT_EQ(m_drive.GetArchiveCount(), 20);
    Touch(0); // reopened: a new record
    EXPECT_EQ(m_drive.GetArchiveCount(), 21);
}

TEST_F(DataDriveIdle, ArchivesUsedWithin300MillisecondsStay)
{
    FillCache();
    m_backend.AdvanceMilliseconds(299); // A0 idle exactly 300 ms
    // The limit is exclusive: at exactly 300 ms nothing is closed, so the new archive becomes the
    // twenty-first.
    Touch(20);
    EXPECT_EQ(m_drive.GetArchiveCount(), 21);
}

TEST_F(DataDriveIdle, ArchiveWithAnOpenMemberIsNeverIdle)
{
    KSysDataFile held;
    ASSERT_TRUE(OpenForRead(held, "A0/m"));
    m_backend.AdvanceMilliseconds(1);
    for (int index = 1; index < 20; ++index)
    {
        Touch(index);
    }
    m_backend.AdvanceMilliseconds(100000);
    Touch(20); // all but A0 are idle
    EXPECT_EQ(m_drive.GetArchiveCount(), 2);
    // A0 holds the single byte 0, so a string of one zero character proves that the held member
    // can still be read.
    EXPECT_EQ(ReadAll(held), std::string(1, '\0'));
}

// However an archive leaves the cache, a directory that cannot be written is not lost in silence:
// the failure is logged with the archive's name.
TEST_F(DataDriveIdle, ArchivesLeavingTheCacheLogAFailedClose)
{
    struct Case
    {
        const char* what;
        std::function<void()> release;
    };
    const Case cases[] = {
        {"release all", [&] { m_drive.ReleaseAll(); }},
        {"idle closing",
         [&]
         {
             m_backend.AdvanceMilliseconds(301);
             m_drive.CloseIdleArchives();
         }},
        {"a full cache",
         [&]
         {
             // A0 plus these nineteen make twenty cached archives, so opening A20 later closes the
             // idle ones. Only A0 has unsaved changes, which is why a single log line is expected.
             for (int index = 1; index < 20; ++index)
             {
                 Touch(index);
             }
             m_backend.AdvanceMilliseconds(301);
             Touch(20);
         }},
    };
    const std::string line = "KARVO: DataDrive: Unable to close archive " +
                             EngineFolder(m_folder / "Data") + "A0.res.\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each round starts with an empty cache, so archives left by the previous case cannot
        // affect when A0 is closed.
        m_drive.ReleaseAll();
        KSysDataFile file;
        file.SetDataDrive(&m_drive);
        ASSERT_TRUE(file.Open("A0/new", KSysFile::OpenCreate));
        file.Write("new", 3);
        file.Close();
        // Capture and the write failure are set up only after the member is written and closed, so
        // the one logged failure belongs to the archive leaving the cache.
        StartLogCapture();
        m_backend.FailCall(platform::system::Call::Write, ENOSPC, 0, -1);
        c.release();
        // Lifted before the next round, which has to write to A0 again.
        m_backend.ClearFailures();
        EXPECT_EQ(CapturedLog(), std::vector<std::string>{line});
    }
}

TEST_F(DataDriveIdle, CacheHitRenewsTheLastUse)
{
    FillCache();
    m_backend.AdvanceMilliseconds(250);
    Touch(0); // cached: renewed
    m_backend.AdvanceMilliseconds(60);
    // A0 was renewed at 100251 and the clock is now at 100311. The nineteen others are closed,
    // leaving A0 and the new A20.
    Touch(20); // A1..A19 idle 310 ms, A0 60 ms
    EXPECT_EQ(m_drive.GetArchiveCount(), 2);
}

} // namespace
