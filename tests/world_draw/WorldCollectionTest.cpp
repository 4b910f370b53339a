// The world's draw: the rectangles around the current character, the floor tiles in their
// order and at most the draw list's records, the objects in isometric order (flat ones first,
// row by row, by y then z), the view placed on the surface, no draw without a character, and
// the screen shake.

#include "WorldFrameFixture.h"

#include "../world_draw/DrawTestSupport.h"

#include "world/DrawList.h"

#include "app/flow/GameRandom.h"
#include "characters/Character.h"

#include "Gfx/KGfxMemSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace WorldTest;
using Karvo::KGfxRect;

namespace
{

using Tile = std::pair<int32_t, int32_t>;

std::vector<Tile> Positions(const Karvo::KSysArrayOf<DrawList::TileRecord*>& tiles)
{
    std::vector<Tile> positions;
    for (int32_t index = 0; index < tiles.GetSize(); ++index)
    {
        positions.emplace_back(tiles[index]->x, tiles[index]->y);
    }
    return positions;
}

class WorldDraw : public WorldFrameFixture
{
protected:
    WorldDraw()
    {
        DrawTest::BindSprindleOnce();
        DrawList::CreateGlobal();
        DrawList::GetGlobal()->ResetCounters();
    }

    ~WorldDraw() override
    {
        m_world->SetCurrentCharacter(nullptr);
        m_world->GetFloorCellMap().Clear();
    }

    DrawList& List() { return *DrawList::GetGlobal(); }

    // Every floor cell of the rectangle (world units, cell corners) shows the picture.
    void Floor(const KGfxRect& cells, Karvo::KGfxImage* picture)
    {
        for (int32_t x = cells.left; x < cells.right; x += 64)
        {
            for (int32_t y = cells.top; y < cells.bottom; y += 64)
            {
                m_world->GetFloorCellMap().SetSimpleCell(x, y, picture);
            }
        }
    }

    // A standing object, or a flat one (property 72 = 0), at (x, y, z).
    DaubrixObject* Thing(int32_t x, int32_t y, int32_t z = 0, bool flat = false)
    {
        DaubrixObject* object = Place(kPlain, x, y);
        object->SetPosition(x, y, z);
        if (flat)
        {
            object->GetProperties().SetInt(DaubrixObject::kFlatProperty, 0);
        }
        object->AddToWorld();
        return object;
    }

    // The objects of the draw list's records, by their screen corners.
    std::vector<const DaubrixObject*> Drawn(const std::vector<const DaubrixObject*>& candidates)
    {
        std::vector<const DaubrixObject*> drawn;
        const auto& records = List().GetObjects();
        for (int32_t index = 0; index < records.GetSize(); ++index)
        {
            for (const DaubrixObject* object : candidates)
            {
                if (records[index]->x == object->GetScreenRect().left &&
                    records[index]->y == object->GetScreenRect().top)
                {
                    drawn.push_back(object);
                }
            }
        }
        return drawn;
    }

    Character* Follow(int32_t x, int32_t y)
    {
        Character* character = Enter(new Character(), kGrisby, x, y);
        m_world->SetCurrentCharacter(character);
        return character;
    }

