/*
 * Exercises a combo box made of an edit and a drop-down list: its layout, opening and closing,
 * selection, focus, forwarded messages and loading from a description. Input goes to the edit, the
 * list or the combo box itself, and the combo box turns what its children report into CBN notices,
 * which the parent Probe logs. Most checks compare the exact sequence of those notices, so tests
 * clear the log after setup and the order of steps matters. The later tests let the parent close
 * itself in the middle of a notice, or destroy the combo box while its list has the focus.
 */
#include "Gui/KGuiComboBox.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiListBox.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

// Builds the log line expected for a notice. The 5 must match the id that MakeCombo passes to
// Create.
std::string Combo(uint32_t code)
{
    return "dialog command " + std::to_string(code) + " from 5 KGuiComboBox";
}

class GuiComboBox : public GuiFixture
{
protected:
    GuiComboBox() { dialog = Make("dialog", nullptr, 0, 0, 320, 240); }
    // The body of a derived destructor runs before its members are destroyed, and the base class's
    // manager would go later still. Resetting it here lets the windows go while the fonts they use
    // still exist.
    ~GuiComboBox() override { manager.reset(); }

    // Makes a combo box 120 by 20 at (10, 10) with a list 80 high and the items red, green and
    // blue at 0, 1 and 2. Nothing is selected. A null font or parent means the fixture's own, and
    // the window is not deleted by the caller.
    KGuiComboBox* MakeCombo(uint32_t style = 0, KGfxFont* with = nullptr,
                            KGuiWindow* parent = nullptr)
    {
        auto* combo = new KGuiComboBox();
        EXPECT_TRUE(
            combo->Create(0, WS_VISIBLE | style, 10, 10, 120, 20, parent ? parent : dialog, 5));
        combo->Init(with ? with : &font, 80, &bright);
        for (const char* item : {"red", "green", "blue"})
        {
            combo->AddString(item);
        }
        return combo;
    }

    // Reads the edit child, not the list, so it shows what the user would see with the list
    // closed.
    static std::string EditText(KGuiComboBox* combo)
    {
        KSysString text;
        combo->GetEdit()->GetText(text);
        return text.GetText();
    }

    // The combo box's notifications only.
    std::vector<std::string> Notices() const { return log.With("dialog command"); }

    // Rows of the list take their height from this font: 16 pixels each, which the mouse positions
    // below count on.
    BlockFont font{5, 16};
    BlockFont bright{5, 16, 0x2222};
    Probe* dialog = nullptr;
};

// The edit fills the combo box's own 120 by 20, and the list lies below it from y = 20 to 20 + 80
// = 100, outside the combo box until that grows.
TEST_F(GuiComboBox, InitMakesAnEditAndAHiddenListBelowIt)
{
    KGuiComboBox* combo = MakeCombo();
    KGuiEdit* edit = combo->GetEdit();
    KGuiListBox* list = combo->GetListBox();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(edit->GetId(), 0);
    EXPECT_EQ(list->GetId(), 1);
    EXPECT_EQ(edit->GetWindowRectInParent(), (KGfxRect{0, 0, 120, 20}));
    EXPECT_EQ(list->GetWindowRectInParent(), (KGfxRect{0, 20, 120, 100}));
    EXPECT_TRUE(edit->IsVisible());
    EXPECT_FALSE(list->IsVisible());
    EXPECT_TRUE(list->GetStyle() & LBS_HASSTRINGS);
    EXPECT_EQ(edit->GetLimitText(), KGuiComboBox::kEditLimit);
    EXPECT_EQ(edit->GetFont(), &font);
    EXPECT_EQ(list->GetHighlightFont(), &bright);
    EXPECT_EQ(combo->GetDroppedState(), 0);
    // A second Init must keep the children there are: the edit is the same object, and no further
    // window follows the list.
    combo->Init(&font, 80, &bright);
    EXPECT_EQ(combo->GetEdit(), edit);
    EXPECT_EQ(list->GetNextSibling(), nullptr);
}

