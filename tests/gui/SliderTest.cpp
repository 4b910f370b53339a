/*
 * Tests the slider control: how positions map to thumb pixels, how mouse and keys change the
 * position, which notices reach the owner, and how range, painting and script attributes behave.
 * The fixture puts a probe dialog over 320 by 240 pixels, and MakeSlider places a slider at 0,50
 * inside it with control id 5 and the range 0 to 100. Input goes through the manager with Mouse
 * and Key, or straight to the control with SendToSelf. The probe logs what it receives, and
 * Notices reads the scroll messages back. Since the slider starts at y 50, mouse coordinates
 * differ from the slider's own by that amount.
 */
#include "Gfx/KGfxElementSolidRectangle.h"
#include "Gui/KGuiSliderCtrl.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

// Builds the line the dialog logs for a scroll message. The position stays 0 except for
// TB_THUMBTRACK, the one notice in these tests that carries a value.
std::string Scroll(uint32_t code, uint32_t position = 0, bool vertical = false)
{
    return std::string("dialog ") + (vertical ? "vscroll " : "hscroll ") + std::to_string(code) +
           " " + std::to_string(position);
}

class GuiSlider : public GuiFixture
{
protected:
    GuiSlider() { dialog = Make("dialog", nullptr, 0, 0, 320, 240); }

    // A negative thumbWidth leaves the slider without a thumb, and a null parent means the
    // fixture's dialog.
    KGuiSliderCtrl* MakeSlider(int32_t width = 220, int32_t height = 20, uint32_t style = 0,
                               int32_t thumbWidth = 20, int32_t thumbHeight = 20,
                               KGuiWindow* parent = nullptr)
    {
        auto* slider = new KGuiSliderCtrl();
        EXPECT_TRUE(slider->Create(0, WS_VISIBLE | style, 0, 50, width, height,
                                   parent ? parent : dialog, 5));
        if (thumbWidth >= 0)
        {
            auto* thumb = new KGfxElementSolidRectangle();
            thumb->SetSize(thumbWidth, thumbHeight);
            thumb->SetFillColour(0x00FF00);
            slider->SetThumb(thumb);
        }
        // Creation sets the maximum to the slider's width, so the range is set again here to make
        // the positions in the tests independent of the size.
        slider->SetRangeMin(0, false);
        slider->SetRangeMax(100, false);
        return slider;
    }

    // Horizontal notices come first, then vertical ones, so the order between the two kinds is
    // lost. That does no harm while a test uses sliders of one orientation.
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> notices = log.With("dialog hscroll");
        for (const std::string& line : log.With("dialog vscroll"))
        {
            notices.push_back(line);
        }
        return notices;
    }

    Probe* dialog = nullptr;
};

// The channel is the width of 220 less half a thumb at each end, which leaves 200 pixels for 100
// values. Position 33 puts the thumb's centre at 10 + 66, so its left edge is at 66.
TEST_F(GuiSlider, TheThumbTravelsAlongTheChannel)
{
    KGuiSliderCtrl* slider = MakeSlider();
    EXPECT_EQ(slider->GetChannel(), (KGfxRect{10, 0, 210, 20}));
    slider->SetPos(50);
    KGfxRect thumb;
    slider->GetThumbRect(thumb);
    EXPECT_EQ(thumb, (KGfxRect{100, 0, 120, 20}));
    const struct
    {
        int32_t position;
        int32_t left;
    } cases[] = {{0, 0}, {100, 200}, {25, 50}, {33, 66}};
    for (const auto& test : cases)
    {
        slider->SetPos(test.position);
        slider->GetThumbRect(thumb);
        EXPECT_EQ(thumb.left, test.left) << test.position;
    }
    // The message reports the whole client rectangle, unlike GetChannel, which leaves out half a
    // thumb at each end.
    KGfxRect channel;
    slider->SendToSelf(TBM_GETCHANNELRECT, 0, KGuiToParam(&channel));
    EXPECT_EQ(channel, (KGfxRect{0, 0, 220, 20}));
    EXPECT_EQ(slider->SendToSelf(TBM_GETTHUMBLENGTH, 0, 0), 20);
}

