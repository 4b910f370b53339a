/*
 * Plays the part of a window in memory: it keeps an outer rectangle, a frame and some state flags,
 * logs calls, and lets a test inject failures and events. Operations that have a WindowCall value
 * go through EnterLocked, which counts them and decides whether they fail. Queued events reach the
 * listeners only from PumpEvents or WaitEvent, on the calling thread and with the mutex released.
 * Methods whose names end in Locked expect that mutex to be held already, as it cannot be locked
 * twice.
 */
#include "platform/window/TestWindowBackend.h"

#include "platform/system/SystemBackend.h"

namespace platform::window
{

namespace
{

constexpr WindowHandle kTestWindowHandle = 0x7E57;

// The enumeration's values index the counts and the failures, so both must have room for the
// highest one.
size_t IndexOf(WindowCall call)
{
    return static_cast<size_t>(call);
}

} // namespace

// For a call that has no state of its own to change and so does not hold the lock yet.
bool TestWindowBackend::Enter(WindowCall call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return EnterLocked(call);
}

// True tells the caller to fail. Counting and logging come first, so failed calls are recorded
// too.
bool TestWindowBackend::EnterLocked(WindowCall call)
{
    ++m_counts[IndexOf(call)];
    m_calls.push_back(call);
    Failure& failure = m_failures[IndexOf(call)];
    if (failure.times == 0)
        return false;
    // Lets the first calls through: after FailCall(call, 2, 1) two calls pass, the third fails,
    // and the fourth passes because times has dropped to 0.
    if (failure.skip > 0)
    {
        --failure.skip;
        return false;
    }
    // A negative number of times is not counted down, so the call goes on failing until the plan
    // is replaced or cleared.
    if (failure.times > 0)
        --failure.times;
    m_lastError = "injected failure";
    return true;
}

// The four members of m_frame are border widths, not the corners of a rectangle.
ScreenRect TestWindowBackend::ClientOfLocked(const ScreenRect& outer) const
{
    return {outer.left + m_frame.left, outer.top + m_frame.top, outer.right - m_frame.right,
            outer.bottom - m_frame.bottom};
}

void TestWindowBackend::UpdateMappingLocked()
{
    const ScreenRect client = ClientOfLocked(m_outer);
    m_mapping.SetWindowSize(m_hasWindow ? client.Width() : 0, m_hasWindow ? client.Height() : 0);
}

// The client's top left corner stays and the right and bottom edges move. With a client left of
// 104, a width of 800 and a right border of 4, the outer right becomes 908.
void TestWindowBackend::ResizeClientLocked(int32_t width, int32_t height)
{
    const ScreenRect client = ClientOfLocked(m_outer);
    m_outer.right = client.left + width + m_frame.right;
    m_outer.bottom = client.top + height + m_frame.bottom;
    UpdateMappingLocked();
}

bool TestWindowBackend::StartVideo()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (EnterLocked(WindowCall::StartVideo))
        return false;
    m_videoStarted = true;
    return true;
}

bool TestWindowBackend::CreateWindow(const WindowSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (EnterLocked(WindowCall::CreateWindow))
        return false;
    // Checked after the call is logged, so an attempt made too early still shows in the counts.
    if (!m_videoStarted)
    {
        m_lastError = "video not started";
        return false;
    }
    // A window that already exists takes over the new settings, whereas the SDL back end keeps its
    // window unchanged.
    m_hasWindow = true;
    m_title = settings.title;
    m_outer = settings.outer;
    m_visible = settings.visible;
    UpdateMappingLocked();
    return true;
}

void TestWindowBackend::DestroyWindow()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The result is ignored: an injected failure is used up and sets the last error, but the
    // window still goes.
    EnterLocked(WindowCall::DestroyWindow);
    m_hasWindow = false;
    m_visible = false;
    m_fullScreen = false;
    UpdateMappingLocked();
}

// Clears the window state directly, so the log shows Shutdown without a DestroyWindow. An injected
// failure does not stop it either.
void TestWindowBackend::Shutdown()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnterLocked(WindowCall::Shutdown);
    m_hasWindow = false;
    m_visible = false;
    m_videoStarted = false;
    UpdateMappingLocked();
}

WindowHandle TestWindowBackend::GetHandle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hasWindow ? kTestWindowHandle : kNoWindow;
}

