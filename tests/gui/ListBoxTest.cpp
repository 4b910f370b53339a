#include "Gui/KGuiListBox.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

const std::string kSelChange = "dialog command 1 from 5 KGuiListBox";

class GuiListBox : public GuiFixture
{
protected:
    GuiListBox() { dialog = Make("dialog", nullptr, 0, 0, 320, 240); }
    ~GuiListBox() override { manager.reset(); }

    KGuiListBox* MakeList(int32_t items, int32_t height = 80, uint32_t style = LBS_HASSTRINGS,
                          KGuiWindow* parent = nullptr)
    {
        auto* list = new KGuiListBox();
        EXPECT_TRUE(
            list->Create(0, WS_VISIBLE | style, 10, 10, 100, height, parent ? parent : dialog, 5));
        list->SetFonts(&font, &bright);
        for (int32_t item = 0; item < items; ++item)
        {
            list->AddString(("item" + std::to_string(item)).c_str());
        }
        return list;
    }

    KGuiResult Send(KGuiListBox* list, uint32_t message, KGuiWParam wParam = 0,
                    KGuiLParam lParam = 0)
    {
        return list->SendToSelf(message, wParam, lParam);
    }
    void Press(KGuiListBox* list, uint32_t key, uint32_t repeat = 1)
    {
        list->SendToSelf(WM_KEYDOWN, key, static_cast<KGuiLParam>(repeat));
    }
    // A mouse message sent to the list itself at a client point.
    void MouseAt(KGuiListBox* list, uint32_t message, int32_t x, int32_t y)
    {
        manager->SendMessage(list, message, 0, KGuiMakePoint(10 + x, 10 + y));
    }

    BlockFont font{4, 16, 0x1111, &log};
    BlockFont bright{4, 16, 0x2222, &log};
    Probe* dialog = nullptr;
};

TEST_F(GuiListBox, AddStringAnswersTheNewIndexAndNeverSorts)
{
    for (const uint32_t style : {LBS_HASSTRINGS, LBS_HASSTRINGS | LBS_SORT})
    {
        KGuiListBox* list = MakeList(0, 80, style);
        EXPECT_EQ(list->AddString("c"), 0);
        list->AddString("b");
        list->AddString("a");
        EXPECT_EQ(list->AddString("0"), 3);
        KSysString text;
        EXPECT_EQ(list->GetText(0, text), 1);
        EXPECT_STREQ(text, "c");
        list->Destroy();
    }
}

