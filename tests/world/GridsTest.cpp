// The world's grids: object tile maps, the blocking map and the floor cell map.

#include "WorldFixture.h"

#include "world/DaubrixObject.h"
#include "world/art/IsoAnimation.h"
#include "world/art/ResourceDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WorldTest;

namespace
{

// The object grids hold pointers only; these tests never call the objects.
DaubrixObject* Fake(uintptr_t n)
{
    // Multiplying by 16 gives distinct, aligned addresses: Fake(1) is 16 and Fake(2) is 32. They
    // point to no object and must not be dereferenced, and Fake(0) would be null.
    return reinterpret_cast<DaubrixObject*>(n * 16);
}

// Copies the cell's chain from its head, so the first element is the node inserted last.
std::vector<DaubrixObject*> CellList(const ObjectTileMap& map, int32_t x, int32_t y)
{
    std::vector<DaubrixObject*> objects;
    for (const ObjectTileMap::Node* node = map.GetCell(x, y); node; node = node->next)
    {
        objects.push_back(node->object);
    }
    return objects;
}

TEST(ObjectTileMapTest, NewNodesGoToTheFrontAndRemovalTakesTheFirstMatch)
{
    auto map = std::make_unique<ObjectTileMap>();
    map->InsertAt(Fake(1), 3, 4);
    map->InsertAt(Fake(2), 3, 4);
    map->InsertAt(Fake(1), 3, 4);
    // The list 1, 2, 1 reads the same from both ends, so the removal below is what tells them
    // apart: taking the first match leaves 2, 1, while taking the last would leave 1, 2.
    EXPECT_EQ(CellList(*map, 3, 4), (std::vector{Fake(1), Fake(2), Fake(1)}));
    map->RemoveAt(Fake(1), 3, 4);
    EXPECT_EQ(CellList(*map, 3, 4), (std::vector{Fake(2), Fake(1)}));
    EXPECT_EQ(map->GetNodesInUse(), 2);
    map->RemoveAt(Fake(7), 3, 4); // not listed: nothing changes
    EXPECT_EQ(map->GetNodesInUse(), 2);
    // The same two numbers swapped: an entry here would mean that x and y were mixed up.
    EXPECT_TRUE(CellList(*map, 4, 3).empty());
}

TEST(ObjectTileMapTest, CellsOutsideTheMapAreLoggedAndSkipped)
{
    auto map = std::make_unique<ObjectTileMap>();
    ClearLog();
    // 511 is the last index on each axis and 512 the first one outside. Each insertion is followed
    // by the matching removal, so the map is empty again after every row.
    const struct
    {
        int32_t x;
        int32_t y;
        bool inside;
    } cases[] = {{0, 0, true},   {511, 511, true}, {-1, 0, false},
                 {0, -1, false}, {512, 0, false},  {0, 512, false}};
    for (const auto& cell : cases)
    {
        EXPECT_EQ(map->InsertAt(Fake(1), cell.x, cell.y), cell.inside);
        EXPECT_EQ(map->RemoveAt(Fake(1), cell.x, cell.y), cell.inside);
    }
    EXPECT_TRUE(Logged("Object inserted does not fit in tilemap: -1, 0\r\n"));
    EXPECT_TRUE(Logged("Object removed does not fit in tilemap: 0, 512\r\n"));
    // A refused insertion must not use up a node, otherwise this count would stay above 0.
    EXPECT_EQ(map->GetNodesInUse(), 0);
}

TEST(ObjectTileMapTest, ClearEmptiesEveryCellAndReturnsItsNodes)
{
    auto map = std::make_unique<ObjectTileMap>();
    for (int n = 0; n < 300; ++n) // more than two blocks of nodes
    {
        // 300 nodes over five cells make chains of 60, so Clear has to follow whole chains and not
        // just drop one node per cell.
        map->InsertAt(Fake(n + 1), n % 5, 7);
    }
    map->Clear();
    EXPECT_EQ(map->GetNodesInUse(), 0);
    for (int x = 0; x < 5; ++x)
    {
        EXPECT_EQ(map->GetCell(x, 7), nullptr);
    }
}

TEST(BlockingMapTest, WritesAreClippedToTheMap)
{
    auto map = std::make_unique<BlockingMap>();
    // The arguments are two corners and the far one is included: after clipping, cells 0 and 1 are
    // written on each axis and cell 2 is not.
    map->SetValues(-5, -5, 1, 1, 0x0002);
    map->SetValues(1020, 1022, 1100, 2000, 0x0001);
    EXPECT_EQ(map->GetCell(0, 0), 0x0002);
    EXPECT_EQ(map->GetCell(1, 1), 0x0002);
    EXPECT_EQ(map->GetCell(2, 2), 0);
    EXPECT_EQ(map->GetCell(1023, 1023), 0x0001);
    // Row 1023 lies inside the written area, so this reads 0 only because column 1019 is just left
    // of its first column, 1020.
    EXPECT_EQ(map->GetCell(1019, 1023), 0);
    EXPECT_EQ(map->GetCell(-1, 0), 0); // outside reads 0
    EXPECT_EQ(map->GetCell(0, 1024), 0);
    // Clearing takes away the given bits and leaves the others. The rectangle covers the whole
    // map, yet the cell holding 0x0001 keeps its value.
    map->ClearValues(-100, -100, 5000, 5000, 0x0002);
    EXPECT_EQ(map->GetCell(0, 0), 0);
    EXPECT_EQ(map->GetCell(1023, 1023), 0x0001);
    map->Clear();
    EXPECT_EQ(map->GetCell(1023, 1023), 0);
}

TEST(BlockingMapTest, SpawnPointsIgnoreFlagsAndProjectiles)
{
    // A spawn candidate is free when no cell under it shares a value with the spawn mask.
    const struct
    {
        uint16_t cell;
        bool free;
    } cases[] = {{0x0000, true},  {0x0004, true},  {0x0400, true},  {0x0004 | 0x0400, true},
                 {0x8000, true},  {0x0001, false}, {0x0002, false}, {0x0008, false},
                 {0x0100, false}, {0x0200, false}, {0x0204, false}};
    for (const auto& c : cases)
    {
        // One shared bit is enough to block: 0x0204 contains 0x0004, which is free alone, but also
        // 0x0200, which is not.
        EXPECT_EQ((c.cell & BlockingMap::kSpawnBlockers) == 0, c.free) << std::hex << c.cell;
    }
}

class FloorCellMapTest : public WorldFixture
{
protected:
    // Each call adds a handle, even for a name asked for before. It is kept until the fixture
    // ends, so the returned animation can be used throughout the test.
    IsoAnimation* Animation(const char* name)
    {
        AnimationHandle* handle = m_resources.Database().FindAnimation(name);
        IsoAnimation* animation = handle->Get();
        m_handles.push_back(handle);
        return animation;
    }

