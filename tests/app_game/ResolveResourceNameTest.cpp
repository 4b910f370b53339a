/*
 * Checks how GameApp::ResolveResourceName turns a name such as "Gfx::Title.img" into an archive
 * path and a member name. The first two tests call it directly on the caller's buffers, for its
 * mapping and for its longest input. The other two install it as a drive's m_splitFunction and
 * open names through a KSysDataFile, so a name passes from Open through the drive to the split and
 * then to archives on disk. There, a name the function does not handle fails to open.
 */
#include "../sys_datadrive/ArchiveTestSupport.h"

#include "app/GameApp.h"

#include "Sys/KSysDataDrive.h"
#include "Sys/KSysDataFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Karvo;
using namespace DataDriveTest;

namespace
{

TEST(GameAppResolveResourceName, MapsGroupAndEndingToTheArchive)
{
    struct Case
    {
        const char* name;
        bool handled;
        // When handled is false, path repeats name and member is the text the buffer held before
        // the call.
        const char* path;
        const char* member;
    };
    // The member's ending picks the archive's: ".img" adds ".res" to the group, ".anm" adds ".a",
    // and other endings add nothing. So "Gfx::Title.img" gives "Gfx.res" and "Title.img", while
    // "Gfx::Title.IMG" gives plain "Gfx". Two dots count as a step up only as a whole path part,
    // which is why "..Gfx" passes and "..::m.wav" does not.
    const Case cases[] = {
        {"G::F.anm", true, "G.a", "F.anm"},
        {"G::F.img", true, "G.res", "F.img"},
        {"G::F.wav", true, "G", "F.wav"},
        {"G::F.ANM", true, "G", "F.ANM"},
        {"F.img", false, "F.img", "unchanged"},
        {"Gfx::Title.img", true, "Gfx.res", "Title.img"},
        {"Chars::Run.anm", true, "Chars.a", "Run.anm"},
        {"Sounds::Shot.wav", true, "Sounds", "Shot.wav"},
        {"Gfx::Title.IMG", true, "Gfx", "Title.IMG"}, // endings compare with case
        {"Gfx::Title.Anm", true, "Gfx", "Title.Anm"},
        {"A::B::c.img", true, "A.res", "B::c.img"}, // the first "::" splits
        {"Gfx::img", true, "Gfx", "img"},
        {"Gfx::", true, "Gfx", ""},
        {"::x.img", true, ".res", "x.img"},
        {"Gfx:Title.img", false, "Gfx:Title.img", "unchanged"},
        {"Gfx/Title.img", false, "Gfx/Title.img", "unchanged"},
        // One leading backslash is the data root; archives outside the data folders are refused.
        {"\\Gfx::Title.img", true, "\\Gfx.res", "Title.img"},
        {"..Gfx::Shot.wav", true, "..Gfx", "Shot.wav"},
        {"..\\..\\x::m.wav", false, "..\\..\\x::m.wav", "unchanged"},
        {"..::m.wav", false, "..::m.wav", "unchanged"},
        {"Gfx\\..\\..::m.img", false, "Gfx\\..\\..::m.img", "unchanged"},
        {"/tmp/x::m.wav", false, "/tmp/x::m.wav", "unchanged"},
        {"\\\\server\\x::m.wav", false, "\\\\server\\x::m.wav", "unchanged"},
        {"C:\\x::m.img", false, "C:\\x::m.img", "unchanged"},
        {"a/../../b::m.anm", false, "a/../../b::m.anm", "unchanged"},
    };
    for (const Case& c : cases)
    {
        char path[KSysDataDrive::PathBufferSize];
        // The path buffer is both input and output, so each case copies its name in afresh. The
        // member buffer starts with a marker text, which shows that a refused name leaves it
        // untouched.
        char member[KSysDataDrive::PathBufferSize] = "unchanged";
        std::strcpy(path, c.name);
        EXPECT_EQ(GameApp::ResolveResourceName(path, member), c.handled) << c.name;
        EXPECT_STREQ(path, c.path) << c.name;
        EXPECT_STREQ(member, c.member) << c.name;
    }
}

TEST(GameAppResolveResourceName, ResultsOfTheLongestNamesFitTheBuffers)
{
    // 253 + 2 + 4 characters, 260 bytes with the terminator. The path comes out two shorter, at
    // 257, because "::" goes and ".res" takes the place of ".img".
    const std::string name = std::string(253, 'g') + "::.img"; // 259 characters
    char path[KSysDataDrive::PathBufferSize];
    char member[KSysDataDrive::PathBufferSize];
    std::strcpy(path, name.c_str());
    // A refusal has to end the test here, since member has no initial value to compare.
    ASSERT_TRUE(GameApp::ResolveResourceName(path, member));
    EXPECT_EQ(std::string(path), std::string(253, 'g') + ".res");
    EXPECT_STREQ(member, ".img");
}

TEST(GameAppResolveResourceName, InstalledOnADriveItOpensMembersAndNeverPlainFiles)
{
    TempFolder folder;
    WriteArchive(folder / "Gfx.res", {{"Title.img", {'i'}}}, 1);
    WriteArchive(folder / "Anims.a", {{"Run.anm", {'a'}}}, 1);
    WriteFileBytes(folder / "Plain.txt", {'p'});

    KSysDataDrive drive(20);
    drive.m_splitFunction = &GameApp::ResolveResourceName;
    drive.AddSearchPath((folder.Path() + "\\").c_str());
    KSysDataFile file;
    file.SetDataDrive(&drive);
    char byte = 0;

    ASSERT_TRUE(file.Open("Gfx::Title.img", 0));
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'i');
    // The group finds "Anims.a" although its case differs, unlike the endings, which compare with
    // case. The same file object is opened again without a Close between.
    ASSERT_TRUE(file.Open("anims::Run.anm", 0));
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'a');
    // The file exists in the search path, but its name has no "::", so the split refuses it and
    // the drive does not fall back to a plain file.
    EXPECT_FALSE(file.Open("Plain.txt", 0));
    EXPECT_FALSE(file.Open("Gfx::title.anm", 0)); // looks in the archive file "Gfx"
}