TEST_F(GuiListBox, InsertStringNeedsAnIndexInsideTheList)
{
    KGuiListBox* list = MakeList(3);
    EXPECT_EQ(Send(list, LB_INSERTSTRING, static_cast<KGuiWParam>(-1), KGuiToParam("x")), -1);
    EXPECT_EQ(Send(list, LB_INSERTSTRING, 3, KGuiToParam("x")), -1);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(Send(list, LB_INSERTSTRING, 1, KGuiToParam("x")), 1);
    KSysString text;
    list->GetText(1, text);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(Send(list, LB_DELETESTRING, 0), 3);
    EXPECT_EQ(Send(list, LB_DELETESTRING, 3), -1);
    list->GetText(0, text);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(Send(list, LB_RESETCONTENT), 0);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(GuiListBox, ItemFromPointCountsFromTheTopIndexAndStopsAtTheLastItem)
{
    const struct
    {
        int32_t items;
        int32_t x;
        int32_t y;
        int32_t index;
        bool outside;
    } cases[] = {
        {10, 5, 35, 4, false},   {4, 5, 35, 3, false},  {10, 5, -3, 0, true}, {10, -1, 5, 2, true},
        {10, 100, 80, 7, false}, {10, 101, 5, 2, true}, {10, 5, 81, 7, true},
    };
    for (const auto& test : cases)
    {
        KGuiListBox* list = MakeList(test.items);
        list->SetTopIndex(2);
        bool outside = !test.outside;
        EXPECT_EQ(list->ItemFromPoint(test.x, test.y, outside), test.index)
            << test.items << " " << test.x << "," << test.y;
        EXPECT_EQ(outside, test.outside) << test.x << "," << test.y;
        list->Destroy();
    }
}

TEST_F(GuiListBox, MovementKeysFollowTheTable)
{
    // 20 items, 5 visible (80 pixels of 16-pixel items).
    const struct
    {
        int32_t top;
        int32_t selection;
        uint32_t key;
        uint32_t repeat;
        int32_t newTop;
        int32_t newSelection;
    } cases[] = {
        {0, 4, kGuiKeyDown, 1, 1, 5},         {0, 2, kGuiKeyDown, 1, 0, 3},
        {0, 19, kGuiKeyDown, 1, 0, 19},       {3, 3, kGuiKeyUp, 1, 2, 2},
        {0, 0, kGuiKeyUp, 1, 0, 0},           {0, 0, kGuiKeyPageDown, 1, 0, 4},
        {0, 4, kGuiKeyPageDown, 1, 4, 8},     {0, 0, kGuiKeyPageDown, 2, 4, 8},
        {14, 18, kGuiKeyPageDown, 1, 15, 19}, {6, 9, kGuiKeyPageUp, 1, 6, 6},
        {6, 6, kGuiKeyPageUp, 1, 2, 2},       {2, 2, kGuiKeyPageUp, 1, 0, 0},
        {7, 9, kGuiKeyHome, 1, 0, 0},         {7, 0, kGuiKeyHome, 1, 7, 0},
        {0, 3, kGuiKeyEnd, 1, 15, 19},        {0, 3, kGuiKeyDown, 3, 2, 6},
        {0, 3, kGuiKeyDown, 0, 0, 3},
    };
    for (const auto& test : cases)
    {
        KGuiListBox* list = MakeList(20);
        list->SetTopIndex(test.top);
        list->SetCurSel(test.selection);
        Press(list, test.key, test.repeat);
        EXPECT_EQ(list->GetTopIndex(), test.newTop) << test.key << " from " << test.selection;
        EXPECT_EQ(list->GetCurSel(), test.newSelection) << test.key << " from " << test.selection;
        list->Destroy();
    }
}

// A list lower than one item (a combo box described without "TotalHeight") and a list of one
// row page by one row in the key's own direction, also with the top index at the integer limit.
TEST_F(GuiListBox, PageKeysMoveAtLeastOneRowTheirOwnWay)
{
    const struct
    {
        int32_t height;
        int32_t top;
        int32_t selection;
        uint32_t key;
        int32_t newTop;
        int32_t newSelection;
    } cases[] = {
        {8, 5, 5, kGuiKeyPageUp, 4, 4},
        {8, 5, 5, kGuiKeyPageDown, 6, 6},
        {8, 5, 7, kGuiKeyPageUp, 5, 5},
        {8, 5, 3, kGuiKeyPageDown, 5, 5},
        {8, 0, 0, kGuiKeyPageUp, 0, 0},
        {8, 9, 9, kGuiKeyPageDown, 9, 9},
        {8, 5, 5, kGuiKeyEnd, 9, 9},
        {16, 5, 5, kGuiKeyPageUp, 4, 4},
        {16, 5, 5, kGuiKeyPageDown, 6, 6},
        {1, 5, 5, kGuiKeyPageUp, 4, 4},
        {8, INT32_MAX, 0, kGuiKeyPageUp, INT32_MAX - 1, -1},
        {8, INT32_MAX, 3, kGuiKeyPageDown, INT32_MAX, 9},
        {80, INT32_MAX, 0, kGuiKeyPageUp, INT32_MAX - 4, -1},
    };
    for (const auto& test : cases)
    {
        KGuiListBox* list = MakeList(10, test.height);
        list->SetTopIndex(test.top);
        list->SetCurSel(test.selection);
        Press(list, test.key);
        EXPECT_EQ(list->GetTopIndex(), test.newTop)
            << test.height << " " << test.key << " from " << test.top << "," << test.selection;
        EXPECT_EQ(list->GetCurSel(), test.newSelection)
            << test.height << " " << test.key << " from " << test.top << "," << test.selection;
        list->Destroy();
    }
}

// A selection outside the list becomes -1, is stored, returned and still reported.
TEST_F(GuiListBox, SetCurSelMapsAnIndexOutsideTheListToNone)
{
    KGuiListBox* list = MakeList(3);
    const struct
    {
        int32_t index;
        int32_t stored;
    } cases[] = {{1, 1}, {2, 2}, {3, -1}, {-5, -1}, {0, 0}, {-1, -1}};
    for (const auto& test : cases)
    {
        log.Clear();
        EXPECT_EQ(list->SetCurSel(test.index), test.stored) << test.index;
        EXPECT_EQ(list->GetCurSel(), test.stored);
        EXPECT_EQ(log.Count(kSelChange), 1);
    }
    EXPECT_EQ(Send(list, LB_SETCARETINDEX, 7), 0);
    EXPECT_EQ(Send(list, LB_GETCARETINDEX), -1);
}

// A negative top index (computed for a short list) becomes 0, and painting draws only items
// that exist.
TEST_F(GuiListBox, TopIndicesAreKeptUsable)
{
    auto screen = MakeScreen();
    KGuiListBox* list = MakeList(3);
    EXPECT_EQ(list->SetTopIndex(-4), 0);
    EXPECT_EQ(list->GetTopIndex(), 0);
    list->SetTopIndex(2);
    log.Clear();
    manager->Render(screen.get());
    EXPECT_EQ(log.With("text"), (std::vector<std::string>{"text \"item2\" at 0,0"}));
    list->SetTopIndex(10);
    log.Clear();
    manager->Render(screen.get());
    EXPECT_TRUE(log.With("text").empty());
}

TEST_F(GuiListBox, PaintingDrawsTheVisibleItemsTheSelectionInTheHighlightFont)
{
    auto screen = MakeScreen();
    KGuiListBox* list = MakeList(10, 40);
    list->SetCurSel(1);
    log.Clear();
    manager->Render(screen.get());
    EXPECT_EQ(log.With("text"),
              (std::vector<std::string>{"text \"item0\" at 0,0", "text \"item1\" at 0,16",
                                        "text \"item2\" at 0,32", "text \"item3\" at 0,48"}));
    EXPECT_EQ(ArtTest::Pixel(*screen, 10, 10), 0x1111);
    EXPECT_EQ(ArtTest::Pixel(*screen, 10, 26), 0x2222);
    for (const auto& [alignment, x] : {std::pair{1, 40}, std::pair{2, 80}})
    {
        list->SetAlignmentX(alignment);
        list->Invalidate();
        log.Clear();
        manager->Render(screen.get());
        EXPECT_TRUE(log.Has("text \"item0\" at " + std::to_string(x) + ",0")) << alignment;
    }
}

// Without fonts the item height is 0: nothing is drawn, keys and clicks divide by nothing.
TEST_F(GuiListBox, AListWithoutFontsDrawsAndPicksNothing)
{
    auto screen = MakeScreen();
    auto* list = new KGuiListBox();
    list->Create(0, WS_VISIBLE | LBS_HASSTRINGS, 10, 10, 100, 80, dialog, 5);
    list->AddString("a");
    list->AddString("b");
    EXPECT_EQ(list->GetItemHeight(), 0);
    manager->Render(screen.get());
    for (uint32_t key : {kGuiKeyDown, kGuiKeyPageDown, kGuiKeyPageUp, kGuiKeyEnd, kGuiKeyUp})
    {
        Press(list, key);
    }
    MouseAt(list, WM_LBUTTONDOWN, 5, 5);
    MouseAt(list, WM_MOUSEMOVE, 5, 30);
    MouseAt(list, WM_LBUTTONUP, 5, 30);
    MouseAt(list, WM_LBUTTONDBLCLK, 5, 30);
    bool outside = false;
    EXPECT_EQ(list->ItemFromPoint(5, 30, outside), 0);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(ArtTest::Pixel(*screen, 10, 10), 0);
}

TEST_F(GuiListBox, ClicksSelectCaptureAndChoose)
{
    KGuiListBox* list = MakeList(10);
    MouseAt(list, WM_LBUTTONDOWN, 5, 20);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(manager->GetCapture(), list);
    EXPECT_EQ(manager->GetFocus(), list);
    MouseAt(list, WM_MOUSEMOVE, 5, 40);
    EXPECT_EQ(list->GetCurSel(), 2);
    MouseAt(list, WM_MOUSEMOVE, 5, 200);
    EXPECT_EQ(list->GetCurSel(), 2);
    log.Clear();
    MouseAt(list, WM_LBUTTONUP, 5, 50);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{kSelChange, "dialog notify 3 from 5"}));
    EXPECT_EQ(manager->GetCapture(), nullptr);
    const KGuiResult yes = 1;
    dialog->notifyAnswer = &yes;
    MouseAt(list, WM_LBUTTONUP, 5, 50);
    EXPECT_EQ(manager->GetCapture(), list);
}

