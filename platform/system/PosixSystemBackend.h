/*
 * Declares the back end that hands the engine's requests to the operating system, and keeps no
 * data members of its own. Its events share one process-wide mutex and condition, while each
 * thread object shares an end flag with its running thread. WaitForEvents casts every entry to the
 * event type that CreateEvent makes, so a different implementation of Event must not be passed in.
 */
#pragma once

#include "platform/system/SystemBackend.h"

namespace platform::system
{

// The real back end: POSIX calls, the monotonic clock, <cpuid.h> and uname.
class PosixSystemBackend : public SystemBackend
{
public:
    int Open(const char* path, int flags, int mode) override;
    int64_t Read(int fd, void* buffer, size_t count) override;
    int64_t Write(int fd, const void* buffer, size_t count) override;
    int64_t Seek(int fd, int64_t offset, int whence) override;
    int Duplicate(int fd) override;
    int Truncate(int fd, int64_t length) override;
    int Commit(int fd) override;
    int Close(int fd) override;

    int Rename(const char* from, const char* to) override;
    int Remove(const char* path) override;
    bool Exists(const char* path) override;
    bool IsRegularFile(const char* path) override;
    bool ListDirectory(const char* path, std::vector<std::string>& names) override;
    bool GetFileMode(const char* path, uint32_t& mode) override;
    int SetFileMode(int fd, uint32_t mode) override;

    uint32_t Milliseconds() override;
    uint64_t Counter() override;
    uint64_t CounterFrequency() override;
    void Sleep(uint32_t milliseconds) override;

    std::unique_ptr<Lock> CreateRecursiveLock() override;

    // PosixThreads.cpp
    std::unique_ptr<Thread> StartThread(std::function<void()> body) override;
    std::unique_ptr<Event> CreateEvent(bool manualReset, bool initiallySet) override;
    // Events are tested before any waiting, so a time-out of 0 polls. If the second and third of
    // three are set, the answer is 1 and the third stays set.
    int WaitForEvents(std::span<Event* const> events, uint32_t timeoutMs) override;

    bool Cpuid(uint32_t leaf, CpuidRegisters& registers) override;
    uint64_t TimestampCounter() override;
    void SetTimeCritical(bool on) override;

    bool GetOsRelease(OsRelease& release) override;

    void DebugOutput(const char* text) override;

    [[noreturn]] void ExitProcess(int code) override;
    [[noreturn]] void WaitForProcessEnd() override;
};

} // namespace platform::system
