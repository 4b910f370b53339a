// The walking step of a character: the step cut to its limit, walls that stop it or that it
// slides along, the walking animation, and the neighbouring directions.

#include "CharacterFixture.h"

#include "world/NextDirection.h"

#include "characters/Character.h"
#include "characters/StepLimit.h"

#include <gtest/gtest.h>

using namespace CharacterTest;

namespace
{

TEST(StepLimitTest, AStepIsCutToItsLimit)
{
    struct Case
    {
        int32_t dx;
        int32_t dy;
        StepLimit limit;
        int32_t expectedX;
        int32_t expectedY;
    };
    const Case cases[] = {
        {5, 0, {0, 0, 0}, 5, 0},    // no limit
        {5, 0, {3, 0, 0}, 3, 0},    // stops on the limit
        {5, 0, {7, 0, 0}, 5, 0},    // a larger limit leaves it
        {-5, 0, {-2, 0, 0}, -2, 0}, // the same westwards
        {-5, 0, {2, 0, 0}, -5, 0},  // a limit of the other sign does not cut
        {0, 5, {3, 0, 0}, 0, 5},    // a zero component leaves its axis free
        {3, 3, {1, 0, 0}, 1, 1},    // a diagonal is cut to equal magnitudes
        {-3, 3, {0, 2, 0}, -2, 2},  // keeping each sign
        {3, -3, {3, -3, 0}, 3, -3}, // both within the limit
        {5, 2, {9, 9, 0}, 2, 2},    // unequal axes become equal
        {0, 0, {1, 1, 0}, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << test.dx << ", " << test.dy << " within "
                                          << test.limit.x << ", " << test.limit.y);
        int32_t dx = test.dx;
        int32_t dy = test.dy;
        ClampStepToLimit(dx, dy, test.limit);
        EXPECT_EQ(dx, test.expectedX);
        EXPECT_EQ(dy, test.expectedY);
    }
}

TEST(NextDirectionTest, NeighboursClockwiseAndCounterClockwise)
{
    ClearLog();
    const int32_t clockwise[] = {1, 2, 3, 4, 5, 6, 7, 0, 0};
    const int32_t counter[] = {7, 0, 1, 2, 3, 4, 5, 6, 0};
    for (int32_t direction = 0; direction <= 8; ++direction)
    {
        EXPECT_EQ(GetNextCWDir(direction), clockwise[direction]) << direction;
        EXPECT_EQ(GetNextCCWDir(direction), counter[direction]) << direction;
    }
    EXPECT_TRUE(LoggedLines().empty());
    EXPECT_EQ(GetNextCWDir(9), 0);
    EXPECT_EQ(GetNextCCWDir(-1), 0);
    EXPECT_TRUE(Logged("Invalid direction in GetNextCWDir"));
    EXPECT_TRUE(Logged("Invalid direction in GetNextCCWDir"));

    for (int32_t direction = 0; direction < 16; ++direction)
    {
        EXPECT_EQ(GetNextCWDir16(direction), (direction + 1) % 16);
        EXPECT_EQ(GetNextCCWDir16(direction), (direction + 15) % 16);
    }
    ClearLog();
    EXPECT_EQ(GetNextCWDir16(16), 0);
    EXPECT_EQ(GetNextCCWDir16(-1), 0);
    EXPECT_TRUE(Logged("Invalid direction in GetNextCWDir16"));
    EXPECT_TRUE(Logged("Invalid direction in GetNextCCWDir16"));
}

class CharacterMovementTest : public CharacterFixture
{
protected:
    // The character at (104, 104): its footprint covers cells 13 and 14 on both axes. Steps are
    // 5 units, 3 on a diagonal.
    CharacterMovementTest() : m_character(AddHero(0, 104, 104)) {}

    void Walk(int32_t direction, const StepLimit& limit = {0, 0, 0}, bool faced = false)
    {
        m_character->MoveInDirection(direction, faced, limit);
    }