std::string TestWindowBackend::LastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

bool TestWindowBackend::GetOuterRect(ScreenRect& rect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // EnterLocked stands first so that the call is logged and a planned failure is used up even
    // without a window.
    if (EnterLocked(WindowCall::GetOuterRect) || !m_hasWindow)
        return false;
    rect = m_outer;
    return true;
}

bool TestWindowBackend::SetOuterRect(const ScreenRect& rect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (EnterLocked(WindowCall::SetOuterRect) || !m_hasWindow)
        return false;
    // An explicit placement ends the maximised state, as it does in the SDL back end.
    m_maximised = false;
    m_outer = rect;
    UpdateMappingLocked();
    return true;
}

bool TestWindowBackend::GetClientRect(ScreenRect& rect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (EnterLocked(WindowCall::GetClientRect) || !m_hasWindow)
        return false;
    rect = ClientOfLocked(m_outer);
    return true;
}

void TestWindowBackend::Show()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnterLocked(WindowCall::Show) && m_hasWindow)
        m_visible = true;
}

void TestWindowBackend::Hide()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnterLocked(WindowCall::Hide) && m_hasWindow)
        m_visible = false;
}

void TestWindowBackend::Raise()
{
    Enter(WindowCall::Raise);
}

void TestWindowBackend::SetOnTop(bool onTop)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnterLocked(WindowCall::SetOnTop) && m_hasWindow)
        m_onTop = onTop;
}

void TestWindowBackend::Restore()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Needs no window, unlike Show and Hide, so the two states can be cleared at any time.
    if (!EnterLocked(WindowCall::Restore))
    {
        m_maximised = false;
        m_minimised = false;
    }
}

// Not logged and not open to injected failures; the answer is what SetMinimisedState or Restore
// left.
bool TestWindowBackend::IsMinimised()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_minimised;
}

bool TestWindowBackend::IsMaximised()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_maximised;
}

bool TestWindowBackend::GetDesktopSize(int32_t& width, int32_t& height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (EnterLocked(WindowCall::GetDesktopSize))
        return false;
    width = m_desktopWidth;
    height = m_desktopHeight;
    return true;
}

bool TestWindowBackend::SetFullScreen(bool fullScreen)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (EnterLocked(WindowCall::SetFullScreen) || !m_hasWindow)
        return false;
    // Returning here keeps a repeated request from saving the full-screen rectangle as the one to
    // go back to.
    if (fullScreen == m_fullScreen)
        return true;
    if (fullScreen)
    {
        m_outerBeforeFullScreen = m_outer;
        // The outer rectangle is grown by the frame so that taking the frame off again gives the
        // display. For 1920 x 1080 with a top border of 30 and 4 elsewhere it runs from (-4, -30)
        // to (1924, 1084).
        m_outer = {0, 0, m_desktopWidth, m_desktopHeight};
        // A full-screen window has no frame: its client area is the whole display.
        m_outer.left -= m_frame.left;
        m_outer.top -= m_frame.top;
        m_outer.right += m_frame.right;
        m_outer.bottom += m_frame.bottom;
    }
    else
        m_outer = m_outerBeforeFullScreen;
    m_fullScreen = fullScreen;
    UpdateMappingLocked();
    return true;
}

void TestWindowBackend::ShowSystemCursor(bool show)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnterLocked(WindowCall::ShowSystemCursor))
        m_cursorShown = show;
}

void TestWindowBackend::ShowMessageBox(MessageBoxKind kind, const char* title, const char* text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The box is recorded even when a failure was injected, and a null title or text is stored as
    // an empty string.
    EnterLocked(WindowCall::ShowMessageBox);
    m_messageBoxes.push_back({kind, title ? title : "", text ? text : ""});
}