TEST_F(GuiSlider, DraggingTheThumbFollowsThePointerToTheNearestValue)
{
    KGuiSliderCtrl* slider = MakeSlider();
    slider->SetPos(50);
    // Position 50 puts the thumb at 100 to 120, so this press takes hold 5 pixels from its left
    // edge. The drag keeps that distance: the thumb's left edge is x - 5, and the position is half
    // of it, rounded.
    Mouse(WM_LBUTTONDOWN, 105, 60);
    EXPECT_EQ(manager->GetCapture(), slider);
    EXPECT_TRUE(slider->IsDragging());
    const struct
    {
        // At 106 the left edge is 101, giving 50.5 and so 51; at 104 it is 99, giving 49.5 and so
        // 50. Pointers beyond either end stop at the range limits.
        int32_t x;
        int32_t position;
    } moves[] = {{106, 51}, {104, 50}, {0, 0}, {400, 100}, {155, 75}};
    for (const auto& move : moves)
    {
        log.Clear();
        Mouse(WM_MOUSEMOVE, move.x, 60);
        EXPECT_EQ(slider->GetPos(), move.position) << move.x;
        EXPECT_EQ(Notices(), (std::vector<std::string>{
                                 Scroll(TB_THUMBTRACK, static_cast<uint32_t>(move.position))}));
    }
    log.Clear();
    // The release sends TB_THUMBPOSITION with 0 and not the final 75, so an owner has to ask the
    // slider for its position.
    Mouse(WM_LBUTTONUP, 155, 60);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Scroll(TB_THUMBPOSITION)}));
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(manager->GetFocus(), slider);
}

TEST_F(GuiSlider, AClickBesideTheThumbPagesWithoutCapturing)
{
    KGuiSliderCtrl* slider = MakeSlider();
    slider->SetPageSize(10);
    slider->SetPos(50);
    log.Clear();
    // The thumb covers 100 to 120, so x 40 lies before it and the position drops by one page of
    // 10.
    Mouse(WM_LBUTTONDOWN, 40, 60);
    EXPECT_EQ(slider->GetPos(), 40);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    Mouse(WM_LBUTTONUP, 40, 60);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Scroll(TB_PAGEUP)}));
    // At position 40 the thumb covers 80 to 100, and x 200 lies after it. The log was not cleared,
    // so the first notice is expected again, and the release in between added none.
    Mouse(WM_LBUTTONDOWN, 200, 60);
    EXPECT_EQ(slider->GetPos(), 50);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Scroll(TB_PAGEUP), Scroll(TB_PAGEDOWN)}));
}

