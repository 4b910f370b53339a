/*
 * Checks how values from a text file that stands for a registry key become data paths. The fixture
 * points the configuration folder at a temporary one; a test then writes the key file and asks for
 * a path by kind. The path is a base, the value read or "." when there is none, followed by the
 * kind's own ending. The file is read when a path is asked for, so it may be written or changed
 * after the product is set.
 */
#include "app/flow/RegistrySettings.h"

#include "../platform/TempFolder.h"
#include "../sys_files/LogRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Points $XDG_CONFIG_HOME at a fresh folder for one test and puts the old value back.
class RegistrySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The text is copied because a later setenv may invalidate the pointer from getenv. The
        // flag tells an unset variable from an empty one, which TearDown has to restore
        // differently.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadOld = old != nullptr;
        m_old = old != nullptr ? old : "";
        setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
        settings.SetProduct("Smudgeon");
        LogRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        if (m_hadOld)
        {
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    void WriteKey(const std::string& contents)
    {
        folder.WriteFile("daubrix/Smudgeon.reg", contents);
    }

    std::string Path(int32_t kind)
    {
        // The marker survives when GetDataPath writes nothing. The call is expected to return true
        // even for kinds outside the table, so only the marker shows that such a kind was ignored.
        Karvo::KSysString path = "unchanged";
        EXPECT_TRUE(settings.GetDataPath(path, kind));
        return path.GetText();
    }

    TempFolder folder;
    RegistrySettings settings;

private:
    bool m_hadOld = false;
    std::string m_old;
};

TEST_F(RegistrySettingsTest, ProductNameGivesTheKeyPath)
{
    RegistrySettings fresh;
    EXPECT_STREQ(fresh.GetProduct(), "Kerfunkles Daubrix");
    EXPECT_STREQ(fresh.GetKeyPath(), "Software\\Orlavent Interactive\\Kerfunkles Daubrix");
    EXPECT_STREQ(settings.GetKeyPath(), "Software\\Orlavent Interactive\\Smudgeon");
    EXPECT_EQ(settings.GetKeyFilePath(), folder.Path() + "/daubrix/Smudgeon.reg");
}

TEST_F(RegistrySettingsTest, WithoutAKeyEveryPathLiesBelowTheWorkingFolder)
{
    // Indexed by kind. Kinds 4 and 5 share an ending, as do 3 and 7.
    const char* expected[] = {".\\data\\cfg\\keyboard_data_file.txt",
                              ".\\GUI",
                              ".\\Levels",
                              ".\\Resource",
                              ".\\Sounds",
                              ".\\Sounds",
                              ".\\Movies",
                              ".\\Resource"};
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        EXPECT_EQ(Path(kind), expected[kind]) << kind;
    }
    EXPECT_TRUE(LogRecorder::Instance().Texts().empty());
}

TEST_F(RegistrySettingsTest, KindsOutsideTheTableLeaveThePathAlone)
{
    EXPECT_EQ(Path(-1), "unchanged");
    EXPECT_EQ(Path(8), "unchanged");
}

TEST_F(RegistrySettingsTest, ValuesGiveTheBaseOfTheirKindsOnly)
{
    // A carriage return, a last line without a line end and names in another letter case must all
    // be accepted. Kinds 5 and 7 keep the working folder although 4 and 3, with the same endings,
    // have values.
    WriteKey("Paths\\Levels=/srv/game\n"
             "Paths\\Resource=/srv/res\r\n"
             "Paths\\Sounds=/srv/snd\n"
             "paths\\MOVIES=/srv/mov");
    const char* expected[] = {".\\data\\cfg\\keyboard_data_file.txt",
                              ".\\GUI",
                              "/srv/game\\Levels",
                              "/srv/res\\Resource",
                              "/srv/snd\\Sounds",
                              ".\\Sounds",
                              "/srv/mov\\Movies",
                              ".\\Resource"};
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        EXPECT_EQ(Path(kind), expected[kind]) << kind;
    }
}

