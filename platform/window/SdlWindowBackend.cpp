/*
 * Drives one SDL window and the SDL event queue, and turns SDL events into calls of a window
 * listener, an input listener and the display hooks. StartVideo must succeed before CreateWindow,
 * and Shutdown undoes both in reverse order. Callers ask for outer rectangles while SDL places the
 * client area, so a rectangle stays pending until SDL can tell the border sizes. The client size
 * is copied into the page mapping as it changes. Events are handled on the thread that calls
 * PumpEvents or WaitEvent; Wake uses only the event type guarded by the mutex, so another thread
 * can end a wait.
 */
#include "platform/window/SdlWindowBackend.h"

#include "platform/system/SystemBackend.h"
#include "platform/window/MessageBoxProcess.h"

#include <cstring>

namespace platform::window
{

namespace
{

// Having no current driver counts as headless too. The dummy and offscreen drivers put nothing on
// a screen, so a message box there would wait for an answer that nobody can give.
bool IsHeadlessDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "offscreen") == 0;
}

uint32_t MessageBoxFlags(MessageBoxKind kind)
{
    switch (kind)
    {
    case MessageBoxKind::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxKind::Error:
        return SDL_MESSAGEBOX_ERROR;
    // A kind outside the enumeration is shown as information as well.
    case MessageBoxKind::Information:
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

SdlWindowBackend::~SdlWindowBackend()
{
    // If the window still exists, this calls OnWindowDestroying, so hooks that are still set must
    // be alive at this point.
    Shutdown();
}

// The result is always false, so that a caller can record the failure and return in one statement.
bool SdlWindowBackend::Fail(const char* what)
{
    m_lastError = std::string(what) + ": " + SDL_GetError();
    return false;
}

bool SdlWindowBackend::StartVideo()
{
    if (m_videoStarted)
        return true;
    // Closing the one window is reported once, as its close event; a quit request from the
    // system (an interrupt from the terminal) comes as a close too.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL counts the starts of a subsystem. The early return above keeps this to one start, which
    // one SDL_QuitSubSystem matches, below on failure or later in Shutdown.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail("SDL video could not start");
    // Reserves one event type for Wake. SDL hands out user types from 0x8000 up, so 0 is free to
    // mean that there is none.
    const uint32_t wakeType = SDL_RegisterEvents(1);
    if (wakeType == static_cast<uint32_t>(-1))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail("SDL has no event type left");
    }
    // Characters come from the key records, never from the system's text input.
    SDL_StopTextInput();
    {
        // From here on Wake pushes events; before this it finds 0 and returns.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_wakeEventType = wakeType;
    }
    m_videoStarted = true;
    return true;
}

// Asks for the first display only, and leaves width and height untouched on failure.
bool SdlWindowBackend::GetDesktopSize(int32_t& width, int32_t& height)
{
    // Before the video start the subsystem is brought up for the question alone.
    const bool started = m_videoStarted || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started)
        return Fail("SDL video could not start");
    SDL_DisplayMode mode{};
    const bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    // Takes back only the start made above; a video that was already running keeps its own.
    if (!m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known)
        return Fail("SDL knows no desktop size");
    width = mode.w;
    height = mode.h;
    return true;
}

bool SdlWindowBackend::CreateWindow(const WindowSettings& settings)
{
    if (!m_videoStarted)
    {
        m_lastError = "SDL video is not started";
        return false;
    }
    // A second call succeeds and ignores its settings: the existing window stays as it is.
    if (m_window)
        return true;
    const ScreenRect& outer = settings.outer;
    const uint32_t flags = SDL_WINDOW_RESIZABLE | (settings.visible ? 0 : SDL_WINDOW_HIDDEN);
    // The outer size serves as the client size for now, and an empty rectangle becomes 1 x 1.
    // SettlePendingOuter shrinks the client by the frame later.
    m_window = SDL_CreateWindow(settings.title.c_str(), outer.left, outer.top,
                                outer.Width() > 0 ? outer.Width() : 1,
                                outer.Height() > 0 ? outer.Height() : 1, flags);
    if (!m_window)
        return Fail("SDL could not create the window");
    // The frame is known only once the window manager has framed the window.
    m_pendingOuter = outer;
    m_outerPending = true;
    // Places the window at once if the borders are already known; otherwise Show or a later window
    // event tries again.
    SettlePendingOuter();
    // Needed even when nothing was settled, since only a successful settling updates the mapping
    // by itself.
    UpdateMappingFromWindow();
    return true;
}

