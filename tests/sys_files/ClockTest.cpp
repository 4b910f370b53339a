/*
 * Checks the arithmetic of KSysClock and KSysStopwatch on a millisecond counter that the tests set
 * by hand, so expected times are exact and nothing has to wait. Both classes read their time
 * through the installed backend.
 */
#include "Sys/KSysClock.h"
#include "Sys/KSysStopwatch.h"

#include "platform/system/TestSystemBackend.h"

#include <gtest/gtest.h>

using namespace Karvo;

namespace
{

class SysClock : public ::testing::Test
{
protected:
    platform::system::TestSystemBackend backend;
    // Declared after the backend, so it is destroyed first, while the backend it was given still
    // exists.
    platform::system::ScopedBackend installed{backend};
};

TEST_F(SysClock, CountsOnAcrossATimerWrap)
{
    // From 0xFFFFFFF0 it is 0x10 steps to the 32-bit wrap and 0x10 more to the new value, hence
    // 0x20.
    backend.SetMilliseconds(0xFFFFFFF0u);
    const uint64_t before = KSysClock::Now();
    backend.SetMilliseconds(0x10);
    EXPECT_EQ(KSysClock::Now(), before + 0x20);
    backend.AdvanceMilliseconds(5);
    EXPECT_EQ(KSysClock::Now(), before + 0x25);
    // Asking again without an advance must not count the wrap a second time.
    EXPECT_EQ(KSysClock::Now(), before + 0x25);
}

TEST_F(SysClock, StopwatchStoppedTimeDoesNotCount)
{
    backend.SetMilliseconds(10000);
    KSysStopwatch watch;
    EXPECT_EQ(watch.GetElapsed(), 0u);
    backend.AdvanceMilliseconds(1000);
    watch.Stop();
    EXPECT_TRUE(watch.IsStopped());
    backend.AdvanceMilliseconds(5000);
    // The 5000 ms that passed while stopped are left out; the 250 ms after Resume are added to the
    // 1000.
    EXPECT_EQ(watch.GetElapsed(), 1000u);
    watch.Resume();
    EXPECT_EQ(watch.GetElapsed(), 1000u);
    backend.AdvanceMilliseconds(250);
    EXPECT_EQ(watch.GetElapsed(), 1250u);
}

TEST_F(SysClock, ResumingARunningStopwatchChangesNothing)
{
    backend.SetMilliseconds(500);
    KSysStopwatch watch;
    backend.AdvanceMilliseconds(300);
    watch.Resume();
    EXPECT_EQ(watch.GetElapsed(), 300u);
    EXPECT_FALSE(watch.IsStopped());
}

TEST_F(SysClock, StopwatchStartAndSetElapsed)
{
    backend.SetMilliseconds(100);
    KSysStopwatch watch;
    backend.AdvanceMilliseconds(700);
    watch.Start();
    EXPECT_EQ(watch.GetElapsed(), 0u);
    // On a running watch the set value is a new starting point: 42 + 8 = 50.
    watch.SetElapsed(42);
    EXPECT_EQ(watch.GetElapsed(), 42u);
    backend.AdvanceMilliseconds(8);
    EXPECT_EQ(watch.GetElapsed(), 50u);
}

TEST_F(SysClock, StoppedStopwatchShowsTheElapsedTimeSetOnIt)
{
    backend.SetMilliseconds(100);
    KSysStopwatch watch;
    watch.Stop();
    // On a stopped watch the value stands still until Resume, then grows from there: 500 + 50,
    // without the 100 ms in between.
    watch.SetElapsed(500);
    EXPECT_EQ(watch.GetElapsed(), 500u);
    backend.AdvanceMilliseconds(100);
    EXPECT_EQ(watch.GetElapsed(), 500u);
    watch.Resume();
    backend.AdvanceMilliseconds(50);
    EXPECT_EQ(watch.GetElapsed(), 550u);
}

} // namespace
