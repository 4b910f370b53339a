// Projectiles in flight: the 16-way step, what blocks and what lets a pellet pass, the hit and
// the splat on an object, the splat on the floor, the blocking values and the level's edge.

#include "PaintFixture.h"

#include "world/BlockingMap.h"
#include "world/ObjectPools.h"
#include "world/objects/Projectile.h"

#include "characters/Character.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PaintTest;

namespace
{

class ProjectileTest : public PaintFixture
{
protected:
    // The pellet's position after one flight step from (1000, 1000).
    void ExpectStep(int32_t direction, int32_t dx, int32_t dy, uint32_t frameTime)
    {
        SCOPED_TRACE("direction " + std::to_string(direction));
        Projectile* pellet = Launch(1, direction, 1000, 1000);
        Fly(pellet, frameTime);
        EXPECT_EQ(pellet->GetX(), 1000 + dx);
        EXPECT_EQ(pellet->GetY(), 1000 + dy);
        pellet->Kill();
    }
};

// At 0.4 units a millisecond a 25 ms frame is a step of 10: 9, 7 and 3 on the slanted axes.
TEST_F(ProjectileTest, TheSixteenDirectionsOfAStepOfTen)
{
    struct Case
    {
        int32_t direction;
        int32_t dx;
        int32_t dy;
    };
    const Case cases[] = {
        {0, 0, -10},  {1, 3, -9},   {2, 7, -7},   {3, 9, -3},   {4, 10, 0},  {5, 9, 3},
        {6, 7, 7},    {7, 3, 9},    {8, 0, 10},   {9, -3, 9},   {10, -7, 7}, {11, -9, 3},
        {12, -10, 0}, {13, -9, -3}, {14, -7, -7}, {15, -3, -9},
    };
    for (const Case& c : cases)
    {
        ExpectStep(c.direction, c.dx, c.dy, 25);
    }
    ClearLog();
    ExpectStep(17, 0, 0, 25);
    EXPECT_TRUE(Logged("Invalid direction in GetRelativeMovementForDirection16"));
}

TEST_F(ProjectileTest, AProjectileThatIsNotMovingStaysWhereItIs)
{
    Projectile* pellet = Launch(1, Projectile::kNotMoving, 1000, 1000);
    Fly(pellet);
    EXPECT_EQ(pellet->GetX(), 1000);
    EXPECT_EQ(pellet->GetY(), 1000);
    EXPECT_EQ(pellet->GetElapsed(), 0u);
}

// A crate covers x 500 to 564 and y 500 to 548. Each pellet starts one step away from a face of
// it, flying into it: going north it splats on the crate, going south (directions 6 to 10) it
// vanishes.
TEST_F(ProjectileTest, APelletHittingAnObjectSplatsUnlessItFliesSouth)
{
    DaubrixObject* crate = AddWall(kCrate, 500, 500);
    ASSERT_NE(crate, nullptr);
    struct Case
    {
        int32_t direction;
        int32_t x;
        int32_t y;
        bool splats;
    };
    const Case cases[] = {
        {0, 532, 560, true},  {8, 532, 490, false},  {5, 492, 520, true},
        {6, 494, 494, false}, {10, 570, 494, false}, {11, 572, 520, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("direction " + std::to_string(c.direction));
        m_events.hits.clear();
        Projectile* pellet = Launch(1, c.direction, c.x, c.y);
        Fly(pellet, 25);
        ASSERT_EQ(m_events.hits.size(), 1u);
        EXPECT_EQ(m_events.hits[0], crate);
        EXPECT_EQ(InWorld(pellet), c.splats);
        if (c.splats)
        {
            EXPECT_TRUE(pellet->IsResting());
            EXPECT_EQ(pellet->GetChosenAnimation(), 84);
            EXPECT_EQ(pellet->GetOwnBits(), 0u);
            EXPECT_EQ(pellet->GetRangeTime(), Projectile::kSplatTime);
            EXPECT_FALSE(pellet->IsFlat());
            EXPECT_EQ(pellet->GetFlightDirection(), Projectile::kNotMoving);
            pellet->Remove(false);
        }
    }
    EXPECT_EQ(ProjectilePool().GetInUseCount(), 0);
}

// The splat's animation is the team's: 84, 82 or 205 on an object.
TEST_F(ProjectileTest, TheSplatOnAnObjectIsTheTeamsOwn)
{
    AddWall(kCrate, 500, 500);
    const std::pair<int32_t, int32_t> cases[] = {{1, 84}, {2, 82}, {0, 205}};
    for (const auto& [team, animation] : cases)
    {
        Projectile* pellet = Launch(team, 0, 532, 560);
        Fly(pellet, 25);
        EXPECT_EQ(pellet->GetChosenAnimation(), animation) << team;
        pellet->Remove(false);
    }
}

// A team-mate is not in the pellet's mask and a ducking character does not block: the pellet
// flies on past both; the impassable floor does not stop it either. A team-mate in the same
// step as a wall is met first.
TEST_F(ProjectileTest, APelletFliesPastTeamMatesDuckingCharactersAndImpassableFloor)
{
    Character* mate = AddHero(1, 600, 600);
    Character* ducker = AddHero(3, 800, 600);
    ducker->Duck();
    Block(120, 70, 121, 80, BlockingMap::kImpassableFloor);
    struct Case
    {
        const char* name;
        int32_t x;
    };
    const Case cases[] = {{"team-mate", 600 + 8}, {"ducking", 800 + 8}, {"floor", 964}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Projectile* pellet = Launch(1, 0, c.x, 630);
        for (int frame = 0; frame < 4; ++frame)
        {
            Fly(pellet, 25);
        }
        EXPECT_TRUE(m_events.hits.empty());
        EXPECT_EQ(pellet->GetY(), 590);
        pellet->Kill();
    }

    AddWall(kCrate, 600, 560);
    Projectile* pellet = Launch(1, 0, 608, 626);
    Fly(pellet, 25);
    Fly(pellet, 25);
    ASSERT_EQ(m_events.hits.size(), 1u);
    EXPECT_EQ(m_events.hits[0], mate);
    EXPECT_FALSE(InWorld(pellet));
}

TEST_F(ProjectileTest, OverlappingProjectilesTakeTheSixValuesAndThenShareTheLast)
{
    std::vector<Projectile*> pellets;
    const uint32_t expected[] = {0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000, 0x8000};
    for (uint32_t value : expected)
    {
        pellets.push_back(NewPellet(1000, 1000));
        EXPECT_EQ(pellets.back()->GetOwnBits(), value);
    }
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(1000 >> 3, 1000 >> 3), Projectile::kAllValues);
    pellets[2]->Kill();
    EXPECT_EQ(NewPellet(1000, 1000)->GetOwnBits(), 0x1000u);
}

// 500 ms of flight (about 200 units), then 3000 ms of a splat on the floor, then nothing.
TEST_F(ProjectileTest, APelletDropsAfterItsRangeAndItsSplatLastsThreeSeconds)
{
    Projectile* pellet = Launch(2, 4, 1000, 1000);
    for (int frame = 0; frame < 25; ++frame)
    {
        Fly(pellet);
    }
    EXPECT_FALSE(pellet->IsResting());
    EXPECT_EQ(pellet->GetX(), 1200);
    Fly(pellet);
    ASSERT_TRUE(pellet->IsResting());
    EXPECT_EQ(pellet->GetX(), 1208);
    EXPECT_EQ(pellet->GetChosenAnimation(), 201);
    EXPECT_TRUE(pellet->IsFlat());
    EXPECT_EQ(pellet->GetOwnBits(), 0u);
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(1208 >> 3, 1000 >> 3), 0);
    EXPECT_NE(m_world->GetMovingTileMap().GetCell(1208 >> 4, 1000 >> 4), nullptr);

