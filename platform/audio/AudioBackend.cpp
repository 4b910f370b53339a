/*
 * Keeps the installed back end in one atomic pointer; release on exchange and acquire on load let
 * readers see its finished setup.
 */
#include "platform/audio/AudioBackend.h"

#include <atomic>

namespace platform::audio
{

namespace
{

std::atomic<AudioBackend*> g_installed{nullptr};

} // namespace

AudioBackend* Backend()
{
    return g_installed.load(std::memory_order_acquire);
}

AudioBackend* InstallBackend(AudioBackend* backend)
{
    return g_installed.exchange(backend, std::memory_order_acq_rel);
}

} // namespace platform::audio