TEST_F(GuiListBox, ClickingTheSelectedItemOfAnUnfocusedListDoesNotFocusIt)
{
    KGuiListBox* list = MakeList(10);
    list->SetCurSel(2);
    MouseAt(list, WM_LBUTTONDOWN, 5, 40);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    MouseAt(list, WM_LBUTTONDOWN, 5, 200);
    EXPECT_EQ(manager->GetFocus(), list);
    EXPECT_EQ(list->GetCurSel(), 2);
}

TEST_F(GuiListBox, DoubleClicksAndEnterTellTheOwner)
{
    KGuiListBox* plain = MakeList(5);
    MouseAt(plain, WM_LBUTTONDBLCLK, 5, 20);
    EXPECT_EQ(plain->GetCurSel(), 1);
    EXPECT_TRUE(log.With("dialog command 2").empty());
    plain->Destroy();
    KGuiListBox* notifying = MakeList(5, 80, LBS_HASSTRINGS | LBS_NOTIFY);
    MouseAt(notifying, WM_LBUTTONDBLCLK, 5, 20);
    EXPECT_EQ(log.Count("dialog command 2 from 5 KGuiListBox"), 1);
    log.Clear();
    Press(notifying, kGuiKeyEnter, 3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dialog command 6 from 5 KGuiListBox",
                                                   "dialog notify 3 from 5"}));
}