TEST_F(GuiComboBox, DroppingDownGrowsTheComboBoxOnce)
{
    KGuiComboBox* combo = MakeCombo();
    log.Clear();
    // Closing a closed list is silent, and of the two openings that follow just the first is
    // reported.
    combo->ShowDropDown(false);
    EXPECT_TRUE(Notices().empty());
    combo->ShowDropDown(true);
    combo->ShowDropDown(true);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_DROPDOWN)}));
    // Open, the combo box must contain its list: 20 + 80 = 100 high, so the bottom moves from 30
    // to 110. Closing brings 30 back.
    EXPECT_EQ(combo->GetWindowRectInParent(), (KGfxRect{10, 10, 130, 110}));
    EXPECT_EQ(combo->GetDroppedState(), 1);
    KGfxRect dropped;
    combo->SendToSelf(CB_GETDROPPEDCONTROLRECT, 0, KGuiToParam(&dropped));
    // The rectangle is the list's alone, in screen coordinates: its top is the combo box's top at
    // 10 plus the edit's 20.
    EXPECT_EQ(dropped, (KGfxRect{10, 30, 130, 110}));
    combo->ShowDropDown(false);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_DROPDOWN), Combo(CBN_CLOSEUP)}));
    EXPECT_EQ(combo->GetWindowRectInParent(), (KGfxRect{10, 10, 130, 30}));
}

TEST_F(GuiComboBox, ADropDownListOpensOnAClickAndTakesTheChosenItem)
{
    KGuiComboBox* combo = MakeCombo(kGuiComboDropDownList);
    KGuiListBox* list = combo->GetListBox();
    log.Clear();
    // The press alone opens the list and hands it both focus and capture, so the same drag can go
    // on into the list without a second press.
    Mouse(WM_LBUTTONDOWN, 15, 15, MK_LBUTTON);
    EXPECT_EQ(combo->GetDroppedState(), 1);
    EXPECT_EQ(manager->GetFocus(), list);
    EXPECT_EQ(manager->GetCapture(), list);
    // Dragged to the second item and released there: the list chooses it.
    Mouse(WM_MOUSEMOVE, 20, 30 + 20);
    // The list starts at y = 30, so y = 50 is 20 pixels into it, and 20 / 16 = 1 picks the second
    // row. The release copies the item to the edit, closes the list and returns the focus to the
    // edit.
    Mouse(WM_LBUTTONUP, 20, 30 + 20);
    EXPECT_EQ(EditText(combo), "green");
    EXPECT_EQ(combo->GetDroppedState(), 0);
    EXPECT_EQ(manager->GetFocus(), combo->GetEdit());
    EXPECT_EQ(manager->GetCapture(), nullptr);
    // The order matters to owners: the new selection and its confirmation arrive before the list
    // reports that it closed.
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_SETFOCUS), Combo(CBN_DROPDOWN),
                                                   Combo(CBN_SELCHANGE), Combo(CBN_SELENDOK),
                                                   Combo(CBN_CLOSEUP)}));
    log.Clear();
    // The first click opens the list and the second closes it again. The earlier choice must
    // survive that.
    Click(combo->GetEdit(), 5, 5);
    Click(combo->GetEdit(), 5, 5);
    EXPECT_EQ(combo->GetDroppedState(), 0);
    EXPECT_EQ(manager->GetFocus(), combo->GetEdit());
    EXPECT_EQ(EditText(combo), "green");
}

TEST_F(GuiComboBox, ClosingADropDownListWithoutASelectionCancels)
{
    KGuiComboBox* combo = MakeCombo(kGuiComboDropDownList);
    Click(combo->GetEdit(), 5, 5);
    log.Clear();
    // Opening gave the capture to the list; it is released by hand before the second click on the
    // edit.
    manager->ReleaseCapture();
    Click(combo->GetEdit(), 5, 5);
    EXPECT_EQ(combo->GetDroppedState(), 0);
    // No item has been chosen since the combo box was made, so closing counts as a cancel. Here
    // the close is reported before the cancel.
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_CLOSEUP), Combo(CBN_SELENDCANCEL)}));
}

TEST_F(GuiComboBox, FocusInsideTheComboBoxIsNotReported)
{
    KGuiComboBox* combo = MakeCombo();
    Probe* other = Make("other", dialog, 200, 200, 10, 10);
    combo->ShowDropDown(true);
    manager->SetFocus(combo->GetEdit());
    log.Clear();
    // Edit and list are parts of one control, so a focus move between them must not look to the
    // owner like leaving and returning.
    manager->SetFocus(combo->GetListBox());
    EXPECT_TRUE(Notices().empty());
    manager->SetFocus(other);
    // Leaving with the list open cancels and closes it, but in another order than a closing click
    // does: cancel, focus loss, then close.
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_SELENDCANCEL), Combo(CBN_KILLFOCUS),
                                                   Combo(CBN_CLOSEUP)}));
    log.Clear();
    // The list is closed this time, so going in and out gives the two focus notices and nothing
    // about a cancel or a close.
    manager->SetFocus(combo->GetEdit());
    manager->SetFocus(other);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_SETFOCUS), Combo(CBN_KILLFOCUS)}));
}

