/*
 * Drives push, toggle and text buttons through a live window manager, then checks their states,
 * geometry, painted pixels and the notices they send. Synthetic mouse and keyboard input, or
 * messages sent straight to a button, make it report to a parent Probe, which writes lines such as
 * "dialog command 0 from 5 KGuiButton" to the fixture's log. The fixtures put a 320 by 240 dialog
 * at the screen's origin, so a child's position in it is also its screen position until a test
 * moves the dialog. The log grows through a test unless it is cleared, so click counts add up from
 * one step to the next.
 */
#include "Gui/KGuiButton.h"
#include "Gui/KGuiElementSolidRectangle.h"
#include "Gui/KGuiTextButton.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

// A button that notes the mouse messages it sends itself.
class NotingButton : public KGuiButton
{
public:
    KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override
    {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        {
            // Noted before the base class handles the message, so the order holds even if handling
            // sends further messages. The point is packed with y in the high 16 bits and x in the
            // low 16.
            seen.push_back({message, static_cast<uint32_t>(lParam)});
        }
        return KGuiButton::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<uint32_t, uint32_t>> seen;
};

class GuiButton : public GuiFixture
{
protected:
    GuiButton() { dialog = Make("dialog", nullptr, 0, 0, 320, 240); }

    // Makes a button with id 5, the number that appears as "from 5" in the log. The caller gets a
    // plain pointer but does not delete it: the window goes with Destroy, with its parent or with
    // the manager. A null parent means the fixture's dialog.
    template <class Button = KGuiButton>
    Button* MakeButton(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style = 0,
                       KGuiWindow* parent = nullptr)
    {
        auto* button = new Button();
        // An EXPECT rather than an ASSERT, since a function that returns a value can't use ASSERT.
        // A failed Create marks the test as failed but the button is still returned.
        EXPECT_TRUE(button->Create(0, WS_VISIBLE | style, x, y, width, height,
                                   parent ? parent : dialog, 5));
        return button;
    }

    // Counts the click notices logged so far under the dialog's name. A button made under another
    // parent, or a log cleared in between, changes what this sees.
    int Clicks() const { return log.Count("dialog command 0 from 5 " + std::string(kClass)); }

