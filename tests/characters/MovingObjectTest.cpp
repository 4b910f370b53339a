// Moving objects: the step of a frame, the probe walk through the blocking map, edge and cell
// tests, the sweeps through the object grids, the overlap tests and the search for a free spot,
// on blocking maps painted in code.

#include "CharacterFixture.h"

#include "characters/MovingObject.h"
#include "world/BlockingMap.h"
#include "world/objects/Projectile.h"

#include "characters/Character.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CharacterTest;

namespace
{

constexpr uint16_t kStatic = BlockingMap::kStatic;
constexpr uint16_t kFloor = BlockingMap::kImpassableFloor;

class MovingObjectTest : public CharacterFixture
{
protected:
    // The 16 x 16 mover at (100, 100): its footprint covers the cells 12 to 14 on both axes.
    MovingObjectTest() : m_mover(AddMover(kMover, 100, 100)) { m_mover->SetBlockedByMask(0x1FB); }

    struct Walk
    {
        bool blocked;
        int32_t dx;
        int32_t dy;
        bool impassableFloor;
    };

    Walk Check(int32_t dx, int32_t dy, uint16_t mask = 0x1FB, MovingObject* mover = nullptr)
    {
        Walk walk = {false, dx, dy, true};
        walk.blocked =
            (mover ? mover : m_mover)
                ->CheckTileMapsForMoving(walk.dx, walk.dy, mask, walk.impassableFloor, false);
        return walk;
    }

    static std::vector<DaubrixObject*> Listed(const Karvo::KSysListOf<DaubrixObject*>& list)
    {
        std::vector<DaubrixObject*> objects;
        for (auto* node = list.GetHead(); node; node = node->next)
        {
            objects.push_back(node->value);
        }
        return objects;
    }

