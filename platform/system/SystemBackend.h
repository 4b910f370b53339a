#pragma once

// The operating-system services the engine uses, behind one interface so that tests can put a
// recording back end in place of the real one at run time.
//
// Every call keeps POSIX conventions: a failing call returns -1 (or false) and leaves its reason
// in errno. File paths given here are host paths; engine names become host paths through
// ToHostPath (Path.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::system
{

// A re-entrant lock: the thread that holds it may enter it again.
class Lock
{
public:
    virtual ~Lock() = default;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
};

// A thread of its own, started by StartThread. An object that goes while its thread runs waits
// for the thread unless it was detached.
class Thread
{
public:
    virtual ~Thread() = default;
    // Waits up to timeoutMs (kWaitForever: without limit) for the thread to end; true when it
    // ended.
    virtual bool Join(uint32_t timeoutMs) = 0;
    // Lets the thread run on by itself; the object then only forgets it.
    virtual void Detach() = 0;
};

// An event that threads wait on with WaitForEvents. A manual-reset event stays set until Reset;
// an auto-reset event is reset by the one wait it ends.
class Event
{
public:
    virtual ~Event() = default;
    virtual void Set() = 0;
    virtual void Reset() = 0;
};

inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
// WaitForEvents answers the index of the event that ended the wait, or one of these.
inline constexpr int kWaitTimedOut = -1;
inline constexpr int kWaitFailed = -2;

struct CpuidRegisters
{
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

struct OsRelease
{
    std::string name;    // "Linux"
    std::string release; // "6.1.0-18-amd64"
};

class SystemBackend
{
public:
    virtual ~SystemBackend() = default;

    // File descriptors; flags and whence are the POSIX ones (O_RDONLY..., SEEK_SET...).
    virtual int Open(const char* path, int flags, int mode) = 0;
    virtual int64_t Read(int fd, void* buffer, size_t count) = 0;
    virtual int64_t Write(int fd, const void* buffer, size_t count) = 0;
    virtual int64_t Seek(int fd, int64_t offset, int whence) = 0;
    virtual int Duplicate(int fd) = 0;
    virtual int Truncate(int fd, int64_t length) = 0;
    // Commits written data to the disk.
    virtual int Commit(int fd) = 0;
    virtual int Close(int fd) = 0;

    // Names in the file system.
    virtual int Rename(const char* from, const char* to) = 0;
    virtual int Remove(const char* path) = 0;
    virtual bool Exists(const char* path) = 0;
    // True when path (links followed) is a regular file; false for a folder or anything else, and
    // with errno set when it does not exist.
    virtual bool IsRegularFile(const char* path) = 0;
    virtual bool ListDirectory(const char* path, std::vector<std::string>& names) = 0;
    // The permission bits (0777) of path, links followed; false, with errno set, when it cannot be
    // read.
    virtual bool GetFileMode(const char* path, uint32_t& mode) = 0;
    // Gives an open file these permission bits, whatever the creation mask.
    virtual int SetFileMode(int fd, uint32_t mode) = 0;

    // A 32-bit millisecond timer that wraps, and a high-resolution counter.
    virtual uint32_t Milliseconds() = 0;
    virtual uint64_t Counter() = 0;
    // Counter ticks per second; 0 when there is no counter.
    virtual uint64_t CounterFrequency() = 0;
    // Blocks the calling thread for at least this long.
    virtual void Sleep(uint32_t milliseconds) = 0;

    virtual std::unique_ptr<Lock> CreateRecursiveLock() = 0;

    // Threads and events; null (with errno set) when the system refuses one.
    virtual std::unique_ptr<Thread> StartThread(std::function<void()> body) = 0;
    virtual std::unique_ptr<Event> CreateEvent(bool manualReset, bool initiallySet) = 0;
    // Waits until one of the events is set (the first set one in list order wins) or timeoutMs
    // has passed. Every back end's events are the real back end's, so any back end waits on any.
    virtual int WaitForEvents(std::span<Event* const> events, uint32_t timeoutMs) = 0;

    // False when the processor has no identification instruction.
    virtual bool Cpuid(uint32_t leaf, CpuidRegisters& registers) = 0;
    virtual uint64_t TimestampCounter() = 0;
    // Raises the calling thread's priority as far as the system lets it, or restores it.
    virtual void SetTimeCritical(bool on) = 0;

    virtual bool GetOsRelease(OsRelease& release) = 0;

    // The debugger-output channel.
    virtual void DebugOutput(const char* text) = 0;

    // Ends the process with the exit code, after the run-time's exit handlers.
    [[noreturn]] virtual void ExitProcess(int code) = 0;
    // Blocks the calling thread until the process ends.
    [[noreturn]] virtual void WaitForProcessEnd() = 0;
};

// The back end in use: the real one unless a test installed another.
SystemBackend& Backend();
SystemBackend& RealBackend();
// Installs a back end (null: the real one) and returns the one it replaces (null for the real
// one). The caller keeps the installed object alive until it is replaced.
SystemBackend* InstallBackend(SystemBackend* backend);

// The process's end through the back end in use; a back end that came back is a fault.
[[noreturn]] void EndProcess(int code);
[[noreturn]] void WaitForProcessEnd();

} // namespace platform::system