void SdlWindowBackend::DestroyWindow()
{
    if (!m_window)
        return;
    // The display's texture and renderer belong to the window and go before it.
    if (m_displayHooks)
        m_displayHooks->OnWindowDestroying();
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_outerPending = false;
    // With a window size of zero the mapping places the page at its own size at (0, 0).
    m_mapping.SetWindowSize(0, 0);
}

void SdlWindowBackend::Shutdown()
{
    // The window has to go before the video subsystem it was made on.
    DestroyWindow();
    if (!m_videoStarted)
        return;
    {
        // A Wake that holds the lock finishes its push before the video stops, and a later one
        // finds 0 and pushes nothing.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_wakeEventType = 0;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoStarted = false;
}

WindowHandle SdlWindowBackend::GetHandle() const
{
    return m_window ? static_cast<WindowHandle>(SDL_GetWindowID(m_window)) : kNoWindow;
}

SDL_Window* SdlWindowBackend::SdlWindowOf(WindowHandle handle) const
{
    return (m_window && handle != kNoWindow && handle == GetHandle()) ? m_window : nullptr;
}

bool SdlWindowBackend::QueryBorders(Borders& borders) const
{
    // Zeroed first, so a caller that ignores a false result works with a frame of no width.
    borders = {};
    if (!m_window)
        return false;
    return SDL_GetWindowBordersSize(m_window, &borders.top, &borders.left, &borders.bottom,
                                    &borders.right) == 0;
}

// SDL positions and sizes the client area, so the frame is taken off first. An outer rectangle of
// 640 x 480 at (100, 100) with a top border of 30 and 4 on the other sides gives a client of 632 x
// 446 at (104, 130).
void SdlWindowBackend::PlaceClient(const ScreenRect& outer, const Borders& borders)
{
    const int width = outer.Width() - borders.left - borders.right;
    const int height = outer.Height() - borders.top - borders.bottom;
    SDL_SetWindowPosition(m_window, outer.left + borders.left, outer.top + borders.top);
    SDL_SetWindowSize(m_window, width > 0 ? width : 1, height > 0 ? height : 1);
    UpdateMappingFromWindow();
}

void SdlWindowBackend::SettlePendingOuter()
{
    Borders borders;
    if (!m_outerPending || !QueryBorders(borders))
        return;
    // Cleared so that a later move or expose event does not pull the window back to this
    // rectangle.
    m_outerPending = false;
    PlaceClient(m_pendingOuter, borders);
}

// Reads the size back from SDL instead of using the one asked for, because the window manager may
// have granted another. Without a window the size is 0 x 0.
void SdlWindowBackend::UpdateMappingFromWindow()
{
    int width = 0;
    int height = 0;
    if (m_window)
        SDL_GetWindowSize(m_window, &width, &height);
    m_mapping.SetWindowSize(width, height);
}

bool SdlWindowBackend::GetOuterRect(ScreenRect& rect)
{
    if (!m_window)
        return false;
    if (m_outerPending)
    {
        rect = m_pendingOuter;
        return true;
    }
    ScreenRect client;
    GetClientRect(client);
    Borders borders;
    // The result is not needed: unknown borders are zero, and the outer rectangle then equals the
    // client area.
    QueryBorders(borders);
    // The reverse of PlaceClient: a client from (104, 130) to (736, 576) with the same borders
    // gives (100, 100) to (740, 580).
    rect = {client.left - borders.left, client.top - borders.top, client.right + borders.right,
            client.bottom + borders.bottom};
    return true;
}

bool SdlWindowBackend::SetOuterRect(const ScreenRect& rect)
{
    if (!m_window)
        return false;
    // The maximised state is left first, so that the rectangle applies to an ordinary window.
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(m_window);
    Borders borders;
    if (!QueryBorders(borders))
    {
        // The rectangle is placed below as if there were no frame, and kept here to be placed
        // again once the borders are known.
        m_pendingOuter = rect;
        m_outerPending = true;
    }
    PlaceClient(rect, borders);
    return true;
}

bool SdlWindowBackend::GetClientRect(ScreenRect& rect)
{
    if (!m_window)
        return false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &width, &height);
    // Right and bottom lie just past the last pixel: x = 104 and a width of 632 give 736.
    rect = {x, y, x + width, y + height};
    return true;
}

