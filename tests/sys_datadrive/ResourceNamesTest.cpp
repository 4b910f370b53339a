/*
 * Checks how ResolveResourceName splits a "group::member" name into an archive file name and a
 * member name, first on bare buffers and then as the m_splitFunction of a KSysDataDrive. The path
 * buffer is both input and output: it enters with the whole name and leaves with the archive. In
 * the last test KSysDataFile::Open goes through the drive and the installed function to archives
 * written into a temporary folder.
 */
#include "ArchiveTestSupport.h"

#include "app/ResourceNames.h"

#include "Sys/KSysDataDrive.h"
#include "Sys/KSysDataFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using namespace Karvo;
using namespace DataDriveTest;

namespace
{

TEST(ResolveResourceName, MapsGroupAndEndingToTheArchive)
{
    struct Case
    {
        const char* name;
        bool handled;
        const char* path;
        // The buffer is filled with "unchanged" before the call, so that value in a row means the
        // function wrote no member.
        const char* member;
    };
    const Case cases[] = {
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
    };
    for (const Case& c : cases)
    {
        char path[KSysDataDrive::PathBufferSize];
        char member[KSysDataDrive::PathBufferSize] = "unchanged";
        std::strcpy(path, c.name);
        EXPECT_EQ(ResolveResourceName(path, member), c.handled) << c.name;
        EXPECT_STREQ(path, c.path) << c.name;
        EXPECT_STREQ(member, c.member) << c.name;
    }
}

TEST(ResolveResourceName, ResultsOfTheLongestNamesFitTheBuffers)
{
    // 253 + 2 + 4 characters and the terminator need 260 bytes on input; the resulting path, 253 +
    // 4, is shorter.
    const std::string name = std::string(253, 'g') + "::.img"; // 259 characters
    char path[KSysDataDrive::PathBufferSize];
    char member[KSysDataDrive::PathBufferSize];
    std::strcpy(path, name.c_str());
    ASSERT_TRUE(ResolveResourceName(path, member));
    EXPECT_EQ(std::string(path), std::string(253, 'g') + ".res");
    EXPECT_STREQ(member, ".img");
}

TEST(ResolveResourceName, InstalledOnADriveItOpensMembersAndNeverPlainFiles)
{
    TempFolder folder;
    WriteArchive(folder / "Gfx.res", {{"Title.img", {'i'}}}, 1);
    WriteArchive(folder / "Anims.a", {{"Run.anm", {'a'}}}, 1);
    WriteFileBytes(folder / "Plain.txt", {'p'});

    KSysDataDrive drive(20);
    drive.m_splitFunction = &ResolveResourceName;
    drive.AddSearchPath((folder.Path() + "\\").c_str());
    KSysDataFile file;
    file.SetDataDrive(&drive);
    char byte = 0;

    ASSERT_TRUE(file.Open("Gfx::Title.img", 0));
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'i');
    // The group is found without regard to case: "anims" gives "anims.a", which opens "Anims.a".
    ASSERT_TRUE(file.Open("anims::Run.anm", 0));
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'a');
    // The file exists in the folder, but a name without "::" is refused by the function and the
    // open fails with it.
    EXPECT_FALSE(file.Open("Plain.txt", 0));
    EXPECT_FALSE(file.Open("Gfx::title.anm", 0)); // looks in the archive file "Gfx"
}

} // namespace
