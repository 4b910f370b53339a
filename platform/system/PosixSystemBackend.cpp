/*
 * Implements the system back end with direct POSIX calls. The file methods pass the system's
 * result through, so a failure shows as -1 with errno set and a read or write may handle fewer
 * bytes than asked. The clock methods share one monotonic microsecond reading, so their values can
 * be compared. Objects hold no state here: the debug switch is one value for the process, and the
 * priority state belongs to the calling thread.
 */
#include "platform/system/PosixSystemBackend.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace platform::system
{

namespace
{

// The owning thread may Enter again without blocking, but must Leave as many times before another
// thread gets in.
class RecursiveLock : public Lock
{
public:
    void Enter() override { m_mutex.lock(); }
    void Leave() override { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

uint64_t MonotonicMicroseconds()
{
    // A reading of 2 s and 500000000 ns gives 2500000. Setting the wall clock does not make this
    // clock jump.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

bool DebugOutputEnabled()
{
    // Read once, on the first call; changing the variable later has no effect.
    static const bool enabled = []
    {
        const char* value = std::getenv("KARVO_DEBUG_OUTPUT");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

// The nice value of the thread before SetTimeCritical raised it.
thread_local int t_savedNice = 0;
// Kept apart from the saved value because any nice value, 0 included, can be a real one.
thread_local bool t_raised = false;

} // namespace

int PosixSystemBackend::Open(const char* path, int flags, int mode)
{
    // O_CLOEXEC keeps the descriptor out of programs started by exec, which could otherwise hold a
    // file or its flock open.
    return ::open(path, flags | O_CLOEXEC, mode);
}

int64_t PosixSystemBackend::Read(int fd, void* buffer, size_t count)
{
    return ::read(fd, buffer, count);
}

int64_t PosixSystemBackend::Write(int fd, const void* buffer, size_t count)
{
    return ::write(fd, buffer, count);
}

int64_t PosixSystemBackend::Seek(int fd, int64_t offset, int whence)
{
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}

int PosixSystemBackend::Duplicate(int fd)
{
    // Plain dup would clear the close-on-exec flag. Both descriptors share one file position.
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int PosixSystemBackend::Truncate(int fd, int64_t length)
{
    return ::ftruncate(fd, static_cast<off_t>(length));
}

int PosixSystemBackend::Commit(int fd)
{
    return ::fsync(fd);
}

int PosixSystemBackend::Close(int fd)
{
    return ::close(fd);
}

int PosixSystemBackend::Rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int PosixSystemBackend::Remove(const char* path)
{
    return ::unlink(path);
}

bool PosixSystemBackend::Exists(const char* path)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a missing target counts as absent, as does a path that may
    // not be searched.
    return ::stat(path, &info) == 0;
}

bool PosixSystemBackend::IsRegularFile(const char* path)
{
    struct stat info
    {
    };
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool PosixSystemBackend::GetFileMode(const char* path, uint32_t& mode)
{
    struct stat info
    {
    };
    if (::stat(path, &info) != 0)
    {
        return false;
    }
    // Drops the file type and the set-id and sticky bits: 0100644 becomes 0644.
    mode = static_cast<uint32_t>(info.st_mode) & 0777u;
    return true;
}

int PosixSystemBackend::SetFileMode(int fd, uint32_t mode)
{
    return ::fchmod(fd, static_cast<mode_t>(mode & 0777u));
}

bool PosixSystemBackend::ListDirectory(const char* path, std::vector<std::string>& names)
{
    // Cleared before opening, so a failure leaves an empty list rather than old names.
    names.clear();
    DIR* dir = ::opendir(path);
    if (dir == nullptr)
    {
        return false;
    }
    while (const dirent* entry = ::readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    return true;
}

uint32_t PosixSystemBackend::Milliseconds()
{
    // Wraps to 0 after about 49.7 days. Unsigned differences survive that: from 4294967290 to 5 is
    // 11.
    return static_cast<uint32_t>(MonotonicMicroseconds() / 1000u);
}

uint64_t PosixSystemBackend::Counter()
{
    return MonotonicMicroseconds();
}

uint64_t PosixSystemBackend::CounterFrequency()
{
    return 1000000u;
}

void PosixSystemBackend::Sleep(uint32_t milliseconds)
{
    // nanosleep wants less than a full second of nanoseconds, so 1500 becomes 1 s and 500000000
    // ns.
    timespec left = {static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted sleep writes the remaining time into left, so the loop resumes with that and
    // not the full time.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR)
    {
    }
}

std::unique_ptr<Lock> PosixSystemBackend::CreateRecursiveLock()
{
    return std::make_unique<RecursiveLock>();
}

bool PosixSystemBackend::Cpuid(uint32_t leaf, CpuidRegisters& registers)
{
#if defined(__i386__) || defined(__x86_64__)
    // __get_cpuid_max makes the flags-register test on processors that may lack the instruction.
    if (__get_cpuid_max(0, nullptr) == 0)
    {
        return false;
    }
    __cpuid(leaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
    return true;
#else
    (void)leaf;
    registers = CpuidRegisters{};
    return false;
#endif
}

uint64_t PosixSystemBackend::TimestampCounter()
{
#if defined(__i386__) || defined(__x86_64__)
    return __rdtsc();
#else
    return 0;
#endif
}

void PosixSystemBackend::SetTimeCritical(bool on)
{
    // Lowering the nice value needs privileges; without them the thread keeps its priority.
    if (on && !t_raised)
    {
        // getpriority can return -1 as a valid nice value, so only errno, cleared beforehand,
        // tells a failure.
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, 0);
        if (errno == 0 && ::setpriority(PRIO_PROCESS, 0, -20) == 0)
        {
            // Saved only after the raise succeeded, so switching off later restores nothing that
            // was never changed.
            t_savedNice = nice;
            t_raised = true;
        }
    }
    else if (!on && t_raised)
    {
        ::setpriority(PRIO_PROCESS, 0, t_savedNice);
        t_raised = false;
    }
}

bool PosixSystemBackend::GetOsRelease(OsRelease& release)
{
    utsname names{};
    if (::uname(&names) != 0)
    {
        return false;
    }
    release.name = names.sysname;
    release.release = names.release;
    return true;
}

void PosixSystemBackend::DebugOutput(const char* text)
{
    if (!DebugOutputEnabled())
    {
        return;
    }
    // write may take only part of the text: after 4 of 10 bytes, the loop goes on with the
    // remaining 6. Failures other than an interruption drop the rest silently.
    size_t left = std::strlen(text);
    while (left > 0)
    {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return;
        }
        text += written;
        left -= static_cast<size_t>(written);
    }
}

void PosixSystemBackend::ExitProcess(int code)
{
    // Runs the atexit handlers and static destructors, but does not unwind the callers' local
    // objects.
    std::exit(code);
}

void PosixSystemBackend::WaitForProcessEnd()
{
    // pause returns after a handled signal, hence the loop.
    for (;;)
        ::pause();
}

} // namespace platform::system