void SdlWindowBackend::Show()
{
    if (m_window)
        SDL_ShowWindow(m_window);
    // Showing may be what gets the window framed, so the pending rectangle is tried here; if it is
    // too early, the shown, moved and exposed events try again.
    SettlePendingOuter();
}

void SdlWindowBackend::Hide()
{
    if (m_window)
        SDL_HideWindow(m_window);
}

void SdlWindowBackend::Raise()
{
    if (m_window)
        SDL_RaiseWindow(m_window);
}

void SdlWindowBackend::SetOnTop(bool onTop)
{
    if (m_window)
        SDL_SetWindowAlwaysOnTop(m_window, onTop ? SDL_TRUE : SDL_FALSE);
}

void SdlWindowBackend::Restore()
{
    if (m_window)
        SDL_RestoreWindow(m_window);
}

bool SdlWindowBackend::IsMinimised()
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED);
}

bool SdlWindowBackend::IsMaximised()
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED);
}

bool SdlWindowBackend::SetFullScreen(bool fullScreen)
{
    if (!m_window)
        return false;
    const uint32_t wanted = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    // SDL_WINDOW_FULLSCREEN_DESKTOP has more than one bit, so the masked flags are compared with
    // the wanted value. Returning here when nothing changes also keeps a second request from
    // saving the full-screen area as the windowed one.
    if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == wanted)
        return true;
    if (fullScreen)
    {
        // The window is also placed over the whole display itself: without a window manager
        // the full-screen state alone leaves it at its size.
        GetClientRect(m_windowedClient);
        SDL_Rect bounds;
        // If the bounds are unknown, only this placement is skipped; the full-screen state is
        // still asked for.
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_window), &bounds) == 0)
        {
            SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
            SDL_SetWindowSize(m_window, bounds.w, bounds.h);
        }
    }
    if (SDL_SetWindowFullscreen(m_window, wanted) != 0)
        return Fail("SDL could not change full screen");
    // Undoes the placement over the display, after full screen has been left. Nothing is put back
    // unless a rectangle with a size was saved.
    if (!fullScreen && m_windowedClient.Width() > 0 && m_windowedClient.Height() > 0)
    {
        SDL_SetWindowPosition(m_window, m_windowedClient.left, m_windowedClient.top);
        SDL_SetWindowSize(m_window, m_windowedClient.Width(), m_windowedClient.Height());
    }
    // Readers of the mapping get the new size now, without waiting for the size event to be
    // pumped.
    UpdateMappingFromWindow();
    return true;
}

void SdlWindowBackend::ShowSystemCursor(bool show)
{
    if (m_videoStarted)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindowBackend::ShowMessageBox(MessageBoxKind kind, const char* title, const char* text)
{
    const bool canShow = m_videoStarted && !IsHeadlessDriver();
    // Runs in the child process. Capturing by reference works because the child has its own copy
    // of this stack frame and the parent waits for it to end.
    const auto show = [&]
    {
        return SDL_ShowSimpleMessageBox(MessageBoxFlags(kind), title ? title : "", text ? text : "",
                                        m_window) == 0;
    };
    // The text goes to standard error when no box can be shown, no child can be made or SDL
    // refuses the box. A box taken away by a signal counts as shown and is not repeated there.
    if (!canShow || !ShowInChildProcess(show))
        WriteMessageToStandardError(title, text);
}

void SdlWindowBackend::SendWindow(WindowEventKind kind, int32_t width, int32_t height)
{
    if (m_windowListener)
        m_windowListener->OnWindowEvent({kind, width, height});
}

// The event is taken by value so that it can be stamped here. Its time is the moment of handling
// by the system back end's clock, not SDL's own timestamp.
void SdlWindowBackend::SendInput(InputEvent event)
{
    event.time = platform::system::Backend().Milliseconds();
    if (m_inputListener)
        m_inputListener->OnInputEvent(event);
}

void SdlWindowBackend::HandleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        SendWindow(WindowEventKind::Close);
        break;
    // For focus and for entering or leaving, the window listener hears first and the input
    // listener second.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SendWindow(WindowEventKind::Activated);
        SendInput({.kind = InputEventKind::FocusGained});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SendWindow(WindowEventKind::Deactivated);
        SendInput({.kind = InputEventKind::FocusLost});
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        SettlePendingOuter();
        SendWindow(WindowEventKind::Exposed);
        if (m_displayHooks)
            m_displayHooks->OnWindowExposed();
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MOVED:
        SettlePendingOuter();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        SendWindow(WindowEventKind::Minimised);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        SendWindow(WindowEventKind::Maximised);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        SendWindow(WindowEventKind::Restored);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL sends this event for sizes set by the program as well as by the user. The mapping is
        // updated before the listener and the hooks are called, so that they already see the new
        // size in it.
        m_mapping.SetWindowSize(event.data1, event.data2);
        SendWindow(WindowEventKind::Resized, event.data1, event.data2);
        if (m_displayHooks)
            m_displayHooks->OnWindowExposed();
        break;
    case SDL_WINDOWEVENT_ENTER:
        SendWindow(WindowEventKind::MouseEntered);
        SendInput({.kind = InputEventKind::MouseEntered});
        break;
    case SDL_WINDOWEVENT_LEAVE:
        SendWindow(WindowEventKind::MouseLeft);
        SendInput({.kind = InputEventKind::MouseLeft});
        break;
    default:
        break;
    }
}