    std::unique_ptr<Karvo::KGfxImage> m_tile{DrawTest::PlainPicture(0x8410)};
};

// The view is centred on the middle of the character's first box, raised by half its height;
// the object rectangle is 64 units wider on either side.
TEST_F(WorldDraw, TheRectanglesAreCentredOnTheCurrentCharacter)
{
    struct Case
    {
        KGfxRect view;
        KGfxRect floor;
        KGfxRect objects;
    };
    // Grisby's box: corner (-8, -8, 0), 16 x 16 x 16; the camera point is (1000, 992).
    const Case cases[] = {
        {{96, 0, 576, 480}, {760, 752, 1240, 1232}, {696, 752, 1304, 1232}},
        {{0, 0, 640, 480}, {680, 752, 1320, 1232}, {616, 752, 1384, 1232}},
        {{0, 0, 101, 51}, {950, 967, 1050, 1017}, {886, 967, 1114, 1017}},
    };
    Follow(1000, 1000);
    for (const Case& c : cases)
    {
        m_world->SetViewRect(c.view);
        KGfxRect floor{};
        KGfxRect objects{};
        ASSERT_TRUE(m_world->GetViewRects(floor, objects));
        EXPECT_EQ(floor, c.floor);
        EXPECT_EQ(objects, c.objects);
    }
}

TEST_F(WorldDraw, NothingIsDrawnWithoutACurrentCharacter)
{
    auto surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
    Floor({0, 0, 1024, 1024}, m_tile.get());
    DrawList::DrawRecord* earlier = List().NewRecord();
    *earlier = {nullptr, 0, 0, 0, 0};
    List().AddObject(earlier);
    KGfxRect floor{};
    KGfxRect objects{};
    EXPECT_FALSE(m_world->GetViewRects(floor, objects));
    EXPECT_FALSE(m_world->Draw(surface.get()));
    EXPECT_EQ(m_world->GetDrawFrame(), 0);
    EXPECT_EQ(List().GetObjects().GetSize(), 1);
    EXPECT_EQ(ImageTest::Pixel16(*surface, 320, 240), 0xEEEE);
}

// The edge ring first (top row, left column, right column, bottom row, so each corner twice),
// then the inner tiles column by column; cells without a floor are left out.
TEST_F(WorldDraw, FloorTilesComeEdgeRingFirst)
{
    struct Case
    {
        const char* name;
        KGfxRect rect;
        std::vector<Tile> edges;
        std::vector<Tile> inner;
    };
    const Case cases[] = {
        {"inside the level",
         {100, 100, 300, 260},
         {{64, 64},
          {128, 64},
          {192, 64},
          {256, 64},
          {64, 64},
          {64, 128},
          {64, 192},
          {64, 256},
          {256, 64},
          {256, 128},
          {256, 192},
          {256, 256},
          {64, 256},
          {128, 256},
          {192, 256},
          {256, 256}},
         {{128, 128}, {128, 192}, {192, 128}, {192, 192}}},
        {"over the top left corner",
         {-100, -100, 100, 100},
         {{64, 0}, {64, 64}, {0, 64}, {64, 64}},
         {{0, 0}}},
    };
    Floor({0, 0, 1024, 1024}, m_tile.get());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        List().ResetCounters();
        m_world->CollectFloorCells(c.rect);
        EXPECT_EQ(Positions(List().GetEdgeTiles()), c.edges);
        EXPECT_EQ(Positions(List().GetInnerTiles()), c.inner);
    }
}

// A view bigger than the draw list's 130 tile records draws the first 130 and says so once in a
// frame.
TEST_F(WorldDraw, FloorTilesBeyondTheRecordsAreDroppedWithOneLineAFrame)
{
    const std::string line = "WORLD ERROR: More than 130 floor tiles in view, the rest are not "
                             "drawn\r\n";
    auto surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
    Floor({0, 0, 4096, 4096}, m_tile.get());
    Follow(2000, 2000);
    m_world->SetViewRect({0, 0, 1600, 1600});
    ClearLog();
    m_world->Draw(surface.get());
    EXPECT_EQ(List().GetTileRecordCount(), DrawList::kTileRecords);
    EXPECT_EQ(List().GetEdgeTiles().GetSize() + List().GetInnerTiles().GetSize(),
              DrawList::kTileRecords);
    EXPECT_EQ(LoggedLines(), std::vector<std::string>{line});
    KGfxRect floor{};
    KGfxRect objects{};
    m_world->GetViewRects(floor, objects);
    m_world->CollectFloorCells(floor);
    EXPECT_EQ(LoggedLines().size(), 1u);
    m_world->Draw(surface.get());
    EXPECT_EQ(LoggedLines(), (std::vector<std::string>{line, line}));
}

// The floor rectangle lands on the view through the surface's origin, clip rectangle and
// viewport, which are given back afterwards.
TEST_F(WorldDraw, TheFloorRectangleLandsOnTheView)
{
    auto surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
    Floor({0, 0, 2048, 2048}, m_tile.get());
    Follow(1000, 1000);
    Karvo::KGfxSurfaceDrawState before;
    surface->GetDrawState(before);
    EXPECT_FALSE(m_world->Draw(surface.get()));
    EXPECT_EQ(m_world->GetDrawFrame(), 1);
    Karvo::KGfxSurfaceDrawState after;
    surface->GetDrawState(after);
    EXPECT_EQ(after.originX, before.originX);
    EXPECT_EQ(after.originY, before.originY);
    EXPECT_EQ(after.clip, before.clip);
    EXPECT_EQ(after.viewport, before.viewport);
    for (int32_t y = 0; y < 480; y += 7)
    {
        EXPECT_EQ(ImageTest::Pixel16(*surface, 95, y), 0xEEEE) << y;
        EXPECT_EQ(ImageTest::Pixel16(*surface, 96, y), 0x8410) << y;
        EXPECT_EQ(ImageTest::Pixel16(*surface, 575, y), 0x8410) << y;
        EXPECT_EQ(ImageTest::Pixel16(*surface, 576, y), 0xEEEE) << y;
    }
}

