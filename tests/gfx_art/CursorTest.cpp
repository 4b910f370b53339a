/*
 * Draws a cursor over patterned memory surfaces and checks pixel by pixel that the picture lies
 * where it should and that the background comes back unchanged. The background and picture
 * patterns share no value, so a stray or stale pixel shows up as a coordinate. The fixture joins
 * an interface, a cursor and a picture; tests move the cursor through MoveTo, which asks for
 * restore, save and draw in one update, then read the save-under record and compare the surface
 * with FirstDifference. Record 0 keeps the background between updates, so a test that turns to
 * another surface invalidates it first.
 */
#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxElementImage.h"
#include "Gfx/KGfxMemInterface.h"
#include "Gfx/KGfxMemSurface.h"
#include "Gfx/KGfxPixelOps.h"

#include "ArtTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Karvo;
using namespace ArtTest;

namespace
{

constexpr int32_t kScreenWidth = 96;
constexpr int32_t kScreenHeight = 64;

uint16_t BackgroundAt(int32_t x, int32_t y)
{
    // Rows are 97 apart and 96 pixels long, so no two pixels of the screen share a value: (95, 0)
    // gives 0x105F and (0, 1) gives 0x1061. The largest, at (95, 63), is 0x283E, well below the
    // picture's values.
    return static_cast<uint16_t>(0x1000 + x + y * 97);
}

uint16_t PictureAt(int32_t x, int32_t y)
{
    // Unique for pictures up to 64 high, and with the top bit set it cannot equal a background
    // value. Column 1, row 2 gives 0x8042.
    return static_cast<uint16_t>(0x8000 + x * 64 + y);
}

// Every blit into a surface that carries this table is counted.
int g_blits = 0;

int32_t CountedBlt(KGfxSurface* surface, int32_t x, int32_t y, KGfxSurface* source, int32_t srcX,
                   int32_t srcY, int32_t width, int32_t height, uint32_t key)
{
    ++g_blits;
    return KGfxSoftOps16.Blt(surface, x, y, source, srcX, srcY, width, height, key);
}

const KGfxPixelOps& CountingOps()
{
    // Static because SetOps is handed its address: the table has to outlive the surfaces that
    // carry it. Operations other than Blt are those of the plain software table and are not
    // counted.
    static const KGfxPixelOps ops = []
    {
        KGfxPixelOps counting = KGfxSoftOps16;
        counting.Blt = CountedBlt;
        return counting;
    }();
    return ops;
}

// A memory surface that reports itself lost when asked to.
class LosableSurface : public KGfxMemSurface
{
    KSYS_DECLARE_CLASS(LosableSurface)

public:
    // Only the answer changes. The pixels stay readable, so a test can check that nothing was
    // drawn while the surface was lost.
    bool IsLost() override { return lost; }
    bool lost = false;
};

// The memory interface with a primary and two pages of patterned memory surfaces, as an open
// display has them.
class PagedInterface : public KGfxMemInterface
{
public:
    explicit PagedInterface(bool fullScreen = true) : KGfxMemInterface(platform::window::kNoWindow)
    {
        Mode().width = kScreenWidth;
        Mode().height = kScreenHeight;
        Mode().pixelFormat = KGfxPixelFormat565;
        Mode().fullScreen = fullScreen;
        SetPixelFormat(KGfxPixelFormat565);
        KGfxSurfaceDesc desc{};
        desc.Set(kScreenWidth, kScreenHeight, KGfxPixelFormat565, 0, nullptr);
        // Made by hand because it has to be a LosableSurface; the pages come from the interface's
        // own CreateSurface.
        auto* primary = new LosableSurface();
        primary->SetInterface(this);
        primary->Create(desc);
        SetPrimary(primary);
        for (int page = 0; page < 2; ++page)
        {
            Pages().Add(CreateSurface(desc));
        }
        SetPageIndices(0, 1);
        // All three start with the same pattern, so one expectation serves the primary and the
        // back page alike.
        for (KGfxSurface* surface : {GetPrimary(), GetPage(0), GetPage(1)})
        {
            Paint(surface);
        }
    }