TEST_F(RegistrySettingsTest, MissingEmptyOrOtherValuesCountAsNotRead)
{
    struct Case
    {
        const char* contents;
        const char* levels;
    };
    // The text before the first equals sign must match in full, blanks included, and an empty
    // value counts as none. The first of two equal names wins, giving /x and not /y; later equals
    // signs belong to the value, so /a=b stays whole.
    const Case cases[] = {
        {"", ".\\Levels"},
        {"Paths\\Levels=\n", ".\\Levels"},
        {"Paths\\Levels\n", ".\\Levels"},
        {"Levels=/x\n", ".\\Levels"},
        {"Other\\Levels=/x\n", ".\\Levels"},
        {"Paths\\LevelsX=/x\n", ".\\Levels"},
        {"Paths\\Levels =/x\n", ".\\Levels"},
        {"# note\nPaths\\Levels=/x\nPaths\\Levels=/y\n", "/x\\Levels"},
        {"Paths\\Levels=/a=b\n", "/a=b\\Levels"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contents);
        WriteKey(c.contents);
        EXPECT_EQ(Path(RegistrySettings::LevelsFolder), c.levels);
    }
}

TEST_F(RegistrySettingsTest, ReadStringReportsWhatItRead)
{
    WriteKey("Paths\\Resource=/data/r\n");
    Karvo::KSysString text = "before";
    // The key is passed with a leading backslash that the line in the file does not have.
    EXPECT_TRUE(settings.ReadString("\\Paths", "Resource", text));
    EXPECT_STREQ(text, "/data/r");
    text = "before";
    EXPECT_FALSE(settings.ReadString("\\Paths", "Movies", text));
    EXPECT_STREQ(text, "before");
    // Another product reads another file.
    settings.SetProduct("Other");
    EXPECT_FALSE(settings.ReadString("\\Paths", "Resource", text));
}

// A folder longer than a path may be is logged and ignored: that kind keeps the working folder.
TEST_F(RegistrySettingsTest, ValueLongerThanAPathIsLoggedAndIgnored)
{
    // The limit lies between these two lengths and applies to the value alone: with "\Levels"
    // added, the accepted one gives a path of 259 + 7 = 266 characters.
    const std::string longest(259, 'a');
    const std::string tooLong(260, 'b');
    WriteKey("Paths\\Levels=" + longest + "\nPaths\\Movies=" + tooLong + "\n");
    EXPECT_EQ(Path(RegistrySettings::LevelsFolder), longest + "\\Levels");
    // Checked between the two lookups, so the message below can only come from Movies.
    EXPECT_TRUE(LogRecorder::Instance().Texts().empty());
    EXPECT_EQ(Path(RegistrySettings::MoviesFolder), ".\\Movies");
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              (std::vector<std::string>{
                  "Settings value Movies of 260 characters is longer than a path; ignored\r\n"}));
}

TEST_F(RegistrySettingsTest, ConfigFolderFallsBackToTheHomeFolder)
{
    // A variable that is set but empty counts as unset.
    setenv("XDG_CONFIG_HOME", "", 1);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(settings.GetKeyFilePath(), std::string(home) + "/.config/daubrix/Smudgeon.reg");
}

TEST_F(RegistrySettingsTest, SingletonIsMadeOnceUntilDestroyed)
{
    RegistrySettings* first = RegistrySettings::Get();
    EXPECT_EQ(RegistrySettings::Get(), first);
    EXPECT_STREQ(first->GetProduct(), "Kerfunkles Daubrix");
    first->SetProduct("Smudgeon");
    // Destroy drops the changed product name with the object; the last call leaves no instance
    // behind for other tests.
    RegistrySettings::Destroy();
    EXPECT_STREQ(RegistrySettings::Get()->GetProduct(), "Kerfunkles Daubrix");
    RegistrySettings::Destroy();
}

} // namespace
