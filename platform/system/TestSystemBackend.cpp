/*
 * Stands in for the operating system under test control. Each overridden call first goes through
 * Enter, which records it and decides whether a requested failure is due; the call then fails,
 * goes on to the real back end, or answers from values the test has set. One mutex guards all this
 * state, and Enter releases it before returning, so a method that needs the state locks again.
 * ExitProcess and WaitForProcessEnd meet through the stored exit code and a condition.
 */
#include "platform/system/TestSystemBackend.h"

#include <algorithm>
#include <cerrno>

namespace platform::system
{

bool TestSystemBackend::Enter(Call call, int fd, int64_t value, const void* buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto index = static_cast<size_t>(call);
    ++m_counts[index];
    // Recorded before the failure check, so failed calls are counted and listed too. Only the
    // buffer's address is kept, not its contents.
    m_records.push_back(CallRecord{call, fd, value, buffer});
    Failure& failure = m_failures[index];
    if (failure.times == 0)
    {
        return false;
    }
    // With skip 1 and times 2, the first call passes here, the second and third fail, and the
    // fourth passes because times has reached 0.
    if (failure.skip > 0)
    {
        --failure.skip;
        return false;
    }
    // A negative times is never counted down, so the failure lasts until it is replaced or
    // cleared.
    if (failure.times > 0)
    {
        --failure.times;
    }
    errno = failure.error;
    return true;
}

// Shortens only what is passed on: with a limit of 4, a read of 10 bytes asks the real back end
// for 4, while its record still says 10.
size_t TestSystemBackend::Limited(size_t count) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_transferLimit == 0 ? count : std::min(count, m_transferLimit);
}

int TestSystemBackend::Open(const char* path, int flags, int mode)
{
    return Enter(Call::Open, -1, 0) ? -1 : RealBackend().Open(path, flags, mode);
}

int64_t TestSystemBackend::Read(int fd, void* buffer, size_t count)
{
    if (Enter(Call::Read, fd, static_cast<int64_t>(count), buffer))
    {
        return -1;
    }
    return RealBackend().Read(fd, buffer, Limited(count));
}

int64_t TestSystemBackend::Write(int fd, const void* buffer, size_t count)
{
    if (Enter(Call::Write, fd, static_cast<int64_t>(count), buffer))
    {
        return -1;
    }
    return RealBackend().Write(fd, buffer, Limited(count));
}

int64_t TestSystemBackend::Seek(int fd, int64_t offset, int whence)
{
    return Enter(Call::Seek, fd, offset) ? -1 : RealBackend().Seek(fd, offset, whence);
}

int TestSystemBackend::Duplicate(int fd)
{
    return Enter(Call::Duplicate, fd, 0) ? -1 : RealBackend().Duplicate(fd);
}

int TestSystemBackend::Truncate(int fd, int64_t length)
{
    return Enter(Call::Truncate, fd, length) ? -1 : RealBackend().Truncate(fd, length);
}

int TestSystemBackend::Commit(int fd)
{
    return Enter(Call::Commit, fd, 0) ? -1 : RealBackend().Commit(fd);
}

int TestSystemBackend::Close(int fd)
{
    if (Enter(Call::Close, fd, 0))
    {
        // A failing close still releases the descriptor, as POSIX close does.
        const int error = errno;
        RealBackend().Close(fd);
        // The real close may change errno, so the requested error is put back last.
        errno = error;
        return -1;
    }
    return RealBackend().Close(fd);
}

int TestSystemBackend::Rename(const char* from, const char* to)
{
    return Enter(Call::Rename, -1, 0) ? -1 : RealBackend().Rename(from, to);
}

int TestSystemBackend::Remove(const char* path)
{
    return Enter(Call::Remove, -1, 0) ? -1 : RealBackend().Remove(path);
}

bool TestSystemBackend::Exists(const char* path)
{
    return !Enter(Call::Exists, -1, 0) && RealBackend().Exists(path);
}

