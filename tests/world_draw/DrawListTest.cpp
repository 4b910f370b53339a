// The draw list in software: the record pool and the inline tile records, inner tiles copied
// row by row only where that is safe, edge tiles clipped, object layers with their flags and the
// layer and see-through options, and the statistics.

#include "DrawTestSupport.h"

#include "../sys_files/LogRecorder.h"

#include "world/DrawList.h"
#include "world/SpriteCopyCache.h"

#include "Gfx/KGfxMemSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace DrawTest;
using Call = RecordingSprite::Call;

namespace
{

constexpr uint16_t kCanary = 0xEEEE;
constexpr uint16_t kTile = 0x1234;

class DrawListSoftware : public ::testing::Test
{
protected:
    DrawListSoftware()
    {
        BindSprindleOnce();
        ResetDrawOptions();
        LogRecorder::Instance().Clear();
    }
    ~DrawListSoftware() override { ResetDrawOptions(); }

    // A locked 640 x 480 memory surface full of the canary, drawn on with the whole surface as
    // its clip rectangle and viewport.
    std::unique_ptr<Karvo::KGfxMemSurface> m_surface =
        ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
    DrawList m_list;

    uint16_t At(int32_t x, int32_t y) const { return ImageTest::Pixel16(*m_surface, x, y); }

    // Whether every pixel of the rectangle (in surface pixels) holds the value.
    bool Holds(const Karvo::KGfxRect& rect, uint16_t value) const
    {
        for (int32_t y = rect.top; y < rect.bottom; ++y)
        {
            for (int32_t x = rect.left; x < rect.right; ++x)
            {
                if (At(x, y) != value)
                {
                    return false;
                }
            }
        }
        return true;
    }

    int CountOf(uint16_t value) const
    {
        int count = 0;
        for (int32_t y = 0; y < 480; ++y)
        {
            for (int32_t x = 0; x < 640; ++x)
            {
                count += At(x, y) == value;
            }
        }
        return count;
    }
};

TEST_F(DrawListSoftware, RecordsComeFromThePoolThatGrowsBySixtyFour)
{
    EXPECT_EQ(m_list.GetPoolSize(), 64);
    std::vector<DrawList::DrawRecord*> first;
    for (int index = 0; index < 64; ++index)
    {
        first.push_back(m_list.NewRecord());
    }
    EXPECT_EQ(m_list.GetPoolSize(), 64);
    m_list.NewRecord();
    EXPECT_EQ(m_list.GetPoolSize(), 128);
    EXPECT_EQ(m_list.GetDrawRecordCount(), 65);

    // A new frame hands out the same records again.
    m_list.ResetCounters();
    EXPECT_EQ(m_list.NewRecord(), first[0]);
    EXPECT_EQ(m_list.GetPoolSize(), 128);
}

TEST_F(DrawListSoftware, TheFrameTakesAtMostTheInlineTileRecords)
{
    std::unique_ptr<Karvo::KGfxImage> tile(PlainPicture(kTile));
    for (int index = 0; index < DrawList::kTileRecords; ++index)
    {
        EXPECT_TRUE(index % 2 ? m_list.AddInnerTile(tile.get(), 0, 0)
                              : m_list.AddEdgeTile(tile.get(), 0, 0));
    }
    EXPECT_FALSE(m_list.AddInnerTile(tile.get(), 0, 0));
    EXPECT_FALSE(m_list.AddEdgeTile(tile.get(), 0, 0));
    EXPECT_EQ(m_list.GetInnerTiles().GetSize() + m_list.GetEdgeTiles().GetSize(),
              DrawList::kTileRecords);

    m_list.ResetCounters();
    EXPECT_EQ(m_list.GetTileRecordCount(), 0);
    EXPECT_TRUE(m_list.GetInnerTiles().IsEmpty());
    EXPECT_TRUE(m_list.AddInnerTile(tile.get(), 0, 0));
}

// Each inner tile lands at its logical place through the surface's origin and clip rectangle;
// one that is not a plain 64 x 64 tile of the surface's format, or whose 64 x 64 square does not
// lie inside the pixels, is drawn clipped instead, and a missing picture is passed over.
TEST_F(DrawListSoftware, InnerTilesAreCopiedRawOnlyWhenThatIsSafe)
{
    struct Case
    {
        const char* name;
        uint16_t width;
        uint16_t height;
        uint16_t format;
        uint32_t padding;
        int32_t x;
        int32_t y;
        Karvo::KGfxRect drawn; // in surface pixels
    };
    const Case cases[] = {
        {"plain tile", 64, 64, Karvo::KGfxPixelFormat565, 0, 100, 50, {100, 50, 164, 114}},
        {"at the right edge", 64, 64, Karvo::KGfxPixelFormat565, 0, 600, 50, {600, 50, 640, 114}},
        {"at the bottom", 64, 64, Karvo::KGfxPixelFormat565, 0, 100, 440, {100, 440, 164, 480}},
        {"left of the pixels", 64, 64, Karvo::KGfxPixelFormat565, 0, -20, 0, {0, 0, 44, 64}},
        {"smaller picture", 32, 16, Karvo::KGfxPixelFormat565, 0, 10, 10, {10, 10, 42, 26}},
        {"padded rows", 64, 64, Karvo::KGfxPixelFormat565, 4, 10, 10, {10, 10, 74, 74}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565, 0xEE);
        std::unique_ptr<Karvo::KGfxImage> tile(
            PlainPicture(kTile, c.width, c.height, c.format, c.padding));
        m_list.ResetCounters();
        m_list.AddInnerTile(tile.get(), c.x, c.y);
        m_list.AddInnerTile(nullptr, 0, 0);
        m_list.Draw(m_surface.get());
        EXPECT_TRUE(Holds(c.drawn, kTile));
        EXPECT_EQ(CountOf(kTile), c.drawn.Width() * c.drawn.Height());
    }
}

TEST_F(DrawListSoftware, ATileIsNotCopiedRawOntoASurfaceOfAnotherDepth)
{
    auto wide = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormatARGB32, 0xEE);
    std::unique_ptr<Karvo::KGfxImage> tile(PlainPicture(kTile));
    m_list.AddInnerTile(tile.get(), 0, 0);
    m_list.Draw(wide.get());
    // The engine's draw refuses a picture of another depth, so nothing lands.
    const uint8_t* pixels = wide->GetDesc().GetPixels();
    for (int32_t offset = 0; offset < wide->GetPitch() * 64; ++offset)
    {
        ASSERT_EQ(pixels[offset], 0xEE) << offset;
    }
}

