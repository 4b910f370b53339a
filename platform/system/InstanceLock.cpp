/*
 * Takes a named lock without waiting by opening a file in a private folder and calling flock on
 * it. Acquire drops any lock it holds, finds the folder, opens the file and keeps the descriptor
 * in m_fd; that open descriptor is the lock, so Release only closes it. The file itself stays
 * behind, and its mere existence means nothing.
 */
#include "platform/system/InstanceLock.h"

#include "platform/system/SystemBackend.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::system
{

namespace
{

std::string EnvironmentFolder(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string();
}

// A folder that exists, is no link, belongs to this user and only this user may write.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat info
    {
    };
    // lstat looks at a link itself instead of its target. The mask 022 covers group and other
    // write: 0700 passes, 0775 does not.
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 022) == 0;
}

} // namespace

std::string InstanceLock::FileName(std::string_view guardName)
{
    std::string name(guardName);
    for (char& c : name)
    {
        // Without the cast, UTF-8 bytes from 0x80 up could be negative and count as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    return name + ".lock";
}

std::string InstanceLock::Folder()
{
    const std::string runtime = EnvironmentFolder("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime;
    std::string temporary = EnvironmentFolder("TMPDIR");
    if (temporary.empty())
        temporary = "/tmp";
    const std::string folder = temporary + "/daubrix-" + std::to_string(getuid());
    // An existing entry is accepted here because IsPrivateFolder judges it next.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

InstanceLockResult InstanceLock::Acquire(std::string_view guardName)
{
    Release();
    const std::string folder = Folder();
    if (folder.empty())
        return InstanceLockResult::Unavailable;
    const std::string path = folder + "/" + FileName(guardName);
    const int fd = Backend().Open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (fd < 0)
        return InstanceLockResult::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Read before Close, which may change errno.
        const bool held = errno == EWOULDBLOCK;
        Backend().Close(fd);
        return held ? InstanceLockResult::HeldElsewhere : InstanceLockResult::Unavailable;
    }
    m_fd = fd;
    return InstanceLockResult::Acquired;
}

void InstanceLock::Release()
{
    if (m_fd < 0)
        return;
    Backend().Close(m_fd);
    m_fd = -1;
}

} // namespace platform::system
