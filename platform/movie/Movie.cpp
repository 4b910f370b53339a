/*
 * Keeps the back end in use in one atomic pointer, swapped in a single step and never deleted.
 */
#include "platform/movie/Movie.h"

#include <atomic>

namespace platform::movie
{

namespace
{

std::atomic<MovieBackend*> g_backend{nullptr};

} // namespace

MovieBackend* Backend()
{
    return g_backend.load();
}

MovieBackend* InstallBackend(MovieBackend* backend)
{
    return g_backend.exchange(backend);
}

} // namespace platform::movie
