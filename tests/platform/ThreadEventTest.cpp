/*
 * Checks events, waits on several events, and threads. WaitForEvents returns the index of the
 * event that ended the wait, or a value for a timeout or a failure. The real backend shows the
 * behaviour with running threads, while the test backend adds call counts and injected failures on
 * top. Threads report back through atomics and events, and the tests wait for them by Join, by an
 * event or by polling.
 */
#include "platform/system/PosixSystemBackend.h"
#include "platform/system/TestSystemBackend.h"

#include <atomic>
#include <cerrno>
#include <future>
#include <gtest/gtest.h>

using namespace platform::system;

namespace
{

// Lets a test write its events in braces; their order decides the index that comes back.
int WaitOn(SystemBackend& backend, std::initializer_list<Event*> events, uint32_t timeoutMs)
{
    std::vector<Event*> list(events);
    return backend.WaitForEvents(list, timeoutMs);
}

TEST(PlatformEvents, ResetModesAndListOrder)
{
    PosixSystemBackend real;
    const std::unique_ptr<Event> automatic = real.CreateEvent(false, false);
    const std::unique_ptr<Event> manual = real.CreateEvent(true, false);
    ASSERT_TRUE(automatic && manual);

    EXPECT_EQ(WaitOn(real, {automatic.get(), manual.get()}, 0), kWaitTimedOut);

    // The wait that an auto-reset event ends resets it; a manual-reset one stays set.
    automatic->Set();
    manual->Set();
    // Both are set and the lower index wins. This wait resets automatic, so the next one finds
    // only manual and returns 1.
    EXPECT_EQ(WaitOn(real, {automatic.get(), manual.get()}, 0), 0);
    EXPECT_EQ(WaitOn(real, {automatic.get(), manual.get()}, 0), 1);
    EXPECT_EQ(WaitOn(real, {manual.get()}, 0), 0);
    manual->Reset();
    EXPECT_EQ(WaitOn(real, {manual.get()}, 0), kWaitTimedOut);

    // Set before the wait and reset again: nothing ends the wait.
    automatic->Set();
    automatic->Reset();
    EXPECT_EQ(WaitOn(real, {automatic.get()}, 10), kWaitTimedOut);

    // An auto-reset event that starts set satisfies one wait, and the second times out.
    const std::unique_ptr<Event> initiallySet = real.CreateEvent(false, true);
    EXPECT_EQ(WaitOn(real, {initiallySet.get()}, 0), 0);
    EXPECT_EQ(WaitOn(real, {initiallySet.get()}, 0), kWaitTimedOut);
}

TEST(PlatformEvents, AThreadWaitsOnTwoEventsSetFromAnother)
{
    PosixSystemBackend real;
    const std::unique_ptr<Event> stop = real.CreateEvent(false, false);
    const std::unique_ptr<Event> work = real.CreateEvent(false, false);
    const std::unique_ptr<Event> done = real.CreateEvent(false, false);
    std::atomic<int> worked{0};
    const std::unique_ptr<Thread> thread = real.StartThread(
        [&]
        {
            Event* events[] = {stop.get(), work.get()};
            // Index 1 is work. Any other result, be it stop at index 0 or a failure, ends the
            // loop, and stop wins if both are set.
            while (real.WaitForEvents(events, kWaitForever) == 1)
            {
                // Counted before done is set, so the test reads the new value as soon as its wait
                // ends.
                ++worked;
                done->Set();
            }
        });
    ASSERT_TRUE(thread);
    for (int round = 1; round <= 3; ++round)
    {
        work->Set();
        // Events do not count: a second Set before the thread has woken would be lost, so each
        // round waits for done.
        ASSERT_EQ(WaitOn(real, {done.get()}, 5000), 0);
        EXPECT_EQ(worked.load(), round);
    }
    stop->Set();
    EXPECT_TRUE(thread->Join(kWaitForever));
    EXPECT_EQ(worked.load(), 3);
}

TEST(PlatformThreads, JoinTimesOutThenDetachLetsTheThreadRunOn)
{
    PosixSystemBackend real;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The lambda holds the flag and the future by value because the detached thread may outlive
    // the locals of this test.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<Thread> thread = real.StartThread(
        [released, finished]
        {
            released.wait();
            *finished = true;
        });
    ASSERT_TRUE(thread);
    EXPECT_FALSE(thread->Join(20));
    thread->Detach();
    // Must not wait after Detach: the thread is blocked until release is set further down, so
    // waiting here would never end.
    thread.reset();
    EXPECT_FALSE(*finished);

    release.set_value();
    // A detached thread cannot be joined, so the flag is polled, up to 500 times 10 ms or about 5
    // seconds.
    for (int wait = 0; wait < 500 && !*finished; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(*finished);
}

TEST(PlatformThreads, AnObjectThatGoesWaitsForItsThread)
{
    PosixSystemBackend real;
    // Declared outside the block, so it outlives the thread that writes to it by reference.
    std::atomic<bool> finished{false};
    {
        std::unique_ptr<Thread> thread = real.StartThread(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                finished = true;
            });
        ASSERT_TRUE(thread);
    }
    EXPECT_TRUE(finished);
}

TEST(PlatformThreads, TestBackendCountsAndFailsThreadsEventsAndWaits)
{
    TestSystemBackend backend;
    backend.FailCall(Call::StartThread, EAGAIN);
    errno = 0;
    EXPECT_EQ(backend.StartThread([] {}), nullptr);
    EXPECT_EQ(errno, EAGAIN);

    backend.FailCall(Call::CreateEvent, ENOMEM);
    EXPECT_EQ(backend.CreateEvent(false, false), nullptr);
    // Manual reset and set from the start, so the waits below do not use it up.
    const std::unique_ptr<Event> event = backend.CreateEvent(true, true);
    ASSERT_TRUE(event);

    backend.FailCall(Call::WaitForEvents, EINVAL);
    EXPECT_EQ(WaitOn(backend, {event.get()}, 0), kWaitFailed);
    EXPECT_EQ(WaitOn(backend, {event.get()}, 0), 0);
    // Events of one back end are waited on through another.
    EXPECT_EQ(WaitOn(RealBackend(), {event.get()}, 0), 0);

    std::atomic<bool> ran{false};
    const std::unique_ptr<Thread> thread = backend.StartThread([&] { ran = true; });
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread->Join(kWaitForever));
    EXPECT_TRUE(ran);
    EXPECT_EQ(backend.CallCount(Call::StartThread), 2);
    EXPECT_EQ(backend.CallCount(Call::CreateEvent), 2);
    // The failed wait and the one after it; the wait through RealBackend() is not counted here.
    EXPECT_EQ(backend.CallCount(Call::WaitForEvents), 2);
}

} // namespace
