// The draw list's hardware mode on the test display: copies of the pictures in video memory made
// once and then hit, keyed on pure green, evicted least recently used first when video memory is
// full, refilled when lost, emptied by a display-mode change, and the fall-back to software.

#include "DrawTestSupport.h"

#include "../sys_files/LogRecorder.h"

#include "world/DrawList.h"
#include "world/SpriteCopyCache.h"

#include "Gfx/KGfxDX6Interface.h"
#include "Gfx/KGfxDX6System.h"
#include "platform/display/TestDisplayBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace DrawTest;

namespace
{

namespace pd = platform::display;

constexpr platform::window::WindowHandle kWindow = 0x57;
constexpr uint32_t kCopyBytes = 64 * 64 * 2; // a 64 x 64 picture of 16-bit pixels
constexpr uint16_t kBlack = 0;

class DrawListHardware : public ::testing::Test
{
protected:
    DrawListHardware()
    {
        BindSprindleOnce();
        ResetDrawOptions();
        LogRecorder::Instance().Clear();
    }

    ~DrawListHardware() override
    {
        // The copies are the display's surfaces: they go before it.
        m_list.ReleaseVideoSurfaces();
        delete m_system;
        ResetDrawOptions();
    }

    // A full-screen 640 x 480 5-6-5 display whose pages use no video memory, with room for
    // `copies` pictures of 64 x 64.
    void Open(uint32_t copies = 64)
    {
        m_backend.SetVideoMemory(copies * kCopyBytes);
        m_system = new Karvo::KGfxDX6System;
        ASSERT_TRUE(m_system->Init());
        m_display = static_cast<Karvo::KGfxDX6Interface*>(m_system->CreateInterface(kWindow));
        Karvo::KGfxModeRequest request;
        request.width = 640;
        request.height = 480;
        request.bitsPerPixel = 16;
        request.fullScreen = true;
        request.pages = 2;
        ASSERT_EQ(m_display->Open(request), 0);
        ASSERT_EQ(m_backend.VideoMemoryUsed(), 0u);
        m_back = m_display->GetBackPage();
        ASSERT_NE(m_back, nullptr);
        // The statistics are the process's: start the test on a cleared count.
        while (m_list.GetStatistics().frames != 0)
        {
            m_list.Draw(m_back);
        }
        LogRecorder::Instance().Clear();
    }

    // One frame of the lists on the cleared back buffer, locked as the world draws.
    void Frame(const std::vector<Karvo::KGfxImage*>& tiles,
               const std::vector<IsoAnimation*>& objects)
    {
        m_back->SetColour(kBlack);
        m_back->FillRect(0, 0, 640, 480);
        m_list.ResetCounters();
        int32_t x = 0;
        for (Karvo::KGfxImage* tile : tiles)
        {
            m_list.AddInnerTile(tile, x, 0);
            x += 64;
        }
        int32_t y = 100;
        for (IsoAnimation* animation : objects)
        {
            DrawList::DrawRecord* record = m_list.NewRecord();
            *record = {animation, 0, 0, 20, y};
            m_list.AddObject(record);
            y += 70;
        }
        ASSERT_TRUE(m_back->Lock());
        m_list.Draw(m_back);
        EXPECT_EQ(m_back->GetLockCount(), 1);
        Snap();
        m_back->Unlock();
    }

    // The back buffer's pixels, read through a lock.
    void Snap()
    {
        m_pixels.assign(640 * 480, 0);
        for (int32_t y = 0; y < 480; ++y)
        {
            for (int32_t x = 0; x < 640; ++x)
            {
                m_pixels[y * 640 + x] = ImageTest::Pixel16(*m_back, x, y);
            }
        }
    }

    // The pictures in the use list, least recent first.
    std::vector<Karvo::KGfxImage*> UseOrder() const
    {
        std::vector<Karvo::KGfxImage*> order;
        for (auto* node = m_list.GetCache().GetUseList().GetHead(); node; node = node->next)
        {
            order.push_back(node->value->picture);
        }
        return order;
    }

    uint16_t At(int32_t x, int32_t y) const { return m_pixels[y * 640 + x]; }

