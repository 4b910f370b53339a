#pragma once

// A window for tests: no SDL, events that the test injects (from any thread), every call counted
// and able to fail on demand.

#include "platform/window/Window.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <variant>
#include <vector>

namespace platform::window
{

enum class WindowCall
{
    StartVideo,
    CreateWindow,
    DestroyWindow,
    Shutdown,
    GetOuterRect,
    SetOuterRect,
    GetClientRect,
    Show,
    Hide,
    Raise,
    SetOnTop,
    Restore,
    SetFullScreen,
    GetDesktopSize,
    ShowSystemCursor,
    ShowMessageBox,
    PumpEvents,
    WaitEvent,
    Wake,
};
inline constexpr size_t kWindowCallKinds = static_cast<size_t>(WindowCall::Wake) + 1;

struct RecordedMessageBox
{
    MessageBoxKind kind;
    std::string title;
    std::string text;
};

class TestWindowBackend : public WindowBackend
{
public:
    bool StartVideo() override;
    bool CreateWindow(const WindowSettings& settings) override;
    void DestroyWindow() override;
    void Shutdown() override;
    WindowHandle GetHandle() const override;
    std::string LastError() const override;
    bool GetOuterRect(ScreenRect& rect) override;
    bool SetOuterRect(const ScreenRect& rect) override;
    bool GetClientRect(ScreenRect& rect) override;
    void Show() override;
    void Hide() override;
    void Raise() override;
    void SetOnTop(bool onTop) override;
    void Restore() override;
    bool IsMinimised() override;
    bool IsMaximised() override;
    bool GetDesktopSize(int32_t& width, int32_t& height) override;
    bool SetFullScreen(bool fullScreen) override;
    void ShowSystemCursor(bool show) override;
    void ShowMessageBox(MessageBoxKind kind, const char* title, const char* text) override;
    void PumpEvents() override;
    bool WaitEvent() override;
    void Wake() override;
    void SetWindowListener(WindowListener* listener) override;
    void SetInputListener(InputListener* listener) override;
    PageMapping& Mapping() override { return m_mapping; }

    // Events the next pump hands on, in order. Input events get the platform clock's time when
    // they are handed on, as the real pump stamps them. A Resized event also resizes the window.
    void PushWindowEvent(const WindowEvent& event);
    void PushInputEvent(const InputEvent& event);

    // Failures: after `skip` calls of this kind have passed, the next `times` calls fail
    // (times < 0: every call from then on). Replaces an earlier request.
    void FailCall(WindowCall call, int skip = 0, int times = 1);
    void ClearFailures();

    // What the user or the system did to the window.
    void SetMaximisedState(bool maximised);
    void SetMinimisedState(bool minimised);
    // The frame that the outer rectangle adds around the client area, per side.
    void SetFrame(const ScreenRect& frame);
    // The size of the display a full-screen window covers, and the desktop size it reports.
    void SetDesktopSize(int32_t width, int32_t height);

    int CallCount(WindowCall call) const;
    std::vector<WindowCall> Calls() const;
    std::vector<RecordedMessageBox> MessageBoxes() const;
    bool HasWindow() const;
    bool IsVideoStarted() const;
    bool IsVisible() const;
    bool IsOnTop() const;
    bool IsFullScreen() const;
    bool IsSystemCursorShown() const;
    std::string Title() const;

private:
    struct Failure
    {
        int skip = 0;
        int times = 0;
    };
    using QueuedEvent = std::variant<WindowEvent, InputEvent>;

    // Counts and records the call; true when it is to fail. Called with the lock held.
    bool Enter(WindowCall call);
    bool EnterLocked(WindowCall call);
    void ResizeClientLocked(int32_t width, int32_t height);
    ScreenRect ClientOfLocked(const ScreenRect& outer) const;
    void UpdateMappingLocked();
    void Dispatch(std::deque<QueuedEvent>& events);

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::array<int, kWindowCallKinds> m_counts{};
    std::array<Failure, kWindowCallKinds> m_failures{};
    std::vector<WindowCall> m_calls;
    std::vector<RecordedMessageBox> m_messageBoxes;
    std::deque<QueuedEvent> m_queue;
    bool m_wakePending = false;
    WindowListener* m_windowListener = nullptr;
    InputListener* m_inputListener = nullptr;
    PageMapping m_mapping;

    bool m_videoStarted = false;
    bool m_hasWindow = false;
    std::string m_title;
    std::string m_lastError;
    ScreenRect m_outer;
    ScreenRect m_outerBeforeFullScreen;
    ScreenRect m_frame;
    int32_t m_desktopWidth = 1024;
    int32_t m_desktopHeight = 768;
    bool m_visible = false;
    bool m_onTop = false;
    bool m_maximised = false;
    bool m_minimised = false;
    bool m_fullScreen = false;
    bool m_cursorShown = true;
};

} // namespace platform::window
