/*
 * Tests the window manager's repaint pass: which windows paint, in what order, over which
 * rectangles, and what pixels result. A typical test builds probe windows, calls Settle to use up
 * the initial full repaint, changes one thing, renders again and compares the outcome. Rectangles
 * in the log are in the client coordinates of the window that painted, while the painted region,
 * the dirty rectangles and the pixel checks use screen coordinates. Many expected values are
 * therefore the same area shifted by a window's origin.
 */
#include "Gui/KGuiElementSolidRectangle.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

constexpr uint16_t kRoot = 0x1111;
constexpr uint16_t kDialog = 0x2222;
constexpr uint16_t kButton = 0x3333;
constexpr uint16_t kFront = 0x4444;

class GuiPaint : public GuiFixture
{
protected:
    GuiPaint()
    {
        root->colour = kRoot;
        screen = MakeScreen();
    }

    // One pass from a clean state: everything painted once, the log emptied.
    void Settle()
    {
        manager->Render(screen.get());
        log.Clear();
    }

    // Keeps the paint and frame lines in log order, so a test can check the painting sequence
    // without listing the other messages a probe logs.
    std::vector<std::string> Painted() const
    {
        std::vector<std::string> painted;
        for (const std::string& line : log.lines)
        {
            if (line.find(" paint ") != std::string::npos ||
                line.find(" frame ") != std::string::npos)
            {
                painted.push_back(line);
            }
        }
        return painted;
    }

    // Reads back the area covered by the last pass. BuildRectList supplies the count that sizes
    // the vector, so it has to run before the GetRect loop.
    std::vector<KGfxRect> PaintedRects()
    {
        KGfxRegion& painted = manager->GetPaintedRegion();
        std::vector<KGfxRect> rects(static_cast<size_t>(painted.BuildRectList(true)));
        for (size_t index = 0; index < rects.size(); ++index)
        {
            painted.GetRect(static_cast<int32_t>(index), rects[index]);
        }
        return rects;
    }

    uint16_t At(int32_t x, int32_t y) const { return ArtTest::Pixel(*screen, x, y); }

    std::unique_ptr<KGfxMemSurface> screen;
};

// The dialog covers 10,10 to 110,90 and the button 15,15 to 35,25 on screen. The button cuts the
// dialog into a strip above it, one on each side and one below, and the dialog cuts the root in
// the same way.
TEST_F(GuiPaint, TheFirstPassPaintsEveryWindowOnceFrontToBack)
{
    Probe* dialog = Make("dialog", nullptr, 10, 10, 100, 80, WS_VISIBLE, 0, kDialog);
    Make("button", dialog, 5, 5, 20, 10, WS_VISIBLE, 0, kButton);
    manager->Render(screen.get());
    // Each window paints what lies uncovered, a rectangle at a time.
    EXPECT_EQ(Painted(),
              (std::vector<std::string>{
                  "button paint 0,0,20,10", "dialog paint 0,0,100,5", "dialog paint 0,5,5,15",
                  "dialog paint 25,5,100,15", "dialog paint 0,15,100,80", "root paint 0,0,320,10",
                  "root paint 0,10,10,90", "root paint 110,10,320,90", "root paint 0,90,320,240"}));
    // The button's first pixel is at 10 + 5 on both axes, and 9,9 is the last root pixel before
    // the dialog's corner.
    EXPECT_EQ(At(15, 15), kButton);
    EXPECT_EQ(At(40, 40), kDialog);
    EXPECT_EQ(At(200, 200), kRoot);
    EXPECT_EQ(At(9, 9), kRoot);
    // Nine separate paints still add up to one rectangle, because the painted region joins the
    // pieces.
    EXPECT_EQ(PaintedRects(), (std::vector<KGfxRect>{{0, 0, 320, 240}}));
    EXPECT_FALSE(manager->IsRepaintPending());
}

TEST_F(GuiPaint, NothingChangedPaintsNothing)
{
    Make("dialog", nullptr, 10, 10, 100, 80, WS_VISIBLE, 0, kDialog);
    Settle();
    manager->Render(screen.get());
    EXPECT_TRUE(log.lines.empty());
    // The painted region describes the latest pass alone: the full screen left by Settle is gone
    // after a pass with nothing to do.
    EXPECT_EQ(manager->GetPaintedRegion().GetType(), KGfxRegionEmpty);
}