    static constexpr const char* kClass = "KGuiButton";
    Probe* dialog = nullptr;
};

TEST_F(GuiButton, BmClickPressesAndReleasesAtTheCentre)
{
    auto* button = MakeButton<NotingButton>(0, 0, 100, 30);
    EXPECT_EQ(button->SendToSelf(BM_CLICK, 0, 0), 0);
    // The centre of a 100 by 30 button at the origin is x = 50 (0x32) and y = 15 (0x0F), packed as
    // 0x000F0032. Press and release must carry the same point.
    EXPECT_EQ(button->seen, (std::vector<std::pair<uint32_t, uint32_t>>{
                                {WM_LBUTTONDOWN, 0x000F0032u}, {WM_LBUTTONUP, 0x000F0032u}}));
    EXPECT_EQ(log.Count("dialog command 0 from 5 KGuiButton"), 1);
}

// The centre is sent in screen coordinates, so a button away from the screen's origin clicks too.
TEST_F(GuiButton, BmClickClicksAButtonAwayFromTheScreenOrigin)
{
    // SWP_NOSIZE makes the two zeros for width and height count for nothing, so the dialog moves
    // to (40, 30) and stays 320 by 240.
    manager->SetWindowPos(dialog, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    auto* button = MakeButton<NotingButton>(200, 100, 100, 30);
    button->SendToSelf(BM_CLICK, 0, 0);
    // x is 40 + 200 + 50 = 290 and y is 30 + 100 + 15 = 145: dialog, button and half the button's
    // size added up.
    EXPECT_EQ(button->seen.front().second, static_cast<uint32_t>((145 << 16) | 290));
    EXPECT_EQ(log.Count("dialog command 0 from 5 KGuiButton"), 1);
}

// The button covers x 10 to 60 and y 10 to 30, so (100, 100) lies outside it and (30, 15) inside.
// After a press the state must go on following the pointer outside the button: normal while out,
// pressed again on return.
TEST_F(GuiButton, APressDraggedOutAndBackClicksOnceWhenReleasedInside)
{
    KGuiButton* button = MakeButton(10, 10, 50, 20);
    const struct
    {
        uint32_t message;
        int32_t x;
        int32_t y;
        int32_t state;
    } steps[] = {
        {WM_MOUSEMOVE, 20, 20, KGuiWindow::StateHighlighted},
        {WM_LBUTTONDOWN, 20, 20, KGuiWindow::StatePressed},
        {WM_MOUSEMOVE, 100, 100, KGuiWindow::StateNormal},
        {WM_MOUSEMOVE, 30, 15, KGuiWindow::StatePressed},
        {WM_LBUTTONUP, 30, 15, KGuiWindow::StateHighlighted},
    };
    for (const auto& step : steps)
    {
        Mouse(step.message, step.x, step.y);
        EXPECT_EQ(button->GetStateIndex(), step.state) << step.message << " " << step.x;
    }
    EXPECT_EQ(Clicks(), 1);
    // The release must give the capture back, or later mouse input would still go to this button.
    // The focus stays with it.
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(manager->GetFocus(), button);

    // The same press, now released outside. The count stays at the 1 from the first round, and the
    // button falls back to normal rather than highlighted.
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 100, 100);
    Mouse(WM_LBUTTONUP, 100, 100);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(button->GetStateIndex(), KGuiWindow::StateNormal);
}

// No press comes first: a lone release over the button counts as a click and also gives it the
// focus.
TEST_F(GuiButton, AReleaseInsideClicksWhereverThePressBegan)
{
    KGuiButton* button = MakeButton(10, 10, 50, 20);
    Mouse(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(manager->GetFocus(), button);
}

TEST_F(GuiButton, EnterAndSpaceClickWhenReleased)
{
    KGuiButton* button = MakeButton(10, 10, 50, 20);
    // Key names no window, so the button must hold the focus for the keys to reach it.
    manager->SetFocus(button);
    Key(WM_KEYDOWN, kGuiKeyEnter);
    EXPECT_EQ(Clicks(), 0);
    Key(WM_KEYUP, kGuiKeyEnter);
    EXPECT_EQ(Clicks(), 1);
    // Space is released here without having been pressed, and that still clicks. The release of
    // another key, below, leaves the count at 2.
    Key(WM_KEYUP, kGuiKeySpace);
    EXPECT_EQ(Clicks(), 2);
    Key(WM_KEYUP, 0x1E);
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(GuiButton, StatesFollowTheTable)
{
    // At rest, pointer over, pressed inside, after the click: push, toggle off, toggle on.
    const struct
    {
        // A row gives the button type and starting toggle, the expected state index at four
        // moments, and the toggle expected after the click. For a toggle that starts on, the
        // indices run 2, 2, 0, 1: pressing shows the state it is about to take, and the release
        // leaves it off with the pointer still over it.
        int32_t type;
        bool on;
        int32_t rest;
        int32_t over;
        int32_t pressed;
        int32_t clicked;
        bool onAfter;
    } cases[] = {
        {KGuiButton::PushButton, false, 0, 1, 2, 1, false},
        {KGuiButton::ToggleButton, false, 0, 1, 2, 2, true},
        {KGuiButton::ToggleButton, true, 2, 2, 0, 1, false},
    };
    for (const auto& test : cases)
    {
        KGuiButton* button = MakeButton(10, 10, 50, 20);
        button->SetButtonType(test.type);
        if (test.on)
        {
            button->SetToggleState(true);
        }
        EXPECT_EQ(button->GetStateIndex(), test.rest);
        Mouse(WM_MOUSEMOVE, 20, 20);
        EXPECT_EQ(button->GetStateIndex(), test.over);
        Mouse(WM_LBUTTONDOWN, 20, 20);
        EXPECT_EQ(button->GetStateIndex(), test.pressed);
        Mouse(WM_LBUTTONUP, 20, 20);
        EXPECT_EQ(button->GetStateIndex(), test.clicked);
        EXPECT_EQ(button->GetToggleState(), test.onAfter);
        button->Destroy();
        // The next row's button is made at the same spot, so the hover is cleared to let it start
        // at rest.
        manager->SetHover(nullptr);
    }
}

// Both buttons get the same focus change and double click, but the log holds just three lines,
// from the one with BS_NOTIFY: 6 for gaining the focus, 5 for the double click and 7 for losing
// it. The plain button must add nothing, not even when the focus passes from it to the other.
TEST_F(GuiButton, NotifyStyleAddsDoubleClickAndFocusNotices)
{
    KGuiButton* plain = MakeButton(10, 10, 50, 20);
    KGuiButton* notifying = MakeButton(100, 10, 50, 20, BS_NOTIFY);
    for (KGuiButton* button : {plain, notifying})
    {
        manager->SetFocus(button);
        manager->SendMessage(button, WM_LBUTTONDBLCLK, 0, KGuiMakePoint(120, 15));
    }
    // Takes the focus from the second button, which brings its notice 7 before the log is read.
    manager->SetFocus(nullptr);
    EXPECT_EQ(log.With("dialog command"),
              (std::vector<std::string>{"dialog command 6 from 5 KGuiButton",
                                        "dialog command 5 from 5 KGuiButton",
                                        "dialog command 7 from 5 KGuiButton"}));
    EXPECT_TRUE(log.With("dialog notify").empty());
    EXPECT_EQ(Clicks(), 0);
}

// The owner closes its dialog, and the button with it, on each notification in turn: the button
// touches nothing of itself afterwards (AddressSanitizer reports any use).
TEST_F(GuiButton, ADialogClosedFromAnyNoticeOfItsButtonTakesTheButtonWithIt)
{
    // Sends the press and release by screen point and doesn't touch the button pointer, which may
    // be dangling once the press has closed the dialog.
    const auto click = [this](KGuiButton*)
    {
        Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, 20, 20);
    };
    const struct
    {
        // The row names the log line on which the dialog closes itself, then the button's type,
        // whether it starts with the focus, and the action that should bring the notice about.
        std::string notice;
        uint32_t type;
        bool focused;
        std::function<void(KGuiButton*)> act;
    } cases[] = {
        {"closing command 0 from 5 KGuiButton", KGuiButton::PushButton, false, click},
        {"closing command 0 from 5 KGuiButton", KGuiButton::ToggleButton, false, click},
        {"closing command 0 from 5 KGuiButton", KGuiButton::PushButton, false,
         [](KGuiButton* button) { button->SendToSelf(BM_CLICK, 0, 0); }},
        {"closing command 0 from 5 KGuiButton", KGuiButton::PushButton, true,
         [this](KGuiButton*) { Key(WM_KEYUP, kGuiKeySpace); }},
        {"closing command 5 from 5 KGuiButton", KGuiButton::PushButton, false,
         [this](KGuiButton*) { Mouse(WM_LBUTTONDBLCLK, 20, 20); }},
        {"closing command 6 from 5 KGuiButton", KGuiButton::PushButton, false, click},
        {"closing command 7 from 5 KGuiButton", KGuiButton::PushButton, true,
         [this](KGuiButton*) { manager->SetFocus(dialog); }},
    };
    for (const auto& test : cases)
    {
        // A second top-level window, made for each row because the row destroys it. The fixture's
        // own dialog survives and serves as the fixed point for the checks.
        Probe* closing = Make("closing", nullptr, 0, 0, 320, 240);
        KGuiButton* button = MakeButton(10, 10, 50, 20, BS_NOTIFY, closing);
        button->SetButtonType(static_cast<int32_t>(test.type));
        if (test.focused)
        {
            // Has to come before closeOn is set: with BS_NOTIFY, gaining the focus is itself
            // reported, and the setup must not close the dialog.
            manager->SetFocus(button);
        }
        // Drops the notices of the setup and the "closing deleted" line of the row before, so the
        // count below is for this row alone.
        log.Clear();
        closing->closeOn = test.notice;
        test.act(button);
        // Both the dialog and the button are gone by now, so the checks go through the log, the
        // manager and the surviving dialog. That dialog having no next sibling shows that the
        // closed one has left the list of top-level windows.
        EXPECT_EQ(log.Count("closing deleted"), 1) << test.notice << " " << test.type;
        EXPECT_EQ(manager->GetCapture(), nullptr) << test.notice;
        EXPECT_EQ(dialog->GetNextSibling(), nullptr) << test.notice;
    }
}

TEST_F(GuiButton, DescriptionKeysSetTheTypeAndOnlyAToggleReadsItsState)
{
    Script toggle("Attributes = { ButtonType = 1, ToggleState = 1 }");
    Script push("Attributes = { ButtonType = 0, ToggleState = 1 }");
    Script other("Attributes = { ButtonType = \"one\" }");
    KGuiButton* button = MakeButton(0, 0, 10, 10);
    button->ReadAttributes(*toggle.script.GetRoot().FindChild("Attributes"));
    EXPECT_EQ(button->GetButtonType(), KGuiButton::ToggleButton);
    EXPECT_TRUE(button->GetToggleState());
    EXPECT_EQ(button->GetStateIndex(), KGuiWindow::StatePressed);
    // Read over a button that is a toggle and on. Becoming a push button turns the toggle off,
    // although the description says ToggleState = 1.
    button->ReadAttributes(*push.script.GetRoot().FindChild("Attributes"));
    EXPECT_EQ(button->GetButtonType(), KGuiButton::PushButton);
    EXPECT_FALSE(button->GetToggleState());
    // A string where a number belongs is no error here: the type stays PushButton.
    button->ReadAttributes(*other.script.GetRoot().FindChild("Attributes"));
    EXPECT_EQ(button->GetButtonType(), KGuiButton::PushButton);
}

class GuiTextButton : public GuiButton
{
protected:
    // The windows go before the fonts they hold.
    ~GuiTextButton() override { manager.reset(); }

    // Makes a text button at (10, 20) with one background element for every state. The element has
    // no border, so the margins are all it can add to the text's size. It is handed over to the
    // button and not deleted here.
    KGuiTextButton* MakeTextButton(int32_t width, int32_t height, int32_t margin = 0)
    {
        auto* button = new KGuiTextButton();
        EXPECT_TRUE(button->Create(0, WS_VISIBLE, 10, 20, width, height, dialog, 5));
        auto* element = new KGuiElementSolidRectangle();
        element->SetMargins({margin, margin});
        element->SetBorder(false, 0);
        button->SetBackgroundElement(KGuiWindow::kAllStates, element);
        return button;
    }

    // Letters are blocks 5 wide and 8 high, which makes text sizes simple sums. The two ink values
    // tell from a pixel which font painted it.
    BlockFont normal{5, 8, 0x1111};
    BlockFont highlight{5, 8, 0x2222};
};

TEST_F(GuiTextButton, ASizeOfZeroTakesTheTextsSizeAndTheMargins)
{
    KGuiTextButton* button = MakeTextButton(0, 0, 3);
    button->SetFonts(&normal, &highlight);
    button->SetText("abcd");
    // Four letters of 5 give 20, plus a margin of 3 on both sides makes 26, so the right edge is
    // 10 + 26 = 36. The height is 8 + 6 = 14, so the bottom is 20 + 14 = 34.
    EXPECT_EQ(button->GetWindowRectInParent(), (KGfxRect{10, 20, 36, 34}));
    KGfxTextBlock& block = button->GetTextBlock();
    EXPECT_EQ((KGfxRect{block.GetLeft(), block.GetTop(), block.GetRight(), block.GetBottom()}),
              (KGfxRect{10, 20, 36, 34}));
}

TEST_F(GuiTextButton, AnEmptyTextLeavesTheSizeAlone)
{
    KGuiTextButton* button = MakeTextButton(0, 0);
    button->SetFonts(&normal, nullptr);
    button->SetText("");
    // With nothing to measure the rectangle stays empty at (10, 20). The missing highlight font is
    // replaced by the normal one.
    EXPECT_EQ(button->GetWindowRectInParent(), (KGfxRect{10, 20, 10, 20}));
    EXPECT_EQ(button->GetHighlightFont(), &normal);
    button->SetText("ab cd");
    EXPECT_EQ(button->GetTextBlock().GetLineCount(), 1);
    // The space counts as a letter: 5 × 5 = 25 gives a right edge of 35, and one line of 8 gives a
    // bottom of 28.
    EXPECT_EQ(button->GetWindowRectInParent(), (KGfxRect{10, 20, 35, 28}));
}

TEST_F(GuiTextButton, TheTextIsKeptWhenTheFontsChange)
{
    KGuiTextButton* button = MakeTextButton(100, 20);
    button->SetAlignmentX(KGfxTextBlock::AlignCentre);
    // Set while the button has no font yet. The text must be kept and laid out when SetFonts
    // supplies one.
    button->SetText("abc");
    button->SetFonts(&normal, &highlight);
    EXPECT_STREQ(button->GetTextBlock().GetText(), "abc");
    EXPECT_EQ(button->GetTextBlock().GetLineCount(), 1);
    auto screen = MakeScreen();
    manager->Render(screen.get());
    // Centred in 100: (100 - 15) / 2 = 42, from the client's left at 10.
    EXPECT_EQ(ArtTest::Pixel(*screen, 52, 20), 0x1111);
    EXPECT_EQ(ArtTest::Pixel(*screen, 51, 20), 0);
}

TEST_F(GuiTextButton, TheFontFollowsTheState)
{
    KGuiTextButton* button = MakeTextButton(50, 10);
    button->SetFonts(&normal, &highlight);
    button->SetText("x");
    auto screen = MakeScreen();
    const struct
    {
        // A state index and the ink expected for it. State 0 alone uses the normal font, and the
        // last row returns to 0 to show that the switch works both ways.
        int32_t state;
        uint16_t ink;
    } cases[] = {{0, 0x1111}, {1, 0x2222}, {2, 0x2222}, {3, 0x2222}, {0, 0x1111}};
    for (const auto& test : cases)
    {
        button->SetStateIndex(test.state);
        button->Invalidate();
        manager->Render(screen.get());
        // With no margins, the text's first pixel is the button's own corner at (10, 20).
        EXPECT_EQ(ArtTest::Pixel(*screen, 10, 20), test.ink) << test.state;
    }
}

TEST_F(GuiTextButton, DescriptionKeysLoadTheFontsThroughTheFactory)
{
    // Has to exist before ReadAttributes, which looks up the names "small" and "bright" through
    // it.
    Factory factory;
    factory.Add("small", &normal);
    factory.Add("bright", &highlight);
    Script good(R"(Attributes = { Rect = {0, 0, 60, 10}, Font = "small", HighlightFont = "bright",
                                  Text = "go", AlignmentX = 2, AlignmentY = 1 })");
    Script missing(R"(Attributes = { Font = "absent", Text = "no" })");
    Script otherKind(R"(Attributes = { Font = "small", HighlightFont = 3 })");
    KGuiTextButton* button = MakeTextButton(0, 0);
    EXPECT_TRUE(button->ReadAttributes(*good.script.GetRoot().FindChild("Attributes")));
    EXPECT_EQ(button->GetFont(), &normal);
    EXPECT_EQ(button->GetHighlightFont(), &highlight);
    EXPECT_STREQ(button->GetTextBlock().GetText(), "go");
    EXPECT_EQ(button->GetAlignmentX(), 2);
    EXPECT_EQ(button->GetAlignmentY(), 1);
    KGuiTextButton* failing = MakeTextButton(0, 0);
    // An unknown font name makes the read fail, and the text stays null although the description
    // has a Text key.
    EXPECT_FALSE(failing->ReadAttributes(*missing.script.GetRoot().FindChild("Attributes")));
    EXPECT_EQ(failing->GetTextBlock().GetText(), nullptr);
    KGuiTextButton* unset = MakeTextButton(0, 0);
    // A number for HighlightFont is not a failure, but it leaves the normal font unset too, even
    // though "small" is a known name.
    EXPECT_TRUE(unset->ReadAttributes(*otherKind.script.GetRoot().FindChild("Attributes")));
    EXPECT_EQ(unset->GetFont(), nullptr);
    EXPECT_EQ(normal.GetRefCount(), 4);
}

} // namespace
