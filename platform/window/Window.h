#pragma once

// The program's one main window and its one event pump, behind an interface so that tests can put
// a window of their own in place of the SDL one.
//
// Everything here runs on the main thread, except Wake (any thread) and the page mapping
// (PageMapping.h), which any thread may read.

#include "platform/window/PageMapping.h"
#include "platform/window/WindowHandle.h"

#include <cstdint>
#include <string>

namespace platform::window
{

// A rectangle in screen coordinates; right and bottom are exclusive.
struct ScreenRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

struct WindowSettings
{
    std::string title;
    // The outer rectangle (frame included) the window opens at.
    ScreenRect outer{0, 0, 640, 480};
    bool visible = false;
};

// What happens to the window, for the application frame to turn into its window messages.
enum class WindowEventKind
{
    Close,       // the user asked to close the window (or the program was asked to quit)
    Activated,   // the window gained the keyboard focus
    Deactivated, // ... and lost it
    Exposed,     // part of the window must be drawn again
    Minimised,
    Maximised,
    Restored,
    Resized,      // the client area changed size: width and height
    MouseEntered, // the pointer came over the client area
    MouseLeft,    // ... and left it
};

struct WindowEvent
{
    WindowEventKind kind = WindowEventKind::Close;
    int32_t width = 0; // Resized: the new client size
    int32_t height = 0;
};

class WindowListener
{
public:
    virtual ~WindowListener() = default;
    virtual void OnWindowEvent(const WindowEvent& event) = 0;
};

// Mouse and keyboard as the pump reads them, for the input module to turn into device records.
enum class InputEventKind
{
    MouseMotion,
    MouseButton,
    MouseWheel,
    Key,
    MouseEntered,
    MouseLeft,
    FocusGained,
    FocusLost,
};

struct InputEvent
{
    InputEventKind kind = InputEventKind::MouseMotion;
    // The platform clock's milliseconds when the pump read the event.
    uint32_t time = 0;
    // The pointer in window coordinates (motion, button, wheel); PageMapping turns them into page
    // coordinates.
    int32_t x = 0;
    int32_t y = 0;
    // Motion: the relative movement (also in relative mouse mode). Wheel: steps right and away
    // from the user.
    int32_t dx = 0;
    int32_t dy = 0;
    // Button: 1 left, 2 middle, 3 right, 4 and 5 the extra buttons.
    uint8_t button = 0;
    // Button or key pressed (true) or let go.
    bool down = false;
    // Key: the system's auto-repeat.
    bool repeat = false;
    // Key: the USB HID usage number of the physical key (the numbering of SDL's scancodes).
    uint32_t scancode = 0;
};

class InputListener
{
public:
    virtual ~InputListener() = default;
    virtual void OnInputEvent(const InputEvent& event) = 0;
};

enum class MessageBoxKind
{
    Information,
    Warning,
    Error,
};

class WindowBackend
{
public:
    virtual ~WindowBackend() = default;

    // The video system, then the window: two steps that can each fail; LastError says why.
    virtual bool StartVideo() = 0;
    virtual bool CreateWindow(const WindowSettings& settings) = 0;
    virtual void DestroyWindow() = 0;
    // Destroys the window and stops the video system (SDL itself is quit by the program).
    virtual void Shutdown() = 0;
    // The window's handle for the display; kNoWindow while there is none.
    virtual WindowHandle GetHandle() const = 0;
    virtual std::string LastError() const = 0;

    // The outer rectangle, frame included. Setting it restores a maximised window first.
    virtual bool GetOuterRect(ScreenRect& rect) = 0;
    virtual bool SetOuterRect(const ScreenRect& rect) = 0;
    // The client area in screen coordinates.
    virtual bool GetClientRect(ScreenRect& rect) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Brings the window to the front and gives it the focus.
    virtual void Raise() = 0;
    virtual void SetOnTop(bool onTop) = 0;
    virtual void Restore() = 0;
    virtual bool IsMinimised() = 0;
    virtual bool IsMaximised() = 0;
    // The size of the desktop of the first display, asked for before the video system starts
    // too; false when the system cannot tell.
    virtual bool GetDesktopSize(int32_t& width, int32_t& height) = 0;
    // The desktop's full screen: the window covers its display; the display's mode never changes.
    virtual bool SetFullScreen(bool fullScreen) = 0;
    virtual void ShowSystemCursor(bool show) = 0;
    // Shown in a box when there is a display, else written to standard error.
    virtual void ShowMessageBox(MessageBoxKind kind, const char* title, const char* text) = 0;

    // Reads every waiting event and hands each on: window events to the window listener, mouse
    // and keyboard to the input listener (focus and the pointer entering or leaving go to both).
    virtual void PumpEvents() = 0;
    // Blocks until an event arrives or Wake is called, then pumps. False when the wait failed.
    virtual bool WaitEvent() = 0;
    // Ends a WaitEvent; any thread may call it.
    virtual void Wake() = 0;

    // Null removes the listener. The listener outlives its registration.
    virtual void SetWindowListener(WindowListener* listener) = 0;
    virtual void SetInputListener(InputListener* listener) = 0;

    // Window to page and back; any thread may read it.
    virtual PageMapping& Mapping() = 0;
};

// The fall-back of message boxes: "title: text" on a line of standard error.
void WriteMessageToStandardError(const char* title, const char* text);

// The back end in use: a window back end that cannot start until one is installed.
WindowBackend& Backend();
// Installs a back end (null: none) and returns the one it replaces. The caller keeps the
// installed object alive until it is replaced.
WindowBackend* InstallBackend(WindowBackend* backend);

// Installs a back end for the life of the object and puts the previous one back afterwards.
class ScopedBackend
{
public:
    explicit ScopedBackend(WindowBackend& backend) : m_previous(InstallBackend(&backend)) {}
    ~ScopedBackend() { InstallBackend(m_previous); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    WindowBackend* m_previous;
};

} // namespace platform::window
