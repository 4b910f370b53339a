/*
 * Checks a generator that keeps its state between calls, so each test seeds it before drawing and
 * depends on no other.
 */
#include "app/flow/GameRandom.h"

#include <gtest/gtest.h>

namespace
{

// The old run-time library's sequences: seed 1 starts 41, 18467, 6334; seed 0 starts 38.
TEST(GameRandom, GivesTheRunTimeLibrarySequence)
{
    GameRandom::Seed(1);
    EXPECT_EQ(GameRandom::Next(), 41);
    EXPECT_EQ(GameRandom::Next(), 18467);
    EXPECT_EQ(GameRandom::Next(), 6334);
    EXPECT_EQ(GameRandom::Next(), 26500);
    // Seeding again restarts the sequence, so the 38 does not depend on the four draws above.
    GameRandom::Seed(0);
    EXPECT_EQ(GameRandom::Next(), 38);
    EXPECT_EQ(GameRandom::Next(), 7719);
}

TEST(GameRandom, StaysWithinFifteenBitsForAnySeed)
{
    GameRandom::Seed(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i)
    {
        const int32_t value = GameRandom::Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

} // namespace
