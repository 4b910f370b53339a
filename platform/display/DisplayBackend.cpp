/*
 * Keeps the display back end in one atomic pointer and hands out a fallback while that pointer is
 * null. Callers therefore get a usable object before anything is installed, and a later install is
 * seen by the next Backend() call.
 */
#include "platform/display/Display.h"

#include <atomic>

namespace platform::display
{

namespace
{

// Stands in until the program installs its back end: the display never starts.
class NoDisplayBackend final : public DisplayBackend
{
public:
    bool Start() override { return false; }
    std::string LastError() const override { return "no display back end installed"; }
    void Shutdown() override {}
    void EnumerateDrivers(
        const std::function<bool(const Guid*, const char*, const char*, uintptr_t)>&) override
    {
    }
    Result CreateDisplay(const Guid*, Display** created) override
    {
        if (created)
            *created = nullptr;
        return kUnsupported;
    }
    uint32_t DesktopDepth() override { return 16; }
};

std::atomic<DisplayBackend*> g_installed{nullptr};

} // namespace

DisplayBackend& Backend()
{
    // Never deleted, so references to the fallback stay valid until the process ends.
    static NoDisplayBackend* const none = new NoDisplayBackend;
    DisplayBackend* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : *none;
}

DisplayBackend* InstallBackend(DisplayBackend* backend)
{
    // Returns the previous pointer; passing null brings the fallback back.
    return g_installed.exchange(backend, std::memory_order_acq_rel);
}

} // namespace platform::display