    MovingObject* m_mover;
};

TEST_F(MovingObjectTest, TheProbeWalkStopsAtTheLastFreePosition)
{
    struct Case
    {
        const char* name;
        int32_t blockX; // a blocked cell column, -1 for none
        uint16_t values;
        int32_t dx;
        int32_t dy;
        Walk expected;
    };
    const Case cases[] = {
        // 5 east: no walk probe (the first step of 8 passes the target), then the target.
        {"a short step, free", -1, 0, 5, 0, {false, 5, 0, false}},
        {"a short step to a blocked target", 15, kStatic, 5, 0, {true, 0, 0, false}},
        {"the blocking cell holds impassable floor", 15, kFloor, 5, 0, {true, 0, 0, true}},
        // Two steps: the probe after one step, then the target.
        {"two steps to a blocked target", 16, kStatic, 16, 0, {true, 8, 0, false}},
        {"the first probe blocked", 15, kStatic, 16, 0, {true, 0, 0, false}},
        {"a long walk", 20, kStatic, 64, 0, {true, 40, 0, false}},
        {"a long walk west", 8, kStatic, -64, 0, {true, -24, 0, false}},
        // The mask decides what blocks.
        {"a value outside the mask", 15, 0x0004, 5, 0, {false, 5, 0, false}},
        // The spot it stands on does not count.
        {"a blocked start", 12, kStatic, 16, 0, {false, 16, 0, false}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        m_world->GetBlockingMap().Clear();
        if (test.blockX >= 0)
        {
            Block(test.blockX, 0, test.blockX, 1023, test.values);
        }
        const Walk walk = Check(test.dx, test.dy);
        EXPECT_EQ(walk.blocked, test.expected.blocked);
        EXPECT_EQ(walk.dx, test.expected.dx);
        EXPECT_EQ(walk.dy, test.expected.dy);
        EXPECT_EQ(walk.impassableFloor, test.expected.impassableFloor);
    }
}

TEST_F(MovingObjectTest, ADiagonalWalkHalvesTheShorterAxisStep)
{
    // 32 east and 8 south: steps of (8, 4), so one probe and the target. The rows from y = 112
    // block the probe.
    Block(0, 14, 1023, 1023, kStatic);
    Walk walk = Check(32, 8);
    EXPECT_TRUE(walk.blocked);
    EXPECT_EQ(walk.dx, 0);
    EXPECT_EQ(walk.dy, 0);
    m_world->GetBlockingMap().Clear();
    Block(16, 0, 16, 1023, kStatic); // x from 128
    walk = Check(32, 8);
    EXPECT_TRUE(walk.blocked);
    EXPECT_EQ(walk.dx, 8);
    EXPECT_EQ(walk.dy, 4);
}

TEST_F(MovingObjectTest, TheWorldsEdgeStopsTheFirstProbe)
{
    // Within 8 units of the far edge an object cannot move towards it, even by 1.
    m_mover->SetPosition(8170, 100, 0);
    ClearLog();
    Walk walk = Check(1, 0);
    EXPECT_TRUE(walk.blocked);
    EXPECT_EQ(walk.dx, 0);
    EXPECT_TRUE(Logged("CheckTileMapsForMoving() started outside world & exited early\r\n"));
    walk = Check(-5, 0);
    EXPECT_FALSE(walk.blocked);
    EXPECT_EQ(walk.dx, -5);

    // A walk that leaves the world returns the last probe inside.
    m_mover->SetPosition(8100, 100, 0);
    ClearLog();
    walk = Check(200, 0);
    EXPECT_TRUE(walk.blocked);
    EXPECT_EQ(walk.dx, 72);
    EXPECT_TRUE(Logged("CheckTileMapsForMoving() had something go off the world\r\n"));

    // The left and top edges.
    m_mover->SetPosition(4, 4, 0);
    walk = Check(-5, 0);
    EXPECT_TRUE(walk.blocked);
    EXPECT_EQ(walk.dx, 0);
}

// The first probe counts for the world's far edge even on a 1-unit move: a 16 x 16 footprint
// whose probe (8 units on) would reach 8191 cannot move towards the edge at all.
TEST_F(MovingObjectTest, TheFarEdgeStopsAMoveWithinOneProbeOfIt)
{
    const struct
    {
        int32_t x;
        int32_t y;
        int32_t dx;
        int32_t dy;
        bool blocked;
    } cases[] = {
        {8167, 100, 1, 0, true},  {8166, 100, 1, 0, false},  {100, 8167, 0, 1, true},
        {100, 8166, 0, 1, false}, {8166, 8166, 1, 1, false}, {8167, 8166, 1, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        m_mover->SetPosition(c.x, c.y, 0);
        ClearLog();
        const Walk walk = Check(c.dx, c.dy);
        EXPECT_EQ(walk.blocked, c.blocked);
        EXPECT_EQ(walk.dx, c.blocked ? 0 : c.dx);
        EXPECT_EQ(walk.dy, c.blocked ? 0 : c.dy);
        EXPECT_EQ(Logged("CheckTileMapsForMoving() started outside world & exited early\r\n"),
                  c.blocked);
    }
}

// A walk steps half the footprint's smaller side on each moving axis, and half that again on the
// shorter axis of a move that is not a true diagonal: the last free probe it returns shows the
// steps. The 16 x 16 mover at (100, 100) walks toward a wall 36 units away on one axis.
TEST_F(MovingObjectTest, AWalkHalvesItsStepOnTheShorterAxis)
{
    const struct
    {
        int32_t dx;
        int32_t dy;
        bool wallAcross; // a column of cells (false: a row) blocked
        int32_t wall;    // the blocked column or row
        int32_t expectedX;
        int32_t expectedY;
    } cases[] = {
        {64, 16, true, 17, 16, 8},  {16, 64, false, 17, 8, 16},  {64, 64, true, 17, 16, 16},
        {-64, 16, true, 9, -16, 8}, {64, -16, true, 17, 16, -8}, {-16, -64, false, 9, -8, -16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        m_world->GetBlockingMap().Clear();
        if (c.wallAcross)
        {
            Block(c.wall, 0, c.wall, 1023, kStatic);
        }
        else
        {
            Block(0, c.wall, 1023, c.wall, kStatic);
        }
        const Walk walk = Check(c.dx, c.dy);
        EXPECT_TRUE(walk.blocked);
        EXPECT_EQ(walk.dx, c.expectedX);
        EXPECT_EQ(walk.dy, c.expectedY);
    }
}

TEST_F(MovingObjectTest, ZeroOffsetsAreLoggedAndFree)
{
    ClearLog();
    Walk walk = Check(0, 0);
    EXPECT_FALSE(walk.blocked);
    EXPECT_TRUE(Logged("CheckTileMapsForMoving() called with 0 offsets\r\n"));

    // A direction outside 0 to 7 asks for no move, which is logged and free.
    ClearLog();
    int32_t dx = 9;
    int32_t dy = 9;
    bool floor = true;
    EXPECT_TRUE(m_mover->TryMove(9, dx, dy, floor, false));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_FALSE(floor);
    EXPECT_TRUE(Logged("CheckTileMapsForMoving() called with 0 offsets\r\n"));
}

TEST_F(MovingObjectTest, TryMoveStepsByTheFrameTimeAndTheSpeed)
{
    struct Case
    {
        int32_t direction;
        uint32_t frameTime;
        float speed;
        int32_t dx;
        int32_t dy;
    };
    const Case cases[] = {
        {0, 20, 0.25f, 0, -5},    {1, 20, 0.25f, 3, -3},  {2, 20, 0.25f, 5, 0},
        {3, 20, 0.25f, 3, 3},     {4, 20, 0.25f, 0, 5},   {5, 20, 0.25f, -3, 3},
        {6, 20, 0.25f, -5, 0},    {7, 20, 0.25f, -3, -3}, {2, 20, 0.225f, 4, 0},
        {2, 1000, 0.25f, 250, 0}, {3, 40, 0.25f, 7, 7},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.direction);
        WorldFrameTime = test.frameTime;
        m_mover->SetSpeed(test.speed);
        int32_t dx = 0;
        int32_t dy = 0;
        bool floor = false;
        EXPECT_TRUE(m_mover->TryMove(test.direction, dx, dy, floor, false));
        EXPECT_EQ(dx, test.dx);
        EXPECT_EQ(dy, test.dy);
    }

    // A speed too slow for a whole unit moves 1, with the log line.
    ClearLog();
    m_mover->SetSpeed(0.01f);
    WorldFrameTime = 20;
    int32_t dx = 0;
    int32_t dy = 0;
    bool floor = false;
    EXPECT_TRUE(m_mover->TryMove(2, dx, dy, floor, false));
    EXPECT_EQ(dx, 1);
    EXPECT_TRUE(Logged("Something trying to move, but has 0 speed\r\n"));
}

TEST_F(MovingObjectTest, TheBigBoxWidensTheFootprint)
{
    // The 48 x 48 box reaches x = 147 from the corner at 100: the column from 152 is hit by a
    // step of 5 only with the big box.
    Block(19, 0, 19, 1023, kStatic);
    int32_t dx = 0;
    int32_t dy = 0;
    bool floor = false;
    EXPECT_TRUE(m_mover->TryMove(2, dx, dy, floor, false));
    EXPECT_FALSE(m_mover->TryMove(2, dx, dy, floor, true));
    EXPECT_EQ(dx, 0);
    EXPECT_TRUE(m_mover->CheckTileMaps(kStatic, 108, 100, true));
    EXPECT_FALSE(m_mover->CheckTileMaps(kStatic, 108, 100, false));
}

TEST_F(MovingObjectTest, AFootprintOfOneUnitStillWalks)
{
    // Half of the smaller side is 0: the walk goes on in steps of 1.
    MovingObject* thin = AddMover(kThinMover, 100, 100);
    Block(14, 0, 14, 1023, kStatic); // x from 112
    Walk walk = Check(20, 0, 0x1FB, thin);
    EXPECT_TRUE(walk.blocked);
    EXPECT_EQ(walk.dx, 11);
    walk = Check(20, 5, 0x1FB, thin);
    EXPECT_TRUE(walk.blocked);
    EXPECT_EQ(walk.dx, 11);
    EXPECT_EQ(walk.dy, 0);

    Karvo::KSysListOf<DaubrixObject*> hits;
    int32_t dx = 20;
    int32_t dy = 0;
    EXPECT_FALSE(thin->GetObjectsHit(dx, dy, hits, MovingObject::TouchBlocking, nullptr, false));
    EXPECT_EQ(dx, 20);
}

TEST_F(MovingObjectTest, ACellOutsideTheMapIsBlocked)
{
    const std::pair<int32_t, int32_t> cells[] = {
        {-1, 0}, {0, -1}, {1024, 0}, {0, 1024}, {5000, 5000}};
    for (const auto& [x, y] : cells)
    {
        bool floor = true;
        EXPECT_TRUE(m_mover->IsCellBlocked(x, y, 0, floor)) << x << ", " << y;
        EXPECT_FALSE(floor);
    }
    bool floor = false;
    EXPECT_FALSE(m_mover->IsCellBlocked(1023, 1023, 0xFFFF, floor));
    Block(1023, 1023, 1023, 1023, kFloor);
    EXPECT_TRUE(m_mover->IsCellBlocked(1023, 1023, kFloor, floor));
    EXPECT_TRUE(floor);
    EXPECT_FALSE(m_mover->IsCellBlocked(1023, 1023, kStatic, floor));
    EXPECT_TRUE(floor);
}

TEST_F(MovingObjectTest, CheckTileMapsTestsTheFootprintAndTheWorld)
{
    Block(13, 13, 13, 13, 0x0010);
    EXPECT_TRUE(m_mover->CheckTileMaps(0x0010, false));
    EXPECT_FALSE(m_mover->CheckTileMaps(0x0008, false));
    EXPECT_FALSE(m_mover->CheckTileMaps(0x0010, 200, 200, false));
    ClearLog();
    EXPECT_TRUE(m_mover->CheckTileMaps(0, 8175, 10, false));
    EXPECT_TRUE(Logged("MovingObject::CheckTileMaps() went off the world, start: 8175, 10, width "
                       "& length: 16, 16\r\n"));
    EXPECT_FALSE(m_mover->CheckTileMaps(0, 8174, 10, false));
}

TEST_F(MovingObjectTest, TheLastRowAndColumnAreNeverMarked)
{
    m_mover->SetOwnBits(0x0200);
    m_mover->SetPosition(8176, 8176, 0);
    m_mover->MarkBlocking();
    BlockingMap& map = m_world->GetBlockingMap();
    EXPECT_EQ(map.GetCell(1022, 1022), 0x0200);
    EXPECT_EQ(map.GetCell(1023, 1022), 0);
    EXPECT_EQ(map.GetCell(1022, 1023), 0);
    ClearLog();
    m_mover->SetPosition(8191, 10, 0);
    m_mover->MarkBlocking();
    EXPECT_TRUE(Logged("MarkBlockingTileMapEX() had starting position outside world\r\n"));
}

TEST_F(MovingObjectTest, TheLeadingEdgeIsTestedByDirection)
{
    // A 16 x 16 footprint with its corner at (80, 80): cells 10 and 11 on both axes.
    struct Case
    {
        int32_t direction;
        int32_t cellX;
        int32_t cellY;
        bool blocked;
    };
    const Case cases[] = {
        {0, 10, 10, true},  {0, 11, 11, false}, {0, 9, 10, false},   {1, 9, 10, true},
        {1, 11, 11, true},  {1, 12, 10, false}, {2, 11, 10, true},   {2, 10, 11, false},
        {3, 9, 11, true},   {3, 11, 9, true},   {3, 10, 10, false},  {4, 10, 11, true},
        {4, 10, 10, false}, {5, 12, 11, true},  {5, 10, 9, true},    {5, 9, 11, false},
        {6, 10, 11, true},  {6, 11, 10, false}, {7, 12, 10, true},   {7, 10, 12, true},
        {7, 11, 11, false}, {8, 10, 10, false}, {-1, 10, 10, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << test.direction << " at " << test.cellX << ", " << test.cellY);
        m_world->GetBlockingMap().Clear();
        Block(test.cellX, test.cellY, test.cellX, test.cellY, kStatic);
        bool floor = false;
        EXPECT_EQ(m_mover->IsEdgeBlocked(test.direction, 80, 80, 3, floor), test.blocked);
    }
}

TEST_F(MovingObjectTest, AGhostWalksThroughAllButImpassableFloor)
{
    struct Case
    {
        uint16_t value;
        bool stopsAGhost;
    };
    const Case cases[] = {{kStatic, false}, {kFloor, true},  {0x0004, false}, {0x0008, false},
                          {0x0080, false},  {0x0200, false}, {0x0400, false}, {kFloor | 1, true}};
    m_mover->SetBlockedByMask(kFloor);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.value);
        m_world->GetBlockingMap().Clear();
        Block(15, 0, 15, 1023, test.value);
        int32_t dx = 0;
        int32_t dy = 0;
        bool floor = false;
        EXPECT_EQ(!m_mover->TryMove(2, dx, dy, floor, false), test.stopsAGhost);
    }
}

TEST_F(MovingObjectTest, TheOverlapTestsAreClosed)
{
    // The wall's box: 32 x 16 x 40 from its position, and a kind-2 box 40 up and left.
    DaubrixObject* wall = AddWall(kWall, 200, 200);
    struct Case
    {
        MovingObject::Probe probe;
        bool flat;
        bool solid;
        bool any;
    };
    const Case cases[] = {
        {{184, 184, 0, 16, 16, 8}, true, true, true},    // corners touch
        {{183, 184, 0, 16, 16, 8}, false, false, false}, // one unit off
        {{232, 216, 0, 4, 4, 4}, true, true, true},      // the far corner
        {{210, 205, 41, 4, 4, 4}, true, false, false},   // above the box
        {{210, 205, 40, 4, 4, 4}, true, true, true},     // on its top
        {{160, 160, 0, 4, 4, 4}, false, false, false},   // the kind-2 box does not count
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << test.probe.x << ", " << test.probe.y << ", " << test.probe.z);
        EXPECT_EQ(MovingObject::OverlapsFirstBox(test.probe, *wall), test.flat);
        EXPECT_EQ(MovingObject::OverlapsFirstBox3D(test.probe, *wall), test.solid);
        EXPECT_EQ(MovingObject::OverlapsAnyBox(test.probe, *wall), test.flat);
        EXPECT_EQ(MovingObject::OverlapsAnyBox3D(test.probe, *wall), test.any);
        EXPECT_FALSE(MovingObject::OverlapsProjectile(test.probe, *wall));
    }
    ASSERT_NE(m_mover->GetBox(0, 0), nullptr);
    EXPECT_EQ(m_mover->GetBox(0, 0)->width, 16);
    EXPECT_EQ(m_mover->GetBox(0, 1), nullptr);
    EXPECT_EQ(m_mover->GetBox(1, 0), nullptr);
}