// Flat objects first, then the others, each row by row and inside a row by y, then z.
TEST_F(WorldDraw, ObjectsAreDrawnInIsometricOrder)
{
    struct Placed
    {
        int32_t x;
        int32_t y;
        int32_t z;
        bool flat;
    };
    struct Case
    {
        const char* name;
        std::vector<Placed> objects;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"a flat pickup before a standing object of its row",
         {{1000, 1000, 0, false}, {1040, 1006, 0, true}},
         {1, 0}},
        {"equal y by z",
         {{1000, 1000, 5, false}, {1040, 1000, 0, false}, {1080, 1000, 2, false}},
         {1, 2, 0}},
        {"by y inside a row", {{1000, 1008, 0, false}, {1040, 1004, 0, false}}, {1, 0}},
        {"rows before y", {{1000, 1030, 0, false}, {1040, 1001, 50, false}}, {1, 0}},
        {"flat objects of every row first",
         {{1000, 1000, 0, false}, {1040, 1100, 0, true}},
         {1, 0}},
    };
    auto surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world->SetCurrentCharacter(nullptr);
        m_world = std::make_unique<World>();
        m_world->Initialise("test");
        m_world->SetViewRect({96, 0, 576, 480});
        std::vector<const DaubrixObject*> objects;
        for (const Placed& placed : c.objects)
        {
            objects.push_back(Thing(placed.x, placed.y, placed.z, placed.flat));
        }
        Follow(1200, 1000);
        m_world->Draw(surface.get());
        std::vector<const DaubrixObject*> expected;
        for (int index : c.order)
        {
            expected.push_back(objects[static_cast<size_t>(index)]);
        }
        EXPECT_EQ(Drawn(objects), expected);
        // Each object is drawn once, though it is listed in several cells.
        EXPECT_EQ(List().GetObjects().GetSize(), static_cast<int32_t>(c.objects.size()) + 1);
    }
}

// Near the level's edges the rectangles reach outside the grids: the rows and columns collected
// stop at the grids' first and last cells, and the floor outside the level is left out.
TEST_F(WorldDraw, AtTheLevelsEdgesOnlyCellsOfTheGridsAreCollected)
{
    struct Case
    {
        const char* name;
        int32_t camera;
        int32_t corner;
    };
    const Case cases[] = {
        {"top left", 40, 8},
        {"bottom right", 8150, 8180},
    };
    auto surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world->SetCurrentCharacter(nullptr);
        m_world = std::make_unique<World>();
        m_world->Initialise("test");
        m_world->SetViewRect({96, 0, 576, 480});
        const int32_t cornerCell = c.corner / 64 * 64;
        Floor({cornerCell, cornerCell, cornerCell + 64, cornerCell + 64}, m_tile.get());
        const DaubrixObject* corner = Thing(c.corner, c.corner);
        Follow(c.camera, c.camera);
        m_world->Draw(surface.get());
        EXPECT_EQ(Drawn({corner}), std::vector<const DaubrixObject*>{corner});
        EXPECT_EQ(List().GetTileRecordCount(), 1);
    }
    m_world->GetFloorCellMap().Clear();
}

// Rows below the rectangle add only objects whose picture reaches up into it.
TEST_F(WorldDraw, TallObjectsBelowTheViewAreDrawnWhenTheyReachIntoIt)
{
    auto surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
    Follow(1000, 1000);
    KGfxRect floor{};
    KGfxRect objects{};
    m_world->GetViewRects(floor, objects);
    // Rows (bottom >> 4) + 2 and on lie below the rectangle.
    const int32_t below = ((objects.bottom >> 4) + 3) << 4;
    DaubrixObject* low = Thing(1000, below, 0);
    DaubrixObject* tall = Thing(1040, below, 200);
    ASSERT_GT(low->GetScreenRect().top, objects.bottom);
    ASSERT_LE(tall->GetScreenRect().top, objects.bottom);
    m_world->Draw(surface.get());
    EXPECT_EQ(Drawn({low, tall}), std::vector<const DaubrixObject*>{tall});
}