TEST_F(GuiListBox, FocusNoticesComeBeforeTheWindowsOwn)
{
    KGuiListBox* list = MakeList(5);
    log.Clear();
    manager->SetFocus(list);
    manager->SetFocus(nullptr);
    EXPECT_EQ(log.With("dialog"), (std::vector<std::string>{"dialog command 4 from 5 KGuiListBox",
                                                            "dialog notify 6 from 5",
                                                            "dialog command 5 from 5 KGuiListBox",
                                                            "dialog notify 7 from 5"}));
}

// The owner closes its dialog, and the list box with it, on each notification in turn: the list
// box touches nothing of itself afterwards (AddressSanitizer reports any use).
TEST_F(GuiListBox, ADialogClosedFromAnyNoticeOfItsListBoxTakesTheListBoxWithIt)
{
    const std::string selChange = "closing command 1 from 5 KGuiListBox";
    const std::string chosen = "closing notify 3 from 5";
    const auto press = [this](uint32_t key)
    { return [this, key](KGuiListBox* list) { Press(list, key); }; };
    // Items are 16 pixels high from screen y 10; item 2 lies at y 42.
    const auto mouse = [this](uint32_t message, int32_t y)
    { return [this, message, y](KGuiListBox*) { Mouse(message, 20, y, MK_LBUTTON); }; };
    const struct
    {
        std::string notice;
        uint32_t style;
        int32_t selection;
        bool focused;
        std::function<void(KGuiListBox*)> act;
    } cases[] = {
        {selChange, 0, 3, false, press(kGuiKeyDown)},
        {selChange, 0, 3, false, press(kGuiKeyUp)},
        {selChange, 0, 3, false, press(kGuiKeyHome)},
        {selChange, 0, 3, false, press(kGuiKeyEnd)},
        {selChange, 0, 3, false, press(kGuiKeyPageUp)},
        {selChange, 0, 3, false, press(kGuiKeyPageDown)},
        {selChange, 0, 0, false, mouse(WM_LBUTTONDOWN, 42)},
        {selChange, 0, 0, false, mouse(WM_LBUTTONDBLCLK, 42)},
        {selChange, 0, 3, false, [](KGuiListBox* list) { list->SetCurSel(1); }},
        {selChange, 0, 0, false,
         [this](KGuiListBox* list)
         {
             manager->SetCapture(list);
             Mouse(WM_LBUTTONUP, 20, 42);
         }},
        {"closing command 6 from 5 KGuiListBox", 0, 3, true, press(kGuiKeyEnter)},
        {chosen, 0, 3, true, press(kGuiKeyEnter)},
        {chosen, 0, 2, false, mouse(WM_LBUTTONUP, 42)},
        {"closing command 2 from 5 KGuiListBox", LBS_NOTIFY, 0, false, mouse(WM_LBUTTONDBLCLK, 42)},
        {"closing command 4 from 5 KGuiListBox", 0, 0, false,
         [this](KGuiListBox* list) { manager->SetFocus(list); }},
        {"closing notify 6 from 5", 0, 0, false,
         [this](KGuiListBox* list) { manager->SetFocus(list); }},
        {"closing command 5 from 5 KGuiListBox", 0, 0, true,
         [this](KGuiListBox*) { manager->SetFocus(dialog); }},
        {"closing notify 7 from 5", 0, 0, true,
         [this](KGuiListBox*) { manager->SetFocus(dialog); }},
    };
    for (const auto& test : cases)
    {
        Probe* closing = Make("closing", nullptr, 0, 0, 320, 240);
        KGuiListBox* list = MakeList(10, 80, LBS_HASSTRINGS | test.style, closing);
        list->SetCurSel(test.selection);
        if (test.focused)
        {
            manager->SetFocus(list);
        }
        log.Clear();
        closing->closeOn = test.notice;
        test.act(list);
        EXPECT_EQ(log.Count("closing deleted"), 1) << test.notice;
        EXPECT_EQ(dialog->GetNextSibling(), nullptr) << test.notice;
    }
}