TEST_F(MovingObjectTest, PickupsAreCollectedBehindWallsButBlockingStopsAtTheFirst)
{
    // East of the mover: a wall at x 140, a flag (a pickup, its box 8 around its position) at
    // x 188, another wall at x 230.
    DaubrixObject* wall = AddWall(kWall, 140, 100);
    DaubrixObject* flag = Place(kFlag, 196, 108);
    flag->AddToWorld();
    DaubrixObject* farWall = AddWall(kWall, 230, 100);

    Karvo::KSysListOf<DaubrixObject*> hits;
    int32_t dx = 160;
    int32_t dy = 0;
    EXPECT_TRUE(m_mover->GetObjectsHit(dx, dy, hits, MovingObject::TouchPickups, nullptr, false));
    EXPECT_EQ(Listed(hits), std::vector<DaubrixObject*>{flag});
    EXPECT_EQ(dx, 152); // the last probe of the walk

    hits.RemoveAll();
    dx = 160;
    EXPECT_TRUE(m_mover->GetObjectsHit(dx, dy, hits, MovingObject::TouchBlocking, nullptr, false));
    EXPECT_EQ(Listed(hits), std::vector<DaubrixObject*>{wall});
    EXPECT_EQ(dx, 24); // the first probe that touches x 140

    // The ignored object is passed over; the next one stops the sweep.
    hits.RemoveAll();
    dx = 160;
    EXPECT_TRUE(m_mover->GetObjectsHit(dx, dy, hits, MovingObject::TouchBlocking, wall, false));
    EXPECT_EQ(Listed(hits), std::vector<DaubrixObject*>{farWall});
    EXPECT_EQ(dx, 120);

    // Hittable objects: the walls are, the flag is not; the mover never finds itself.
    hits.RemoveAll();
    dx = 160;
    EXPECT_TRUE(m_mover->GetObjectsHit(dx, dy, hits, MovingObject::TouchHittable, nullptr, false));
    EXPECT_EQ(Listed(hits), std::vector<DaubrixObject*>{wall});
    EXPECT_EQ(dx, 24);
    m_mover->AddToWorld();
    hits.RemoveAll();
    dx = 8;
    EXPECT_FALSE(m_mover->GetObjectsHit(dx, dy, hits, MovingObject::TouchHittable, nullptr, false));
    EXPECT_EQ(dx, 8);
}