// One shake step: the offsets turn back at 28 and below -27 and where the view would leave the
// level, then move both rectangles, which are pushed back inside the level's top and left.
TEST_F(WorldDraw, AShakeStepTurnsBackAtItsLimits)
{
    struct Case
    {
        const char* name;
        int32_t offsetX;
        int32_t offsetY;
        KGfxRect objects;
        int32_t expectedX;
        int32_t expectedY;
        KGfxRect moved;
    };
    const Case cases[] = {
        {"at 28 and below -27", 28, -28, {100, 100, 708, 580}, 25, -25, {125, 75, 733, 555}},
        {"at the level's corner", 0, 0, {0, 0, 608, 480}, 3, 3, {3, 3, 611, 483}},
        {"pushed back inside", 28, 30, {-40, -30, 568, 450}, 25, 27, {1, 1, 609, 481}},
    };
    WorldFrameTime = 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world->StartShake();
        m_world->SetShakeOffsets(c.offsetX, c.offsetY);
        KGfxRect objects = c.objects;
        KGfxRect floor = {objects.left + 64, objects.top, objects.right - 64, objects.bottom};
        m_world->ApplyShakeStep(objects, floor);
        EXPECT_EQ(m_world->GetShakeOffsetX(), c.expectedX);
        EXPECT_EQ(m_world->GetShakeOffsetY(), c.expectedY);
        EXPECT_EQ(objects, c.moved);
        EXPECT_EQ(floor,
                  (KGfxRect{c.moved.left + 64, c.moved.top, c.moved.right - 64, c.moved.bottom}));
        EXPECT_EQ(m_world->GetShakeRemaining(), 4980);
    }
}

TEST_F(WorldDraw, AShakeWandersAtRandomBetweenItsLimits)
{
    int32_t seen[2] = {0, 0};
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        GameRandom::Seed(seed);
        const int32_t first = GameRandom::Next();
        const int32_t second = GameRandom::Next();
        GameRandom::Seed(seed);
        m_world->StartShake();
        m_world->SetShakeOffsets(10, -10);
        KGfxRect objects = {100, 100, 708, 580};
        KGfxRect floor = {164, 100, 644, 580};
        m_world->ApplyShakeStep(objects, floor);
        EXPECT_EQ(m_world->GetShakeOffsetX(), first % 2 == 0 ? 7 : 13);
        EXPECT_EQ(m_world->GetShakeOffsetY(), second % 2 == 0 ? -13 : -7);
        ++seen[first % 2];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// A shake of 5000 ms ends at the first step after 5000 ms of frame time, and that step moves
// nothing.
TEST_F(WorldDraw, AShakeEndsAfterFiveSeconds)
{
    for (uint32_t frameTime : {1000u, 2500u, 1u})
    {
        SCOPED_TRACE(frameTime);
        WorldFrameTime = frameTime;
        m_world->StartShake();
        EXPECT_TRUE(m_world->IsShaking());
        EXPECT_EQ(m_world->GetShakeRemaining(), 5000);
        const uint32_t steps = 5000 / frameTime;
        KGfxRect objects = {100, 100, 708, 580};
        KGfxRect floor = {164, 100, 644, 580};
        for (uint32_t step = 0; step < steps; ++step)
        {
            m_world->ApplyShakeStep(objects, floor);
            ASSERT_TRUE(m_world->IsShaking()) << step;
        }
        const KGfxRect lastObjects = objects;
        const KGfxRect lastFloor = floor;
        m_world->ApplyShakeStep(objects, floor);
        EXPECT_FALSE(m_world->IsShaking());
        EXPECT_EQ(objects, lastObjects);
        EXPECT_EQ(floor, lastFloor);
    }
}

// While it shakes, the draw moves the view by the shake's offsets.
TEST_F(WorldDraw, TheDrawShakesTheView)
{
    auto surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
    Floor({0, 0, 2048, 2048}, m_tile.get());
    Follow(1000, 1000);
    WorldFrameTime = 20;
    m_world->StartShake();
    m_world->SetShakeOffsets(28, 28);
    m_world->Draw(surface.get());
    EXPECT_EQ(m_world->GetShakeOffsetX(), 25);
    EXPECT_EQ(m_world->GetShakeRemaining(), 4980);
    // The floor rectangle starts 25 units further right: the first edge column is narrower.
    const auto& edges = List().GetEdgeTiles();
    ASSERT_GT(edges.GetSize(), 0);
    EXPECT_EQ(edges[0]->x, (760 + 25) / 64 * 64);
    EXPECT_EQ(edges[0]->y, (752 + 25) / 64 * 64);
}

} // namespace
