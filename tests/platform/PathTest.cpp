/*
 * Checks how backslash names become host paths and which names from data are accepted. ToHostPath
 * turns backslashes into slashes, puts a name with a leading backslash under the data root and
 * respells existing components as they are on disk. The data root is shared state that outlasts a
 * test, so the fixture resets it each time.
 */
#include "platform/system/Path.h"
#include "platform/system/TestSystemBackend.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace platform::system;

namespace
{

class PlatformPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.WriteFile("Data/Gfx/Title.img", "x");
        folder.WriteFile("Data/readme.txt", "y");
    }
    // Leaves the root at the "." that LeadingBackslashIsTheDataRoot expects to find, and no longer
    // pointing into a folder about to be removed.
    void TearDown() override { SetDataRoot("."); }

    TempFolder folder;
};

TEST_F(PlatformPath, BackslashesBecomeSlashesAndCaseIsMatched)
{
    struct Case
    {
        const char* engineName;
        const char* expected;
    };
    const Case cases[] = {
        {"\\Data\\Gfx\\Title.img", "/Data/Gfx/Title.img"},
        {"\\data\\GFX\\title.IMG", "/Data/Gfx/Title.img"},
        {"\\DATA\\README.TXT", "/Data/readme.txt"},
        // Missing components keep their spelling, so new files can be named.
        {"\\data\\New\\File.bin", "/Data/New/File.bin"},
        {"\\data\\gfx\\Missing.img", "/Data/Gfx/Missing.img"},
    };
    SetDataRoot(folder.Path());
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToHostPath(c.engineName), folder.Path() + c.expected) << c.engineName;
    }
}

TEST_F(PlatformPath, HostPathsAndRelativeNames)
{
    EXPECT_EQ(ToHostPath(folder.Path() + "\\data\\gfx\\TITLE.img"),
              folder.Path("Data/Gfx/Title.img"));
    EXPECT_EQ(ToHostPath(""), "");
    EXPECT_EQ(ToHostPath("nowhere\\file.txt"), "nowhere/file.txt");
}

TEST_F(PlatformPath, LeadingBackslashIsTheDataRoot)
{
    EXPECT_EQ(DataRoot(), ".");
    EXPECT_EQ(ToHostPath("\\missing.txt"), "./missing.txt");
    // With the root one level down, the name is looked for directly in Data.
    SetDataRoot(folder.Path() + "/Data");
    EXPECT_EQ(ToHostPath("\\Readme.TXT"), folder.Path("Data/readme.txt"));
}

TEST_F(PlatformPath, AnExistingNameCostsOneLookUp)
{
    TestSystemBackend backend;
    ScopedBackend installed(backend);
    ToHostPath(folder.Path("Data/Gfx/Title.img"));
    EXPECT_EQ(backend.CallCount(Call::Exists), 1);
    // Listing folders serves to match case and must not happen when the spelling is already right.
    EXPECT_EQ(backend.CallCount(Call::ListDirectory), 0);
}

TEST(PlatformPathSafety, NamesFromDataAreRelativeWithoutParentSteps)
{
    struct Case
    {
        const char* name;
        bool safe;
    };
    // Only a component of exactly two dots is a parent step: "a..b" passes, while "gfx/../x" fails
    // even though it would stay inside. A drive letter is refused with or without a slash after
    // it. A single dot is refused as the last component but accepted before one, as in "./m.ddrv".
    const Case cases[] = {
        {"Gfx\\Title.img", true},
        {"gfx/title.img", true},
        {"a..b\\c", true},
        {"..", false},
        {"..\\secret", false},
        {"gfx\\..\\..\\etc", false},
        {"gfx/../x", false},
        {"\\abs", false},
        {"/etc/passwd", false},
        {"C:\\Windows", false},
        {"c:file", false},
        // A name must name a file, not the folder it is taken in.
        {"", false},
        {".", false},
        {"gfx\\.", false},
        {"gfx/", false},
        {"gfx\\", false},
        {"./m.ddrv", true},
        {".hidden", true},
        {"a.\\b", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
    }
}

} // namespace