    for (int frame = 0; frame < 150; ++frame)
    {
        Fly(pellet);
    }
    EXPECT_TRUE(InWorld(pellet));
    Fly(pellet);
    EXPECT_FALSE(InWorld(pellet));
    EXPECT_EQ(m_world->GetMovingTileMap().GetCell(1208 >> 4, 1000 >> 4), nullptr);
    EXPECT_EQ(ProjectilePool().GetInUseCount(), 0);
}

TEST_F(ProjectileTest, AProjectileFlyingOffTheLevelEndsThere)
{
    struct Case
    {
        int32_t direction;
        int32_t x;
        int32_t y;
    };
    const Case cases[] = {{12, 5, 500}, {0, 500, 5}, {4, 8186, 500}, {8, 500, 8186}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("direction " + std::to_string(c.direction));
        ClearLog();
        Projectile* pellet = Launch(1, c.direction, c.x, c.y);
        Fly(pellet, 25);
        EXPECT_FALSE(InWorld(pellet));
        EXPECT_TRUE(Logged("Had to kill a projectile early because we flew off the edge of the "
                           "level -- floating mine: 0\r\n"));
    }
    EXPECT_EQ(ProjectilePool().GetInUseCount(), 0);
}

// A pellet high above a crate that reacts to paint (its boxes meet shots whatever their height)
// splats on the crate's top.
TEST_F(ProjectileTest, ASplatAboveALowerObjectSlidesDownToItsTop)
{
    DaubrixObject* crate = Place(kCrate, 500, 500);
    crate->GetProperties().SetInt(DaubrixObject::kTriggerProperty, 7);
    crate->AddToWorld();
    ASSERT_TRUE(crate->IsPaintReactive());
    Projectile* pellet = Launch(1, 0, 532, 560);
    pellet->SetPosition(532, 560, 100);
    Fly(pellet, 25);
    ASSERT_TRUE(pellet->IsResting());
    EXPECT_EQ(pellet->GetZ(), 48);
    EXPECT_TRUE(Logged("Moving projectile splat down because of 2-d collision from 100 to 48\r\n"));
}

// The projectile takes no paint, cannot be picked up and blocks nothing.
TEST_F(ProjectileTest, AProjectileAnswersTheQueriesOfAPellet)
{
    Projectile* pellet = NewPellet(1000, 1000);
    EXPECT_FALSE(pellet->IsBlocking());
    EXPECT_FALSE(pellet->IsSplatSurface());
    EXPECT_FALSE(pellet->CanBePickedUp());
    EXPECT_FALSE(pellet->IsHittable());
    EXPECT_FALSE(pellet->AbsorbsGrenade());
    EXPECT_FALSE(pellet->CanBeSplattered());
    EXPECT_FALSE(pellet->HitByPaint(pellet));
    EXPECT_TRUE(pellet->IsMoving());
    pellet->SetSpeed(0.8f);
    EXPECT_EQ(pellet->GetRangeTime(), 250u);
}

} // namespace
