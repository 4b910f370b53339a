#include "platform/window/Window.h"

#include <atomic>
#include <cstdio>

namespace platform::window
{

namespace
{

// Stands in until the program installs its back end: nothing starts, message boxes go to
// standard error.
class NoWindowBackend final : public WindowBackend
{
public:
    bool StartVideo() override { return false; }
    bool CreateWindow(const WindowSettings&) override { return false; }
    void DestroyWindow() override {}
    void Shutdown() override {}
    WindowHandle GetHandle() const override { return kNoWindow; }
    std::string LastError() const override { return "no window back end installed"; }
    bool GetOuterRect(ScreenRect&) override { return false; }
    bool SetOuterRect(const ScreenRect&) override { return false; }
    bool GetClientRect(ScreenRect&) override { return false; }
    void Show() override {}
    void Hide() override {}
    void Raise() override {}
    void SetOnTop(bool) override {}
    void Restore() override {}
    bool IsMinimised() override { return false; }
    bool IsMaximised() override { return false; }
    // Leaves both arguments as they were, so callers must check the result.
    bool GetDesktopSize(int32_t&, int32_t&) override { return false; }
    bool SetFullScreen(bool) override { return false; }
    void ShowSystemCursor(bool) override {}
    void ShowMessageBox(MessageBoxKind, const char* title, const char* text) override
    {
        WriteMessageToStandardError(title, text);
    }
    void PumpEvents() override {}
    // Returns at once instead of blocking; a loop that ignores the false would spin.
    bool WaitEvent() override { return false; }
    void Wake() override {}
    void SetWindowListener(WindowListener*) override {}
    void SetInputListener(InputListener*) override {}
    PageMapping& Mapping() override { return m_mapping; }

private:
    PageMapping m_mapping;
};

std::atomic<WindowBackend*> g_installed{nullptr};

} // namespace

void WriteMessageToStandardError(const char* title, const char* text)
{
    // %s must not get a null pointer, so null prints as empty: a null title with "x" gives ": x".
    std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
    std::fflush(stderr);
}

WindowBackend& Backend()
{
    // Never destroyed, like the other stand-ins: static destructors may still ask for it.
    static NoWindowBackend* const none = new NoWindowBackend;
    // Pairs with the release in InstallBackend: whoever sees the pointer also sees the object as
    // it was when installed.
    WindowBackend* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : *none;
}

WindowBackend* InstallBackend(WindowBackend* backend)
{
    // One atomic step, so concurrent installers each get back exactly the pointer they replaced.
    return g_installed.exchange(backend, std::memory_order_acq_rel);
}

} // namespace platform::window
