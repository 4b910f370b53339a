/*
 * Selects the back end that serves the engine through one atomic pointer, where null stands for
 * the real one, created on first use.
 */
#include "platform/system/SystemBackend.h"

#include "platform/system/PosixSystemBackend.h"

#include <atomic>
#include <cstdlib>

namespace platform::system
{

namespace
{

std::atomic<SystemBackend*> g_installed{nullptr};

} // namespace

SystemBackend& RealBackend()
{
    // Never destroyed: static destructors of the engine may still log and close files.
    static PosixSystemBackend* const real = new PosixSystemBackend;
    return *real;
}

SystemBackend& Backend()
{
    SystemBackend* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : RealBackend();
}

SystemBackend* InstallBackend(SystemBackend* backend)
{
    return g_installed.exchange(backend, std::memory_order_acq_rel);
}

void EndProcess(int code)
{
    Backend().ExitProcess(code);
    // Reached only if the back end returns; an exception it throws passes through to the caller
    // instead.
    std::abort();
}

void WaitForProcessEnd()
{
    Backend().WaitForProcessEnd();
    std::abort();
}

} // namespace platform::system
