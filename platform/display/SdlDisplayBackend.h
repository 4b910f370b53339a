#pragma once

// The display on SDL2: the in-memory display, shown on the main window of platform/window
// through one renderer and one streaming texture. Full screen is the desktop's full screen; the
// modes are 640 x 480 and the desktop's size at 16 and 32 bits, and the desktop is said to have
// 16 bits, since the upload converts.

#include "platform/display/MemoryDisplay.h"
#include "platform/display/SdlPresenter.h"
#include "platform/window/SdlWindowBackend.h"

#include <memory>

namespace platform::display
{

class SdlDisplayBackend : public DisplayBackend,
                          public DisplayHost,
                          public platform::window::SdlDisplayHooks
{
public:
    // sleep: how the presenter's pacing sleeps (tests); by default it really sleeps.
    explicit SdlDisplayBackend(platform::window::SdlWindowBackend& window,
                               FramePacer::SleepUntil sleep = {});
    ~SdlDisplayBackend() override;
    SdlDisplayBackend(const SdlDisplayBackend&) = delete;
    SdlDisplayBackend& operator=(const SdlDisplayBackend&) = delete;

    // Needs SDL's video started (by the window back end) on a driver that shows something: SDL's
    // off-screen and dummy drivers, where it falls back to them without a display, count only
    // when the user chose the driver (SDL_VIDEODRIVER).
    bool Start() override;
    std::string LastError() const override { return m_lastError; }
    void Shutdown() override;
    void EnumerateDrivers(const std::function<bool(const Guid*, const char*, const char*,
                                                   uintptr_t)>& visit) override;
    Result CreateDisplay(const Guid* driver, Display** created) override;
    uint32_t DesktopDepth() override { return 16; }

    Result Show(const Frame& frame, ShowKind kind) override;
    Result SetFullScreen(WindowHandle window, bool fullScreen) override;
    void SetPageSize(uint32_t width, uint32_t height) override;

    void OnWindowExposed() override { m_presenter.Refresh(); }
    void OnRenderReset() override { m_presenter.DropTexture(); }
    void OnWindowDestroying() override { m_presenter.Shutdown(); }

    // What the renderer shows now, as 0xAARRGGBB words (main thread).
    bool ReadBack(std::vector<uint32_t>& pixels, int& width, int& height)
    {
        return m_presenter.ReadBack(pixels, width, height);
    }

private:
    platform::window::SdlWindowBackend& m_window;
    SdlPresenter m_presenter;
    std::shared_ptr<SurfaceRegistry> m_registry = std::make_shared<SurfaceRegistry>();
    DisplaySetup m_setup;
    bool m_started = false;
    std::string m_lastError;
};

} // namespace platform::display
