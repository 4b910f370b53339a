/*
 * Exercises TestWindowBackend on one thread, then the process-wide Backend() lookup that
 * ScopedBackend redirects. The window cases go in a fixed order: StartVideo, then CreateWindow
 * with the shared Settings(), then the call under test, whose effect is read back through getters
 * or the page mapping. Pushed events wait in the back end until PumpEvents hands them to the
 * listeners. FailCall makes a named call fail, so error paths run without a real display.
 */
#include "platform/system/TestSystemBackend.h"
#include "platform/window/TestWindowBackend.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::window;

namespace
{

// One object serves as both listeners. It keeps each kind in its own vector, so the order within a
// kind can be checked, but not how window and input events interleave.
struct Recorder : WindowListener, InputListener
{
    void OnWindowEvent(const WindowEvent& event) override { windowEvents.push_back(event); }
    void OnInputEvent(const InputEvent& event) override { inputEvents.push_back(event); }

    std::vector<WindowEvent> windowEvents;
    std::vector<InputEvent> inputEvents;
};

WindowSettings Settings()
{
    WindowSettings settings;
    settings.title = "Daubrix";
    // Left, top, right, bottom, so the window is 648 wide and 486 high; the rectangles expected
    // below derive from this.
    settings.outer = {100, 50, 748, 536};
    return settings;
}

TEST(TestWindow, VideoAndWindowAreTwoStepsThatEachFailOnDemand)
{
    for (WindowCall failing : {WindowCall::StartVideo, WindowCall::CreateWindow})
    {
        // A new back end for each pass keeps the failure set for one step from reaching the other.
        TestWindowBackend window;
        window.FailCall(failing);
        const bool started = window.StartVideo();
        // The && keeps CreateWindow from running after a failed start, so created is false in both
        // passes, each time through a different step.
        const bool created = started && window.CreateWindow(Settings());
        EXPECT_EQ(started, failing != WindowCall::StartVideo);
        EXPECT_FALSE(created);
        EXPECT_FALSE(window.LastError().empty());
        EXPECT_EQ(window.GetHandle(), kNoWindow);
    }
    TestWindowBackend window;
    EXPECT_FALSE(window.CreateWindow(Settings())) << "no window before the video is started";
    ASSERT_TRUE(window.StartVideo());
    ASSERT_TRUE(window.CreateWindow(Settings()));
    EXPECT_NE(window.GetHandle(), kNoWindow);
    EXPECT_EQ(window.Title(), "Daubrix");
}

TEST(TestWindow, OuterAndClientRectanglesDifferByTheFrame)
{
    TestWindowBackend window;
    // The frame is left, top, right, bottom, and is taken off the outer rectangle: 100+4, 50+30,
    // 748-4 and 536-4 give the client 104, 80, 744, 532.
    window.SetFrame({4, 30, 4, 4});
    ASSERT_TRUE(window.StartVideo());
    ASSERT_TRUE(window.CreateWindow(Settings()));
    ScreenRect outer;
    ScreenRect client;
    ASSERT_TRUE(window.GetOuterRect(outer));
    ASSERT_TRUE(window.GetClientRect(client));
    EXPECT_EQ(outer, (ScreenRect{100, 50, 748, 536}));
    EXPECT_EQ(client, (ScreenRect{104, 80, 744, 532}));
    int32_t width = 0;
    int32_t height = 0;
    // The mapping holds the client size, not the outer one: 744-104 is 640 and 532-80 is 452.
    window.Mapping().GetWindowSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 452);