TEST_F(GuiPaint, AnInvalidatedButtonRepaintsAloneInsideAnUnchangedDialog)
{
    Probe* dialog = Make("dialog", nullptr, 10, 10, 100, 80, WS_VISIBLE, 0, kDialog);
    Probe* button = Make("button", dialog, 5, 5, 20, 10, WS_VISIBLE, 0, kButton);
    Settle();
    // The new colour reaches the surface through the Invalidate below; the pixel at 14,15, just
    // left of the button, shows that the dialog kept its old contents.
    button->colour = kFront;
    button->Invalidate();
    manager->Render(screen.get());
    EXPECT_EQ(Painted(), (std::vector<std::string>{"button paint 0,0,20,10"}));
    EXPECT_EQ(PaintedRects(), (std::vector<KGfxRect>{{15, 15, 35, 25}}));
    EXPECT_EQ(At(15, 15), kFront);
    EXPECT_EQ(At(14, 15), kDialog);
}

// The back window spans 20 to 60 on both axes, wholly inside the front one at 10 to 110.
// Invalidating it leaves nothing uncovered to paint, and the front window is not repainted either.
TEST_F(GuiPaint, AWindowBehindAnOpaqueWindowDoesNotPaint)
{
    Probe* back = Make("back", nullptr, 20, 20, 40, 40, WS_VISIBLE, 0, kDialog);
    Make("front", nullptr, 10, 10, 100, 100, WS_VISIBLE, 0, kFront);
    Settle();
    back->Invalidate();
    manager->Render(screen.get());
    EXPECT_TRUE(Painted().empty());
    EXPECT_EQ(At(30, 30), kFront);
}

TEST_F(GuiPaint, TwoDirtyRectanglesMakeTwoPaintsEachWithItsViewport)
{
    Make("window", nullptr, 100, 100, 100, 100, WS_VISIBLE, 0, kDialog);
    Settle();
    // Dirty rectangles are in screen coordinates. With the window at 100,100, the left edge 110 is
    // logged as 10, and 150,160 becomes 50,60. The two areas stay separate instead of growing into
    // one bounding box.
    manager->AddDirtyRect({110, 110, 120, 120});
    manager->AddDirtyRect({150, 160, 170, 180});
    manager->Render(screen.get());
    EXPECT_EQ(Painted(),
              (std::vector<std::string>{"window paint 10,10,20,20", "window paint 50,60,70,80"}));
    EXPECT_EQ(manager->GetDirtyRegion().GetType(), KGfxRegionEmpty);
}

// Glass covers 50,50 to 90,80, and what lies behind it must be redrawn before it paints on top.
// The root stays out because the opaque window hides it there, and the pixel at 60,60 still shows
// the opaque window's colour.
TEST_F(GuiPaint, TheWindowsBehindATransparentWindowPaintFirst)
{
    Probe* opaque = Make("opaque", nullptr, 0, 0, 200, 200, WS_VISIBLE, 0, kDialog);
    Probe* glass = Make("glass", nullptr, 50, 50, 40, 30, WS_VISIBLE, WS_EX_TRANSPARENT);
    Settle();
    glass->Invalidate();
    manager->Render(screen.get());
    EXPECT_EQ(Painted(),
              (std::vector<std::string>{"opaque paint 50,50,90,80", "glass paint 0,0,40,30"}));
    EXPECT_EQ(At(60, 60), kDialog);
    (void)opaque;
}

TEST_F(GuiPaint, ATransparentWindowOverNothingOpaqueStillPaints)
{
    // Hiding the usual root and installing a transparent one leaves no opaque window to begin the
    // painting from.
    manager->ShowWindow(root, 0);
    Settle();
    auto* top = new Probe("top", log);
    top->Create(WS_EX_TRANSPARENT, WS_VISIBLE, 0, 0, 320, 240, nullptr, 1);
    KGuiWindow* kept = manager->GetRootWindow();
    manager->SetRootWindow(top);
    manager->Render(screen.get());
    EXPECT_EQ(Painted(), (std::vector<std::string>{"top paint 0,0,320,240"}));
    // The original root goes back first, so that top is no longer the manager's root when it is
    // destroyed.
    manager->SetRootWindow(kept);
    manager->ShowWindow(root, 1);
    top->Destroy();
}