TEST_F(DrawListSoftware, TilesFollowTheOriginAndEdgeTilesTheViewport)
{
    m_surface->SetOrigin(96, 0);
    m_surface->SetClipRect({1000, 2000, 1480, 2480});
    m_surface->SetViewport({1000, 2000, 1480, 2480});
    std::unique_ptr<Karvo::KGfxImage> inner(PlainPicture(kTile));
    std::unique_ptr<Karvo::KGfxImage> edge(PlainPicture(0x4321));
    m_list.AddInnerTile(inner.get(), 1064, 2064);
    m_list.AddEdgeTile(edge.get(), 960, 1984);
    m_list.Draw(m_surface.get());
    EXPECT_TRUE(Holds({160, 64, 224, 128}, kTile));
    // The edge tile reaches 40 units left of and 16 above the viewport: only its inside shows.
    EXPECT_TRUE(Holds({96, 0, 120, 48}, 0x4321));
    EXPECT_EQ(CountOf(0x4321), 24 * 48);
    EXPECT_EQ(At(95, 10), kCanary);
}

// The flags of each layer's draw: the frame's and the record's together, overlay layers (kind 1)
// only with the layer option and see-through, and no see-through without its option; layers
// without a picture are left out.
TEST_F(DrawListSoftware, LayerFlagsFollowTheLayerAndSeeThroughOptions)
{
    constexpr uint32_t kSeeThrough = DrawList::kSeeThroughFlags;
    constexpr uint32_t kMirrored = DbxImage::kModeMirrored;
    constexpr uint32_t kShade = 7u << 16;
    struct Case
    {
        const char* name;
        uint32_t kind;
        uint32_t frameFlags;
        uint32_t recordFlags;
        bool layerOption;
        bool seeThroughOption;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {"plain", 0, 0, 0, true, true, {{15, 27, 0}}},
        {"frame and record flags",
         0,
         kMirrored,
         kShade,
         true,
         true,
         {{15, 27, kShade | kMirrored}}},
        {"see-through record", 0, 0, kSeeThrough, true, true, {{15, 27, kSeeThrough}}},
        {"see-through off", 0, kMirrored, kSeeThrough, true, false, {{15, 27, kMirrored}}},
        {"overlay", 1, 0, 0, true, true, {{15, 27, kSeeThrough}}},
        {"overlay without see-through", 1, 0, 0, true, false, {{15, 27, 0}}},
        {"overlay without the layer option", 1, 0, 0, false, true, {}},
        {"layer option off, plain layer", 0, 0, 0, false, true, {{15, 27, 0}}},
        {"layer of another kind", 2, 0, 0, false, true, {{15, 27, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Game::Get()->m_layerOption = c.layerOption;
        Game::Get()->m_seeThrough = c.seeThroughOption;
        std::vector<Call> calls;
        auto animation = OneFrame(
            {{c.kind, new RecordingSprite(calls), 5, 7, c.frameFlags}, {0, nullptr, 0, 0, 0}});
        m_list.ResetCounters();
        DrawList::DrawRecord* record = m_list.NewRecord();
        *record = {animation.get(), 0, c.recordFlags, 10, 20};
        m_list.AddObject(record);
        m_list.Draw(m_surface.get());
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(DrawListSoftware, LayersAreDrawnInOrderAndRecordsWithoutAnimationArePassedOver)
{
    std::vector<Call> calls;
    auto animation =
        OneFrame({{0, new RecordingSprite(calls), 1, 1}, {3, new RecordingSprite(calls), 2, 2}});
    DrawList::DrawRecord* none = m_list.NewRecord();
    *none = {nullptr, 0, 0, 0, 0};
    DrawList::DrawRecord* outside = m_list.NewRecord();
    *outside = {animation.get(), 5, 0, 0, 0}; // the animation has no frame 5
    DrawList::DrawRecord* drawn = m_list.NewRecord();
    *drawn = {animation.get(), 0, 0, 100, 200};
    for (DrawList::DrawRecord* record : {none, outside, drawn})
    {
        m_list.AddObject(record);
    }
    m_list.Draw(m_surface.get());
    EXPECT_EQ(calls, (std::vector<Call>{{101, 201, 0}, {102, 202, 0}}));
}

TEST_F(DrawListSoftware, ASpriteIsDrawnThroughTheLibraryAtItsPlace)
{
    auto animation = OneFrame({{0, Sprite(0x07C0, 16, 8, 4, 2, 3), 5, 6}});
    DrawList::DrawRecord* record = m_list.NewRecord();
    *record = {animation.get(), 0, 0, 100, 50};
    m_list.AddObject(record);
    m_list.Draw(m_surface.get());
    // Origin (2, 3), frame offset (5, 6), four transparent columns.
    EXPECT_TRUE(Holds({111, 59, 123, 67}, 0x07C0));
    EXPECT_EQ(CountOf(0x07C0), 12 * 8);
    EXPECT_EQ(At(110, 59), kCanary);
}

TEST_F(DrawListSoftware, TheLockCountIsKept)
{
    EXPECT_EQ(m_surface->GetLockCount(), 1);
    m_list.Draw(m_surface.get());
    EXPECT_EQ(m_surface->GetLockCount(), 1);
}

// Every 50th frame the statistics are logged (when their switch is on) and cleared either way.
TEST_F(DrawListSoftware, StatisticsAreClearedEveryFiftyFrames)
{
    for (bool logged : {false, true})
    {
        SCOPED_TRACE(logged);
        m_list.SetStatisticsSwitch(logged);
        // Start from a cleared count.
        while (m_list.GetStatistics().frames != 0)
        {
            m_list.Draw(m_surface.get());
        }
        LogRecorder::Instance().Clear();
        for (int frame = 1; frame < 50; ++frame)
        {
            m_list.Draw(m_surface.get());
        }
        EXPECT_EQ(m_list.GetStatistics().frames, 49u);
        EXPECT_TRUE(LogRecorder::Instance().Texts().empty());
        m_list.Draw(m_surface.get());
        EXPECT_EQ(m_list.GetStatistics().frames, 0u);
        const std::vector<std::string> expected =
            logged ? std::vector<std::string>{"Hardware: Off  Hits: 0.0  Misses: 0.0\n",
                                              "Lock:    0  Tiles:    0  Objects:    0\n"}
                   : std::vector<std::string>{};
        EXPECT_EQ(LogRecorder::Instance().Texts(), expected);
    }
    m_list.SetStatisticsSwitch(false);
}

TEST_F(DrawListSoftware, SoftwareFramesNeverTouchTheCache)
{
    std::unique_ptr<Karvo::KGfxImage> tile(PlainPicture(kTile));
    auto animation = OneFrame({{0, Sprite(0x07C0, 16, 8)}});
    for (int frame = 0; frame < 3; ++frame)
    {
        m_list.ResetCounters();
        m_list.AddInnerTile(tile.get(), 0, 0);
        m_list.AddEdgeTile(tile.get(), 64, 0);
        DrawList::DrawRecord* record = m_list.NewRecord();
        *record = {animation.get(), 0, 0, 10, 10};
        m_list.AddObject(record);
        m_list.Draw(m_surface.get());
    }
    EXPECT_EQ(m_list.GetCache().GetCount(), 0);
    EXPECT_EQ(m_list.GetStatistics().hits + m_list.GetStatistics().misses, 0u);
}

} // namespace
