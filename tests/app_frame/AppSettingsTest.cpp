// The settings the application reads at start and writes at exit: the main window's and the
// console's placement and the console's visibility, over two runs.

#include "AppFixture.h"

#include "Sys/KSysScript.h"
#include "Sys/KSysWindowPlacement.h"

#include <algorithm>
#include <optional>

using namespace apptest;
using Karvo::KSysWindowPlacement;
using platform::window::ScreenRect;

namespace
{

// Fields not set here keep the request's own defaults, so the tests fix the size, the depth and
// the windowed state and leave the rest alone.
Karvo::KGfxModeRequest Windowed640x480()
{
    Karvo::KGfxModeRequest mode;
    mode.width = 640;
    mode.height = 480;
    mode.bitsPerPixel = 16;
    mode.fullScreen = false;
    return mode;
}

class AppSettings : public AppTest
{
protected:
    std::string SettingsPath() const { return folder.Path("Daubrix.ini"); }

    // A stored placement, read back from the settings file.
    std::optional<KSysWindowPlacement> Stored(const char* key) const
    {
        // A fresh script is loaded from disk on each call, so the tests see what a run really
        // wrote and not something kept in memory.
        Karvo::KSysScript script;
        script.Load(SettingsPath().c_str());
        uint8_t blob[KSysWindowPlacement::kBlobSize];
        // Called without a buffer, GetBlob is used for the size it returns. A missing key or a
        // blob of another length ends here, before the second call fills the fixed-size array.
        if (script.GetBlob("System", key, nullptr, 0) != KSysWindowPlacement::kBlobSize)
            return std::nullopt;
        script.GetBlob("System", key, blob, KSysWindowPlacement::kBlobSize);
        return KSysWindowPlacement::FromBlob(blob);
    }

    // The fallback of -1 is neither 0 nor 1, so a key that was not written cannot pass for a
    // stored "hidden" or "visible".
    int StoredInt(const char* key) const
    {
        Karvo::KSysScript script;
        script.Load(SettingsPath().c_str());
        return script.GetInt("System", key, -1);
    }

    void Store(const char* key, const Karvo::KSysScreenRect& rect) const
    {
        Karvo::KSysScript script;
        // The file is loaded before the one key is set, so that saving keeps what is already
        // there. The console test depends on this: it stores the placement and then the
        // visibility, in two separate saves.
        script.Load(SettingsPath().c_str());
        KSysWindowPlacement placement;
        placement.valid = 1;
        placement.rect = rect;
        uint8_t blob[KSysWindowPlacement::kBlobSize];
        placement.ToBlob(blob);
        script.SetBlob("System", key, blob, KSysWindowPlacement::kBlobSize);
        script.Save(SettingsPath().c_str());
    }

    void StoreInt(const char* key, int value) const
    {
        Karvo::KSysScript script;
        script.Load(SettingsPath().c_str());
        script.SetInt("System", key, value);
        script.Save(SettingsPath().c_str());
    }

    // One run that sets the windowed mode the game starts in, as the game's main does.
    void RunWindowed()
    {
        // Each call makes a new application on the same folder, so two calls in a row share
        // nothing of the application but the files the first one left behind.
        TestApp app(folder);
        app.body = [](TestApp& running) { EXPECT_EQ(running.SetVideoMode(Windowed640x480()), 0); };
        EXPECT_EQ(Run(app), 0);
    }
};

// The stored rectangle and the window's are different types with no common comparison here, so the
// four edges are compared one by one.
bool SameRect(const Karvo::KSysScreenRect& stored, const ScreenRect& rect)
{
    return stored.left == rect.left && stored.top == rect.top && stored.right == rect.right &&
           stored.bottom == rect.bottom;
}

TEST_F(AppSettings, WithoutSettingsTheWindowOpensAt640By480AndTheConsoleStaysHidden)
{
    TestApp app(folder);
    app.body = [](TestApp&) { EXPECT_FALSE(Karvo::KSysConsole::IsVisible()); };
    EXPECT_EQ(Run(app), 0);
    EXPECT_EQ(window.createdAt, (ScreenRect{0, 0, 640, 480}));
    // A 0 here shows that the exit wrote the key, as a missing one would read as -1.
    EXPECT_EQ(StoredInt("ConsoleWindowVisible"), 0);
    const auto stored = Stored("WindowPos");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->valid, 1);
    EXPECT_TRUE(SameRect(stored->rect, ScreenRect{0, 0, 640, 480}));
}

