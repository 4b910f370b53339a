// Rafts: the legs of their path from the level or the base object, the step of a frame and its
// clamp at the leg's end, waiting, riders carried before the raft moves, the impassable floor
// freed under the raft and given back behind it, the host's restart at leg 0, and paths that
// are empty or name a leg or a direction that is not there.

#include "LevelObjectsFixture.h"

#include "world/World.h"
#include "world/objects/Raft.h"

#include "characters/Character.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace LevelObjectsTest;

namespace
{

using Properties = std::vector<std::pair<uint16_t, int32_t>>;

// One leg's three keys.
Properties Leg(int32_t leg, int32_t direction, int32_t distance, int32_t wait = 0)
{
    const auto key = static_cast<uint16_t>(Raft::kFirstLegProperty + 3 * leg);
    return {{key, direction},
            {static_cast<uint16_t>(key + 1), distance},
            {static_cast<uint16_t>(key + 2), wait}};
}

Properties Join(std::initializer_list<Properties> parts)
{
    Properties all;
    for (const Properties& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class RaftTest : public LevelObjectsFixture
{
protected:
    RaftTest() { WorldFrameTime = 50; }

    Raft* AddRaft(const char* base, int32_t x, int32_t y, const Properties& properties)
    {
        auto* raft = dynamic_cast<Raft*>(
            Record(base, AnimatedRecord(0, static_cast<int16_t>(x), static_cast<int16_t>(y), 0,
                                        IntKeyList(properties))));
        EXPECT_NE(raft, nullptr);
        if (raft)
        {
            raft->AddToWorld();
        }
        return raft;
    }

    void Step(Raft* raft)
    {
        WorldFrameTime = 50;
        raft->Update(++m_stamp);
    }

    bool Impassable(int32_t x, int32_t y) const
    {
        return m_world->GetBlockingMap().GetCell(x >> 3, y >> 3) & BlockingMap::kImpassableFloor;
    }

    int CountLogged(const std::string& text) const
    {
        const std::vector<std::string> lines = LoggedLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};

TEST_F(RaftTest, ARaftEntersTheWorldFlatWithItsSpeedAndPath)
{
    Raft* fromBase = AddRaft(kRaft, 100, 100, {});
    ASSERT_NE(fromBase, nullptr);
    EXPECT_TRUE(fromBase->IsFlat());
    EXPECT_FALSE(fromBase->IsBlocking());
    EXPECT_FALSE(fromBase->IsHittable());
    EXPECT_FALSE(fromBase->IsSplatSurface());
    EXPECT_FALSE(fromBase->HitByPaint(nullptr));
    EXPECT_FLOAT_EQ(fromBase->GetSpeed(), 0.1f);
    ASSERT_EQ(fromBase->GetPath().GetSize(), 2);
    EXPECT_EQ(fromBase->GetPath()[1].direction, 6);
    EXPECT_EQ(fromBase->GetPath()[1].waitTime, 100u);
    EXPECT_EQ(fromBase->GetCurrentPoint(), 0);
    EXPECT_EQ(fromBase->GetRemainingDistance(), 64);
    EXPECT_EQ(m_world->GetMovingObjects().GetSize(), 1);
    // Leg 0 is not announced on entry.
    EXPECT_TRUE(m_events.raftWaypoints.empty());

    // With the first leg in the level's record, its own legs replace the base object's whole;
    // a missing distance is 128 and a missing wait 0.
    Raft* own =
        AddRaft(kRaft, 300, 100, {{Raft::kSpeedProperty, 250}, {2000, 4}, {2003, 0}, {2004, 30}});
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->GetSpeed(), 0.25f);
    ASSERT_EQ(own->GetPath().GetSize(), 2);
    EXPECT_EQ(own->GetPath()[0].direction, 4);
    EXPECT_EQ(own->GetPath()[0].distance, 128);
    EXPECT_EQ(own->GetPath()[0].waitTime, 0u);
    EXPECT_EQ(own->GetPath()[1].distance, 30);
    EXPECT_EQ(own->GetRemainingDistance(), 128);

    // A leg key of the record without the first one does not count: the base's path is taken.
    Raft* partial = AddRaft(kRaft, 500, 100, Leg(1, 4, 10));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->GetPath().GetSize(), 2);
    EXPECT_EQ(partial->GetPath()[1].direction, 6);
}

TEST_F(RaftTest, ALegTakesAsManyFramesAsItsStepsCoverItsDistance)
{
    struct Case
    {
        int32_t direction;
        int32_t distance;
        int32_t frames;
        int32_t dx; // over the whole leg
        int32_t dy;
    };
    // At 0.1 units per ms and 50 ms frames the step is 5, a diagonal's 3 on each axis, which
    // counts 6 of the distance.
    const Case cases[] = {
        {3, 128, 22, 21 * 3 + 2, 22 * 3},
        {1, 128, 22, 21 * 3 + 2, -22 * 3},
        {5, 128, 22, -(21 * 3 + 2), 22 * 3},
        {2, 128, 26, 128, 0},
        {4, 128, 26, 0, 128},
        {0, 10, 2, 0, -10},
        {3, 2, 1, 2, 3},
        {6, 1, 1, -1, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << test.direction << " for " << test.distance);
        Raft* raft = AddRaft(kBareRaft, 2000, 2000,
                             Join({Leg(0, test.direction, test.distance), Leg(1, 4, 500)}));
        ASSERT_NE(raft, nullptr);
        int32_t frames = 0;
        while (raft->GetCurrentPoint() == 0 && frames < 100)
        {
            Step(raft);
            ++frames;
        }
        EXPECT_EQ(frames, test.frames);
        EXPECT_EQ(raft->GetX() - 2000, test.dx);
        EXPECT_EQ(raft->GetY() - 2000, test.dy);
        EXPECT_EQ(raft->GetRemainingDistance(), 500);
    }
}

TEST_F(RaftTest, ARaftWaitsAtTheEndOfALegAndThenGoesRoundItsPath)
{
    Raft* raft = AddRaft(kBareRaft, 1000, 1000, Join({Leg(0, 2, 5, 120), Leg(1, 6, 5)}));
    ASSERT_NE(raft, nullptr);
    Step(raft);
    EXPECT_EQ(raft->GetX(), 1005);
    EXPECT_TRUE(raft->IsWaiting());
    EXPECT_EQ(raft->GetWaitTimer(), 0u);
    for (uint32_t waited : {50u, 100u})
    {
        Step(raft);
        EXPECT_TRUE(raft->IsWaiting());
        EXPECT_EQ(raft->GetWaitTimer(), waited);
        EXPECT_EQ(raft->GetX(), 1005);
    }
    Step(raft);
    EXPECT_FALSE(raft->IsWaiting());
    EXPECT_EQ(raft->GetCurrentPoint(), 1);
    EXPECT_EQ(raft->GetX(), 1005);
    EXPECT_TRUE(m_events.raftWaypoints.empty());
    // The last leg leads back to leg 0, which is reported.
    Step(raft);
    EXPECT_EQ(raft->GetX(), 1000);
    EXPECT_EQ(raft->GetCurrentPoint(), 0);
    EXPECT_EQ(m_events.raftWaypoints, std::vector<Raft*>{raft});
}

TEST_F(RaftTest, RidersMoveByTheRaftsStepBeforeTheRaftMoves)
{
    Raft* raft = AddRaft(kBareRaft, 400, 400, Leg(0, 2, 500));
    ASSERT_NE(raft, nullptr);
    // Standing on it; touching its back edge (so only before the raft moves); beside it.
    Character* rider = AddHero(0, 410, 410);
    Character* atTheBack = AddHero(1, 384, 410);
    Character* beside = AddHero(3, 440, 450);
    ASSERT_TRUE(rider && atTheBack && beside);
    Step(raft);
    EXPECT_EQ(raft->GetX(), 405);
    EXPECT_EQ(rider->GetX(), 415);
    EXPECT_EQ(rider->GetY(), 410);
    EXPECT_EQ(atTheBack->GetX(), 389);
    EXPECT_EQ(beside->GetX(), 440);
    // The riders follow it in the grid.
    bool listed = false;
    for (const ObjectTileMap::Node* node = m_world->GetMovingTileMap().GetCell(415 / 16, 410 / 16);
         node; node = node->next)
    {
        listed = listed || node->object == rider;
    }
    EXPECT_TRUE(listed);
    // Empty character slots are passed over.
    EXPECT_EQ(m_world->GetCharacter(2), nullptr);
}

TEST_F(RaftTest, TheImpassableFloorUnderTheRaftIsFreedAndGivenBackBehindIt)
{
    // Water from x 96 to 311; land beyond it.
    Block(96 / 8, 96 / 8, 311 / 8, 303 / 8, BlockingMap::kImpassableFloor);
    Raft* raft = AddRaft(kBareRaft, 128, 128, Leg(0, 2, 200));
    ASSERT_NE(raft, nullptr);
    // The cells from the corner to the corner plus the size, both ends included: 5 x 5.
    EXPECT_EQ(raft->GetFreedCellCount(), 25);
    for (int32_t x = 128; x <= 160; x += 8)
    {
        EXPECT_FALSE(Impassable(x, 128)) << x;
        EXPECT_FALSE(Impassable(x, 160)) << x;
    }
    EXPECT_TRUE(Impassable(120, 140));
    EXPECT_TRUE(Impassable(168, 140));
    EXPECT_TRUE(Impassable(140, 168));
    // No value of its own.
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(140 >> 3, 140 >> 3), 0);

    for (int frame = 0; frame < 8; ++frame)
    {
        Step(raft);
    }
    EXPECT_EQ(raft->GetX(), 168);
    EXPECT_TRUE(Impassable(128, 140));
    EXPECT_TRUE(Impassable(160, 140));
    EXPECT_FALSE(Impassable(168, 140));
    EXPECT_FALSE(Impassable(200, 140));

    // Past the water's edge only the water cells are freed, and only they come back.
    for (int frame = 0; frame < 32; ++frame)
    {
        Step(raft);
    }
    EXPECT_EQ(raft->GetX(), 328);
    EXPECT_EQ(raft->GetFreedCellCount(), 0);
    for (int frame = 0; frame < 10; ++frame)
    {
        Step(raft);
    }
    EXPECT_TRUE(Impassable(304, 140));
    EXPECT_FALSE(Impassable(312, 140));
    EXPECT_FALSE(Impassable(360, 140));
}

TEST_F(RaftTest, TheHostsPacketPutsTheRaftBackOnLegZeroWithoutMovingIt)
{
    Raft* raft = AddRaft(kRaft, 600, 600, {});
    ASSERT_NE(raft, nullptr);
    for (int frame = 0; frame < 15; ++frame)
    {
        Step(raft);
    }
    ASSERT_EQ(raft->GetCurrentPoint(), 1);
    const int32_t x = raft->GetX();
    raft->SetWaypoint(0);
    EXPECT_EQ(raft->GetX(), x);
    EXPECT_EQ(raft->GetCurrentPoint(), 0);
    EXPECT_EQ(raft->GetRemainingDistance(), 64);
    EXPECT_FALSE(raft->IsWaiting());
    EXPECT_EQ(m_events.raftWaypoints, std::vector<Raft*>{raft});
    Step(raft);
    EXPECT_EQ(raft->GetX(), x + 5);
}

TEST_F(RaftTest, ALegThatIsNotOnThePathIsRefused)
{
    Raft* raft = AddRaft(kRaft, 600, 600, {});
    ASSERT_NE(raft, nullptr);
    Step(raft);
    for (int32_t leg : {2, -1, 1000})
    {
        SCOPED_TRACE(leg);
        ClearLog();
        raft->SetWaypoint(leg);
        EXPECT_TRUE(Logged("Raft at 605,600 has no leg " + std::to_string(leg) +
                           "; the leg is left as it is\r\n"));
        EXPECT_EQ(raft->GetCurrentPoint(), 0);
        EXPECT_EQ(raft->GetRemainingDistance(), 59);
    }
    EXPECT_TRUE(m_events.raftWaypoints.empty());
}

TEST_F(RaftTest, ARaftWithoutLegsStaysWhereItIs)
{
    Raft* raft = AddRaft(kBareRaft, 700, 700, {});
    ASSERT_NE(raft, nullptr);
    const std::string line = "Raft at 700,700 has no legs and stays where it is\r\n";
    EXPECT_EQ(CountLogged(line), 1);
    for (int frame = 0; frame < 10; ++frame)
    {
        Step(raft);
    }
    EXPECT_EQ(raft->GetX(), 700);
    EXPECT_EQ(raft->GetY(), 700);
    EXPECT_EQ(CountLogged(line), 1);
    raft->SetWaypoint(0);
    EXPECT_TRUE(m_events.raftWaypoints.empty());
}

TEST_F(RaftTest, ALegWithoutAValidDirectionIsLoggedAndEndsAtOnce)
{
    Raft* raft =
        AddRaft(kBareRaft, 800, 800, Join({Leg(0, 9, 50), Leg(1, 2, 10), Leg(2, 8, 10, 100)}));
    ASSERT_NE(raft, nullptr);
    EXPECT_TRUE(Logged("Raft at 800,800: leg 0 has the direction 9 and ends at once\r\n"));
    EXPECT_TRUE(Logged("Raft at 800,800: leg 2 has the direction 8 and ends at once\r\n"));
    Step(raft);
    EXPECT_EQ(raft->GetCurrentPoint(), 1);
    EXPECT_EQ(raft->GetX(), 800);
    Step(raft);
    Step(raft);
    EXPECT_EQ(raft->GetX(), 810);
    EXPECT_EQ(raft->GetCurrentPoint(), 2);
    // The invalid leg still waits at its end.
    Step(raft);
    EXPECT_TRUE(raft->IsWaiting());
    EXPECT_EQ(raft->GetX(), 810);
}

} // namespace