bool TestSystemBackend::IsRegularFile(const char* path)
{
    return !Enter(Call::IsRegularFile, -1, 0) && RealBackend().IsRegularFile(path);
}

bool TestSystemBackend::GetFileMode(const char* path, uint32_t& mode)
{
    return !Enter(Call::GetFileMode, -1, 0) && RealBackend().GetFileMode(path, mode);
}

int TestSystemBackend::SetFileMode(int fd, uint32_t mode)
{
    return Enter(Call::SetFileMode, fd, mode) ? -1 : RealBackend().SetFileMode(fd, mode);
}

bool TestSystemBackend::ListDirectory(const char* path, std::vector<std::string>& names)
{
    if (Enter(Call::ListDirectory, -1, 0))
    {
        // A failed listing leaves no names from an earlier call in the caller's vector.
        names.clear();
        return false;
    }
    return RealBackend().ListDirectory(path, names);
}

uint32_t TestSystemBackend::Milliseconds()
{
    // The result is ignored because a time has no failure value. A requested failure is still used
    // up and sets errno, but the clock is returned as usual.
    Enter(Call::Milliseconds, -1, 0);
    // Must come after Enter has returned: the mutex is not recursive, and Enter locks it as well.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_milliseconds;
}

uint64_t TestSystemBackend::Counter()
{
    Enter(Call::Counter, -1, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The caller gets the value from before the step: starting at 100 with 5 ticks per read, two
    // reads give 100 and 105.
    const uint64_t value = m_counter;
    m_counter += m_ticksPerRead;
    return value;
}

uint64_t TestSystemBackend::CounterFrequency()
{
    Enter(Call::CounterFrequency, -1, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frequency;
}

void TestSystemBackend::Sleep(uint32_t milliseconds)
{
    Enter(Call::Sleep, -1, milliseconds);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Unsigned addition wraps past the 32-bit maximum, as the interface's timer does.
    m_milliseconds += milliseconds;
}

std::unique_ptr<Lock> TestSystemBackend::CreateRecursiveLock()
{
    Enter(Call::CreateRecursiveLock, -1, 0);
    return RealBackend().CreateRecursiveLock();
}

std::unique_ptr<Thread> TestSystemBackend::StartThread(std::function<void()> body)
{
    return Enter(Call::StartThread, -1, 0) ? nullptr : RealBackend().StartThread(std::move(body));
}

std::unique_ptr<Event> TestSystemBackend::CreateEvent(bool manualReset, bool initiallySet)
{
    // Only the reset mode goes into the record; the initial state does not.
    return Enter(Call::CreateEvent, -1, manualReset ? 1 : 0)
               ? nullptr
               : RealBackend().CreateEvent(manualReset, initiallySet);
}

int TestSystemBackend::WaitForEvents(std::span<Event* const> events, uint32_t timeoutMs)
{
    if (Enter(Call::WaitForEvents, -1, timeoutMs))
    {
        return kWaitFailed;
    }
    // No lock is held here, so other threads can keep using this back end during the wait. The
    // time-out runs in real time, not on the test's clock.
    return RealBackend().WaitForEvents(events, timeoutMs);
}

bool TestSystemBackend::Cpuid(uint32_t leaf, CpuidRegisters& registers)
{
    if (Enter(Call::Cpuid, -1, leaf))
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Three states are told apart: no map asks the real processor, an empty map means there is no
    // identification instruction, and a filled map answers by itself.
    if (!m_cpuid)
    {
        return RealBackend().Cpuid(leaf, registers);
    }
    if (m_cpuid->empty())
    {
        return false;
    }
    const auto found = m_cpuid->find(leaf);
    // A leaf the test did not set reads as all zeros and still succeeds.
    registers = found != m_cpuid->end() ? found->second : CpuidRegisters{};
    return true;
}

uint64_t TestSystemBackend::TimestampCounter()
{
    Enter(Call::TimestampCounter, -1, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_queuedTimestamps.empty())
    {
        const uint64_t value = m_queuedTimestamps.front();
        m_queuedTimestamps.pop_front();
        return value;
    }
    // Derived from the counter without advancing it: a counter of 200 at 1000 cycles per tick
    // gives 200000, and repeated reads give the same until the counter moves.
    return m_counter * m_cyclesPerTick;
}

void TestSystemBackend::SetTimeCritical(bool on)
{
    Enter(Call::SetTimeCritical, -1, on ? 1 : 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeCritical = on;
}

bool TestSystemBackend::GetOsRelease(OsRelease& release)
{
    if (Enter(Call::GetOsRelease, -1, 0))
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_osRelease)
    {
        return RealBackend().GetOsRelease(release);
    }
    release = *m_osRelease;
    return true;
}

void TestSystemBackend::ExitProcess(int code)
{
    Enter(Call::ExitProcess, -1, code);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored under the mutex before the notification, so a waiting thread cannot miss it. A
        // later call overwrites the code.
        m_exitCode = code;
    }
    m_ended.notify_all();
    throw ProcessEnded{code};
}

void TestSystemBackend::WaitForProcessEnd()
{
    Enter(Call::WaitForProcessEnd, -1, 0);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait gives up the mutex, which lets ExitProcess store its code. If a code is already
    // there, this goes straight on.
    m_ended.wait(lock, [this] { return m_exitCode.has_value(); });
    throw ProcessEnded{*m_exitCode};
}

std::optional<int> TestSystemBackend::ExitCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exitCode;
}