    pd::TestDisplayBackend m_backend;
    pd::ScopedBackend m_installed{m_backend};
    Karvo::KGfxDX6System* m_system = nullptr;
    Karvo::KGfxDX6Interface* m_display = nullptr;
    Karvo::KGfxSurface* m_back = nullptr;
    DrawList m_list;
    std::vector<uint16_t> m_pixels;
};

TEST_F(DrawListHardware, EachPictureIsCopiedOnceAndThenHit)
{
    Open();
    std::unique_ptr<Karvo::KGfxImage> tileA(PlainPicture(0x1111));
    std::unique_ptr<Karvo::KGfxImage> tileB(PlainPicture(0x2222));
    auto sprite = OneFrame({{0, Sprite(0x3333, 16, 8)}});
    m_list.SetHardwareMode(true);
    const DrawList::Statistics before = m_list.GetStatistics();

    Frame({tileA.get(), tileB.get(), tileA.get()}, {sprite.get()});
    EXPECT_EQ(m_list.GetStatistics().misses - before.misses, 3u);
    EXPECT_EQ(m_list.GetStatistics().hits - before.hits, 1u);
    EXPECT_EQ(m_list.GetCache().GetCount(), 3);
    const int created = m_backend.CallCount(pd::DisplayCall::CreateSurface);

    Frame({tileA.get(), tileB.get(), tileA.get()}, {sprite.get()});
    EXPECT_EQ(m_list.GetStatistics().misses - before.misses, 3u);
    EXPECT_EQ(m_list.GetStatistics().hits - before.hits, 5u);
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::CreateSurface), created);
    EXPECT_TRUE(m_list.IsHardwareMode());
    EXPECT_EQ(At(10, 10), 0x1111);
    EXPECT_EQ(At(70, 10), 0x2222);
    EXPECT_EQ(At(130, 10), 0x1111);
    EXPECT_EQ(At(25, 104), 0x3333);
}

TEST_F(DrawListHardware, HardwareOffNeverTouchesTheCache)
{
    Open();
    std::unique_ptr<Karvo::KGfxImage> tile(PlainPicture(0x1111));
    auto sprite = OneFrame({{0, Sprite(0x3333, 16, 8)}});
    const int created = m_backend.CallCount(pd::DisplayCall::CreateSurface);
    Frame({tile.get()}, {sprite.get()});
    EXPECT_EQ(m_list.GetCache().GetCount(), 0);
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::CreateSurface), created);
    EXPECT_EQ(m_backend.VideoMemoryUsed(), 0u);
}

// Blitted copies show what the software draw shows for plain layers: the transparent pixels of
// a sprite stay out through the green key, its origin and the frame's offsets place it.
TEST_F(DrawListHardware, CopiesShowWhatSoftwareDraws)
{
    Open();
    std::unique_ptr<Karvo::KGfxImage> tile(PlainPicture(0x1111));
    auto first = OneFrame({{0, Sprite(0x3333, 16, 8, 5, 3, 2), 4, -6}});
    auto second =
        OneFrame({{0, Sprite(0xF800, 24, 20, 2), -7, 3}, {0, Sprite(0x001F, 8, 8), 1, 1}});
    Frame({tile.get(), tile.get()}, {first.get(), second.get()});
    const std::vector<uint16_t> software = m_pixels;
    m_list.SetHardwareMode(true);
    Frame({tile.get(), tile.get()}, {first.get(), second.get()});
    EXPECT_TRUE(m_list.IsHardwareMode());
    EXPECT_EQ(m_pixels, software);
}

// Overlay layers and layers without a picture are not drawn in hardware mode, and neither
// mirroring nor run operations are applied there.
TEST_F(DrawListHardware, OverlaysAndFlagsAreNotHonoured)
{
    Open();
    auto overlay = OneFrame({{1, Sprite(0x3333, 16, 8)}, {0, nullptr}});
    auto mirrored = OneFrame({{0, Sprite(0x4444, 16, 8, 8), 0, 0, DbxImage::kModeMirrored}});
    m_list.SetHardwareMode(true);
    Frame({}, {overlay.get(), mirrored.get()});
    EXPECT_EQ(m_list.GetCache().GetCount(), 1);
    for (int32_t x = 20; x < 36; ++x)
    {
        EXPECT_EQ(At(x, 100), kBlack) << x;
    }
    // Not mirrored: the eight transparent columns stay on the left.
    EXPECT_EQ(At(27, 170), kBlack);
    EXPECT_EQ(At(28, 170), 0x4444);
}