TEST_F(GuiListBox, SelectionsOfAMultipleSelectionList)
{
    KGuiListBox* list = MakeList(6, 80, LBS_HASSTRINGS | LBS_MULTIPLESEL);
    EXPECT_EQ(Send(list, LB_SELITEMRANGEEX, 1, 3), 0);
    EXPECT_EQ(Send(list, LB_GETSELCOUNT), 3);
    EXPECT_EQ(Send(list, LB_SELITEMRANGEEX, 2, 1), 0);
    EXPECT_EQ(Send(list, LB_SETSEL, 1, 5), 0);
    EXPECT_EQ(Send(list, LB_SETSEL, 1, 9), -1);
    EXPECT_EQ(Send(list, LB_SELITEMRANGEEX, 9, 12), -1);
    EXPECT_EQ(Send(list, LB_GETSEL, 3), 1);
    EXPECT_EQ(Send(list, LB_GETSEL, 2), 0);
    int32_t indices[4] = {-1, -1, -1, -1};
    EXPECT_EQ(Send(list, LB_GETSELITEMS, 4, KGuiToParam(indices)), 2);
    EXPECT_EQ(indices[0], 3);
    EXPECT_EQ(indices[1], 5);
    EXPECT_EQ(Send(list, LB_GETSELITEMS, 1, KGuiToParam(indices)), 1);
    EXPECT_EQ(Send(list, LB_SETSEL, 1, -1), 0);
    EXPECT_EQ(Send(list, LB_GETSELCOUNT), 6);
    EXPECT_EQ(Send(list, LB_SETSEL, 0, -1), 0);
    EXPECT_EQ(Send(list, LB_GETSELCOUNT), 0);
    EXPECT_EQ(Send(list, LB_SELITEMRANGE, 1, (4 << 16) | 2), 0);
    EXPECT_EQ(Send(list, LB_GETSELCOUNT), 3);
    KGuiListBox* single = MakeList(3);
    EXPECT_EQ(Send(single, LB_GETSELCOUNT), -1);
    EXPECT_EQ(Send(single, LB_GETSELITEMS, 4, KGuiToParam(indices)), -1);
}

