// The SDL window and its pump under SDL's dummy video driver: events pushed into SDL's queue come
// out of the pump as the window's and the input's events.
#include "platform/window/SdlWindowBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace platform::window;

namespace
{

// Stands in for both receivers of the pump. Window and input events go to separate lists, so the
// order is kept within each list but not between the two.
struct Recorder : WindowListener, InputListener
{
    void OnWindowEvent(const WindowEvent& event) override { windowEvents.push_back(event); }
    void OnInputEvent(const InputEvent& event) override { inputEvents.push_back(event); }

    std::vector<WindowEventKind> WindowKinds() const
    {
        std::vector<WindowEventKind> kinds;
        for (const WindowEvent& event : windowEvents)
            kinds.push_back(event.kind);
        return kinds;
    }

    std::vector<WindowEvent> windowEvents;
    std::vector<InputEvent> inputEvents;
};

class SdlWindow : public testing::Test
{
protected:
    // SDL reads the variable when its video starts, so it has to be set before the first
    // StartVideo. SDL itself is shut down once, after the last test of the suite.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_window.StartVideo()) << m_window.LastError();
        WindowSettings settings;
        settings.title = "Daubrix";
        settings.outer = {10, 20, 650, 500};
        ASSERT_TRUE(m_window.CreateWindow(settings)) << m_window.LastError();
        // Whatever SDL queued for the new window is not part of a test.
        m_window.PumpEvents();
        // The listeners are attached only after the pump above has emptied the queue, so the
        // recorder starts with nothing from the window's creation.
        m_window.SetWindowListener(&m_recorder);
        m_window.SetInputListener(&m_recorder);
    }

    void TearDown() override { m_window.Shutdown(); }

    // Takes a copy because SDL_PushEvent wants a pointer it may write through. A result of 1 means
    // queued, while 0 means an event filter dropped it.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void PushWindowEvent(uint8_t kind, int32_t data1 = 0, int32_t data2 = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        // The event must carry the id of the real window, as the pump drops window events that
        // name another one.
        event.window.windowID = SDL_GetWindowID(m_window.GetSdlWindow());
        event.window.event = kind;
        event.window.data1 = data1;
        event.window.data2 = data2;
        Push(event);
    }

    SdlWindowBackend m_window;
    Recorder m_recorder;
};

TEST_F(SdlWindow, TheHandleNamesThisWindowOnly)
{
    const WindowHandle handle = m_window.GetHandle();
    EXPECT_NE(handle, kNoWindow);
    EXPECT_EQ(m_window.SdlWindowOf(handle), m_window.GetSdlWindow());
    // A handle next to the real one gives null, so the lookup compares the handle and does not
    // return its window for whatever it is asked.
    EXPECT_EQ(m_window.SdlWindowOf(handle + 1), nullptr);
    EXPECT_EQ(m_window.SdlWindowOf(kNoWindow), nullptr);
}

TEST_F(SdlWindow, WindowEventsBecomeTheWindowsEvents)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    // For this event SDL puts the new width in data1 and the new height in data2.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 960);
    PushWindowEvent(SDL_WINDOWEVENT_ENTER);
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    m_window.PumpEvents();

    const std::vector<WindowEventKind> expected = {
        WindowEventKind::Activated,    WindowEventKind::Minimised, WindowEventKind::Maximised,
        WindowEventKind::Restored,     WindowEventKind::Exposed,   WindowEventKind::Resized,
        WindowEventKind::MouseEntered, WindowEventKind::MouseLeft, WindowEventKind::Deactivated,
        WindowEventKind::Close};
    EXPECT_EQ(m_recorder.WindowKinds(), expected);
    int32_t width = 0;
    int32_t height = 0;
    // The mapping took its window size from the event alone; nothing in this test resizes the SDL
    // window.
    m_window.Mapping().GetWindowSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);

    // Focus and the pointer entering and leaving reach the input too.
    std::vector<InputEventKind> input;
    // Four of the ten events are passed on to the input as well, in the order they were pushed.
    // Minimising, resizing, closing and the others stay with the window listener.
    for (const InputEvent& event : m_recorder.inputEvents)
        input.push_back(event.kind);
    EXPECT_EQ(input, (std::vector<InputEventKind>{
                         InputEventKind::FocusGained, InputEventKind::MouseEntered,
                         InputEventKind::MouseLeft, InputEventKind::FocusLost}));
}

TEST_F(SdlWindow, AQuitRequestIsAClose)
{
    // SDL's quit event names no window, and still arrives as the same Close that the window's own
    // close button gives.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    m_window.PumpEvents();
    EXPECT_EQ(m_recorder.WindowKinds(), std::vector<WindowEventKind>{WindowEventKind::Close});
}

TEST_F(SdlWindow, EventsOfAnotherWindowAreNotOurs)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // Any id other than the window's own will do here. The close request must vanish without
    // reaching the listener.
    event.window.windowID = SDL_GetWindowID(m_window.GetSdlWindow()) + 7;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(event);
    m_window.PumpEvents();
    EXPECT_TRUE(m_recorder.windowEvents.empty());
}

