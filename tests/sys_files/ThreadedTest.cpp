/*
 * Uses the lock, the clock and the log from several threads to show that they hold up when calls
 * overlap. OnTwoThreads runs a body on two threads at once and returns when both are done, so
 * results are checked on the calling thread. The log tests attach a file, log, detach it and only
 * then close and read it.
 */
#include "Sys/KSysClock.h"
#include "Sys/KSysCriticalSection.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysFileException.h"
#include "Sys/KSysLog.h"

#include "platform/system/TestSystemBackend.h"

#include "../platform/TempFolder.h"
#include "LogRecorder.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace Karvo;

namespace
{

// A sink stays registered for the rest of the process, so this flag keeps ThrowingSink quiet
// outside the one statement that needs it. It is atomic because any logging thread may read it.
std::atomic<bool> g_sinkThrows{false};

void ThrowingSink(const char*)
{
    if (g_sinkThrows.load())
    {
        throw 42;
    }
}

// Runs body on two threads released together.
template <class Body> void OnTwoThreads(Body body)
{
    std::atomic<int> ready{0};
    auto run = [&](int index)
    {
        ++ready;
        // Without this wait the first thread could finish before the second starts, and nothing
        // would overlap.
        while (ready.load() < 2)
        {
        }
        body(index);
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    // The threads use body and ready by reference, so both must end before this function returns.
    first.join();
    second.join();
}

// The owner may enter again, and the lock stays held until it has left as often as it entered.
TEST(SysCriticalSectionThreads, HeldUntilLeftAsOftenAsEntered)
{
    KSysCriticalSection lock;
    std::atomic<bool> otherEntered{false};
    lock.Enter();
    lock.Enter();
    std::thread other(
        [&]
        {
            lock.Enter();
            otherEntered = true;
            lock.Leave();
        });
    // Two entries minus one leave: the lock is still held and the other thread must keep waiting.
    lock.Leave();
    // Gives the other thread time to enter wrongly. Too short a pause could only miss an error,
    // not report a false one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherEntered);
    lock.Leave();
    other.join();
    EXPECT_TRUE(otherEntered);
}

TEST(SysClockThreads, WrapSeenByTwoThreadsLowersTheBaseOnce)
{
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed(backend);
    for (int round = 0; round < 20; ++round)
    {
        backend.SetMilliseconds(0xFFFFFFF0u);
        // Read before the counter wraps, so that the clock has seen the high value.
        const uint64_t before = KSysClock::Now();
        backend.SetMilliseconds(0x10);
        std::atomic<int> wrong{0};
        OnTwoThreads(
            [&](int)
            {
                for (int read = 0; read < 200; ++read)
                {
                    // The counter runs 0x10 ms up to its 32-bit wrap and 0x10 ms beyond it, 0x20
                    // in all. A wrap accounted for twice, once by each thread, would give another
                    // value.
                    if (KSysClock::Now() != before + 0x20)
                    {
                        ++wrong;
                    }
                }
            });
        EXPECT_EQ(wrong.load(), 0) << round;
    }
}

TEST(SysLogThreads, TextsOfTwoThreadsNeverInterleave)
{
    TempFolder folder;
    LogRecorder::Instance().Clear();
    KSysFile file(folder.Path("Daubrix.log").c_str(), 0x1001);
    KSysLogSetFile(&file);
    OnTwoThreads(
        [](int index)
        {
            for (int line = 0; line < 200; ++line)
            {
                KSysLog("thread %d: line %d of the log, written in three %s\n", index, line,
                        "pieces");
            }
        });
    KSysLogSetFile(nullptr);
    file.Close();

    std::istringstream lines(folder.ReadFile("Daubrix.log"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        int thread = -1;
        int number = -1;
        char rest[64] = {};
        // Mixed texts would break the pattern or change the count of 2 x 200 lines. The width 63
        // leaves room for the zero in rest.
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d: line %d of the log, written in three %63s",
                              &thread, &number, rest),
                  3)
            << line;
        EXPECT_STREQ(rest, "pieces");
        ++count;
    }
    EXPECT_EQ(count, 400);
    EXPECT_EQ(LogRecorder::Instance().Texts().size(), 400u);
}

TEST(SysLogThreads, ThrowingSinkOrFileLeavesTheLockFree)
{
    TempFolder folder;
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed(backend);
    KSysLogAddSink(&ThrowingSink);

    g_sinkThrows = true;
    // No log file is attached yet, so this text can't appear in the file compared at the end.
    EXPECT_THROW(KSysLog("sink throws\n"), int);
    g_sinkThrows = false;

    KSysFile file(folder.Path("Daubrix.log").c_str(), 0x1001);
    KSysLogSetFile(&file);
    backend.FailCall(platform::system::Call::Write, ENOSPC);
    bool thrown = false;
    try
    {
        KSysLog("file throws\n");
    }
    catch (KSysFileException* exception)
    {
        thrown = true;
        exception->Delete();
    }
    EXPECT_TRUE(thrown);

    // Another thread can still take the log lock.
    std::thread other([] { KSysLog("from another thread\n"); });
    other.join();
    KSysLogSetFile(nullptr);
    file.Close();
    EXPECT_EQ(folder.ReadFile("Daubrix.log"), "from another thread\n");
}

} // namespace
