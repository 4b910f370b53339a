/*
 * Tests how KSysSettings loads, applies and saves the placement of the main and console windows
 * and the console's visibility. Tests run in a fresh temporary folder, write an ini file there
 * when they need one and load it against a 1024 by 768 screen. Load acts on the console at once,
 * which RecordingConsole records as a list of calls; StoreWindows later reads the state back from
 * such a console. Save then writes the file, which a new KSysSettings can load.
 */
#include "ScriptTestSupport.h"

#include "Sys/KSysConsoleControl.h"
#include "Sys/KSysScript.h"
#include "Sys/KSysSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Karvo;
using ScriptTest::LogCapture;
using ScriptTest::ReadFile;
using ScriptTest::WriteFile;

namespace
{

// Screen size handed to Load; a stored rectangle wholly outside it is not used.
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

// Records what the settings ask of the console.
class RecordingConsole : public KSysConsoleControl
{
public:
    // The two queries are not recorded, so calls holds just what changed the console.
    bool IsVisible() const override { return visible; }
    void Show(bool show) override
    {
        visible = show;
        calls.push_back(show ? "Show" : "Hide");
    }
    void SetRect(const KSysScreenRect& newRect) override
    {
        rect = newRect;
        calls.push_back("SetRect " + std::to_string(rect.left) + "," + std::to_string(rect.top) +
                        "," + std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    }
    void GetRect(KSysScreenRect& out) const override { out = rect; }

    bool visible = false;
    KSysScreenRect rect;
    std::vector<std::string> calls;
};

bool SameRect(const KSysScreenRect& a, const KSysScreenRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A "System" section holding the two placements as hex blob texts and the visibility.
std::string SettingsText(const std::string& windowHex, const std::string& consoleHex,
                         const std::string& visible)
{
    return "System = {\n WindowPos = [\"" + windowHex + "\"],\n ConsoleWindowPos = [\"" +
           consoleHex + "\"],\n ConsoleWindowVisible = " + visible + "\n}\n";
}

// The 17-byte blob of a placement, in hex.
std::string PlacementHex(int valid, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Uses ToBlob itself, so this helper does not pin down the byte layout;
    // SavedFileHasItsExactBytes does that with literal text.
    KSysWindowPlacement placement;
    placement.valid = static_cast<uint8_t>(valid);
    placement.rect = {left, top, right, bottom};
    uint8_t blob[KSysWindowPlacement::kBlobSize];
    placement.ToBlob(blob);
    std::string hex;
    char digits[3];
    for (uint8_t byte : blob)
    {
        std::snprintf(digits, sizeof(digits), "%02X", byte);
        hex += digits;
    }
    return hex;
}

class SysScriptSettings : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_inside.Ok()); }

    void Load()
    {
        m_settings.Load("Daubrix.ini", "Daubrix", "1.0.0.3", kScreenWidth, kScreenHeight,
                        m_console);
    }

    // The order matters: m_inside needs the path of m_folder and, being destroyed first, leaves
    // the folder before m_folder removes it.
    ScriptTest::TemporaryFolder m_folder;
    ScriptTest::WorkingFolder m_inside{m_folder.Path()};
    LogCapture m_log;
    RecordingConsole m_console;
    KSysSettings m_settings;
};

} // namespace

TEST_F(SysScriptSettings, WithoutAFileTheDefaultsHold)
{
    Load();
    const KSysWindowPlacement& window = m_settings.GetWindowPlacement();
    // The default main window placement is marked valid. The console has no default, so its flag
    // is 0 and it is hidden without being moved.
    EXPECT_EQ(window.valid, 1);
    EXPECT_TRUE(SameRect(window.rect, {0, 0, 640, 480}));
    EXPECT_EQ(m_settings.GetConsolePlacement().valid, 0);
    EXPECT_EQ(m_console.calls, std::vector<std::string>{"Hide"});
    EXPECT_EQ(m_log.Text(), "APP: Daubrix 1.0.0.3 Release\n");
}