// The lock is taken anew for each event and released before the listener runs, because a listener
// may call back into this object and would otherwise deadlock. Reading the listeners per event
// makes a change take effect from the next event on.
void TestWindowBackend::Dispatch(std::deque<QueuedEvent>& events)
{
    for (QueuedEvent& queued : events)
    {
        WindowListener* windowListener;
        InputListener* inputListener;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A resize is applied before the listener hears of it, so the rectangles and the
            // mapping already agree with the event.
            if (auto* event = std::get_if<WindowEvent>(&queued);
                event && event->kind == WindowEventKind::Resized)
                ResizeClientLocked(event->width, event->height);
            windowListener = m_windowListener;
            inputListener = m_inputListener;
        }
        if (auto* event = std::get_if<WindowEvent>(&queued))
        {
            if (windowListener)
                windowListener->OnWindowEvent(*event);
        }
        else if (auto* input = std::get_if<InputEvent>(&queued))
        {
            // Stamped on delivery, replacing whatever time the test put into the event.
            input->time = platform::system::Backend().Milliseconds();
            if (inputListener)
                inputListener->OnInputEvent(*input);
        }
    }
}

void TestWindowBackend::PumpEvents()
{
    std::deque<QueuedEvent> events;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An injected failure leaves the queue as it is for a later pump.
        if (EnterLocked(WindowCall::PumpEvents))
            return;
        // Takes the whole queue at once. Events pushed by a listener during the dispatch wait for
        // the next call.
        events.swap(m_queue);
    }
    Dispatch(events);
}

bool TestWindowBackend::WaitEvent()
{
    std::deque<QueuedEvent> events;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (EnterLocked(WindowCall::WaitEvent))
            return false;
        // The condition is checked under the lock before sleeping, so an event or a wake that came
        // earlier is not missed, and a spurious wake-up goes back to waiting.
        m_arrived.wait(lock, [this] { return !m_queue.empty() || m_wakePending; });
        // Several wakes before a wait count as one, and a wake that comes together with events is
        // used up with them.
        m_wakePending = false;
        events.swap(m_queue);
    }
    Dispatch(events);
    return true;
}

void TestWindowBackend::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only recorded: an injected failure does not hold the wake back.
        EnterLocked(WindowCall::Wake);
        // The flag outlasts this call, so with nobody waiting the next WaitEvent returns at once.
        m_wakePending = true;
    }
    // Notified after the lock is released, so the woken thread need not wait for it.
    m_arrived.notify_all();
}

void TestWindowBackend::SetWindowListener(WindowListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windowListener = listener;
}

void TestWindowBackend::SetInputListener(InputListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputListener = listener;
}

// Only queues the event: window state and listeners are untouched until it is dispatched. It wakes
// a thread that is blocked in WaitEvent.
void TestWindowBackend::PushWindowEvent(const WindowEvent& event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.emplace_back(event);
    }
    m_arrived.notify_all();
}

void TestWindowBackend::PushInputEvent(const InputEvent& event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.emplace_back(event);
    }
    m_arrived.notify_all();
}

// Replaces the earlier plan for the same call, including what was left of its counts.
void TestWindowBackend::FailCall(WindowCall call, int skip, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures[IndexOf(call)] = {skip, times};
}

// Drops the plans only; the counts, the call log and the last error stay.
void TestWindowBackend::ClearFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures = {};
}

// Sets the state without an event. A listener hears of it only if the test also pushes one.
void TestWindowBackend::SetMaximisedState(bool maximised)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_maximised = maximised;
}

void TestWindowBackend::SetMinimisedState(bool minimised)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_minimised = minimised;
}

// The outer rectangle stays, so a wider frame makes the client area and the mapped window size
// smaller.
void TestWindowBackend::SetFrame(const ScreenRect& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frame = frame;
    UpdateMappingLocked();
}

// Used by later calls; a window that is already full screen keeps its rectangle.
void TestWindowBackend::SetDesktopSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_desktopWidth = width;
    m_desktopHeight = height;
}

int TestWindowBackend::CallCount(WindowCall call) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts[IndexOf(call)];
}

// Returns a copy, which the test can go through while other threads go on making calls.
std::vector<WindowCall> TestWindowBackend::Calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<RecordedMessageBox> TestWindowBackend::MessageBoxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messageBoxes;
}

bool TestWindowBackend::HasWindow() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hasWindow;
}

bool TestWindowBackend::IsVideoStarted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_videoStarted;
}

bool TestWindowBackend::IsVisible() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_visible;
}

bool TestWindowBackend::IsOnTop() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_onTop;
}

bool TestWindowBackend::IsFullScreen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fullScreen;
}

bool TestWindowBackend::IsSystemCursorShown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cursorShown;
}

// The title of the last window created; it remains after that window is destroyed.
std::string TestWindowBackend::Title() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_title;
}

} // namespace platform::window