    window.SetMaximisedState(true);
    // The frame takes 8 from the width and 34 from the height, so 648 by 514 outside leaves 640 by
    // 480 for the page.
    ASSERT_TRUE(window.SetOuterRect({0, 0, 648, 514}));
    EXPECT_FALSE(window.IsMaximised()) << "sizing restores a maximised window first";
    window.Mapping().GetWindowSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST(TestWindow, TheDesktopSizeIsKnownBeforeTheVideoStartsAndFailsOnDemand)
{
    TestWindowBackend window;
    window.SetDesktopSize(1280, 1024);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(window.GetDesktopSize(width, height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    window.FailCall(WindowCall::GetDesktopSize);
    EXPECT_FALSE(window.GetDesktopSize(width, height));
}

TEST(TestWindow, FullScreenCoversTheDesktopAndComesBack)
{
    TestWindowBackend window;
    window.SetDesktopSize(1280, 1024);
    ASSERT_TRUE(window.StartVideo());
    ASSERT_TRUE(window.CreateWindow(Settings()));
    ASSERT_TRUE(window.SetFullScreen(true));
    ScreenRect client;
    window.GetClientRect(client);
    EXPECT_EQ(client, (ScreenRect{0, 0, 1280, 1024}));
    ASSERT_TRUE(window.SetFullScreen(false));
    ScreenRect outer;
    window.GetOuterRect(outer);
    // The outer rectangle from before full screen has to be remembered, since nothing here sets it
    // again.
    EXPECT_EQ(outer, Settings().outer);
}

TEST(TestWindow, ThePumpHandsWindowEventsAndInputToTheirListeners)
{
    platform::system::TestSystemBackend system;
    // Declared after system, so it is destroyed first and the clock is uninstalled while its back
    // end still exists.
    platform::system::ScopedBackend clock(system);
    // Set before anything is pushed, so the time check below holds whether the stamp is taken at
    // the push or at the pump.
    system.SetMilliseconds(4321);
    TestWindowBackend window;
    ASSERT_TRUE(window.StartVideo());
    ASSERT_TRUE(window.CreateWindow(Settings()));
    Recorder recorder;
    window.SetWindowListener(&recorder);
    window.SetInputListener(&recorder);

    window.PushWindowEvent({WindowEventKind::Activated});
    window.PushInputEvent(
        {.kind = InputEventKind::MouseButton, .x = 5, .y = 6, .button = 1, .down = true});
    window.PushWindowEvent({WindowEventKind::Resized, 800, 600});
    EXPECT_TRUE(recorder.windowEvents.empty()) << "nothing is handed on before the pump";
    window.PumpEvents();

    ASSERT_EQ(recorder.windowEvents.size(), 2u);
    EXPECT_EQ(recorder.windowEvents[0].kind, WindowEventKind::Activated);
    EXPECT_EQ(recorder.windowEvents[1].kind, WindowEventKind::Resized);
    ASSERT_EQ(recorder.inputEvents.size(), 1u);
    EXPECT_EQ(recorder.inputEvents[0].button, 1);
    EXPECT_EQ(recorder.inputEvents[0].time, 4321u) << "stamped with the platform clock";
    int32_t width = 0;
    int32_t height = 0;
    // A resize is not just forwarded: after the pump the mapping must have the new 800 by 600 as
    // well.
    window.Mapping().GetWindowSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // A null listener detaches the recorder, so the Close below must leave its count at 2.
    window.SetWindowListener(nullptr);
    window.PushWindowEvent({WindowEventKind::Close});
    window.PumpEvents();
    EXPECT_EQ(recorder.windowEvents.size(), 2u);
}

TEST(TestWindow, CallsAreRecordedAndMessageBoxesKept)
{
    TestWindowBackend window;
    ASSERT_TRUE(window.StartVideo());
    ASSERT_TRUE(window.CreateWindow(Settings()));
    window.Show();
    window.SetOnTop(true);
    window.ShowSystemCursor(false);
    window.ShowMessageBox(MessageBoxKind::Error, "Fatal Error", "Out of paint.");
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(window.IsOnTop());
    EXPECT_FALSE(window.IsSystemCursorShown());
    ASSERT_EQ(window.MessageBoxes().size(), 1u);
    EXPECT_EQ(window.MessageBoxes()[0].text, "Out of paint.");
    EXPECT_EQ(window.CallCount(WindowCall::Show), 1);

    window.FailCall(WindowCall::Show, 0, -1);
    // The window is visible at this point. Without hiding it first, a failed Show could not be
    // told from one that worked.
    window.Hide();
    window.Show();
    EXPECT_FALSE(window.IsVisible()) << "a failing show leaves the window hidden";
}

TEST(WindowBackendInstall, WithoutABackEndNothingStartsAndMessagesGoToStandardError)
{
    // Needs a process where no back end is installed, so any earlier test must have undone its own
    // installation.
    EXPECT_FALSE(Backend().StartVideo());
    // Capture has to begin before the message box call, whose title and text come out as one line
    // joined by a colon.
    testing::internal::CaptureStderr();
    Backend().ShowMessageBox(MessageBoxKind::Error, "Fatal Error", "No display.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Error: No display.\n");
    TestWindowBackend window;
    {
        // The inner block ends the installation, after which Backend() must no longer be the test
        // window.
        ScopedBackend installed(window);
        EXPECT_EQ(&Backend(), &window);
    }
    EXPECT_NE(&Backend(), &window);
}

} // namespace