// Steps that would leave the range stop at its end: 2 - 3 gives 0, and 99 + 3 gives 100. The
// notice names the key's action even when the step was cut short.
TEST_F(GuiSlider, KeysStepThePositionAndNotify)
{
    const struct
    {
        uint32_t key;
        int32_t from;
        int32_t to;
        uint32_t code;
    } cases[] = {
        {kGuiKeyHome, 40, 0, TB_TOP},
        {kGuiKeyEnd, 40, 100, TB_BOTTOM},
        {kGuiKeyUp, 40, 37, TB_LINEUP},
        {kGuiKeyLeft, 2, 0, TB_LINEUP},
        {kGuiKeyDown, 40, 43, TB_LINEDOWN},
        {kGuiKeyRight, 99, 100, TB_LINEDOWN},
        {kGuiKeyPageUp, 40, 30, TB_PAGEUP},
        {kGuiKeyPageUp, 5, 0, TB_PAGEUP},
        {kGuiKeyPageDown, 95, 100, TB_PAGEDOWN},
        {kGuiKeyPageDown, 40, 50, TB_PAGEDOWN},
    };
    KGuiSliderCtrl* slider = MakeSlider();
    slider->SetLineSize(3);
    slider->SetPageSize(10);
    for (const auto& test : cases)
    {
        slider->SetPos(test.from);
        log.Clear();
        slider->SendToSelf(WM_KEYDOWN, test.key, 1);
        EXPECT_EQ(slider->GetPos(), test.to) << test.key;
        EXPECT_EQ(Notices(), (std::vector<std::string>{Scroll(test.code)})) << test.key;
    }
    log.Clear();
    // A key outside the table must not produce a scroll notice.
    slider->SendToSelf(WM_KEYDOWN, 0x1E, 1);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(GuiSlider, AKeyReleaseTellsTheOwnerTheFocusWasLostWhileTheFocusStays)
{
    KGuiSliderCtrl* slider = MakeSlider();
    // Key goes through the manager, so the slider needs the focus to receive it.
    manager->SetFocus(slider);
    log.Clear();
    Key(WM_KEYUP, kGuiKeyRight);
    // Comparing the whole log also shows that the release sends no scroll message.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dialog notify 7 from 5"}));
    EXPECT_EQ(manager->GetFocus(), slider);
}

// The owner closes its dialog, and the slider with it, on each notification in turn: the slider
// touches nothing of itself afterwards (AddressSanitizer reports any use).
TEST_F(GuiSlider, ADialogClosedFromAnyNoticeOfItsSliderTakesTheSliderWithIt)
{
    // Same format as Scroll, but for the window named closing, which each case below creates
    // afresh.
    const auto scroll = [](uint32_t code, uint32_t position = 0)
    { return "closing hscroll " + std::to_string(code) + " " + std::to_string(position); };
    // The key is captured by value because the returned function runs long after press has ended.
    const auto press = [](uint32_t key)
    { return [key](KGuiSliderCtrl* slider) { slider->SendToSelf(WM_KEYDOWN, key, 1); }; };
    // The thumb of position 50 covers x 100 to 119 at y 50 to 69.
    const auto drag = [this](bool release)
    {
        return [this, release](KGuiSliderCtrl*)
        {
            Mouse(WM_LBUTTONDOWN, 105, 60, MK_LBUTTON);
            Mouse(WM_MOUSEMOVE, 106, 60, MK_LBUTTON);
            if (release)
            {
                Mouse(WM_LBUTTONUP, 106, 60);
            }
        };
    };
    const struct
    {
        std::string notice;
        std::function<void(KGuiSliderCtrl*)> act;
    } cases[] = {
        {scroll(TB_TOP), press(kGuiKeyHome)},
        {scroll(TB_BOTTOM), press(kGuiKeyEnd)},
        {scroll(TB_LINEUP), press(kGuiKeyLeft)},
        {scroll(TB_LINEDOWN), press(kGuiKeyRight)},
        {scroll(TB_PAGEUP), press(kGuiKeyPageUp)},
        {scroll(TB_PAGEDOWN), press(kGuiKeyPageDown)},
        {scroll(TB_PAGEUP), [this](KGuiSliderCtrl*) { Mouse(WM_LBUTTONDOWN, 40, 60); }},
        {scroll(TB_PAGEDOWN), [this](KGuiSliderCtrl*) { Mouse(WM_LBUTTONDOWN, 200, 60); }},
        {scroll(TB_THUMBTRACK, 51), drag(false)},
        {scroll(TB_THUMBPOSITION), drag(true)},
        {"closing notify 6 from 5", drag(true)},
        {"closing notify 7 from 5",
         [](KGuiSliderCtrl* slider) { slider->SendToSelf(WM_KEYUP, kGuiKeyRight, 1); }},
    };
    for (const auto& test : cases)
    {
        // The previous case destroyed its window, so each case needs a new one. It is created
        // after the dialog and lies in front of it, where the mouse input reaches its slider.
        Probe* closing = Make("closing", nullptr, 0, 0, 320, 240);
        KGuiSliderCtrl* slider = MakeSlider(220, 20, 0, 20, 20, closing);
        slider->SetPos(50);
        log.Clear();
        // The trigger is set after the preparation, so that the action under test is what closes
        // the window.
        closing->closeOn = test.notice;
        test.act(slider);
        EXPECT_EQ(log.Count("closing deleted"), 1) << test.notice;
        // A slider destroyed in the middle of a drag must not stay behind as the capture window.
        EXPECT_EQ(manager->GetCapture(), nullptr) << test.notice;
        EXPECT_EQ(dialog->GetNextSibling(), nullptr) << test.notice;
    }
}

// The position is held inside the range after each change. If one bound passes the other, the
// bound set last decides: a minimum of 120 over a maximum of 100 gives 120, then a maximum of 10
// gives 10.
TEST_F(GuiSlider, RangeMessagesKeepThePositionInside)
{
    KGuiSliderCtrl* slider = MakeSlider();
    slider->SetPos(150);
    EXPECT_EQ(slider->GetPos(), 100);
    // The low word is the minimum and the high word the maximum: 0x0032 is 50 and 0x00C8 is 200.
    EXPECT_EQ(slider->SendToSelf(TBM_SETRANGE, 1, 0x00C80032), 0);
    EXPECT_EQ(slider->GetRangeMin(), 50);
    EXPECT_EQ(slider->GetRangeMax(), 200);
    EXPECT_EQ(slider->GetPos(), 100);
    slider->SendToSelf(TBM_SETRANGE, 1, 0x00640000);
    EXPECT_EQ(slider->GetRangeMin(), 0);
    EXPECT_EQ(slider->GetRangeMax(), 100);
    slider->SetRangeMin(120, true);
    EXPECT_EQ(slider->GetPos(), 120);
    slider->SetRangeMax(10, true);
    EXPECT_EQ(slider->GetPos(), 10);
    // The setters return the previous value, which shows that page and line size both start at 1.
    EXPECT_EQ(slider->SetPageSize(7), 1);
    EXPECT_EQ(slider->GetPageSize(), 7);
    EXPECT_EQ(slider->SetLineSize(4), 1);
    EXPECT_EQ(slider->SendToSelf(TBM_GETLINESIZE, 0, 0), 4);
    // Tick marks, selections and setting the thumb length are not supported, and the slider
    // answers these messages with -1.
    for (uint32_t message : {TBM_GETTIC, TBM_SETTIC, TBM_CLEARTICS, TBM_SETSEL, TBM_SETSELSTART,
                             TBM_SETSELEND, TBM_GETPTICS, TBM_GETTICPOS, TBM_GETNUMTICS,
                             TBM_GETSELSTART, TBM_GETSELEND, TBM_CLEARSEL, TBM_SETTHUMBLENGTH})
    {
        EXPECT_EQ(slider->SendToSelf(message, 0, 0), -1) << std::hex << message;
    }
}

// A range with no extent or a channel with no length has no pixel of a value: the thumb stays at
// the channel's start and dragging gives the minimum.
TEST_F(GuiSlider, AnEmptyRangeOrChannelDividesByNothing)
{
    KGuiSliderCtrl* slider = MakeSlider();
    slider->SetRangeMin(30, false);
    slider->SetRangeMax(30, false);
    KGfxRect thumb;
    slider->GetThumbRect(thumb);
    EXPECT_EQ(thumb.left, 0);
    Mouse(WM_LBUTTONDOWN, 5, 60);
    Mouse(WM_MOUSEMOVE, 150, 60);
    EXPECT_EQ(slider->GetPos(), 30);
    Mouse(WM_LBUTTONUP, 150, 60);
    // The next slider is created at the same place, so this one has to go before the mouse can
    // reach the other.
    slider->Destroy();

    // Half of the 30 pixel thumb at each end is more than the width of 10, so the channel shrinks
    // to width 0 and does not turn negative.
    KGuiSliderCtrl* narrow = MakeSlider(10, 20, 0, 30);
    EXPECT_EQ(narrow->GetChannel().Width(), 0);
    narrow->SetPos(60);
    narrow->GetThumbRect(thumb);
    EXPECT_EQ(thumb, (KGfxRect{0, 0, 30, 20}));
    Mouse(WM_LBUTTONDOWN, 2, 60);
    Mouse(WM_MOUSEMOVE, 8, 60);
    // The drag replaces the 60 set above with the minimum, even though the pointer moved to the
    // right.
    EXPECT_EQ(narrow->GetPos(), 0);
}

// The height of 120 leaves a channel of 100 pixels, one for each value, so position 50 puts the
// thumb at 50 to 70.
TEST_F(GuiSlider, AVerticalSliderWorksDownItsHeight)
{
    KGuiSliderCtrl* slider = MakeSlider(20, 120, TBS_VERT, 20, 20);
    EXPECT_EQ(slider->GetChannel(), (KGfxRect{0, 10, 20, 110}));
    slider->SetPos(50);
    KGfxRect thumb;
    slider->GetThumbRect(thumb);
    EXPECT_EQ(thumb, (KGfxRect{0, 50, 20, 70}));
    log.Clear();
    // This is y 100 within the slider, below the thumb, so it pages down by the default size of 1.
    // The owner gets a vertical scroll message because of TBS_VERT.
    Mouse(WM_LBUTTONDOWN, 10, 50 + 100);
    EXPECT_EQ(slider->GetPos(), 51);
    EXPECT_EQ(log.With("dialog vscroll"), (std::vector<std::string>{Scroll(TB_PAGEDOWN, 0, true)}));
}

TEST_F(GuiSlider, WithoutAThumbTheMouseDoesNothing)
{
    KGuiSliderCtrl* slider = MakeSlider(220, 20, 0, -1);
    slider->SetPos(50);
    log.Clear();
    Mouse(WM_LBUTTONDOWN, 10, 60);
    Mouse(WM_MOUSEMOVE, 100, 60);
    Mouse(WM_LBUTTONUP, 100, 60);
    EXPECT_EQ(slider->GetPos(), 50);
    EXPECT_TRUE(Notices().empty());
    // With no thumb there is nothing to leave room for, so the channel fills the whole width.
    EXPECT_EQ(slider->GetChannel(), (KGfxRect{0, 0, 220, 20}));
}

TEST_F(GuiSlider, PaintingDrawsTheThumbAtItsRectangle)
{
    auto screen = MakeScreen();
    KGuiSliderCtrl* slider = MakeSlider();
    slider->SetPos(50);
    manager->Render(screen.get());
    const uint16_t green =
        static_cast<uint16_t>(KGfxElement::ColourToPixel(0x00FF00, screen->GetPixelFormat()));
    EXPECT_EQ(ArtTest::Pixel(*screen, 101, 51), green);
    // The thumb's corner belongs to the element's border, and the green fill begins one pixel
    // further in. The columns at 99 and 120 lie just outside the thumb and stay unpainted.
    EXPECT_EQ(ArtTest::Pixel(*screen, 100, 50), 0xFFFF);
    EXPECT_EQ(ArtTest::Pixel(*screen, 99, 51), 0);
    EXPECT_EQ(ArtTest::Pixel(*screen, 120, 51), 0);
}

TEST_F(GuiSlider, CreationSetsTheRangeToTheWidthAndDescriptionsSetTheRest)
{
    auto* created = new KGuiSliderCtrl();
    created->Create(0, WS_VISIBLE, 0, 0, 64, 10, dialog, 1);
    EXPECT_EQ(created->GetRangeMax(), 64);
    // The first case cuts the position 70 to its maximum of 50. The second names no maximum and
    // gets the Rect's width of 100. In the third, values of the wrong type give a range of 0 to 0,
    // not the width, while the page size stays 1.
    const struct
    {
        const char* attributes;
        int32_t minimum;
        int32_t maximum;
        int32_t position;
        int32_t page;
        bool thumb;
    } cases[] = {
        {R"(Rect = {0, 0, 100, 10}, Thumb = {"SolidRectangle", {FillColor = {1, 1, 1},
            Size = {10, 10}}}, MinRange = 5, MaxRange = 50, LineSize = 2, PageSize = 6,
            Position = 70)",
         5, 50, 50, 6, true},
        {R"(Rect = {0, 0, 100, 10}, Position = 30)", 0, 100, 30, 1, false},
        {R"(Rect = {0, 0, 100, 10}, MaxRange = "big", MinRange = {1}, PageSize = "x")", 0, 0, 0, 1,
         false},
    };
    for (const auto& test : cases)
    {
        Script script(std::string("Slider = { ") + test.attributes + " }");
        auto* slider = new KGuiSliderCtrl();
        // Created with no size, so a maximum of 100 can come from the Rect attribute alone.
        slider->Create(0, 0, 0, 0, 0, 0, dialog, -1);
        EXPECT_TRUE(slider->ReadAttributes(*script.script.GetRoot().FindChild("Slider")));
        EXPECT_EQ(slider->GetRangeMin(), test.minimum) << test.attributes;
        EXPECT_EQ(slider->GetRangeMax(), test.maximum) << test.attributes;
        EXPECT_EQ(slider->GetPos(), test.position) << test.attributes;
        EXPECT_EQ(slider->GetPageSize(), test.page) << test.attributes;
        EXPECT_EQ(slider->GetThumb() != nullptr, test.thumb) << test.attributes;
        slider->Destroy();
    }
}

} // namespace
