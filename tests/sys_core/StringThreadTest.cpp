/*
 * Uses strings from two threads without any lock, so the results rest on the class's own handling
 * of counts and buffers. One test copies, appends and releases two common buffers; the other lets
 * both threads race to give up the last share of one.
 */
#include "Sys/KSysString.h"
#include "Sys/KSysStringArray.h"

#include <gtest/gtest.h>

#include <thread>

namespace Karvo
{
namespace
{

// The sound thread releases file names that the main thread copies: counts and pools must hold.
TEST(SysCoreStringThreads, TwoThreadsCopyAndReleaseSharedBuffers)
{
    const KSysString shared("stream\\music.wav");
    const KSysString large('L', 300);
    constexpr int kRounds = 20000;
    auto work = [&](char tag)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            KSysString copy(shared);
            KSysString other;
            other = large;
            KSysString own(tag, 1 + round % 600); // buffers from every pool and the heap
            own += copy;
            EXPECT_EQ(copy.GetLength(), shared.GetLength());
            EXPECT_EQ(own[0], tag);
        }
    };
    std::thread first(work, 'a');
    std::thread second(work, 'b');
    first.join();
    second.join();
    // Both threads have been joined, so a lost increment or decrement would leave a count other
    // than 1.
    EXPECT_EQ(shared.GetRefCount(), 1);
    EXPECT_EQ(large.GetRefCount(), 1);
    EXPECT_STREQ(shared, "stream\\music.wav");
}

TEST(SysCoreStringThreads, LastReleaseOnEitherThreadFreesOnce)
{
    constexpr int kRounds = 5000;
    for (int round = 0; round < kRounds; ++round)
    {
        KSysString* left = new KSysString("handed over");
        KSysString* right = new KSysString(*left);
        // Either delete may come last, and that one must free the buffer; a double free is
        // expected to show as a crash, as there is no value to compare.
        std::thread other([right] { delete right; });
        delete left;
        other.join();
    }
    SUCCEED();
}

} // namespace
} // namespace Karvo
