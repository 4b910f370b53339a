/*
 * Keeps one process-wide pointer to the back end in use, and while it is null hands out a built-in
 * object that fails start-up, so callers of Backend() need no null check.
 */
#include "platform/input/InputBackend.h"

#include <atomic>

namespace platform::input
{

namespace
{

// Serves a program that installed no input: the library is missing, so no device is ever made.
class NoInputBackend : public InputBackend
{
public:
    bool Load() override { return false; }
    bool HasCreateFunction() override { return false; }
    Result Create(uint32_t, std::unique_ptr<Input>&) override { return kNotInitialized; }
    Point GetCursorPosition(WindowHandle) override { return {}; }
    Rect GetClientRect(WindowHandle) override { return {}; }
    bool AreMouseButtonsSwapped() override { return false; }
    bool IsShiftDown() override { return false; }
    bool IsControlDown() override { return false; }
};

std::atomic<InputBackend*> g_installed{nullptr};

} // namespace

InputBackend& Backend()
{
    static NoInputBackend none;
    InputBackend* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : none;
}

InputBackend* InstallBackend(InputBackend* backend)
{
    // Swapping in one atomic step leaves no gap between reading the old pointer and storing the
    // new one in which another install could be missed.
    return g_installed.exchange(backend, std::memory_order_acq_rel);
}

} // namespace platform::input