TEST_F(GuiComboBox, TheEditShowsTheSelectedItem)
{
    KGuiComboBox* combo = MakeCombo();
    log.Clear();
    EXPECT_EQ(combo->SetCurSel(2), 2);
    EXPECT_EQ(EditText(combo), "blue");
    // Item 5 of three doesn't exist: the selection is removed and the edit emptied, and the change
    // is still reported.
    EXPECT_EQ(combo->SetCurSel(5), -1);
    EXPECT_EQ(EditText(combo), "");
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_SELCHANGE), Combo(CBN_SELCHANGE)}));
}

TEST_F(GuiComboBox, TextCopiesAreSizedFromTheItemsLength)
{
    KGuiComboBox* combo = MakeCombo();
    KSysString text;
    EXPECT_EQ(combo->GetLBText(1, text), 5);
    EXPECT_STREQ(text, "green");
    // An index past the end returns -1 and also empties the string, so the earlier "green" must
    // not remain.
    EXPECT_EQ(combo->GetLBText(3, text), -1);
    EXPECT_STREQ(text, "");
    // Filled with x so that the terminating zero must come from the call. Four bytes hold three
    // letters and the zero, hence the length 3 and "gre".
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(combo->GetLBText(1, small, 4), 3);
    EXPECT_STREQ(small, "gre");
    EXPECT_EQ(combo->GetLBText(9, small, 4), -1);
    EXPECT_STREQ(small, "");
    // A buffer of size 0 has no room even for the terminator, so the answer is -1 although item 0
    // exists.
    EXPECT_EQ(combo->GetLBText(0, small, 0), -1);
    EXPECT_EQ(combo->GetLBTextLen(2), 4);
}

// The rows run in order on one combo box and build on each other. Inserting "white" at 0 makes
// four items, deleting item 3 leaves three, and the data, top index and row height set by one row
// are read back by a later one.
TEST_F(GuiComboBox, MessagesPassToTheList)
{
    KGuiComboBox* combo = MakeCombo();
    const struct
    {
        uint32_t message;
        KGuiWParam wParam;
        KGuiLParam lParam;
        KGuiResult expected;
    } cases[] = {
        {CB_GETCOUNT, 0, 0, 3},         {CB_INSERTSTRING, 0, KGuiToParam("white"), 0},
        {CB_DELETESTRING, 3, 0, 3},     {CB_SETITEMDATA, 1, 42, 0},
        {CB_GETITEMDATA, 1, 0, 42},     {CB_SETTOPINDEX, 2, 0, 0},
        {CB_GETTOPINDEX, 0, 0, 2},      {CB_FINDSTRING, 0, 0, -1},
        {CB_FINDSTRINGEXACT, 0, 0, -1}, {CB_SELECTSTRING, 0, 0, -1},
        {CB_INITSTORAGE, 0, 0, -1},     {CB_DIR, 0, 0, -1},
        {CB_GETDROPPEDWIDTH, 0, 0, -1}, {LB_SETITEMHEIGHT, 0, 12, 0},
        {LB_GETITEMHEIGHT, 0, 0, 12},   {CB_LIMITTEXT, 7, 0, 0},
        {CB_RESETCONTENT, 0, 0, 0},     {CB_GETCOUNT, 0, 0, 0},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(combo->SendToSelf(test.message, test.wParam, test.lParam), test.expected)
            << std::hex << test.message;
    }
    // The one message in the table with its effect on the edit rather than the list.
    EXPECT_EQ(combo->GetEdit()->GetLimitText(), 7);
}