void SdlWindowBackend::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        SendWindow(WindowEventKind::Close);
        break;
    case SDL_WINDOWEVENT:
        // Drops events still queued for a window that has since been destroyed or that is not
        // ours.
        if (m_window && event.window.windowID == SDL_GetWindowID(m_window))
            HandleWindowEvent(event.window);
        break;
    // Mouse positions are passed on as SDL reports them, in window coordinates; turning them into
    // page points is left to the receiver.
    case SDL_MOUSEMOTION:
        SendInput({.kind = InputEventKind::MouseMotion,
                   .x = event.motion.x,
                   .y = event.motion.y,
                   .dx = event.motion.xrel,
                   .dy = event.motion.yrel});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        SendInput({.kind = InputEventKind::MouseButton,
                   .x = event.button.x,
                   .y = event.button.y,
                   .button = event.button.button,
                   .down = event.type == SDL_MOUSEBUTTONDOWN});
        break;
    case SDL_MOUSEWHEEL:
    {
        // A flipped wheel reports its steps with the opposite sign. Turning them back makes a dy
        // of 1 into -1, so listeners get one direction convention.
        const int32_t sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        SendInput({.kind = InputEventKind::MouseWheel,
                   .x = event.wheel.mouseX,
                   .y = event.wheel.mouseY,
                   .dx = event.wheel.x * sign,
                   .dy = event.wheel.y * sign});
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The scancode names the key's place on the keyboard, so what is reported does not depend
        // on the layout.
        SendInput({.kind = InputEventKind::Key,
                   .down = event.type == SDL_KEYDOWN,
                   .repeat = event.key.repeat != 0,
                   .scancode = static_cast<uint32_t>(event.key.keysym.scancode)});
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        if (m_displayHooks)
            m_displayHooks->OnRenderReset();
        break;
    // The wake event ends up here: its whole work is to make SDL_WaitEvent return.
    default:
        break;
    }
}

void SdlWindowBackend::PumpEvents()
{
    if (!m_videoStarted)
        return;
    SDL_Event event;
    // Runs until the queue is empty, so events that a listener adds while it is called are handled
    // in the same pump.
    while (SDL_PollEvent(&event))
        HandleEvent(event);
}

bool SdlWindowBackend::WaitEvent()
{
    if (!m_videoStarted)
        return false;
    SDL_Event event;
    if (!SDL_WaitEvent(&event))
        return Fail("SDL could not wait for an event");
    // The event that ended the wait is already off the queue, so it is handled before the rest to
    // keep the order. A wait ended by Wake also returns true, possibly without any listener having
    // been called.
    HandleEvent(event);
    PumpEvents();
    return true;
}

void SdlWindowBackend::Wake()
{
    // Held over the push as well, so that Shutdown cannot stop the video between the check and the
    // push.
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    if (m_wakeEventType == 0)
        return;
    SDL_Event event{};
    event.type = m_wakeEventType;
    SDL_PushEvent(&event);
}

} // namespace platform::window