    static void Paint(KGfxSurface* surface)
    {
        for (int32_t y = 0; y < kScreenHeight; ++y)
        {
            for (int32_t x = 0; x < kScreenWidth; ++x)
            {
                Put(surface, x, y, BackgroundAt(x, y));
            }
        }
    }

    static void Put(KGfxSurface* surface, int32_t x, int32_t y, uint16_t pixel)
    {
        uint8_t* at = surface->GetPixels() + y * surface->GetPitch() + x * 2;
        at[0] = static_cast<uint8_t>(pixel);
        at[1] = static_cast<uint8_t>(pixel >> 8);
    }

    LosableSurface* Primary() const { return static_cast<LosableSurface*>(GetPrimary()); }
};

// A picture of width x height in the pattern, counting its updates.
class CountedPicture : public KGfxElementImage
{
public:
    CountedPicture(uint16_t width, uint16_t height)
    {
        // MakeImage returns with one reference held. The element takes its own in SetImage, so the
        // release below leaves the element as the holder and the image goes with it.
        KGfxImage* image = MakeImage(width, height, 0);
        for (uint16_t y = 0; y < height; ++y)
        {
            for (uint16_t x = 0; x < width; ++x)
            {
                SetImagePixel(*image, x, y, PictureAt(x, y));
            }
        }
        SetImage(image);
        KSysObject::Release(image);
    }

    int32_t Update(KSysObject* owner) override
    {
        // The cursor has to name an owner when it updates its picture. The count shows whether a
        // cursor update reached the picture at all.
        EXPECT_NE(owner, nullptr);
        ++updates;
        return 0;
    }