TEST_F(GuiComboBox, ChildNoticesBecomeComboNotices)
{
    KGuiComboBox* plain = MakeCombo();
    manager->SetFocus(plain->GetEdit());
    log.Clear();
    plain->GetEdit()->SendToSelf(WM_CHAR, 'a', 1);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_EDITCHANGE)}));
    log.Clear();
    // Sent straight to the list while it is hidden. Without the double-click style, the owner
    // learns of the new selection and not of the double click.
    plain->GetListBox()->SendToSelf(WM_LBUTTONDBLCLK, 0, KGuiMakePoint(20, 35));
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_SELCHANGE)}));
    // The second combo box is made at the same place and with the same id, so the first one goes
    // before it.
    plain->Destroy();

    KGuiComboBox* notifying = MakeCombo(kGuiComboDoubleClickNotify | kGuiComboDropDownList);
    // The list must itself be told to notify, in addition to the combo box's own style.
    notifying->GetListBox()->ModifyStyle(0, LBS_NOTIFY);
    manager->SetFocus(notifying->GetEdit());
    log.Clear();
    notifying->GetEdit()->SendToSelf(WM_CHAR, 'a', 1);
    notifying->GetListBox()->SendToSelf(WM_LBUTTONDBLCLK, 0, KGuiMakePoint(20, 35));
    // In this drop-down list the typed letter brings no CBN_EDITCHANGE, while the double click
    // adds CBN_DBLCLK after the selection change.
    EXPECT_EQ(Notices(), (std::vector<std::string>{Combo(CBN_SELCHANGE), Combo(CBN_DBLCLK)}));
}

TEST_F(GuiComboBox, ANotDroppingComboAnswersAChosenItemWithZero)
{
    KGuiComboBox* combo = MakeCombo();
    // The notice is built by hand and sent straight to the combo box, so its return value can be
    // checked without any mouse input.
    KGuiNotify notice = {combo->GetListBox(), KGuiComboBox::kListId, kGuiNotifyChosen, nullptr};
    EXPECT_EQ(combo->SendToSelf(WM_NOTIFY, KGuiComboBox::kListId, KGuiToParam(&notice)), 0);
    KGuiComboBox* dropping = MakeCombo(kGuiComboDropDownList);
    notice.window = dropping->GetListBox();
    // Gives the list a selected item for the notice to be about.
    dropping->SetCurSel(0);
    EXPECT_EQ(dropping->SendToSelf(WM_NOTIFY, KGuiComboBox::kListId, KGuiToParam(&notice)), 1);
    // The drop-down list answers 1 to a code other than "chosen" too, and below also to a notice
    // whose window is not its list.
    notice.code = 9;
    EXPECT_EQ(dropping->SendToSelf(WM_NOTIFY, KGuiComboBox::kListId, KGuiToParam(&notice)), 1);
    notice.window = dialog;
    notice.code = kGuiNotifyChosen;
    EXPECT_EQ(dropping->SendToSelf(WM_NOTIFY, KGuiComboBox::kListId, KGuiToParam(&notice)), 1);
}

// Without "Font" the children get no font and the combo box still works.
TEST_F(GuiComboBox, AComboBoxWithoutFontsWorks)
{
    Factory factory;
    factory.Add("small", &font);
    // Has no Font key, so both children end up without a font. Select = 1 shows "b" in the edit
    // even so.
    Script script(R"(
        Fontless = { Rect = {0, 0, 100, 16}, Style = 0x10000004, TotalHeight = 40,
                     Strings = {"a", "b"}, Select = 1,
                     BackgroundElement = { {4, {"GuiSolidRectangle", {FillColor = {0, 0, 0}}}} } }
    )");
    auto screen = MakeScreen();
    auto* combo = new KGuiComboBox();
    combo->Create(0, 0, 0, 0, 0, 0, dialog, 5);
    EXPECT_TRUE(combo->ReadAttributes(*script.script.GetRoot().FindChild("Fontless")));
    EXPECT_EQ(combo->GetEdit()->GetFont(), nullptr);
    EXPECT_EQ(combo->GetListBox()->GetFont(), nullptr);
    EXPECT_EQ(EditText(combo), "b");
    // From here on little is checked: the clicks, paints and paging keys must simply get through
    // with no font to give the rows a height.
    Click(combo->GetEdit(), 3, 3);
    manager->Render(screen.get());
    combo->ShowDropDown(true);
    manager->Render(screen.get());
    Mouse(WM_LBUTTONDOWN, 5, 20);
    Mouse(WM_LBUTTONUP, 5, 20);
    combo->SendToSelf(WM_KEYDOWN, kGuiKeyDown, 1);
    combo->GetListBox()->SendToSelf(WM_KEYDOWN, kGuiKeyPageDown, 1);
}

