/*
 * Finds the running program's path and holds one process-wide version block, which is copied in
 * and out under a mutex.
 */
#include "platform/system/ProgramInfo.h"

#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform::system
{

namespace
{

std::mutex g_versionMutex;
std::optional<VersionBlock> g_version;

} // namespace

std::string ProgramPath()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts a long path without an error, so a full buffer may hold only part: 256
        // bytes returned for 256 offered leads to a retry with 512.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

void SetVersionBlock(std::optional<VersionBlock> block)
{
    std::lock_guard<std::mutex> lock(g_versionMutex);
    g_version = std::move(block);
}

std::optional<VersionBlock> GetVersionBlock()
{
    std::lock_guard<std::mutex> lock(g_versionMutex);
    return g_version;
}

} // namespace platform::system
