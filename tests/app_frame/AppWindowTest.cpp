// The running side: window messages, activation, display-mode changes, the full-screen toggle,
// presentation and the software cursor.

#include "AppFixture.h"

#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxElementSolidRectangle.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxRegion.h"
#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiManager.h"
#include "Inp/KInpDevice.h"
#include "Inp/KInpMouse.h"
#include "Sys/KSysException.h"

#include "platform/input/InputDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace apptest;
using Karvo::KGfxModeRequest;
using platform::display::DisplayCall;
using platform::window::WindowEventKind;

namespace
{

// The two modes differ in the full-screen flag alone, so a switch between them changes nothing
// else in the request.
KGfxModeRequest Mode(bool fullScreen)
{
    KGfxModeRequest mode;
    mode.width = 640;
    mode.height = 480;
    mode.bitsPerPixel = 16;
    mode.fullScreen = fullScreen;
    return mode;
}

// A run whose main is the test's body, started in a windowed 640 x 480 mode.
class AppWindow : public AppTest
{
protected:
    // The body is captured by reference, which holds because Run finishes before this method
    // returns. A failed ASSERT leaves just the lambda it stands in: when the mode cannot be set
    // the body is skipped, but the run still goes through its exit.
    void RunWindowed(std::function<void(TestApp&)> body)
    {
        TestApp app(folder);
        app.body = [&body](TestApp& running)
        {
            ASSERT_EQ(running.SetVideoMode(Mode(false)), 0);
            body(running);
        };
        EXPECT_EQ(Run(app), 0);
    }

    // The event is only queued; it takes effect when PumpMessages or DefaultMain next reads the
    // queue.
    void Push(WindowEventKind kind) { window.PushWindowEvent({kind}); }