    int updates = 0;
};

// The first pixel of a surface that differs from the background with the picture's top left at
// (left, top), as "x,y"; empty when there is none.
std::string FirstDifference(const KGfxSurface& surface, bool withPicture, int32_t left, int32_t top,
                            int32_t width, int32_t height)
{
    // The whole screen is scanned, not just the picture's rectangle, so leftovers from an earlier
    // position are found too. Parts of the picture off the screen drop out by themselves: with
    // left at -9 and a width of 12, columns 0 to 2 are expected to show picture columns 9 to 11.
    for (int32_t y = 0; y < kScreenHeight; ++y)
    {
        for (int32_t x = 0; x < kScreenWidth; ++x)
        {
            const bool inside =
                withPicture && x >= left && x < left + width && y >= top && y < top + height;
            const uint16_t expected = inside ? PictureAt(x - left, y - top) : BackgroundAt(x, y);
            if (Pixel(surface, x, y) != expected)
            {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

class Cursor : public ::testing::Test
{
protected:
    // A visible cursor with a 12 x 10 picture and its hot spot at (3, 2).
    void SetUp() override
    {
        m_picture = new CountedPicture(12, 10);
        // The interface goes in before the picture, because a cursor without one refuses it.
        ASSERT_TRUE(m_cursor.SetInterface(&m_interface));
        ASSERT_TRUE(m_cursor.SetImage(m_picture));
        m_cursor.SetHotSpot(3, 2);
        m_cursor.SetVisible(true);
    }

    void MoveTo(int32_t x, int32_t y, int32_t target = KGfxCursor::TargetPrimary)
    {
        // Uses record 0. The picture's top left ends up at the position less the hot spot, so (40,
        // 30) puts it at (37, 28).
        m_cursor.SetPosition(x, y);
        m_cursor.Update(target, kShow, 0);
    }

    static constexpr uint32_t kShow =
        KGfxCursor::RequestRestore | KGfxCursor::RequestSave | KGfxCursor::RequestDraw;

    // Declared before the cursor and so destroyed after it; the cursor was given this object's
    // address.
    PagedInterface m_interface;
    KGfxCursor m_cursor;
    // The fixture holds no reference of its own, so the pointer is good only while the cursor
    // keeps the picture.
    CountedPicture* m_picture = nullptr;
};

} // namespace

KSYS_DEFINE_CLASS(LosableSurface, Karvo::KGfxMemSurface)

TEST_F(Cursor, TheHotSpotLiesAtThePosition)
{
    // The top left is (50 - 16, 30 - 16) = (34, 14), and the 32 x 32 picture ends at (66, 46).
    // Nothing is cut off, so the source rectangle is the whole picture.
    m_cursor.SetHotSpot(16, 16);
    CountedPicture* big = new CountedPicture(32, 32);
    ASSERT_TRUE(m_cursor.SetImage(big));
    m_cursor.SetPosition(50, 30);
    m_cursor.Update(KGfxCursor::TargetPrimary, kShow, 0);
    const KGfxCursor::SaveUnder& saved = m_cursor.GetSaveUnder(0);
    EXPECT_TRUE(saved.valid);
    EXPECT_EQ(saved.target, (KGfxRect{34, 14, 66, 46}));
    EXPECT_EQ(saved.source, (KGfxRect{0, 0, 32, 32}));
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), true, 34, 14, 32, 32), "");
    EXPECT_EQ(big->updates, 1);
}

TEST_F(Cursor, RandomMovesThenHidingRestoreTheBackgroundExactly)
{
    for (int32_t target : {KGfxCursor::TargetPrimary, KGfxCursor::TargetBackPage})
    {
        KGfxSurface* surface = target == KGfxCursor::TargetPrimary ? m_interface.GetPrimary()
                                                                   : m_interface.GetBackPage();
        // A fixed seed for each target makes a failing move repeatable.
        std::mt19937 random(1234 + target);
        std::uniform_int_distribution<int32_t> far(-20, kScreenWidth + 20);
        // Steps of at most 9 stay below the picture's 12 x 10, so its old and new places overlap.
        std::uniform_int_distribution<int32_t> near(-9, 9);
        int32_t x = 40;
        int32_t y = 30;
        for (int move = 0; move < 400; ++move)
        {
            // Mostly short moves (the one-blit path on the primary), some jumps, some off-screen.
            if (move % 5 == 0)
            {
                x = far(random);
                // Scaled to the screen's height: -20 to 116 becomes -13 to 77, which also reaches
                // past the top and bottom.
                y = far(random) * kScreenHeight / kScreenWidth;
            }
            else
            {
                x += near(random);
                y += near(random);
            }
            MoveTo(x, y, target);
            ASSERT_EQ(FirstDifference(*surface, true, x - 3, y - 2, 12, 10), "")
                << "target " << target << ", move " << move << " to " << x << "," << y;
        }
        m_cursor.Update(target, KGfxCursor::RequestRestore, 0);
        EXPECT_EQ(FirstDifference(*surface, false, 0, 0, 0, 0), "") << "target " << target;
        // The same record serves the next surface, and what was saved from this one must not be
        // restored there.
        m_cursor.InvalidateSaveUnder(0);
    }
}

TEST_F(Cursor, APointerHalfOffTheEdgeSavesOnlyItsVisiblePart)
{
    // The left edge is 93 - 3 = 90, so 6 of the 12 columns fit before the screen ends at 96.
    MoveTo(kScreenWidth - 3, 5);
    const KGfxCursor::SaveUnder& saved = m_cursor.GetSaveUnder(0);
    EXPECT_EQ(saved.target, (KGfxRect{kScreenWidth - 6, 3, kScreenWidth, 13}));
    EXPECT_EQ(saved.source, (KGfxRect{0, 0, 6, 10}));
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), true, kScreenWidth - 6, 3, 12, 10), "");
    // The top left is now (-9, -6): the cut moves the source to (9, 6) while the target starts at
    // 0. The reference saved shows the live record, so it need not be fetched again.
    MoveTo(-6, -4);
    EXPECT_EQ(saved.target, (KGfxRect{0, 0, 3, 4}));
    EXPECT_EQ(saved.source, (KGfxRect{9, 6, 12, 10}));
    MoveTo(40, 30);
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), true, 37, 28, 12, 10), "");
    // Wholly off the screen: the old pointer is taken away and nothing is saved or drawn.
    MoveTo(-100, 10);
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), false, 0, 0, 0, 0), "");
}