    // The handles are released here, before the base fixture and its resources are destroyed.
    ~FloorCellMapTest() override
    {
        for (AnimationHandle* handle : m_handles)
        {
            Karvo::KSysObject::Release(handle);
        }
    }

    FloorCellMap& Floor() { return m_world->GetFloorCellMap(); }
    std::vector<AnimationHandle*> m_handles;
};

TEST_F(FloorCellMapTest, ATilePlacedAgainReplacesTheCellsEntry)
{
    Karvo::KGfxImage* first = Animation("t\\water.anm")->GetImage(0);
    Karvo::KGfxImage* second = Animation("t\\water.anm")->GetImage(1);
    ASSERT_TRUE(Floor().SetSimpleCell(64, 128, first));
    // Simple entries are numbered from 1 in the cell, which leaves 0 to mean an empty cell.
    EXPECT_EQ(Floor().GetCellValue(64, 128), 1);
    EXPECT_EQ(Floor().GetCellImage(127, 191), first); // cell (1, 2)
    EXPECT_EQ(Floor().GetCellImage(63, 128), nullptr);
    // 100 / 64 is 1 and 150 / 64 is 2, so this is the same cell (1, 2) reached through another
    // point. It now refers to the second entry.
    ASSERT_TRUE(Floor().SetSimpleCell(100, 150, second));
    EXPECT_EQ(Floor().GetCellValue(64, 128), 2);
    EXPECT_EQ(Floor().GetCellImage(64, 128), second);
    EXPECT_EQ(Floor().GetSimpleCount(), 2); // the old entry stays until the map is cleared
}

TEST_F(FloorCellMapTest, EmptyAndOutsideCellsHaveNoImage)
{
    Floor().SetSimpleCell(0, 0, Animation("t\\water.anm")->GetImage(0));
    // The first two points are the empty neighbours of cell (0, 0). The others are outside: -64 /
    // 64 is -1, and 8192 / 64 is 128, one past the last cell.
    for (const auto& [x, y] : {std::pair{64, 0}, {0, 64}, {-64, 0}, {0, -64}, {8192, 0}, {0, 8192}})
    {
        EXPECT_EQ(Floor().GetCellImage(x, y), nullptr) << x << ", " << y;
    }
    EXPECT_FALSE(Floor().SetSimpleCell(8192, 0, nullptr));
    EXPECT_FALSE(Floor().SetAnimatedCell(0, -64, nullptr));
    // Division towards zero: -1 still lies in cell 0.
    EXPECT_NE(Floor().GetCellImage(-1, -1), nullptr);
}

TEST_F(FloorCellMapTest, AnimatedCellsAdvanceByFrameTimeAndCarryTheRest)
{
    IsoAnimation* water = Animation("t\\water.anm"); // 3 frames at 0 fps: 100 ms a frame
    ASSERT_TRUE(Floor().SetAnimatedCell(0, 0, water));
    // The high bit marks an animated cell and the rest is its index. That index starts at 0,
    // unlike the numbers of simple entries.
    EXPECT_EQ(Floor().GetCellValue(0, 0), 0x8000);
    const FloorCellMap::AnimatedCell* cell = Floor().GetAnimatedCell(0);
    // At 100 ms a frame, 99 + 1 makes one step. Then 250 makes two steps and keeps 50, taking
    // frame 1 past the third frame to 0. The kept 50 + 50 gives frame 1, and 1000 makes ten steps:
    // (1 + 10) % 3 is 2.
    const struct
    {
        uint32_t frameTime;
        int frame;
        uint32_t kept;
    } steps[] = {{99, 0, 99}, {1, 1, 0}, {250, 0, 50}, {50, 1, 0}, {1000, 2, 0}};
    for (const auto& step : steps)
    {
        WorldFrameTime = step.frameTime;
        // The lookup itself adds WorldFrameTime and moves the animation on, so it must run exactly
        // once per step and before the cell's fields are read.
        EXPECT_EQ(Floor().GetCellImage(10, 10), water->GetImage(step.frame));
        EXPECT_EQ(cell->frame, step.frame);
        EXPECT_EQ(cell->accumulatedTime, step.kept);
        EXPECT_EQ(cell->timePerFrame, 100u);
    }
}

TEST_F(FloorCellMapTest, TimePerFrameFollowsTheFrameRate)
{
    IsoAnimation* water = Animation("t\\water.anm");
    // The time is 1000 / fps rounded down: 15 gives 66 and 255 gives 3. A rate of 0 cannot be
    // divided by and counts as 100 ms.
    for (const auto& [fps, timePerFrame] : {std::pair{0, 100u}, {15, 66u}, {10, 100u}, {255, 3u}})
    {
        water->SetFramesPerSecond(static_cast<uint8_t>(fps));
        // Without this the next animated cell would not be entry 0, which is the one read below.
        Floor().Clear();
        Floor().SetAnimatedCell(0, 0, water);
        // One millisecond is less than the shortest frame time in the table, 3, so no frame is
        // stepped.
        WorldFrameTime = 1;
        Floor().GetCellImage(0, 0);
        EXPECT_EQ(Floor().GetAnimatedCell(0)->timePerFrame, timePerFrame) << fps;
    }
}

TEST_F(FloorCellMapTest, ClearFreesEveryCell)
{
    Floor().SetSimpleCell(0, 0, nullptr);
    Floor().SetAnimatedCell(64, 0, Animation("t\\water.anm"));
    Floor().Clear();
    EXPECT_EQ(Floor().GetSimpleCount(), 0);
    EXPECT_EQ(Floor().GetAnimatedCount(), 0);
    EXPECT_EQ(Floor().GetCellValue(64, 0), 0);
    EXPECT_EQ(Floor().GetCellImage(0, 0), nullptr);
}

} // namespace