    // A white 8 x 8 cursor, shown.
    static void ShowWhiteCursor(TestApp& app)
    {
        // The picture is made with new and handed to the application; nothing here deletes it.
        auto* picture = new Karvo::KGfxElementSolidRectangle;
        picture->SetSize(8, 8);
        picture->SetFillColour(0xFFFFFF);
        app.SetCursorImage(picture);
        app.ShowCursor(true);
    }
};

TEST_F(AppWindow, ClosingTheWindowSetsTheQuitFlagAndLeavesTheWindowToTheExit)
{
    RunWindowed(
        [this](TestApp& app)
        {
            // Queued before DefaultMain is entered, so the loop finds the close request and
            // returns 1 instead of waiting. The window must still exist inside the body and be
            // gone once the run has ended.
            Push(WindowEventKind::Close);
            EXPECT_EQ(app.DefaultMain(), 1);
            EXPECT_TRUE(app.IsQuitting());
            EXPECT_TRUE(window.HasWindow());
        });
    EXPECT_FALSE(window.HasWindow());
}

TEST_F(AppWindow, ActivationPausesAndResumesTheSoundOnceEachWay)
{
    RunWindowed(
        [this](TestApp& app)
        {
            // The counters are static and may already hold counts from the start of this run or
            // from earlier tests, so the checks compare against these copies and not against zero.
            const int pauses = CountingSoundInterface::pauses;
            const int resumes = CountingSoundInterface::resumes;
            system.SetMilliseconds(1000);
            app.GetStopwatch().SetElapsed(1000);
            Push(WindowEventKind::Deactivated);
            app.PumpMessages();
            EXPECT_TRUE(app.IsInactive());
            EXPECT_EQ(CountingSoundInterface::pauses, pauses + 1);
            EXPECT_EQ(CountingSoundInterface::resumes, resumes);
            EXPECT_FALSE(app.GetMouse()->IsAcquired());
            // Five seconds pass while the application is inactive, and the stopwatch must stay at
            // 1000.
            system.AdvanceMilliseconds(5000);
            app.PumpMessages();
            EXPECT_FALSE(app.GetMouse()->IsAcquired()) << "an inactive pump reads no device";
            EXPECT_EQ(app.GetStopwatch().GetElapsed(), 1000u);

            Push(WindowEventKind::Activated);
            app.PumpMessages();
            EXPECT_FALSE(app.IsInactive());
            EXPECT_EQ(CountingSoundInterface::pauses, pauses + 1);
            EXPECT_EQ(CountingSoundInterface::resumes, resumes + 1);
            EXPECT_TRUE(app.GetMouse()->IsAcquired());
            // After activation the clock counts on from where it stopped: 1000 + 10 gives 1010,
            // where 6010 would mean that the inactive time had been counted.
            system.AdvanceMilliseconds(10);
            EXPECT_EQ(app.GetStopwatch().GetElapsed(), 1010u);
        });
}

TEST_F(AppWindow, MaximisingTheWindowSwitchesToFullScreenAtTheNextPump)
{
    RunWindowed(
        [this](TestApp& app)
        {
            Push(WindowEventKind::Maximised);
            // The first pump takes in the message but leaves the mode windowed; the switch itself
            // comes with the second pump.
            app.PumpMessages();
            EXPECT_FALSE(app.GetVideoInterface()->GetMode().fullScreen);
            app.PumpMessages();
            EXPECT_TRUE(app.GetVideoInterface()->GetMode().fullScreen);
            EXPECT_TRUE(display.IsFullScreen());
            EXPECT_TRUE(app.GetMouse()->IsExclusive());
            // Called directly, the toggle takes effect at once, without a pump, and gives up the
            // mouse's exclusive use with the full-screen mode.
            app.ToggleFullScreen();
            EXPECT_FALSE(app.GetVideoInterface()->GetMode().fullScreen);
            EXPECT_FALSE(app.GetMouse()->IsExclusive());
        });
}

TEST_F(AppWindow, AToggleWhoseFullScreenSwitchFailsGoesBackToTheWindowedMode)
{
    RunWindowed(
        [this](TestApp& app)
        {
            display.FailCall(DisplayCall::SetDisplayMode);
            const size_t before = Trace::Instance().Count("hook:BeforeVideoModeChange");
            const size_t after = Trace::Instance().Count("hook:AfterVideoModeChange");
            // The toggle still reports success, because it ends in a working mode even though the
            // full-screen one was refused.
            EXPECT_TRUE(app.ToggleFullScreen());
            // The hook before a change runs twice, for the failed attempt and for the way back to
            // the window. The hook after it runs once, for the change that worked.
            EXPECT_EQ(Trace::Instance().Count("hook:BeforeVideoModeChange"), before + 2);
            EXPECT_EQ(Trace::Instance().Count("hook:AfterVideoModeChange"), after + 1);
            EXPECT_FALSE(app.GetVideoInterface()->GetMode().fullScreen);
            EXPECT_EQ(app.GetVideoInterface()->GetMode().width, 640u);
            EXPECT_FALSE(window.IsFullScreen());
        });
}

// A step of the change that throws (here the mouse's exclusive change) leaves the application
// lock free for the mouse's thread.
TEST_F(AppWindow, AModeChangeThatThrowsLetsTheApplicationLockGo)
{
    RunWindowed(
        [this](TestApp& app)
        {
            input.Answer(platform::input::InputCall::SetCooperativeLevel,
                         platform::input::kGenericFailure, 0, 1,
                         platform::input::DeviceKind::Mouse);
            bool threw = false;
            try
            {
                app.SetVideoMode(Mode(true));
            }
            catch (Karvo::KSysException* exception)
            {
                // The exception is thrown as a pointer, so the handler has to free it, which it
                // does through its own Delete.
                exception->Delete();
                threw = true;
            }
            EXPECT_TRUE(threw);
            std::atomic<bool> taken{false};
            // The lock is tried from a second thread, because a try on this one would prove
            // nothing if the lock lets its holder in again.
            std::thread other(
                [&]
                {
                    app.GetLock().Enter();
                    taken = true;
                    app.GetLock().Leave();
                });
            // Waits at most 200 times 10 ms, about two seconds, so that a lock still held becomes
            // a failed check and not a hang.
            for (int wait = 0; wait < 200 && !taken; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(taken) << "the lock stayed held";
            // If the lock is still held, this thread lets it go so that the other one can get
            // through; otherwise the join below would block for good.
            if (!taken)
                app.GetLock().Leave();
            other.join();
        });
}

TEST_F(AppWindow, AFailedModeChangeResumesTheSoundAndRemakesTheCursorSurfaces)
{
    RunWindowed(
        [this](TestApp& app)
        {
            // The cursor is shown before the change, so that it is in use when the mode fails and
            // its two save-under surfaces are needed again afterwards.
            ShowWhiteCursor(app);
            display.FailCall(DisplayCall::SetDisplayMode);
            const int pauses = CountingSoundInterface::pauses;
            const int resumes = CountingSoundInterface::resumes;
            // A negative result reports the failure. The sound must still have been paused once
            // and resumed once, or the game would go on in silence.
            EXPECT_LT(app.SetVideoMode(Mode(true)), 0);
            EXPECT_EQ(CountingSoundInterface::pauses, pauses + 1);
            EXPECT_EQ(CountingSoundInterface::resumes, resumes + 1);
            EXPECT_NE(app.GetCursor()->GetSaveUnder(0).surface, nullptr);
            EXPECT_NE(app.GetCursor()->GetSaveUnder(1).surface, nullptr);
        });
}

TEST_F(AppWindow, TheCursorIsInTheShownFrameButNotLeftInThePage)
{
    RunWindowed(
        [this](TestApp& app)
        {
            ShowWhiteCursor(app);
            // Both positions are set because in a window the mouse follows the system's pointer.
            // The 8 x 8 cursor then covers about 100 to 107 across and 60 to 67 down, so pixel
            // (103, 63) lies on it and (90, 50) does not.
            input.SetCursorPosition({100, 60});
            app.SetCursorPosition(100, 60);
            ASSERT_TRUE(app.LockBackBuffer());
            Karvo::KGfxSurface* page = app.GetVideoInterface()->GetBackPage();
            // The page is filled with 0, so a pixel that is not 0 in the shown frame can only come
            // from the cursor.
            page->SetColour(0);
            page->FillRect(0, 0, 640, 480);
            // Dropping the earlier records leaves just the calls PresentFrame makes, which the
            // order checks below rely on.
            display.ClearRecords();
            ASSERT_TRUE(app.PresentFrame());
            // The page was locked by LockBackBuffer above and not unlocked by the test, so
            // PresentFrame has released it.
            EXPECT_EQ(page->GetLockCount(), 0);
            const auto calls = display.Calls();
            // The call that shows the frame splits the list in two. The Blt looked for before it
            // draws the cursor, and the one after it puts the page's own pixels back.
            const auto shown = std::find(calls.begin(), calls.end(), DisplayCall::BltToWindow);
            ASSERT_NE(shown, calls.end());
            EXPECT_NE(std::find(calls.begin(), shown, DisplayCall::Blt), shown)
                << "the cursor is drawn before the frame is shown";
            EXPECT_NE(std::find(shown, calls.end(), DisplayCall::Blt), calls.end())
                << "and taken away after";
            const auto frames = display.Frames();
            ASSERT_FALSE(frames.empty());
            EXPECT_NE(frames.back().Pixel(103, 63), 0u);
            EXPECT_EQ(frames.back().Pixel(90, 50), 0u);
            ASSERT_TRUE(app.LockBackBuffer());
            Karvo::KGfxSurface* next = app.GetVideoInterface()->GetBackPage();
            const auto* row =
                reinterpret_cast<const uint16_t*>(next->GetPixels() + 63 * next->GetPitch());
            EXPECT_EQ(row[103], 0) << "the page to draw next keeps no cursor";
            app.UnlockBackBuffer();

            // Outside the window, nothing is drawn into the frame.
            input.SetCursorPosition({-20, 60});
            // The page is not filled again, so this frame also shows whether the first one left
            // anything of the cursor behind.
            ASSERT_TRUE(app.LockBackBuffer());
            display.ClearRecords();
            ASSERT_TRUE(app.PresentFrame());
            const auto outside = display.Calls();
            const auto shownOutside =
                std::find(outside.begin(), outside.end(), DisplayCall::BltToWindow);
            ASSERT_NE(shownOutside, outside.end());
            // The search stops at shownOutside when there is no Blt before it, so equality here
            // means that no cursor was drawn.
            EXPECT_EQ(std::find(outside.begin(), shownOutside, DisplayCall::Blt), shownOutside);
            EXPECT_EQ(display.Frames().back().Pixel(103, 63), 0u);
        });
}

// Locks the page, copies one pixel out and unlocks again, so the caller never holds a pointer into
// it. The check is an EXPECT because an ASSERT can't be used in a function that returns a value.
uint16_t PagePixel(TestApp& app, int32_t x, int32_t y)
{
    EXPECT_TRUE(app.LockBackBuffer());
    Karvo::KGfxSurface* page = app.GetVideoInterface()->GetBackPage();
    // The row offset is added before the cast, so y moves by whole pitches and x then counts
    // 16-bit pixels, which fits the 16-bit modes these tests set.
    const auto* row = reinterpret_cast<const uint16_t*>(page->GetPixels() + y * page->GetPitch());
    const uint16_t pixel = row[x];
    app.UnlockBackBuffer();
    return pixel;
}

// Leaves the page locked on purpose: each caller goes on to PresentFrame, which releases it. The
// colour is the raw value of the page's pixels, so 0x1234 filled in here reads back as 0x1234 from
// PagePixel.
void FillBackPage(TestApp& app, uint32_t colour)
{
    ASSERT_TRUE(app.LockBackBuffer());
    Karvo::KGfxSurface* page = app.GetVideoInterface()->GetBackPage();
    page->SetColour(colour);
    page->FillRect(0, 0, 640, 480);
}

// In full screen the cursor is drawn in the shown frame where the mouse put it, wherever the
// system's own pointer is said to be.
TEST_F(AppWindow, InFullScreenTheCursorIsDrawnWhereTheMouseIs)
{
    RunWindowed(
        [this](TestApp& app)
        {
            // The system's pointer is put far outside the 640 x 480 screen. If its position
            // counted in full screen, the cursor would be missing from the frame.
            input.SetCursorPosition({-300, 900});
            ASSERT_EQ(app.SetVideoMode(Mode(true)), 0);
            ShowWhiteCursor(app);
            app.SetCursorPosition(100, 60);
            FillBackPage(app, 0);
            display.ClearRecords();
            ASSERT_TRUE(app.PresentFrame());
            const auto frames = display.Frames();
            ASSERT_FALSE(frames.empty());
            EXPECT_NE(frames.back().Pixel(103, 63), 0u);
            EXPECT_EQ(frames.back().Pixel(90, 50), 0u);
        });
}

TEST_F(AppWindow, AfterATwoPageFlipTheNewBackPageGetsWhatTheGuiPaintedLast)
{
    RunWindowed(
        [](TestApp& app)
        {
            ASSERT_EQ(app.SetVideoMode(Mode(true)), 0);
            // The test rests on two pages that really change places; with one page, or without
            // rotation, the values expected below would not hold.
            ASSERT_EQ(app.GetVideoInterface()->GetMode().pages, 2u);
            ASSERT_NE(app.GetVideoInterface()->GetPageRotation(), 0u);
            FillBackPage(app, 0);
            ASSERT_TRUE(app.PresentFrame());
            // The GUI painted one rectangle into this frame.
            auto* gui = Karvo::KGuiManager::GetManager();
            // The region is normally read-only to callers. The test writes to it directly to stand
            // for a GUI that painted just the square from 10 to 50, which holds (20, 20) but not
            // (100, 100).
            auto& painted = const_cast<Karvo::KGfxRegion&>(gui->GetPaintedRegion());
            painted.SetEmpty();
            painted.UnionRect({10, 10, 50, 50}, 0, 0);
            // The first page, filled with 0, is now shown and this fill goes to the second. After
            // the next present the first page is the back page again: still 0 at (100, 100), but
            // 0x1234 at (20, 20), where the painted square was copied over.
            FillBackPage(app, 0x1234);
            ASSERT_TRUE(app.PresentFrame());
            EXPECT_EQ(PagePixel(app, 20, 20), 0x1234) << "the painted rectangle is copied back";
            EXPECT_EQ(PagePixel(app, 100, 100), 0) << "nothing else is";

            gui->SetAlwaysRedraw(true);
            // This fill goes to the first page. After the flip the second one is at the back with
            // the 0x1234 it had from its own fill; reading 0x4321 there would mean that the square
            // had been copied after all.
            FillBackPage(app, 0x4321);
            ASSERT_TRUE(app.PresentFrame());
            EXPECT_EQ(PagePixel(app, 20, 20), 0x1234) << "a GUI that repaints all needs no copy";
            // The manager is reached through a static call and not owned by the test, so the
            // redraw setting and the region are put back before the run goes on to its exit.
            gui->SetAlwaysRedraw(false);
            painted.SetEmpty();
        });
}

TEST_F(AppWindow, TheSystemCursorHidesOverTheClientAreaWhileTheSoftwareCursorShows)
{
    RunWindowed(
        [this](TestApp& app)
        {
            ShowWhiteCursor(app);
            Push(WindowEventKind::MouseEntered);
            app.PumpMessages();
            EXPECT_FALSE(window.IsSystemCursorShown());
            Push(WindowEventKind::MouseLeft);
            app.PumpMessages();
            EXPECT_TRUE(window.IsSystemCursorShown());
            // The pointer enters again so that the system cursor is hidden once more. Turning the
            // software cursor off must then bring it back at once, without a pump; otherwise the
            // user would have no pointer at all.
            Push(WindowEventKind::MouseEntered);
            app.PumpMessages();
            app.ShowCursor(false);
            EXPECT_TRUE(window.IsSystemCursorShown());
            EXPECT_FALSE(app.IsSoftwareCursorEnabled());
        });
}

TEST_F(AppWindow, TheBackBufferIsLockedOnceAndUnlockedOnce)
{
    RunWindowed(
        [](TestApp& app)
        {
            // One lock must raise the page's count from 0 to exactly 1, so that the single unlock
            // below brings it back to 0.
            ASSERT_TRUE(app.LockBackBuffer());
            Karvo::KGfxSurface* page = app.GetVideoInterface()->GetBackPage();
            EXPECT_EQ(page->GetLockCount(), 1);
            EXPECT_TRUE(app.UnlockBackBuffer());
            EXPECT_EQ(page->GetLockCount(), 0);
        });
}

TEST_F(AppWindow, TheInputFrameEndsOnEveryDevice)
{
    RunWindowed(
        [this](TestApp& app)
        {
            // An inactive pump reads no device, so the application is activated first; without
            // this the button press below would not be read.
            Push(WindowEventKind::Activated);
            app.PumpMessages();
            input.Push(platform::input::DeviceKind::Mouse, platform::input::kMouseButton0, 0x80, 0);
            app.PumpMessages();
            Karvo::KInpMouse* mouse = app.GetMouse();
            EXPECT_TRUE(mouse->GetButtonState(0) & Karvo::KInpDevice::kWentDown);
            // Ending the frame moves the press from kWentDown to kWentDownBefore. A press is
            // therefore new for one frame, and code that runs in the next can still tell that it
            // came earlier.
            app.EndInputFrame();
            EXPECT_FALSE(mouse->GetButtonState(0) & Karvo::KInpDevice::kWentDown);
            EXPECT_TRUE(mouse->GetButtonState(0) & Karvo::KInpDevice::kWentDownBefore);
        });
}

} // namespace