void TestSystemBackend::DebugOutput(const char* text)
{
    Enter(Call::DebugOutput, -1, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_debugTexts.emplace_back(text);
}

int TestSystemBackend::CallCount(Call call) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts[static_cast<size_t>(call)];
}

std::vector<CallRecord> TestSystemBackend::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::vector<std::string> TestSystemBackend::DebugTexts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_debugTexts;
}

bool TestSystemBackend::IsTimeCritical() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timeCritical;
}

void TestSystemBackend::ClearRecords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Requested failures, clock values and the exit code stay as they are.
    m_counts.fill(0);
    m_records.clear();
    m_debugTexts.clear();
}

void TestSystemBackend::FailCall(Call call, int error, int skip, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each kind of call has one slot, so a new request also drops whatever skips and failures the
    // old one had left.
    m_failures[static_cast<size_t>(call)] = Failure{error, skip, times};
}

void TestSystemBackend::ClearFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.fill(Failure{});
}

void TestSystemBackend::LimitTransfer(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_transferLimit = bytes;
}

void TestSystemBackend::SetMilliseconds(uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_milliseconds = milliseconds;
}

void TestSystemBackend::AdvanceMilliseconds(uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_milliseconds += milliseconds;
}

void TestSystemBackend::SetCounter(uint64_t value, uint64_t frequency, uint64_t ticksPerRead)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counter = value;
    m_frequency = frequency;
    m_ticksPerRead = ticksPerRead;
}

void TestSystemBackend::SetCyclesPerTick(uint64_t cycles)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cyclesPerTick = cycles;
}

void TestSystemBackend::QueueTimestamps(const std::vector<uint64_t>& values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces values still queued from an earlier request instead of adding to them.
    m_queuedTimestamps.assign(values.begin(), values.end());
}

void TestSystemBackend::SetCpuidLeaf(uint32_t leaf, const CpuidRegisters& registers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_cpuid)
    {
        // The first leaf set turns the real processor off for all leaves, so a test must set each
        // one whose registers it needs.
        m_cpuid.emplace();
    }
    (*m_cpuid)[leaf] = registers;
}

void TestSystemBackend::SetNoCpuid()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Also discards leaves set earlier. Setting a leaf afterwards makes the instruction available
    // again.
    m_cpuid.emplace();
}

void TestSystemBackend::SetOsRelease(const std::string& name, const std::string& release)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_osRelease = OsRelease{name, release};
}

} // namespace platform::system