TEST_F(SdlWindow, MouseAndKeysBecomeInputEvents)
{
    // The mouse and key events below leave their window id at 0 and are delivered all the same,
    // unlike window events with a foreign id.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    motion.motion.xrel = 5;
    motion.motion.yrel = -2;
    Push(motion);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 31;
    press.button.y = 41;
    Push(press);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    // With a flipped direction SDL reports the wheel with its sign reversed, so the pushed 2 has
    // to come out as -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(wheel);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    // Marks a key press that the system repeats while the key is held down. It is passed on with
    // the repeat flag set and not swallowed.
    key.key.repeat = 1;
    Push(key);
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.keysym.scancode = SDL_SCANCODE_RCTRL;
    Push(release);
    m_window.PumpEvents();

    const auto& events = m_recorder.inputEvents;
    // Fatal on purpose: the checks below index up to events[4].
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, InputEventKind::MouseMotion);
    EXPECT_EQ(events[0].x, 30);
    EXPECT_EQ(events[0].dx, 5);
    EXPECT_EQ(events[0].dy, -2);
    EXPECT_EQ(events[1].kind, InputEventKind::MouseButton);
    EXPECT_EQ(events[1].button, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(events[1].down);
    EXPECT_EQ(events[1].y, 41);
    EXPECT_EQ(events[2].kind, InputEventKind::MouseWheel);
    EXPECT_EQ(events[2].dy, -2) << "a flipped wheel is turned back";
    EXPECT_EQ(events[3].kind, InputEventKind::Key);
    EXPECT_EQ(events[3].scancode, 4u) << "USB usage of A";
    EXPECT_TRUE(events[3].down);
    EXPECT_TRUE(events[3].repeat);
    EXPECT_EQ(events[4].scancode, 228u) << "USB usage of the right control key";
    EXPECT_FALSE(events[4].down);
}

TEST_F(SdlWindow, TheOuterRectangleRoundTrips)
{
    ScreenRect outer;
    ASSERT_TRUE(m_window.GetOuterRect(outer));
    EXPECT_EQ(outer, (ScreenRect{10, 20, 650, 500}));
    ASSERT_TRUE(m_window.SetOuterRect({40, 30, 680, 510}));
    // Read again from the window, so the check covers what was really set and not just the success
    // of the call.
    ASSERT_TRUE(m_window.GetOuterRect(outer));
    EXPECT_EQ(outer, (ScreenRect{40, 30, 680, 510}));
}

TEST_F(SdlWindow, FullScreenCoversTheDesktopAndTheMappingFollows)
{
    // A hidden window goes full screen only once it is shown.
    m_window.Show();
    ASSERT_TRUE(m_window.SetFullScreen(true)) << m_window.LastError();
    EXPECT_TRUE(SDL_GetWindowFlags(m_window.GetSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The new size comes with the window's events.
    m_window.PumpEvents();
    // The desktop's size is asked from SDL and not written down as numbers, since it depends on
    // the video driver.
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    int32_t width = 0;
    int32_t height = 0;
    m_window.Mapping().GetWindowSize(width, height);
    EXPECT_EQ(width, desktop.w);
    EXPECT_EQ(height, desktop.h);
    ASSERT_TRUE(m_window.SetFullScreen(false));
    // SDL's desktop full screen flag is made of two bits, the plain full screen bit among them, so
    // this holds only when both are cleared.
    EXPECT_FALSE(SDL_GetWindowFlags(m_window.GetSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(SdlWindow, MessageBoxesGoToStandardErrorWithoutADisplay)
{
    // The capture has to start before the box is shown. Title and text come out as one line,
    // joined by a colon and ended by a line feed.
    testing::internal::CaptureStderr();
    m_window.ShowMessageBox(MessageBoxKind::Error, "Fatal Error", "Unable to go on.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Error: Unable to go on.\n");
}

TEST(SdlWindowStart, TheDesktopSizeIsKnownBeforeTheVideoStarts)
{
    // This suite does not use the fixture, so it has to choose the dummy driver itself.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlWindowBackend window;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(window.GetDesktopSize(width, height)) << window.LastError();
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // The question leaves the video system as it found it.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_TRUE(window.StartVideo());
    int32_t startedWidth = 0;
    int32_t startedHeight = 0;
    // Asked again with the video running, the answer must be the same as the one from before.
    ASSERT_TRUE(window.GetDesktopSize(startedWidth, startedHeight));
    EXPECT_EQ(startedWidth, width);
    EXPECT_EQ(startedHeight, height);
    window.Shutdown();
    SDL_Quit();
}

TEST(SdlWindowStart, AWindowNeedsTheVideoStartedFirst)
{
    SdlWindowBackend window;
    // Without StartVideo the creation fails and leaves a text in LastError. WaitEvent returns
    // false at once here instead of waiting for an event that could not come.
    EXPECT_FALSE(window.CreateWindow(WindowSettings{}));
    EXPECT_FALSE(window.LastError().empty());
    EXPECT_FALSE(window.WaitEvent());
}

} // namespace