TEST_F(SysScriptSettings, NameLineWithoutVersion)
{
    // Null is accepted for both file and version: the name line is still logged, there is no
    // script, and a lookup returns the default given, here 7.
    m_settings.Load(nullptr, "DaubrixApp", nullptr, kScreenWidth, kScreenHeight, m_console);
    EXPECT_EQ(m_log.Text(), "APP: DaubrixApp Release\n");
    EXPECT_EQ(m_settings.GetScript(), nullptr);
    EXPECT_EQ(m_settings.GetInt("System", "ConsoleWindowVisible", 7), 7);
}

TEST_F(SysScriptSettings, SavedFileHasItsExactBytes)
{
    Load();
    // Each rectangle is saved as a flag byte and four numbers, low byte first: 700 is 0x2BC and
    // becomes BC020000.
    m_console.rect = {700, 0, 1000, 300};
    m_console.visible = true;
    const KSysScreenRect window = {10, 20, 650, 500};
    m_settings.StoreWindows(&window, m_console);
    ASSERT_TRUE(m_settings.Save("Daubrix.ini"));
    // Save drops the script, so whatever is to be kept must be stored before it.
    EXPECT_EQ(m_settings.GetScript(), nullptr);
    EXPECT_EQ(ReadFile("Daubrix.ini"),
              "System = \n"
              "{\n"
              "    WindowPos = [\"010A000000140000008A020000F4010000\"],\n"
              "    ConsoleWindowPos = [\"01BC02000000000000E80300002C010000\"],\n"
              "    ConsoleWindowVisible = 1\n"
              "}\n");
    EXPECT_FALSE(std::filesystem::exists("Daubrix.ini.tmp"));
}

TEST_F(SysScriptSettings, StoredPlacementsComeBack)
{
    Load();
    // A negative left edge must survive the round trip; the rectangle still reaches onto the
    // screen, so it is accepted.
    m_console.rect = {-100, 50, 200, 350};
    m_console.visible = true;
    const KSysScreenRect window = {100, 100, 740, 580};
    m_settings.StoreWindows(&window, m_console);
    ASSERT_TRUE(m_settings.Save("Daubrix.ini"));

    // New objects, so the values can come only from the file.
    RecordingConsole console;
    KSysSettings settings;
    settings.Load("Daubrix.ini", "Daubrix", "", kScreenWidth, kScreenHeight, console);
    EXPECT_TRUE(SameRect(settings.GetWindowPlacement().rect, window));
    EXPECT_EQ(console.calls, (std::vector<std::string>{"SetRect -100,50,200,350", "Show"}));
}

TEST_F(SysScriptSettings, WithoutAMainWindowOnlyTheConsoleIsStored)
{
    Load();
    m_settings.StoreWindows(nullptr, m_console);
    // With a null buffer GetBinary returns the stored length: 0 for the missing key, 17 for a flag
    // byte and four 4-byte numbers.
    EXPECT_EQ(m_settings.GetBinary("System", "WindowPos", nullptr, 0), 0);
    EXPECT_EQ(m_settings.GetBinary("System", "ConsoleWindowPos", nullptr, 0), 17);
    EXPECT_EQ(m_settings.GetInt("System", "ConsoleWindowVisible", -1), 0);
}

