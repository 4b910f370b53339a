/*
 * Connects the in-memory display to an SDL window. Start checks that SDL has a usable video
 * driver, describes the desktop in m_setup and hooks this object into the window; after that
 * CreateDisplay can make displays with this object as their host. Their frames come back through
 * Show to the presenter, while full-screen changes and page sizes go to the window. The window
 * must outlive this object, which unhooks itself in Shutdown.
 */
#include "platform/display/SdlDisplayBackend.h"

#include <cstring>

namespace platform::display
{

namespace
{

constexpr const char* kNoDisplayText =
    "No display was found (neither DISPLAY nor WAYLAND_DISPLAY is set), so nothing would be "
    "seen. Run the program on a desktop, over a forwarded X connection or under xvfb-run; "
    "SDL_VIDEODRIVER=dummy runs it on no display on purpose";

// SDL's drivers that show nothing.
bool IsUnseenDriver(const char* driver)
{
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL_GetHint also sees the environment variable of the same name, so a choice made outside the
// program counts. An empty value does not.
bool UserChoseVideoDriver()
{
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return chosen != nullptr && chosen[0] != 0;
}

} // namespace

SdlDisplayBackend::SdlDisplayBackend(platform::window::SdlWindowBackend& window,
                                     FramePacer::SleepUntil sleep)
    : m_window(window), m_presenter(std::move(sleep))
{
}

SdlDisplayBackend::~SdlDisplayBackend()
{
    Shutdown();
}

bool SdlDisplayBackend::Start()
{
    if (m_started)
        return true;
    // SDL's video part must already be running; it is only checked here, not started.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        m_lastError = "SDL video is not started";
        return false;
    }
    // An unseen driver that SDL settled on by itself is an error with an explanation, while one
    // that was asked for is accepted, as test runs need.
    if (IsUnseenDriver(SDL_GetCurrentVideoDriver()) && !UserChoseVideoDriver())
    {
        m_lastError = kNoDisplayText;
        return false;
    }
    SDL_DisplayMode desktop{};
    // A failed query or an empty size falls back to 640 x 480, so the modes are built from a
    // usable size.
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
    {
        desktop.w = 640;
        desktop.h = 480;
    }
    m_setup.desktopWidth = static_cast<uint32_t>(desktop.w);
    m_setup.desktopHeight = static_cast<uint32_t>(desktop.h);
    // The desktop is reported as 5-6-5 whatever format SDL gives; only its size is taken from the
    // query.
    m_setup.desktopFormat = kFormat565;
    m_setup.modes = StandardModes(m_setup.desktopWidth, m_setup.desktopHeight);
    m_setup.hardware.caps2 = kDisplayCanRenderWindowed;
    // Hooked in after the last check that can fail, so a failed Start leaves the window as it was.
    m_window.SetDisplayHooks(this);
    m_started = true;
    return true;
}

void SdlDisplayBackend::Shutdown()
{
    // Runs even when Start never succeeded. A second call, such as the destructor's after an
    // explicit one, finds m_started false and leaves the window's hooks alone.
    m_presenter.Shutdown();
    if (m_started)
        m_window.SetDisplayHooks(nullptr);
    m_started = false;
}

void SdlDisplayBackend::EnumerateDrivers(
    const std::function<bool(const Guid*, const char*, const char*, uintptr_t)>& visit)
{
    // There is a single driver and its Guid is null, which is why CreateDisplay refuses any other.
    // With nothing further to list, the visitor's answer is not needed.
    if (m_started)
        visit(nullptr, "SDL display", "display", 0);
}

Result SdlDisplayBackend::CreateDisplay(const Guid* driver, Display** created)
{
    if (!created)
        return kInvalidParams;
    *created = nullptr;
    if (!m_started || driver)
        return kInvalidParams;
    // All displays made here share m_registry, so they draw on one video memory budget.
    return CreateMemoryDisplay(*this, m_registry, m_setup, created);
}

Result SdlDisplayBackend::Show(const Frame& frame, ShowKind kind)
{
    // What the loading bar shows at once is not paced, so that a load does not slow down.
    return m_presenter.Show(m_window.GetSdlWindow(), frame, kind != ShowKind::ShowPrimary);
}

Result SdlDisplayBackend::SetFullScreen(WindowHandle window, bool fullScreen)
{
    // A handle the window back end does not know is refused before the window changes.
    if (!m_window.SdlWindowOf(window))
        return kInvalidParams;
    return m_window.SetFullScreen(fullScreen) ? kOk : kFailed;
}

void SdlDisplayBackend::SetPageSize(uint32_t width, uint32_t height)
{
    m_window.Mapping().SetPageSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

} // namespace platform::display
