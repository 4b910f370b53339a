#pragma once

// A back end for tests: it counts and records every call, fails any call on demand with a chosen
// errno, and has a clock, counter and processor that the test sets. Files, names, locks, threads
// and events are served by the real back end after counting, so tests work on real temporary
// files and real threads.

#include "platform/system/SystemBackend.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

namespace platform::system
{

enum class Call
{
    Open,
    Read,
    Write,
    Seek,
    Duplicate,
    Truncate,
    Commit,
    Close,
    Rename,
    Remove,
    Exists,
    IsRegularFile,
    ListDirectory,
    GetFileMode,
    SetFileMode,
    Milliseconds,
    Counter,
    CounterFrequency,
    CreateRecursiveLock,
    StartThread,
    CreateEvent,
    WaitForEvents,
    Cpuid,
    TimestampCounter,
    SetTimeCritical,
    GetOsRelease,
    DebugOutput,
    Sleep,
    ExitProcess,
    WaitForProcessEnd,
};
inline constexpr size_t kCallKinds = static_cast<size_t>(Call::WaitForProcessEnd) + 1;

struct CallRecord
{
    Call call;
    int fd; // -1 for calls without a descriptor
    // Bytes asked for (Read, Write), offset (Seek), length (Truncate), leaf (Cpuid), time-out
    // (WaitForEvents), milliseconds (Sleep), the exit code (ExitProcess), 1 for a manual-reset
    // event (CreateEvent) or for on (SetTimeCritical), else 0.
    int64_t value;
    const void* buffer; // the caller's buffer (Read, Write), else null
};

// Thrown where the process would end: by ExitProcess on the thread that ends it, and by
// WaitForProcessEnd on every thread that waits for the end, once it came.
struct ProcessEnded
{
    int code;
};

class TestSystemBackend : public SystemBackend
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
    // Advances the test's clock by the time asked for instead of waiting.
    void Sleep(uint32_t milliseconds) override;

    std::unique_ptr<Lock> CreateRecursiveLock() override;

    // Threads and events are the real ones; a failing wait answers kWaitFailed.
    std::unique_ptr<Thread> StartThread(std::function<void()> body) override;
    std::unique_ptr<Event> CreateEvent(bool manualReset, bool initiallySet) override;
    int WaitForEvents(std::span<Event* const> events, uint32_t timeoutMs) override;

    bool Cpuid(uint32_t leaf, CpuidRegisters& registers) override;
    uint64_t TimestampCounter() override;
    void SetTimeCritical(bool on) override;

    bool GetOsRelease(OsRelease& release) override;

    void DebugOutput(const char* text) override;

    // Throw ProcessEnded instead of ending the process.
    [[noreturn]] void ExitProcess(int code) override;
    [[noreturn]] void WaitForProcessEnd() override;

    // Inspection.
    int CallCount(Call call) const;
    std::vector<CallRecord> Records() const;
    std::vector<std::string> DebugTexts() const;
    bool IsTimeCritical() const;
    // The code the process ended with, once ExitProcess was called.
    std::optional<int> ExitCode() const;
    // Forgets counts, records and debug texts.
    void ClearRecords();

    // Failures: after `skip` calls of this kind have passed, the next `times` calls fail with
    // errno set to error (times < 0: every call from then on). Replaces an earlier request.
    void FailCall(Call call, int error, int skip = 0, int times = 1);
    void ClearFailures();
    // Reads and writes move at most this many bytes per call; 0 lifts the limit.
    void LimitTransfer(size_t bytes);

    // Time. The timestamp counter runs at cyclesPerTick of the high-resolution counter, which
    // advances by ticksPerRead at every read of it.
    void SetMilliseconds(uint32_t milliseconds);
    void AdvanceMilliseconds(uint32_t milliseconds);
    void SetCounter(uint64_t value, uint64_t frequency, uint64_t ticksPerRead);
    void SetCyclesPerTick(uint64_t cycles);
    // The next timestamp-counter reads return these values, in order, before the count above
    // takes over again, so that a test sets the cycles of each speed-measuring pass.
    void QueueTimestamps(const std::vector<uint64_t>& values);

    // Processor and system identity; until set, the real ones are reported.
    void SetCpuidLeaf(uint32_t leaf, const CpuidRegisters& registers);
    void SetNoCpuid();
    void SetOsRelease(const std::string& name, const std::string& release);

private:
    struct Failure
    {
        int error = 0;
        int skip = 0;
        int times = 0;
    };

    // Counts and records the call; true (with errno set) when it is to fail.
    bool Enter(Call call, int fd, int64_t value, const void* buffer = nullptr);
    size_t Limited(size_t count) const;

    mutable std::mutex m_mutex;
    std::array<int, kCallKinds> m_counts{};
    std::array<Failure, kCallKinds> m_failures{};
    std::vector<CallRecord> m_records;
    std::vector<std::string> m_debugTexts;
    size_t m_transferLimit = 0;
    uint32_t m_milliseconds = 0;
    uint64_t m_counter = 0;
    uint64_t m_frequency = 1000000;
    uint64_t m_ticksPerRead = 1;
    uint64_t m_cyclesPerTick = 1000;
    std::deque<uint64_t> m_queuedTimestamps;
    bool m_timeCritical = false;
    std::optional<std::map<uint32_t, CpuidRegisters>> m_cpuid;
    std::optional<OsRelease> m_osRelease;
    std::condition_variable m_ended;
    std::optional<int> m_exitCode;
};

// Installs a back end for the life of the object and puts the previous one back afterwards.
class ScopedBackend
{
public:
    explicit ScopedBackend(SystemBackend& backend) : m_previous(InstallBackend(&backend)) {}
    ~ScopedBackend() { InstallBackend(m_previous); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    SystemBackend* m_previous;
};

} // namespace platform::system