TEST_F(GuiComboBox, DescriptionsMustSetEveryStatesBackground)
{
    Factory factory;
    factory.Add("small", &font);
    const struct
    {
        // A row holds the body of a description, whether reading it should succeed, and the
        // selection expected afterwards. Select values outside the list, 7 and -2 here, fall back
        // to item 0 without failing, while a value of the wrong kind fails and leaves -1. The row
        // with the cleared slot fails with its selection already at 1, so a failed read can leave
        // part of its work done.
        const char* attributes;
        bool passes;
        int32_t selection;
    } cases[] = {
        {R"(Font = "small", Strings = {"a", "b", "c"}, Select = 2,
            BackgroundElement = { {4, {"GuiSolidRectangle", {FillColor = {1, 2, 3}}}} })",
         true, 2},
        {R"(Font = "small", Strings = {"a", "b", "c"}, Select = 7,
            BackgroundElement = { {4, {"GuiSolidRectangle", {FillColor = {1, 2, 3}}}} })",
         true, 0},
        {R"(Font = "small", Strings = {"a", "b", "c"}, Select = -2,
            BackgroundElement = { {4, {"GuiSolidRectangle", {FillColor = {1, 2, 3}}}} })",
         true, 0},
        // Created controls start with a background in every state; a cleared slot fails.
        {R"(Font = "small", Strings = {"a", "b", "c"}, Select = 1,
            BackgroundElement = { {0, {"GuiSolidRectangle", {FillColor = {1, 2, 3}}}}, {2, {}} })",
         false, 1},
        {R"(Font = "small", Strings = {"a", "b", "c"}, Select = 1,
            BackgroundElement = { {0, {"GuiSolidRectangle", {FillColor = {1, 2, 3}}}} })",
         true, 1},
        {R"(Font = "small", Strings = {"a"}, Select = "first")", false, -1},
        {R"(Font = 7, Strings = {"a"})", false, -1},
        {R"(Font = "small", HighlightFont = {1}, Strings = {"a"})", false, -1},
        {R"(Font = "absent", Strings = {"a"})", false, -1},
    };
    for (const auto& test : cases)
    {
        Script script(std::string("Combo = { ") + test.attributes + " }");
        auto* combo = new KGuiComboBox();
        // Created empty and of no size, since the description is to supply the rest.
        combo->Create(0, 0, 0, 0, 0, 0, dialog, 5);
        EXPECT_EQ(combo->ReadAttributes(*script.script.GetRoot().FindChild("Combo")), test.passes)
            << test.attributes;
        EXPECT_EQ(combo->GetCurSel(), test.selection) << test.attributes;
        if (test.passes)
        {
            for (int32_t state = 0; state < KGuiWindow::kStateCount; ++state)
            {
                // Compares pointers: the edit and the list use the very same background elements
                // as the combo box, not copies with equal colours.
                EXPECT_EQ(combo->GetEdit()->GetBackgroundElement(state),
                          combo->GetBackgroundElement(state));
                EXPECT_EQ(combo->GetListBox()->GetBackgroundElement(state),
                          combo->GetBackgroundElement(state));
            }
        }
        combo->Destroy();
    }
}