TEST_F(MovingObjectTest, ProjectilesAreFoundByTheirClass)
{
    auto* pellet = new Projectile();
    BaseObjectHandle* handle = m_resources.Database().FindBaseObject(kMover);
    pellet->AttachBaseObject(handle);
    Karvo::KSysObject::Release(handle);
    m_world->AddObject(pellet);
    pellet->SetPosition(120, 100, 0);
    pellet->AddToWorld();
    MovingObject* other = AddMover(kMover, 140, 100);
    other->AddToWorld();

    Karvo::KSysListOf<DaubrixObject*> hits;
    int32_t dx = 60;
    int32_t dy = 0;
    EXPECT_TRUE(
        m_mover->GetObjectsHit(dx, dy, hits, MovingObject::TouchProjectiles, nullptr, false));
    EXPECT_EQ(Listed(hits), std::vector<DaubrixObject*>{pellet});

    // Zero offsets and an unknown mode.
    ClearLog();
    dx = dy = 0;
    EXPECT_FALSE(m_mover->GetObjectsHit(dx, dy, hits, 0, nullptr, false));
    EXPECT_TRUE(Logged("GetObjectsHit() called with 0 offsets\r\n"));
    hits.RemoveAll();
    dx = 60;
    EXPECT_FALSE(m_mover->GetObjectsHit(dx, dy, hits, 4, nullptr, false));
    EXPECT_TRUE(Logged("Invalid flags passed to GetObjectsHit()"));
    EXPECT_EQ(hits.GetCount(), 0);
}