TEST_F(AppSettings, TheWindowRectangleComesBackTheSameRunAfterRun)
{
    // A window manager's frame: the client area is smaller than the outer rectangle.
    window.SetFrame({3, 24, 3, 3});
    // This is the outer rectangle of a 640 by 480 client area in the frame above: 746 - 100 = 646
    // = 640 + 3 + 3 across, and 557 - 50 = 507 = 480 + 24 + 3 down.
    Store("WindowPos", {100, 50, 746, 557});
    RunWindowed();
    const auto first = Stored("WindowPos");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(window.createdAt, (ScreenRect{100, 50, 746, 557}));
    EXPECT_TRUE(SameRect(first->rect, ScreenRect{100, 50, 746, 557}))
        << first->rect.left << "," << first->rect.top << "," << first->rect.right << ","
        << first->rect.bottom;
    // The second run starts from what the first one stored. An error that adds or drops the frame
    // once per run would show as drift, for example a width of 646 becoming 652.
    RunWindowed();
    const auto second = Stored("WindowPos");
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(SameRect(second->rect, ScreenRect{100, 50, 746, 557}));
}

// The game starts in full screen by default; what is stored is still the windowed placement, not
// the desktop the full-screen window covers.
TEST_F(AppSettings, FromFullScreenTheWindowedRectangleIsStored)
{
    window.SetFrame({3, 24, 3, 3});
    window.SetDesktopSize(1920, 1080);
    // The rectangle differs from the 1920 by 1080 desktop in all four edges, so storing the
    // full-screen window's placement by mistake could not go unnoticed.
    Store("WindowPos", {100, 50, 746, 557});
    TestApp app(folder);
    app.body = [this](TestApp& running)
    {
        Karvo::KGfxModeRequest mode = Windowed640x480();
        mode.fullScreen = true;
        EXPECT_EQ(running.SetVideoMode(mode), 0);
        // The SDL display puts the window over the desktop; the test display leaves it alone.
        EXPECT_TRUE(window.SetFullScreen(true));
    };
    // The body returns with the window still in full screen, so the exit has to store a rectangle
    // the window does not have at that moment.
    EXPECT_EQ(Run(app), 0);
    const auto stored = Stored("WindowPos");
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(SameRect(stored->rect, ScreenRect{100, 50, 746, 557}))
        << stored->rect.left << "," << stored->rect.top << "," << stored->rect.right << ","
        << stored->rect.bottom;
    // A later windowed run shows that the stored rectangle is also the one the window opens at.
    RunWindowed();
    EXPECT_EQ(window.createdAt, (ScreenRect{100, 50, 746, 557}));
}

TEST_F(AppSettings, ARectangleOffTheScreenOrOfTheWrongSizeGivesTheDefault)
{
    window.SetDesktopSize(1024, 768);
    // The size is the right one, 1740 - 1100 = 640 by 530 - 50 = 480, but the left edge at 1100
    // lies beyond the 1024-pixel desktop. The position alone has to bring the default.
    Store("WindowPos", {1100, 50, 1740, 530});
    TestApp app(folder);
    EXPECT_EQ(Run(app), 0);
    EXPECT_EQ(window.createdAt, (ScreenRect{0, 0, 640, 480}));

    Karvo::KSysScript script;
    script.Load(SettingsPath().c_str());
    const uint8_t shortBlob[16] = {1, 10, 0, 0, 0, 10, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0};
    // This replaces the key with a 16-byte blob, so the second run meets a value of the wrong
    // length and has to open at the default again.
    script.SetBlob("System", "WindowPos", shortBlob, sizeof shortBlob);
    script.Save(SettingsPath().c_str());
    TestApp again(folder);
    EXPECT_EQ(Run(again), 0);
    EXPECT_EQ(window.createdAt, (ScreenRect{0, 0, 640, 480}));
}

TEST_F(AppSettings, TheConsolePlacementAndVisibilityComeBackUnchanged)
{
    Store("ConsoleWindowPos", {700, 20, 1000, 400});
    StoreInt("ConsoleWindowVisible", 1);
    TestApp app(folder);
    app.body = [](TestApp&) { EXPECT_TRUE(Karvo::KSysConsole::IsVisible()); };
    EXPECT_EQ(Run(app), 0);
    const auto stored = Stored("ConsoleWindowPos");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->valid, 1);
    EXPECT_TRUE(SameRect(stored->rect, ScreenRect{700, 20, 1000, 400}));
    EXPECT_EQ(StoredInt("ConsoleWindowVisible"), 1);
    // Shown, the console wrote the log, the exit's line included.
    const auto lines = console.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "APP: Exiting..."), lines.end());
}

TEST_F(AppSettings, AConsoleHiddenDuringTheRunIsStoredAsHidden)
{
    // The run starts with the console visible, so the 0 read at the end comes from the Show(false)
    // in the body and not from the default.
    StoreInt("ConsoleWindowVisible", 1);
    TestApp app(folder);
    app.body = [](TestApp&) { Karvo::KSysConsole::Show(false); };
    EXPECT_EQ(Run(app), 0);
    EXPECT_EQ(StoredInt("ConsoleWindowVisible"), 0);
}

} // namespace