TEST_F(DrawListHardware, ADisplayModeChangeEmptiesTheCache)
{
    Open();
    std::unique_ptr<Karvo::KGfxImage> tile(PlainPicture(0x1111));
    auto sprite = OneFrame({{0, Sprite(0x3333, 16, 8)}});
    m_list.SetHardwareMode(true);
    Frame({tile.get()}, {sprite.get()});
    ASSERT_EQ(m_list.GetCache().GetCount(), 2);
    ASSERT_NE(m_list.GetSpareSurface(), nullptr);

    m_list.ReleaseVideoSurfaces();
    EXPECT_EQ(m_list.GetCache().GetCount(), 0);
    EXPECT_EQ(m_list.GetSpareSurface(), nullptr);
    EXPECT_EQ(m_backend.VideoMemoryUsed(), 0u);

    const uint32_t misses = m_list.GetStatistics().misses;
    Frame({tile.get()}, {sprite.get()});
    EXPECT_EQ(m_list.GetStatistics().misses - misses, 2u);
    EXPECT_EQ(At(10, 10), 0x1111);
    EXPECT_EQ(At(25, 104), 0x3333);
}

// With room for two copies, a third picture makes room by destroying the least recently used.
TEST_F(DrawListHardware, AFullVideoMemoryEvictsTheLeastRecentlyUsed)
{
    Open(2);
    std::unique_ptr<Karvo::KGfxImage> a(PlainPicture(0x1111));
    std::unique_ptr<Karvo::KGfxImage> b(PlainPicture(0x2222));
    std::unique_ptr<Karvo::KGfxImage> c(PlainPicture(0x3333));
    m_list.SetHardwareMode(true);
    struct Step
    {
        std::vector<Karvo::KGfxImage*> drawn;
        std::vector<Karvo::KGfxImage*> order;
        uint32_t misses;
    };
    const Step steps[] = {
        {{a.get(), b.get()}, {a.get(), b.get()}, 2},
        {{a.get()}, {b.get(), a.get()}, 0},
        {{c.get()}, {a.get(), c.get()}, 1},
        {{b.get(), a.get()}, {b.get(), a.get()}, 2},
    };
    for (const Step& step : steps)
    {
        const uint32_t misses = m_list.GetStatistics().misses;
        Frame(step.drawn, {});
        EXPECT_EQ(UseOrder(), step.order);
        EXPECT_EQ(m_list.GetStatistics().misses - misses, step.misses);
        EXPECT_EQ(m_backend.VideoMemoryUsed(), 2 * kCopyBytes);
        EXPECT_TRUE(m_list.IsHardwareMode());
    }
    EXPECT_EQ(At(10, 10), 0x2222);
    EXPECT_EQ(At(70, 10), 0x1111);
}

// A picture that does not fit even in an empty cache turns hardware mode off for good: that
// frame stops there, the back buffer is locked as before, and the next frame is software's.
TEST_F(DrawListHardware, APictureThatNeverFitsFallsBackToSoftware)
{
    Open(1);
    std::unique_ptr<Karvo::KGfxImage> tile(PlainPicture(0x1111));
    auto big = OneFrame({{0, Sprite(0x3333, 96, 96)}});
    m_list.SetHardwareMode(true);
    const uint32_t frames = m_list.GetStatistics().frames;
    Frame({tile.get()}, {big.get()});
    EXPECT_FALSE(m_list.IsHardwareMode());
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              std::vector<std::string>{"Reverting to software.\n"});
    EXPECT_EQ(m_list.GetStatistics().frames, frames);
    // The cache gave its one copy up trying to make room.
    EXPECT_EQ(m_list.GetCache().GetCount(), 0);
    EXPECT_EQ(At(25, 104), kBlack);

    Frame({tile.get()}, {big.get()});
    EXPECT_EQ(At(10, 10), 0x1111);
    EXPECT_EQ(At(25, 104), 0x3333);
    EXPECT_EQ(m_list.GetCache().GetCount(), 0);
}

TEST_F(DrawListHardware, LostCopiesAreRefilledBeforeTheyAreBlitted)
{
    Open();
    std::unique_ptr<Karvo::KGfxImage> tile(PlainPicture(0x1111));
    auto sprite = OneFrame({{0, Sprite(0x3333, 16, 8, 4)}});
    m_list.SetHardwareMode(true);
    Frame({tile.get()}, {sprite.get()});
    const std::vector<uint16_t> first = m_pixels;
    m_backend.LoseSurfaces();
    m_display->GetPage(0)->Restore();
    m_display->GetPage(1)->Restore();
    Frame({tile.get()}, {sprite.get()});
    EXPECT_EQ(m_pixels, first);
}

} // namespace