TEST_F(MovingObjectTest, TheSweepKeepsWhatItFoundWhenItLeavesTheWorld)
{
    m_mover->SetPosition(8100, 100, 0);
    DaubrixObject* flag = Place(kFlag, 8130, 108);
    flag->AddToWorld();
    Karvo::KSysListOf<DaubrixObject*> hits;
    int32_t dx = 200;
    int32_t dy = 0;
    ClearLog();
    EXPECT_FALSE(m_mover->GetObjectsHit(dx, dy, hits, MovingObject::TouchPickups, nullptr, false));
    EXPECT_TRUE(Logged("GetObjectsHit returning early because checking outside world\r\n"));
    EXPECT_EQ(Listed(hits), std::vector<DaubrixObject*>{flag});

    m_mover->SetPosition(-20, 100, 0);
    ClearLog();
    dx = 5;
    EXPECT_FALSE(m_mover->GetObjectsHit(dx, dy, hits, MovingObject::TouchPickups, nullptr, false));
    EXPECT_TRUE(Logged("Starting with coordinates outside our world in GetObjectsHit()\r\n"));
}

TEST_F(MovingObjectTest, AFreeSpotIsSearchedInGrowingSquares)
{
    struct Case
    {
        const char* name;
        int32_t x;
        int32_t y;
        int32_t blockLastX; // cells 0..blockLastX on both axes blocked, -1 for none
        int32_t expectedX;
        int32_t expectedY;
    };
    const Case cases[] = {
        {"a free spot stays", 5, 5, -1, 5, 5},
        // Near the origin the candidates are clamped to 0, off the 16-unit lattice of (5, 5).
        {"near the origin", 5, 5, 2, 0, 32},
        {"further out", 300, 300, -1, 300, 300},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        m_world->GetBlockingMap().Clear();
        if (test.blockLastX >= 0)
        {
            Block(0, 0, test.blockLastX, test.blockLastX, kStatic);
        }
        int32_t x = test.x;
        int32_t y = test.y;
        m_mover->FindFreePosition(x, y, false, false);
        EXPECT_EQ(x, test.expectedX);
        EXPECT_EQ(y, test.expectedY);
    }

    // Blocked all around: the spot stays. Without a hub nothing is reachable.
    Block(0, 0, 1023, 1023, kStatic);
    int32_t x = 500;
    int32_t y = 500;
    m_mover->FindFreePosition(x, y, false, false);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 500);
    m_world->GetBlockingMap().Clear();
    m_mover->FindFreePosition(x, y, true, false);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 500);
}

TEST_F(MovingObjectTest, MovingReinsertsTheObjectInTheGridAndItsBlocking)
{
    m_mover->SetOwnBits(0x0200);
    m_mover->AddToWorld();
    ObjectTileMap& grid = m_world->GetMovingTileMap();
    ASSERT_NE(grid.GetCell(6, 6), nullptr);
    EXPECT_EQ(grid.GetCell(6, 6)->object, m_mover);
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(12, 12), 0x0200);
    m_mover->SetPosition(300, 300, 0);
    EXPECT_EQ(grid.GetCell(6, 6), nullptr);
    EXPECT_EQ(grid.GetCell(18, 18)->object, m_mover);
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(12, 12), 0);
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(37, 37), 0x0200);
}

} // namespace