// A name from a data file or a peer never reaches an archive outside the data folders, by ".."
// or by an absolute name, for reading or for writing.
TEST(GameAppResolveResourceName, NamesOutsideTheDataFoldersFailWithALogLine)
{
    TempFolder folder;
    std::filesystem::create_directories(folder / "Data");
    // A sibling of the search path "Data", so "..\\Outside" would lead to a real archive if the
    // name were let through.
    WriteArchive(folder / "Outside", {{"m.wav", {'o'}}}, 1);
    KSysDataDrive drive(20);
    drive.m_splitFunction = &GameApp::ResolveResourceName;
    drive.AddSearchPath((folder / "Data\\").c_str());
    // A step up to an existing archive, the same archive by its absolute path, and a step up to
    // one that does not exist, which a create could make.
    const std::string names[] = {"..\\Outside::m.wav", folder / "Outside::m.wav",
                                 "..\\Made::m.wav"};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        // The capture starts anew for each name, and both opens log a refusal, hence two equal
        // lines below.
        StartLogCapture();
        KSysDataFile file;
        file.SetDataDrive(&drive);
        EXPECT_FALSE(file.Open(name.c_str(), 0));
        EXPECT_FALSE(file.Open(name.c_str(), KSysFile::OpenCreate));
        const std::string line = "APP: Refused resource name " + name + ".\n";
        EXPECT_EQ(CapturedLog(), (std::vector<std::string>{line, line}));
    }
    EXPECT_EQ(drive.GetArchiveCount(), 0);
    // The create left no archive beside the data folder, nor one inside it under the name with its
    // ".." dropped.
    EXPECT_FALSE(FileExists(folder / "Made"));
    EXPECT_FALSE(FileExists(folder / "Data/Made"));
}

} // namespace