    static constexpr uint16_t kWall = 0x0001;
    Character* m_character;
};

TEST_F(CharacterMovementTest, AStraightWalkIntoAWallStopsAtOnce)
{
    Block(0, 12, 1023, 12, kWall); // the row above it
    Walk(0);
    EXPECT_EQ(m_character->GetX(), 104);
    EXPECT_EQ(m_character->GetY(), 104);
    EXPECT_EQ(m_character->GetMovingDirection(), 8);
    EXPECT_EQ(m_character->GetChosenAnimation(), 65);
}

TEST_F(CharacterMovementTest, ADiagonalWalkSlidesAlongAWall)
{
    // A wall above: north-east slides east (the next direction clockwise).
    Block(0, 12, 1023, 12, kWall);
    Walk(1);
    EXPECT_EQ(m_character->GetX(), 109);
    EXPECT_EQ(m_character->GetY(), 104);
    EXPECT_EQ(m_character->GetMovingDirection(), 2);
    // North-west slides west, counter-clockwise, once west of it is free and north is not.
    Walk(7);
    EXPECT_EQ(m_character->GetX(), 104);
    EXPECT_EQ(m_character->GetMovingDirection(), 7 - 1);
}

// A blocked diagonal tries the next direction clockwise before the next counter-clockwise one:
// with only the cell beyond the footprint's leading corner blocked, both turns are free and the
// clockwise one is taken.
TEST_F(CharacterMovementTest, ABlockedDiagonalTurnsClockwiseFirst)
{
    const struct
    {
        int32_t direction;
        int32_t cellX;
        int32_t cellY;
        int32_t x;
        int32_t y;
        int32_t movingDirection;
    } cases[] = {
        {1, 15, 12, 109, 104, 2},
        {3, 15, 15, 104, 109, 4},
        {5, 12, 15, 99, 104, 6},
        {7, 12, 12, 104, 99, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.direction);
        m_world->GetBlockingMap().Clear();
        m_character->SetPosition(104, 104, 0);
        Block(c.cellX, c.cellY, c.cellX, c.cellY, kWall);
        Walk(c.direction);
        EXPECT_EQ(m_character->GetX(), c.x);
        EXPECT_EQ(m_character->GetY(), c.y);
        EXPECT_EQ(m_character->GetMovingDirection(), c.movingDirection);
    }
}

TEST_F(CharacterMovementTest, ADiagonalWalkGoesOnWhileItsTargetIsFreeThenSlides)
{
    // The wall from y 88 to 95: north-east moves on the diagonal while the step's target is free.
    Block(0, 11, 1023, 11, kWall);
    Walk(1);
    EXPECT_EQ(m_character->GetX(), 107);
    EXPECT_EQ(m_character->GetY(), 101);
    Walk(1);
    EXPECT_EQ(m_character->GetX(), 110);
    EXPECT_EQ(m_character->GetY(), 98);
    EXPECT_EQ(m_character->GetMovingDirection(), 1);
    // The next diagonal target reaches y 95: the step goes east instead.
    Walk(1);
    EXPECT_EQ(m_character->GetX(), 115);
    EXPECT_EQ(m_character->GetY(), 98);
    EXPECT_EQ(m_character->GetMovingDirection(), 2);
}

TEST_F(CharacterMovementTest, ADiagonalWalkIntoACornerStops)
{
    Block(0, 12, 1023, 12, kWall); // above
    Block(15, 0, 15, 1023, kWall); // to the east, x from 120
    Walk(1);
    EXPECT_EQ(m_character->GetX(), 104);
    EXPECT_EQ(m_character->GetY(), 104);
    EXPECT_EQ(m_character->GetMovingDirection(), 8);
}

TEST_F(CharacterMovementTest, OtherCharactersBlockButFlagsAndPickupsDoNot)
{
    for (uint16_t value : {uint16_t{0x0004}, uint16_t{0x0200}, uint16_t{0x0400}})
    {
        m_world->GetBlockingMap().ClearValues(0, 0, 1023, 1023, 0xFFFF);
        Block(15, 0, 15, 1023, value);
        m_character->SetPosition(104, 104, 0);
        Walk(2);
        EXPECT_EQ(m_character->GetX(), 109) << value;
    }
    Character* other = AddHero(3, 125, 104);
    m_character->SetPosition(104, 104, 0);
    Walk(2);
    EXPECT_EQ(m_character->GetX(), 104);
    // Ducking changes what the sweeps meet, not the blocking map: the walk stays blocked.
    other->Duck();
    Walk(2);
    EXPECT_EQ(m_character->GetX(), 104);
}

TEST_F(CharacterMovementTest, AStepLimitEndsTheWalkExactlyOnIt)
{
    Walk(2, {3, 0, 0});
    EXPECT_EQ(m_character->GetX(), 107);
    Walk(3, {1, 9, 0});
    EXPECT_EQ(m_character->GetX(), 108);
    EXPECT_EQ(m_character->GetY(), 105);
}

TEST_F(CharacterMovementTest, AOneUnitDiagonalStepDoesNotMoveButAnimates)
{
    m_character->SetSpeed(0.05f); // 1 unit a frame
    ClearLog();
    Walk(3);
    EXPECT_EQ(m_character->GetX(), 104);
    EXPECT_EQ(m_character->GetY(), 104);
    EXPECT_EQ(m_character->GetMovingDirection(), 3);
    EXPECT_EQ(m_character->GetChosenAnimation(), 1 + 8 * 3);
    EXPECT_TRUE(Logged("CheckTileMapsForMoving() called with 0 offsets\r\n"));
    for (int frame = 0; frame < 5; ++frame)
    {
        Walk(3);
    }
    EXPECT_EQ(m_character->GetX(), 104);
    EXPECT_EQ(m_character->GetFrame(), 1);
}

TEST_F(CharacterMovementTest, TheWalkingAnimationFollowsDirectionFacingAndPaint)
{
    struct Case
    {
        int32_t direction;
        int32_t facing;
        bool faced;
        int32_t animation;
    };
    const Case cases[] = {{2, 0, false, 1 + 16},
                          {2, 5, true, 1 + 16 + 5},
                          {6, 3, true, 1 + 48 + 3},
                          {7, 7, true, 64},
                          {0, 0, true, 1}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.direction);
        m_character->SetPosition(400, 400, 0);
        m_character->SetFacings(test.facing, test.facing * 2);
        Walk(test.direction, {0, 0, 0}, test.faced);
        EXPECT_EQ(m_character->GetChosenAnimation(), test.animation);
        m_character->StopMoving();
    }
    // A walk in the same direction without a new facing keeps its animation.
    m_character->SetFacings(1, 2);
    Walk(4, {0, 0, 0}, true);
    m_character->SetFacings(6, 12);
    Walk(4);
    EXPECT_EQ(m_character->GetChosenAnimation(), 1 + 32 + 1);
    // The frame goes on while walking and restarts from standing.
    for (int frame = 0; frame < 5; ++frame)
    {
        Walk(4);
    }
    EXPECT_EQ(m_character->GetFrame(), 1);
    m_character->StopMoving();
    Walk(4);
    EXPECT_EQ(m_character->GetFrame(), 0);
}

TEST_F(CharacterMovementTest, ACoveredCharacterWalksInPaint)
{
    auto* covered = dynamic_cast<Character*>(Place(kNoMaximumHero, 400, 400));
    covered->GetProperties().SetInt(Character::kMaxPaintHitsProperty, 0);
    covered->AddToWorld();
    ASSERT_TRUE(covered->IsCovered());
    covered->MoveInDirection(5, true, {0, 0, 0});
    EXPECT_EQ(covered->GetChosenAnimation(), 145 + 5);
}

} // namespace