TEST_F(SysScriptSettings, PlacementRules)
{
    const std::string fits = PlacementHex(1, 100, 100, 500, 400);
    const KSysScreenRect defaultRect = {0, 0, 640, 480};
    // Touching an edge from outside is not enough: left at 1024, top at 768 or right at 0 leaves
    // nothing on the screen. The blob must have exactly 17 bytes; cutting the hex to 32 digits
    // gives 16.
    struct Case
    {
        const char* name;
        std::string hex;
        KSysScreenRect expected; // the default rectangle when the stored one does not stand
    } cases[] = {
        {"fits", fits, {100, 100, 500, 400}},
        {"partly off the left", PlacementHex(1, -300, 10, 20, 200), {-300, 10, 20, 200}},
        {"entirely right of the screen", PlacementHex(1, kScreenWidth, 0, 1700, 480), defaultRect},
        {"entirely below the screen", PlacementHex(1, 0, kScreenHeight, 640, 1300), defaultRect},
        {"entirely left of the screen", PlacementHex(1, -700, 0, 0, 480), defaultRect},
        {"valid flag 0", PlacementHex(0, 100, 100, 500, 400), defaultRect},
        {"zero width", PlacementHex(1, 100, 100, 100, 400), defaultRect},
        {"negative height", PlacementHex(1, 100, 400, 500, 100), defaultRect},
        {"16 bytes", fits.substr(0, 32), defaultRect},
        {"18 bytes", fits + "00", defaultRect},
    };
    for (const Case& test : cases)
    {
        // Both windows get the same blob because they treat a bad one differently: the main window
        // takes the default and stays valid, the console gets flag 0 and is not moved.
        WriteFile("Daubrix.ini", SettingsText(test.hex, test.hex, "0"));
        RecordingConsole console;
        KSysSettings settings;
        settings.Load("Daubrix.ini", "Daubrix", "", kScreenWidth, kScreenHeight, console);
        // Works as long as no case stores the default rectangle itself as a valid placement.
        const bool stands = !SameRect(test.expected, defaultRect);
        EXPECT_EQ(settings.GetWindowPlacement().valid, 1) << test.name;
        EXPECT_TRUE(SameRect(settings.GetWindowPlacement().rect, test.expected)) << test.name;
        EXPECT_EQ(settings.GetConsolePlacement().valid, stands ? 1 : 0) << test.name;
        EXPECT_EQ(console.calls.size(), stands ? 2u : 1u) << test.name;
    }
}

TEST_F(SysScriptSettings, PlacementsOfAnotherKindAreIgnored)
{
    WriteFile("Daubrix.ini", "System = { WindowPos = 5, ConsoleWindowPos = \"x\" }");
    Load();
    EXPECT_TRUE(SameRect(m_settings.GetWindowPlacement().rect, {0, 0, 640, 480}));
    EXPECT_EQ(m_settings.GetConsolePlacement().valid, 0);
    EXPECT_EQ(m_console.calls, std::vector<std::string>{"Hide"});
}

TEST_F(SysScriptSettings, ConsoleMovesOnlyWithValidFlagOne)
{
    WriteFile("Daubrix.ini", SettingsText(PlacementHex(1, 0, 0, 640, 480),
                                          PlacementHex(2, 10, 10, 300, 300), "1"));
    Load();
    // Flag 2 is kept as read, but the console is not moved for it; the stored visibility is
    // applied regardless.
    EXPECT_EQ(m_settings.GetConsolePlacement().valid, 2);
    EXPECT_EQ(m_console.calls, std::vector<std::string>{"Show"});
}

TEST_F(SysScriptSettings, VisibilityStoredAsARealIsIgnored)
{
    // A conversion to 1 would show the console, so Hide proves that the real is not taken for an
    // integer.
    WriteFile("Daubrix.ini", "System = { ConsoleWindowVisible = 1.0 }");
    Load();
    EXPECT_EQ(m_console.calls, std::vector<std::string>{"Hide"});
}

TEST_F(SysScriptSettings, SettingAKeyInAMissingSectionAppendsIt)
{
    // The one-line input is saved in the indented layout, with the existing section first and the
    // new one after it.
    WriteFile("Daubrix.ini", "Game = { Level = 3 }");
    Load();
    m_settings.SetInt("Extra", "Value", 4);
    ASSERT_TRUE(m_settings.Save("Daubrix.ini"));
    EXPECT_EQ(ReadFile("Daubrix.ini"),
              "Game = \n{\n    Level = 3\n}\nExtra = \n{\n    Value = 4\n}\n");
}
