#pragma once

// The single-instance guard: an exclusive lock (flock) on a file named after the guard, in the
// user's runtime folder ($XDG_RUNTIME_DIR) or, when that is unset, in a folder of the user's own
// under the temporary folder. The system drops the lock when the process ends, however it ends.

#include <string>
#include <string_view>

namespace platform::system
{

enum class InstanceLockResult
{
    Acquired,
    HeldElsewhere, // another process holds the lock
    Unavailable,   // no lock file could be made or locked
};

class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Releases a lock held before, then tries to take the one named guardName, without waiting.
    InstanceLockResult Acquire(std::string_view guardName);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // The guard's name as a file name: characters that cannot stand in a file name (the
    // separators and control characters) become '_', and ".lock" is appended.
    static std::string FileName(std::string_view guardName);
    // The folder of the lock files, made when missing; empty when there is none that only this
    // user can write.
    static std::string Folder();

private:
    int m_fd = -1;
};

} // namespace platform::system