TEST_F(Cursor, ShortMovesOnThePrimaryAreOneBlit)
{
    KGfxSurface* primary = m_interface.GetPrimary();
    // Just these two surfaces carry the counting table. Blits into the save-under surfaces go
    // uncounted, which is why the first step counts 1 although it saves as well.
    primary->SetOps(&CountingOps(), &CountingOps());
    KGfxSurface* page = m_interface.GetBackPage();
    page->SetOps(&CountingOps(), &CountingOps());
    struct Step
    {
        int32_t x;
        int32_t y;
        int32_t target;
        int blits;
    };
    // The limits are strict: from (45, 33) to (34, 25) is 11 by 8 and takes one blit, while 12
    // across or 10 down takes two.
    const Step steps[] = {
        {40, 30, KGfxCursor::TargetPrimary, 1}, // nothing saved yet: the draw only
        {45, 33, KGfxCursor::TargetPrimary, 1}, // within the picture's size: one blit
        {34, 25, KGfxCursor::TargetPrimary, 1},
        {46, 21, KGfxCursor::TargetPrimary, 2},  // a picture's width away: restore and draw
        {46, 31, KGfxCursor::TargetPrimary, 2},  // a picture's height away
        {50, 31, KGfxCursor::TargetBackPage, 1}, // a page has nothing saved for this record
        {52, 32, KGfxCursor::TargetBackPage, 2}, // pages always take three steps
    };
    for (const Step& step : steps)
    {
        g_blits = 0;
        // Picks out the first step on the page. The record still belongs to the primary at that
        // point, and restoring it into the page would add a blit.
        if (step.target == KGfxCursor::TargetBackPage && step.blits == 1)
        {
            m_cursor.InvalidateSaveUnder(0);
        }
        MoveTo(step.x, step.y, step.target);
        EXPECT_EQ(g_blits, step.blits) << step.x << "," << step.y;
        EXPECT_EQ(FirstDifference(step.target == KGfxCursor::TargetPrimary ? *primary : *page, true,
                                  step.x - 3, step.y - 2, 12, 10),
                  "");
    }
}

TEST_F(Cursor, WhileInvisibleNothingIsDrawnAndASaveForgetsTheRecord)
{
    MoveTo(40, 30);
    m_cursor.SetVisible(false);
    m_cursor.SetPosition(10, 10);
    // With a draw requested, a hidden cursor skips the whole update, the restore included: the
    // record stays valid and the old picture stays on the screen.
    m_cursor.Update(KGfxCursor::TargetPrimary, kShow, 0);
    EXPECT_TRUE(m_cursor.GetSaveUnder(0).valid);
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), true, 37, 28, 12, 10), "");
    // Taking the pointer away needs a call without RequestDraw. The restore puts the background
    // back, and the save, with no visible cursor to save for, marks the record invalid.
    m_cursor.Update(KGfxCursor::TargetPrimary, KGfxCursor::RequestRestore | KGfxCursor::RequestSave,
                    0);
    EXPECT_FALSE(m_cursor.GetSaveUnder(0).valid);
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), false, 0, 0, 0, 0), "");
}

