#pragma once

// The main window on SDL2 video, and the program's one SDL event pump.

#include "platform/window/Window.h"

#include <SDL.h>

#include <mutex>

namespace platform::window
{

// What the SDL display needs to hear from the window: the window must be drawn again (its last
// frame shown once more), the renderer lost its textures, or the window is about to go (what is
// made on it must go first).
class SdlDisplayHooks
{
public:
    virtual ~SdlDisplayHooks() = default;
    virtual void OnWindowExposed() = 0;
    virtual void OnRenderReset() = 0;
    virtual void OnWindowDestroying() = 0;
};

class SdlWindowBackend : public WindowBackend
{
public:
    SdlWindowBackend() = default;
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    bool StartVideo() override;
    bool CreateWindow(const WindowSettings& settings) override;
    void DestroyWindow() override;
    void Shutdown() override;
    WindowHandle GetHandle() const override;
    std::string LastError() const override { return m_lastError; }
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
    void SetWindowListener(WindowListener* listener) override { m_windowListener = listener; }
    void SetInputListener(InputListener* listener) override { m_inputListener = listener; }
    PageMapping& Mapping() override { return m_mapping; }

    // The SDL window a handle names, or null when it is not this back end's window.
    SDL_Window* SdlWindowOf(WindowHandle handle) const;
    SDL_Window* GetSdlWindow() const { return m_window; }
    // Null removes the hooks.
    void SetDisplayHooks(SdlDisplayHooks* hooks) { m_displayHooks = hooks; }

private:
    struct Borders
    {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
    };

    bool Fail(const char* what);
    // The frame around the client area; false while the window manager has not said.
    bool QueryBorders(Borders& borders) const;
    void PlaceClient(const ScreenRect& outer, const Borders& borders);
    // Places a pending outer rectangle again once the frame is known.
    void SettlePendingOuter();
    void UpdateMappingFromWindow();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void SendWindow(WindowEventKind kind, int32_t width = 0, int32_t height = 0);
    void SendInput(InputEvent event);

    SDL_Window* m_window = nullptr;
    bool m_videoStarted = false;
    std::string m_lastError;
    WindowListener* m_windowListener = nullptr;
    InputListener* m_inputListener = nullptr;
    SdlDisplayHooks* m_displayHooks = nullptr;
    PageMapping m_mapping;
    // The outer rectangle asked for before the window manager told its frame: reported as it is
    // until the window could be placed by it.
    bool m_outerPending = false;
    ScreenRect m_pendingOuter;
    // Where the client area was before the window went full screen.
    ScreenRect m_windowedClient;
    // Wake may come from any thread while the main thread shuts the video down.
    std::mutex m_wakeMutex;
    uint32_t m_wakeEventType = 0;
};

} // namespace platform::window