TEST_F(GuiPaint, HidingAWindowRepaintsWhatLayBehindIt)
{
    Probe* window = Make("window", nullptr, 30, 40, 20, 10, WS_VISIBLE, 0, kFront);
    Settle();
    manager->ShowWindow(window, 0);
    manager->Render(screen.get());
    EXPECT_EQ(Painted(), (std::vector<std::string>{"root paint 30,40,50,50"}));
    EXPECT_EQ(At(35, 45), kRoot);
}

TEST_F(GuiPaint, MovingAWindowRepaintsBothPlaces)
{
    Probe* window = Make("window", nullptr, 30, 40, 20, 10, WS_VISIBLE, 0, kFront);
    Settle();
    // SWP_NOSIZE makes the zero width and height irrelevant, and SWP_NOZORDER does the same for
    // the null window, so this is a pure move from x 30 to x 60.
    manager->SetWindowPos(window, nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    manager->Render(screen.get());
    EXPECT_EQ(At(35, 45), kRoot);
    EXPECT_EQ(At(65, 45), kFront);
    EXPECT_EQ(PaintedRects(), (std::vector<KGfxRect>{{30, 40, 50, 50}, {60, 40, 80, 50}}));
}

// In this mode whole windows paint from the back, with no cutting around the dialog, and the
// painted region stays empty. The second pass shows that the mode needs no new invalidation, and
// the window created without WS_VISIBLE stays out.
TEST_F(GuiPaint, AlwaysRedrawPaintsEveryVisibleWindowBackToFront)
{
    Make("dialog", nullptr, 10, 10, 100, 80, WS_VISIBLE, 0, kDialog);
    Make("hidden", nullptr, 10, 10, 100, 80, 0, 0, kDialog);
    Settle();
    manager->SetAlwaysRedraw(true);
    for (int pass = 0; pass < 2; ++pass)
    {
        log.Clear();
        manager->Render(screen.get());
        EXPECT_EQ(Painted(),
                  (std::vector<std::string>{"root paint 0,0,320,240", "dialog paint 0,0,100,80"}));
        EXPECT_EQ(manager->GetPaintedRegion().GetType(), KGfxRegionEmpty);
    }
}

// The margins of 2 and 3 surround a 10 by 10 client area, so the frame runs from -2,-3 to 12,13 in
// client coordinates. On screen the window takes 14 by 16 pixels from 100,100, and its client area
// starts at 102,103.
TEST_F(GuiPaint, AFramedWindowPaintsItsFrameAndClientSeparately)
{
    auto* framed = new Probe("framed", log, kDialog);
    auto* element = new KGuiElementSolidRectangle();
    element->SetFillColour(0x0000FF);
    element->SetBorder(false, 0);
    element->SetMargins({2, 3});
    framed->SetBackgroundElement(0, element);
    framed->Create(WS_EX_TRANSPARENT, WS_VISIBLE, 100, 100, 10, 10, nullptr, 1);
    // Without the transparent style the window counts as opaque, so the root behind it does not
    // have to paint first.
    framed->ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    Settle();
    framed->Invalidate();
    manager->Render(screen.get());
    EXPECT_EQ(Painted(),
              (std::vector<std::string>{"framed frame -2,-3,12,13", "framed paint 0,0,10,10"}));
    const uint16_t red =
        static_cast<uint16_t>(KGfxElement::ColourToPixel(0x0000FF, screen->GetPixelFormat()));
    EXPECT_EQ(At(100, 100), red);
    // The last frame pixel is 100 + 14 - 1 across and 100 + 16 - 1 down.
    EXPECT_EQ(At(113, 115), red);
    EXPECT_EQ(At(102, 103), kDialog);
    EXPECT_EQ(At(111, 112), kDialog);
}

// Ten columns and five rows fall outside the surface, so painting starts at client 10,5. The
// visible part ends before screen 20,15, which makes 19,14 its last pixel.
TEST_F(GuiPaint, AWindowPartlyLeftOfTheSurfacePaintsItsVisiblePart)
{
    Probe* window = Make("window", nullptr, -10, -5, 30, 20, WS_VISIBLE, 0, kFront);
    Settle();
    window->Invalidate();
    manager->Render(screen.get());
    EXPECT_EQ(Painted(), (std::vector<std::string>{"window paint 10,5,30,20"}));
    EXPECT_EQ(At(0, 0), kFront);
    EXPECT_EQ(At(19, 14), kFront);
    EXPECT_EQ(At(20, 14), kRoot);
}

// Regions hold 16-bit coordinates: a window far larger than that is kept within their range.
TEST_F(GuiPaint, AWindowBeyondTheRegionRangePaintsItsVisiblePart)
{
    Probe* huge = Make("huge", nullptr, 0, 10, 200000, 20, WS_VISIBLE, 0, kFront);
    Settle();
    huge->Invalidate();
    KGfxRect box;
    huge->GetUpdateRegion().GetBox(box);
    // The right edge is held at the largest signed 16-bit value. Cut to its low 16 bits instead,
    // 200000 would turn into 3392.
    EXPECT_EQ(box, (KGfxRect{0, 0, 32767, 20}));
    manager->Render(screen.get());
    EXPECT_EQ(Painted(), (std::vector<std::string>{"huge paint 0,0,320,20"}));
    EXPECT_EQ(At(0, 10), kFront);
    EXPECT_EQ(At(319, 29), kFront);
    EXPECT_EQ(At(319, 30), kRoot);
}

// The child would reach 35 inside a parent that is 20 wide, so 5 by 5 pixels of it remain, from
// 25,25 to 30,30 on screen.
TEST_F(GuiPaint, AChildIsClippedByItsParentsWindowRectangle)
{
    Probe* parent = Make("parent", nullptr, 10, 10, 20, 20, WS_VISIBLE, 0, kDialog);
    Make("child", parent, 15, 15, 20, 20, WS_VISIBLE, 0, kFront);
    manager->Render(screen.get());
    EXPECT_TRUE(log.Has("child paint 0,0,5,5"));
    EXPECT_EQ(At(29, 29), kFront);
    EXPECT_EQ(At(30, 30), kRoot);
}

// A scroll origin of 100,7 becomes the client coordinate of the window's top left corner, so the
// 40 by 40 area is logged as 100,7 to 140,47 while its pixels stay at 50 to 89.
TEST_F(GuiPaint, TheScrollOriginMovesTheClientCoordinates)
{
    Probe* window = Make("window", nullptr, 50, 50, 40, 40, WS_VISIBLE, 0, kFront);
    int32_t oldX;
    int32_t oldY;
    window->SetScrollOrigin(oldX, oldY, 100, 7);
    manager->Render(screen.get());
    EXPECT_TRUE(log.Has("window paint 100,7,140,47"));
    EXPECT_EQ(At(50, 50), kFront);
    EXPECT_EQ(At(89, 89), kFront);
}

TEST_F(GuiPaint, ThePaintAreaIsTheViewportCutByTheScreen)
{
    Make("window", nullptr, 0, 0, 320, 240, WS_VISIBLE, 0, kFront);
    // The viewport from 100 to 200 and the screen rectangle from 0 to 150 overlap in 100 to 150.
    // The pass must also leave the surface's viewport as it found it.
    screen->SetViewport({100, 100, 200, 200});
    manager->SetScreenRect({0, 0, 150, 150});
    manager->Render(screen.get());
    EXPECT_EQ(Painted(), (std::vector<std::string>{"window paint 100,100,150,150"}));
    EXPECT_EQ(screen->GetViewport(), (KGfxRect{100, 100, 200, 200}));
    EXPECT_EQ(At(99, 120), 0);
    EXPECT_EQ(At(120, 120), kFront);
}

TEST_F(GuiPaint, WithoutARootNothingIsPainted)
{
    manager->DestroyWindowNow(root);
    // There is a dirty area to serve, so the empty result comes from the absent root and not from
    // a lack of work.
    manager->AddDirtyRect({0, 0, 10, 10});
    manager->Render(screen.get());
    EXPECT_EQ(manager->GetPaintedRegion().GetType(), KGfxRegionEmpty);
    EXPECT_EQ(At(0, 0), 0);
}

} // namespace