TEST_F(GuiListBox, TextsDataAndTheOtherMessages)
{
    KGuiListBox* list = MakeList(3);
    char buffer[16];
    EXPECT_EQ(Send(list, LB_GETTEXT, 1, KGuiToParam(buffer)), 5);
    EXPECT_STREQ(buffer, "item1");
    EXPECT_EQ(Send(list, LB_GETTEXT, 3, KGuiToParam(buffer)), -1);
    EXPECT_EQ(Send(list, LB_GETTEXTLEN, 2), 5);
    EXPECT_EQ(Send(list, LB_GETTEXTLEN, 3), -1);
    KSysString text = "kept";
    EXPECT_EQ(list->GetText(7, text), -1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(Send(list, LB_SETITEMDATA, 2, 77), 0);
    EXPECT_EQ(Send(list, LB_GETITEMDATA, 2), 77);
    EXPECT_EQ(Send(list, LB_GETITEMDATA, 5), -1);
    KGfxRect rect;
    EXPECT_EQ(Send(list, LB_GETITEMRECT, 2, KGuiToParam(&rect)), 0);
    EXPECT_EQ(rect, (KGfxRect{0, 32, 100, 47}));
    EXPECT_EQ(Send(list, LB_SETANCHORINDEX, 9), 0);
    EXPECT_EQ(Send(list, LB_GETANCHORINDEX), 9);
    EXPECT_EQ(Send(list, LB_SETITEMHEIGHT, 0, 20), 0);
    EXPECT_EQ(list->GetItemHeight(), 20);
    for (uint32_t message : {LB_DIR, LB_ADDFILE, LB_INITSTORAGE, LB_FINDSTRING, LB_FINDSTRINGEXACT})
    {
        EXPECT_EQ(Send(list, message), -1) << std::hex << message;
    }
    log.Clear();
    EXPECT_EQ(Send(list, LB_SELECTSTRING, 0, KGuiToParam("item1")), -1);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Send(list, 0x0192), 0);

    KGuiListBox* data = MakeList(0, 80, LBS_SORT);
    EXPECT_EQ(Send(data, LB_ADDSTRING, 0, 0x41424344), 0);
    EXPECT_EQ(Send(data, LB_GETTEXTLEN, 0), 4);
    uint32_t word = 0;
    EXPECT_EQ(Send(data, LB_GETTEXT, 0, KGuiToParam(&word)), 4);
    EXPECT_EQ(word, 0x41424344u);
}

TEST_F(GuiListBox, OwnerDrawnListsHaveNoCommonItemRectOrHeight)
{
    KGuiListBox* list = MakeList(3, 80, LBS_OWNERDRAWVARIABLE);
    KGfxRect rect;
    EXPECT_EQ(Send(list, LB_GETITEMRECT, 0, KGuiToParam(&rect)), -1);
    EXPECT_EQ(Send(list, LB_GETITEMHEIGHT), -1);
    EXPECT_EQ(Send(list, LB_SETITEMHEIGHT, 1, 30), 0);
    EXPECT_EQ(Send(list, LB_SETITEMHEIGHT, 4, 30), -1);
}

TEST_F(GuiListBox, CreationAddsHasStringsToTheRecordOnly)
{
    class Recording : public KGuiListBox
    {
    public:
        int32_t OnCreate(KGuiCreateStruct* create) override
        {
            const int32_t result = KGuiListBox::OnCreate(create);
            style = create->style;
            return result;
        }
        uint32_t style = 0;
    };
    auto* list = new Recording();
    list->Create(0, WS_VISIBLE, 0, 0, 10, 10, dialog, 1);
    EXPECT_EQ(list->style, WS_VISIBLE | LBS_HASSTRINGS);
    EXPECT_EQ(list->GetStyle(), WS_VISIBLE);
    auto* drawn = new Recording();
    drawn->Create(0, LBS_OWNERDRAWFIXED, 0, 0, 10, 10, dialog, 1);
    EXPECT_EQ(drawn->style, LBS_OWNERDRAWFIXED);
}

TEST_F(GuiListBox, DescriptionKeys)
{
    Factory factory;
    factory.Add("small", &font);
    Script good(R"(Attributes = { Rect = {0, 0, 60, 40}, Style = 0x10000040, Font = "small",
                                  Strings = { "one", 2, "three" } })");
    Script bad(R"(Attributes = { Font = "small", HighlightFont = "absent", Strings = { "x" } })");
    auto* list = new KGuiListBox();
    list->Create(0, 0, 0, 0, 0, 0, dialog, -1);
    EXPECT_TRUE(list->ReadAttributes(*good.script.GetRoot().FindChild("Attributes")));
    EXPECT_EQ(list->GetFont(), &font);
    EXPECT_EQ(list->GetHighlightFont(), &font);
    EXPECT_EQ(list->GetItemHeight(), 16);
    EXPECT_EQ(list->GetCount(), 2);
    auto* failing = new KGuiListBox();
    failing->Create(0, 0, 0, 0, 0, 0, dialog, -1);
    EXPECT_FALSE(failing->ReadAttributes(*bad.script.GetRoot().FindChild("Attributes")));
    EXPECT_EQ(failing->GetCount(), 0);
}

} // namespace