// The owner closes its dialog, and the combo box with it, on each notification in turn: neither
// the combo box nor its children touch anything of themselves afterwards (AddressSanitizer
// reports any use).
TEST_F(GuiComboBox, ADialogClosedFromAnyNoticeOfItsComboBoxTakesTheComboBoxWithIt)
{
    const auto notice = [](uint32_t code)
    { return "closing command " + std::to_string(code) + " from 5 KGuiComboBox"; };
    const auto open = [this](KGuiComboBox*) { Mouse(WM_LBUTTONDOWN, 15, 15, MK_LBUTTON); };
    // Opens the list, drags to its second row and releases. Like the lambda above it goes by
    // screen point and leaves the pointer alone, as the combo box may be gone after the first
    // step.
    const auto choose = [this](KGuiComboBox*)
    {
        Mouse(WM_LBUTTONDOWN, 15, 15, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, 20, 50);
        Mouse(WM_LBUTTONUP, 20, 50);
    };
    const auto cancel = [this](KGuiComboBox* combo)
    {
        Click(combo->GetEdit(), 5, 5);
        manager->ReleaseCapture();
        Click(combo->GetEdit(), 5, 5);
    };
    const auto leave = [this](KGuiComboBox* combo)
    {
        manager->SetFocus(combo->GetEdit());
        manager->SetFocus(dialog);
    };
    // Leaves while the list is open and has the focus, which brings the cancel and close notices
    // as well as the focus loss. The lambda above leaves from the edit with the list closed.
    const auto leaveList = [this](KGuiComboBox* combo)
    {
        Click(combo->GetEdit(), 5, 5);
        manager->SetFocus(dialog);
    };
    const uint32_t dropping = kGuiComboDropDownList;
    const struct
    {
        // The row names the notice that closes the dialog, the combo box's style and the action
        // that leads to the notice. Some notices appear twice because clicks and direct calls, or
        // cancelling and leaving, reach them by different routes.
        std::string notice;
        uint32_t style;
        std::function<void(KGuiComboBox*)> act;
    } cases[] = {
        {notice(CBN_SELCHANGE), 0, [](KGuiComboBox* combo) { combo->SetCurSel(1); }},
        {notice(CBN_SELCHANGE), dropping, choose},
        {notice(CBN_DROPDOWN), 0, [](KGuiComboBox* combo) { combo->ShowDropDown(true); }},
        {notice(CBN_DROPDOWN), dropping, open},
        {notice(CBN_CLOSEUP), 0,
         [](KGuiComboBox* combo)
         {
             combo->ShowDropDown(true);
             combo->ShowDropDown(false);
         }},
        {notice(CBN_CLOSEUP), dropping, choose},
        {notice(CBN_CLOSEUP), dropping, cancel},
        {notice(CBN_SELENDOK), dropping, choose},
        {notice(CBN_SELENDCANCEL), dropping, cancel},
        {notice(CBN_SELENDCANCEL), dropping, leaveList},
        {notice(CBN_KILLFOCUS), dropping, leaveList},
        {notice(CBN_KILLFOCUS), 0, leave},
        {notice(CBN_SETFOCUS), 0, leave},
        {notice(CBN_SETFOCUS), dropping, open},
        {notice(CBN_EDITCHANGE), 0,
         [this](KGuiComboBox* combo)
         {
             manager->SetFocus(combo->GetEdit());
             combo->GetEdit()->SendToSelf(WM_CHAR, 'a', 1);
         }},
        {notice(CBN_DBLCLK), kGuiComboDoubleClickNotify,
         [](KGuiComboBox* combo)
         { combo->GetListBox()->SendToSelf(WM_LBUTTONDBLCLK, 0, KGuiMakePoint(20, 35)); }},
    };
    for (const auto& test : cases)
    {
        Probe* closing = Make("closing", nullptr, 0, 0, 320, 240);
        KGuiComboBox* combo = MakeCombo(test.style, nullptr, closing);
        // The double-click row needs the list to notify; the other rows run with it as well.
        combo->GetListBox()->ModifyStyle(0, LBS_NOTIFY);
        log.Clear();
        // Set once the combo box is complete, so that a notice from the setup can't close the
        // dialog early. The log was cleared to count this row's deletion alone.
        closing->closeOn = test.notice;
        test.act(combo);
        // From here on closing and combo are dangling pointers, so only the log, the manager and
        // the fixture's dialog are asked.
        EXPECT_EQ(log.Count("closing deleted"), 1) << test.notice << " " << test.style;
        EXPECT_EQ(manager->GetCapture(), nullptr) << test.notice;
        EXPECT_EQ(dialog->GetNextSibling(), nullptr) << test.notice;
    }
}

TEST_F(GuiComboBox, DestroyingTheComboBoxTakesItsChildrenWithTheFocusOnTheList)
{
    KGuiComboBox* combo = MakeCombo(kGuiComboDropDownList);
    Click(combo->GetEdit(), 5, 5);
    // An ASSERT, because the rest means nothing unless the focus really is on the child about to
    // be destroyed.
    ASSERT_EQ(manager->GetFocus(), combo->GetListBox());
    // Destroying the parent must clear the focus and capture held by its list, or the manager
    // would go on pointing at a window that is gone.
    manager->SendMessage(combo, WM_DESTROY, 0, 0);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(dialog->GetFirstChild(), nullptr);
}

} // namespace
