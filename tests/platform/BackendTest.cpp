/*
 * Checks the system backend from two sides: TestSystemBackend, whose failures, transfer limit,
 * clocks and processor data a test sets by hand, and PosixSystemBackend, which is held against the
 * running machine. The test backend still opens and reads the files that a TempFolder supplies, so
 * injected failures are laid over working descriptors. It also counts and records its calls, and
 * the tests read those afterwards. Only the first test replaces what Backend() returns; the others
 * call their own object directly.
 */
#include "platform/system/PosixSystemBackend.h"
#include "platform/system/TestSystemBackend.h"

#include "TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

using namespace platform::system;

namespace
{

TEST(PlatformBackend, TestBackendIsInstalledAndRestored)
{
    SystemBackend* real = &Backend();
    EXPECT_EQ(real, &RealBackend());
    {
        TestSystemBackend backend;
        // The backend is declared before its scope object, so the scope ends first and Backend()
        // is switched back while the object still exists.
        ScopedBackend installed(backend);
        EXPECT_EQ(&Backend(), &backend);
        {
            // Scopes nest like a stack: leaving this block must bring back the outer test backend,
            // not the real one.
            TestSystemBackend inner;
            ScopedBackend nested(inner);
            EXPECT_EQ(&Backend(), &inner);
        }
        EXPECT_EQ(&Backend(), &backend);
    }
    EXPECT_EQ(&Backend(), real);
}

TEST(PlatformBackend, FailuresAreInjectedAfterTheSkippedCalls)
{
    TempFolder folder;
    folder.WriteFile("a.bin", "abcdef");
    TestSystemBackend backend;
    const int fd = backend.Open(folder.Path("a.bin").c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);

    // The last two numbers are the calls to let through and the calls to fail after them. With 1
    // and 2 the first Read works, the second and third return -1, and the fourth works again.
    backend.FailCall(Call::Read, EIO, 1, 2);
    char bytes[2];
    EXPECT_EQ(backend.Read(fd, bytes, 2), 2);
    errno = 0;
    EXPECT_EQ(backend.Read(fd, bytes, 2), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(backend.Read(fd, bytes, 2), -1);
    // Failed reads must not move the file position. Had both taken 2 bytes, the position would be
    // 6, the end of the file, and this would return 0.
    EXPECT_EQ(backend.Read(fd, bytes, 2), 2);
    EXPECT_EQ(backend.CallCount(Call::Read), 4);

    // Without the two numbers nothing is let through: the very next call fails.
    backend.FailCall(Call::Close, EIO);
    EXPECT_EQ(backend.Close(fd), -1);
    // The descriptor is released all the same.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(PlatformBackend, RecordsCallsWithTheirSizes)
{
    TempFolder folder;
    folder.WriteFile("a.bin", std::string(100, 'x'));
    TestSystemBackend backend;
    // Caps a single transfer: the request for 100 bytes below returns 30 although the file holds
    // all 100, which imitates a short read.
    backend.LimitTransfer(30);
    const int fd = backend.Open(folder.Path("a.bin").c_str(), O_RDONLY, 0);
    char bytes[100];
    EXPECT_EQ(backend.Read(fd, bytes, 100), 30);
    EXPECT_EQ(backend.Seek(fd, 5, SEEK_SET), 5);
    backend.Close(fd);

    const std::vector<CallRecord> records = backend.Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].call, Call::Read);
    // The record keeps the size that was asked for, not the 30 bytes that came back.
    EXPECT_EQ(records[1].value, 100);
    EXPECT_EQ(records[2].call, Call::Seek);
    EXPECT_EQ(records[2].value, 5);
    EXPECT_EQ(records[3].fd, fd);
}

TEST(PlatformBackend, SettableClockCounterAndProcessor)
{
    TestSystemBackend backend;
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10, so the clock must wrap past
    // zero.
    backend.SetMilliseconds(0xFFFFFFF0u);
    backend.AdvanceMilliseconds(0x20);
    EXPECT_EQ(backend.Milliseconds(), 0x10u);

    // Start, frequency and step: each reading returns the current value and then moves it on by 5.
    backend.SetCounter(100, 1000, 5);
    backend.SetCyclesPerTick(3);
    EXPECT_EQ(backend.Counter(), 100u);
    EXPECT_EQ(backend.Counter(), 105u);
    // Two readings have moved the counter from 100 to 110, and 110 ticks at 3 cycles each give
    // 330.
    EXPECT_EQ(backend.TimestampCounter(), 330u);
    EXPECT_EQ(backend.CounterFrequency(), 1000u);

    CpuidRegisters registers;
    backend.SetNoCpuid();
    EXPECT_FALSE(backend.Cpuid(0, registers));
    // Setting a leaf makes Cpuid answer again after SetNoCpuid, so the order of the two calls
    // matters.
    backend.SetCpuidLeaf(0, CpuidRegisters{1, 2, 3, 4});
    ASSERT_TRUE(backend.Cpuid(0, registers));
    EXPECT_EQ(registers.edx, 4u);

    backend.SetOsRelease("Linux", "6.1.0-18-amd64");
    OsRelease release;
    ASSERT_TRUE(backend.GetOsRelease(release));
    EXPECT_EQ(release.release, "6.1.0-18-amd64");
}

TEST(PlatformBackend, RealBackendBasics)
{
    PosixSystemBackend real;
    const uint64_t before = real.Counter();
    // Two readings may fall within one tick, so an equal value is accepted.
    EXPECT_GE(real.Counter(), before);
    EXPECT_EQ(real.CounterFrequency(), 1000000u);

    OsRelease release;
    ASSERT_TRUE(real.GetOsRelease(release));
    EXPECT_EQ(release.name, "Linux");
    EXPECT_FALSE(release.release.empty());

    CpuidRegisters registers;
#if defined(__i386__) || defined(__x86_64__)
    EXPECT_TRUE(real.Cpuid(0, registers));
#else
    EXPECT_FALSE(real.Cpuid(0, registers));
#endif

    std::unique_ptr<Lock> lock = real.CreateRecursiveLock();
    lock->Enter();
    // A plain lock would block for good here; a recursive one lets its owner in again and needs
    // one Leave for each Enter.
    lock->Enter();
    lock->Leave();
    lock->Leave();
}

TEST(PlatformBackend, RealTimerAndCounterRunAtTheirStatedRates)
{
    using std::chrono::steady_clock;
    PosixSystemBackend real;
    // This clock is read before the backend's and once more after them, which is what makes
    // elapsed an upper bound for both.
    const steady_clock::time_point start = steady_clock::now();
    const uint64_t counterStart = real.Counter();
    const uint32_t millisecondsStart = real.Milliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Unsigned subtraction gives the right difference even if the 32-bit clock wraps during the
    // sleep.
    const uint32_t milliseconds = real.Milliseconds() - millisecondsStart;
    const uint64_t ticks = real.Counter() - counterStart;
    const double elapsed = std::chrono::duration<double>(steady_clock::now() - start).count();

    // Both readings lie inside the steady clock's interval; a wrong unit is off by 1000.
    const double counterSeconds = double(ticks) / double(real.CounterFrequency());
    EXPECT_LE(counterSeconds, elapsed);
    EXPECT_GE(counterSeconds, 0.045);
    // Whole milliseconds can gain one on the true time: from 10.9 to 61.0 is 50.1 ms, yet the
    // readings differ by 61 - 10 = 51.
    EXPECT_LE(milliseconds, uint32_t(elapsed * 1000) + 1);
    EXPECT_GE(milliseconds, 45u);
}

TEST(PlatformBackend, SleepWaitsOrAdvancesTheTestClock)
{
    PosixSystemBackend real;
    const uint32_t before = real.Milliseconds();
    real.Sleep(20);
    EXPECT_GE(real.Milliseconds() - before, 20u);

    TestSystemBackend backend;
    backend.SetMilliseconds(100);
    backend.Sleep(40);
    EXPECT_EQ(backend.Milliseconds(), 140u);
    EXPECT_EQ(backend.CallCount(Call::Sleep), 1);
    EXPECT_EQ(backend.Records()[0].value, 40);
}

TEST(PlatformBackend, TimeCriticalPriorityIsRestored)
{
    PosixSystemBackend real;
    // -1 is also a valid priority, so only errno, cleared beforehand, can tell a failure.
    errno = 0;
    const int before = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    real.SetTimeCritical(true);
    // Without the privilege to raise it the thread keeps its priority.
    EXPECT_LE(getpriority(PRIO_PROCESS, 0), before);
    // After a repeated true, a single false must return to the first priority and not to the
    // raised one; a further false must change nothing.
    real.SetTimeCritical(true);
    real.SetTimeCritical(false);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
    real.SetTimeCritical(false);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
}

TEST(PlatformBackend, RealBackendNames)
{
    TempFolder folder;
    folder.WriteFile("a.txt", "a");
    folder.WriteFile("sub/b.txt", "b");
    PosixSystemBackend real;
    std::vector<std::string> names;
    ASSERT_TRUE(real.ListDirectory(folder.Path().c_str(), names));
    // Directory order is not defined, so the names are sorted before comparing. The expected list
    // also shows that "." and ".." are left out and that sub is not descended into.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub"}));

    EXPECT_EQ(real.Rename(folder.Path("a.txt").c_str(), folder.Path("c.txt").c_str()), 0);
    EXPECT_FALSE(real.Exists(folder.Path("a.txt").c_str()));
    EXPECT_EQ(real.Remove(folder.Path("c.txt").c_str()), 0);
    EXPECT_FALSE(real.Exists(folder.Path("c.txt").c_str()));
    errno = 0;
    EXPECT_EQ(real.Remove(folder.Path("c.txt").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(PlatformBackend, RegularFilesAreToldFromFolders)
{
    TempFolder folder;
    folder.WriteFile("sub/b.txt", "b");
    TestSystemBackend backend;
    EXPECT_TRUE(backend.IsRegularFile(folder.Path("sub/b.txt").c_str()));
    EXPECT_FALSE(backend.IsRegularFile(folder.Path("sub").c_str()));
    // Exists, but is a character device, so existence alone is not enough.
    EXPECT_FALSE(backend.IsRegularFile("/dev/null"));
    errno = 0;
    EXPECT_FALSE(backend.IsRegularFile(folder.Path("missing").c_str()));
    EXPECT_EQ(errno, ENOENT);

    backend.FailCall(Call::IsRegularFile, EACCES);
    errno = 0;
    EXPECT_FALSE(backend.IsRegularFile(folder.Path("sub/b.txt").c_str()));
    EXPECT_EQ(errno, EACCES);
    // Four plain calls and the one made to fail: injected failures are counted as well.
    EXPECT_EQ(backend.CallCount(Call::IsRegularFile), 5);
}

} // namespace