TEST_F(Cursor, InAWindowThePrimaryIsTheWindowsOwnPage)
{
    PagedInterface windowed(false);
    KGfxCursor cursor;
    ASSERT_TRUE(cursor.SetInterface(&windowed));
    ASSERT_TRUE(cursor.SetImage(new CountedPicture(12, 10)));
    cursor.SetVisible(true);
    // Neither position nor hot spot has been set on this cursor, so the picture starts at (0, 0).
    cursor.Update(KGfxCursor::TargetPrimary, kShow, 0);
    EXPECT_EQ(cursor.GetSaveUnder(0).target, (KGfxRect{0, 0, 12, 10}));
    EXPECT_EQ(FirstDifference(*windowed.Primary(), true, 0, 0, 12, 10), "");
}

TEST_F(Cursor, LostSurfacesMakeAnUpdateDoNothing)
{
    m_interface.Primary()->lost = true;
    MoveTo(40, 30);
    EXPECT_FALSE(m_cursor.GetSaveUnder(0).valid);
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), false, 0, 0, 0, 0), "");
    EXPECT_EQ(m_picture->updates, 0);
    m_interface.Primary()->lost = false;
    // The same move works as soon as the surface is back; the cursor's own surfaces need no
    // Recreate.
    MoveTo(40, 30);
    EXPECT_TRUE(m_cursor.GetSaveUnder(0).valid);
}

TEST_F(Cursor, SurfacesFollowThePicture)
{
    const KGfxCursor::SaveUnder& saved = m_cursor.GetSaveUnder(1);
    ASSERT_NE(saved.surface, nullptr);
    // Twice the picture each way. For a move shorter than the picture, its old and new places
    // together span at most 23 x 19, which fits.
    EXPECT_EQ(saved.surface->GetWidth(), 24u);
    EXPECT_EQ(saved.surface->GetHeight(), 20u);
    EXPECT_EQ(saved.surface->GetDesc().GetPixelFormat(), uint32_t{KGfxPixelFormat565});
    EXPECT_EQ(saved.surface->GetDesc().GetCaps() & 0x2420u, 0x2420u);
    EXPECT_EQ(m_cursor.GetWidth(), 12);
    EXPECT_EQ(m_cursor.GetHeight(), 10);

    MoveTo(40, 30);
    m_cursor.CopySaveUnder(0, 1);
    EXPECT_TRUE(m_cursor.GetSaveUnder(1).valid);
    EXPECT_EQ(m_cursor.GetSaveUnder(1).target, m_cursor.GetSaveUnder(0).target);
    // Record 1 now puts the same background back.
    m_cursor.Update(KGfxCursor::TargetPrimary, KGfxCursor::RequestRestore, 1);
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), false, 0, 0, 0, 0), "");

    m_cursor.FreeSurfaces();
    EXPECT_FALSE(m_cursor.GetSaveUnder(0).valid);
    EXPECT_EQ(m_cursor.GetSaveUnder(0).surface, nullptr);
    MoveTo(40, 30); // without surfaces nothing happens
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), false, 0, 0, 0, 0), "");
    // Makes the surfaces again for the picture the cursor still holds, so SetImage is not needed.
    ASSERT_TRUE(m_cursor.Recreate());
    MoveTo(40, 30);
    EXPECT_EQ(FirstDifference(*m_interface.Primary(), true, 37, 28, 12, 10), "");

    ASSERT_TRUE(m_cursor.SetImage(nullptr));
    EXPECT_FALSE(m_cursor.IsVisible());
    EXPECT_EQ(m_cursor.GetWidth(), 0);
    EXPECT_EQ(m_cursor.GetSaveUnder(0).surface, nullptr);
}

TEST(CursorWithoutInterface, TakesNoPicture)
{
    KGfxCursor cursor;
    auto* picture = new CountedPicture(4, 4);
    // This reference keeps the picture alive through the refusal; the Release at the end frees it.
    picture->AddRef();
    EXPECT_FALSE(cursor.SetImage(picture));
    EXPECT_EQ(cursor.GetImage(), nullptr);
    cursor.Update(KGfxCursor::TargetPrimary, 21, 0);
    EXPECT_EQ(cursor.GetScreenRect(), (KGfxRect{0, 0, 0, 0}));
    KSysObject::Release(picture);
}
