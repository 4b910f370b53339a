/*
 * Tests the icon list control from outside, mainly by sending it list-view messages and simulated
 * mouse input and then reading back items, states, rectangles and the scroll position. The fixture
 * sets up a dialog, and a helper fills a list in it with captioned items. Notices to the owner and
 * drawn text end up in a shared log, which tests clear just before the step they look at. Many
 * expected numbers follow from square cells of 64 in a client 200 wide, which gives three columns.
 */
#include "Gui/KGuiListCtrl.h"

#include "../gfx_art/ElementTestSupport.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

using ArtTest::RecordingImage;
using Points = std::vector<std::pair<int32_t, int32_t>>;

class GuiListCtrl : public GuiFixture
{
protected:
    GuiListCtrl() { dialog = Make("dialog", nullptr, 0, 0, 320, 240); }
    // This body runs before the fonts below are destroyed, so the manager goes first, while the
    // fonts that the lists were given still exist.
    ~GuiListCtrl() override { manager.reset(); }

    // Tests never delete the list: it goes with its parent window. Each item gets its index as
    // image and lParam too, so a test can tell items apart by any of these fields.
    KGuiListCtrl* MakeList(int32_t items, int32_t spacing = 64, int32_t width = 200,
                           KGuiWindow* parent = nullptr)
    {
        auto* list = new KGuiListCtrl();
        EXPECT_TRUE(list->Create(0, WS_VISIBLE, 0, 0, width, 150, parent ? parent : dialog, 5));
        list->SetFonts(&font, &bright);
        // The cell width travels in wParam and the height in lParam; one value for both makes the
        // cells square.
        list->SendToSelf(LVM_SETICONSPACING, static_cast<KGuiWParam>(spacing), spacing);
        for (int32_t item = 0; item < items; ++item)
        {
            Insert(list, item, ("n" + std::to_string(item)).c_str(), item);
        }
        return list;
    }

    // Answers the index the item was given, or -1 if it was refused. The text has to lose its
    // const because the same structure also carries the output buffer when an item is read.
    static KGuiResult Insert(KGuiListCtrl* list, int32_t index, const char* text, int32_t image,
                             uint32_t mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM)
    {
        KGuiListItem item = {mask, index, 0, 0, 0, const_cast<char*>(text), 0, image, index};
        return list->SendToSelf(LVM_INSERTITEM, 0, KGuiToParam(&item));
    }

    static std::string TextOf(KGuiListCtrl* list, int32_t index)
    {
        char buffer[32] = {};
        KGuiListItem item = {LVIF_TEXT, index, 0, 0, 0, buffer, sizeof(buffer), 0, 0};
        list->SendToSelf(LVM_GETITEM, 0, KGuiToParam(&item));
        return buffer;
    }

    static uint32_t StateOf(KGuiListCtrl* list, int32_t index)
    {
        KGuiListItem item = {LVIF_STATE, index, 0, 0, 0xFF, nullptr, 0, 0, 0};
        list->SendToSelf(LVM_GETITEM, 0, KGuiToParam(&item));
        return item.state;
    }

    BlockFont font{4, 6, 0x1111, &log};
    BlockFont bright{4, 6, 0x2222, &log};
    Probe* dialog = nullptr;
};

TEST_F(GuiListCtrl, InsertingPlacesTheItemAtItsIndex)
{
    KGuiListCtrl* list = MakeList(3);
    // Inserting at 0 moves the others up by one. Index 4 then equals the count and appends, while
    // 6 lies past the new count of 5 and is refused.
    EXPECT_EQ(Insert(list, 0, "first", 9), 0);
    EXPECT_EQ(Insert(list, 4, "last", 9), 4);
    EXPECT_EQ(Insert(list, 6, "beyond", 9), -1);
    EXPECT_EQ(Insert(list, -1, "before", 9), -1);
    EXPECT_EQ(list->GetItemCount(), 5);
    const char* expected[] = {"first", "n0", "n1", "n2", "last"};
    for (int32_t index = 0; index < 5; ++index)
    {
        EXPECT_EQ(TextOf(list, index), expected[index]);
    }
    EXPECT_EQ(list->SendToSelf(LVM_DELETEITEM, 1, 0), 1);
    EXPECT_EQ(list->SendToSelf(LVM_DELETEITEM, 4, 0), 0);
    EXPECT_EQ(TextOf(list, 1), "n1");
    EXPECT_EQ(list->SendToSelf(LVM_DELETEALLITEMS, 0, 0), 1);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(GuiListCtrl, GetItemCopiesAtMostTheMaximumLessOne)
{
    KGuiListCtrl* list = MakeList(0);
    Insert(list, 0, "hello", 3);
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    KGuiListItem item = {LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, 0, 0, 0, 0, buffer, 5, -1, -1};
    EXPECT_EQ(list->SendToSelf(LVM_GETITEM, 0, KGuiToParam(&item)), 1);
    EXPECT_STREQ(buffer, "hell");
    EXPECT_EQ(item.image, 3);
    EXPECT_EQ(item.lParam, 0);
}

// A text of -1 or null, or a maximum of 0 or less, copies nothing.
TEST_F(GuiListCtrl, GetItemCopiesNothingFromAMissingTextOrIntoNoRoom)
{
    KGuiListCtrl* list = MakeList(0);
    Insert(list, 0, "text", 0);
    Insert(list, 1, LPSTR_TEXTCALLBACK, 0);
    Insert(list, 2, nullptr, 0);
    enum Target
    {
        Room,
        Null,
        Callback,
    };
    // The buffer starts as "xx", so "xx" afterwards means that nothing was written. An item
    // without text still writes the terminator and gives "", and so does a maximum of 1, which has
    // room for nothing else. The message itself answers 1 in all these cases.
    const struct
    {
        int32_t index;
        Target target;
        int32_t maximum;
        const char* room;
    } cases[] = {
        {0, Null, 8, "xx"}, {0, Callback, 8, "xx"}, {0, Room, 0, "xx"}, {0, Room, -3, "xx"},
        {1, Room, 8, ""},   {2, Room, 8, ""},       {0, Room, 1, ""},   {0, Room, 8, "text"},
    };
    for (const auto& test : cases)
    {
        char room[8] = {'x', 'x', 0};
        char* target = test.target == Room   ? room
                       : test.target == Null ? nullptr
                                             : LPSTR_TEXTCALLBACK;
        KGuiListItem item = {LVIF_TEXT, test.index, 0, 0, 0, target, test.maximum, 0, 0};
        EXPECT_EQ(list->SendToSelf(LVM_GETITEM, 0, KGuiToParam(&item)), 1);
        EXPECT_STREQ(room, test.room) << test.index << " " << test.maximum;
    }
    KGuiListItem outside = {LVIF_TEXT, 9, 0, 0, 0, nullptr, 0, 0, 0};
    EXPECT_EQ(list->SendToSelf(LVM_GETITEM, 0, KGuiToParam(&outside)), 0);
    EXPECT_EQ(list->SendToSelf(LVM_SETITEM, 0, KGuiToParam(&outside)), 0);
}

TEST_F(GuiListCtrl, CellsFillRowsOfTheClientWidth)
{
    // 200 / 64 gives three whole columns, so item 4 sits in column 4 % 3 = 1 and row 4 / 3 = 1, at
    // 64,64.
    KGuiListCtrl* list = MakeList(6);
    const struct
    {
        int32_t index;
        KGfxRect cell;
    } cases[] = {
        {0, {0, 0, 64, 64}},
        {2, {128, 0, 192, 64}},
        {3, {0, 64, 64, 128}},
        {4, {64, 64, 128, 128}},
    };
    for (const auto& test : cases)
    {
        KGfxRect cell;
        EXPECT_TRUE(list->GetItemRect(test.index, cell, 0));
        EXPECT_EQ(cell, test.cell) << test.index;
    }
    // The point at x 199 is in the strip of 8 pixels right of the last column. 70,140 and 10,130
    // fall on cells 7 and 6 of the third row, which items 0 to 5 don't reach.
    const struct
    {
        int32_t x;
        int32_t y;
        int32_t index;
    } hits[] = {{10, 10, 0},   {130, 10, 2}, {199, 10, -1}, {70, 70, 4},
                {70, 140, -1}, {-1, 10, -1}, {10, 130, -1}};
    for (const auto& hit : hits)
    {
        EXPECT_EQ(list->HitTest(KGuiPoint{hit.x, hit.y}), hit.index) << hit.x << "," << hit.y;
    }
    list->ModifyStyle(0, 1);
    EXPECT_EQ(list->HitTest(KGuiPoint{10, 10}), -1);
}

// Without an icon spacing the cells have no size: nothing is laid out, hit or drawn.
TEST_F(GuiListCtrl, UnsetCellsDivideByNothing)
{
    auto screen = MakeScreen();
    auto* list = new KGuiListCtrl();
    list->Create(0, WS_VISIBLE, 0, 0, 200, 100, dialog, 5);
    Insert(list, 0, "a", 0);
    Insert(list, 1, "b", 0);
    EXPECT_EQ(list->HitTest(KGuiPoint{5, 5}), -1);
    KGfxRect cell = {1, 1, 1, 1};
    list->GetItemRect(1, cell, 0);
    EXPECT_EQ(cell, (KGfxRect{0, 0, 0, 0}));
    list->SendToSelf(LVM_SCROLL, 0, 50);
    EXPECT_EQ(list->GetScrollY(), 0);
    Mouse(WM_LBUTTONDOWN, 5, 5);
    Mouse(WM_MOUSEMOVE, 6, 6);
    manager->Render(screen.get());
    EXPECT_EQ(list->GetSelectedItem(), -1);
    // A cell 300 wide doesn't fit into the client of 200 even once, so there are zero columns
    // although the cell has a size.
    list->SendToSelf(LVM_SETICONSPACING, 300, 10);
    EXPECT_EQ(list->HitTest(KGuiPoint{5, 5}), -1);
}

TEST_F(GuiListCtrl, ClickingSelectsAndNotifiesEveryTime)
{
    KGuiListCtrl* list = MakeList(5);
    log.Clear();
    // 70,10 lies in cell 1. The second click changes no selection, but the owner must still get
    // its command again.
    Mouse(WM_LBUTTONDOWN, 70, 10);
    Mouse(WM_LBUTTONDOWN, 70, 10);
    EXPECT_EQ(log.Count("dialog command 1 from 5 KGuiListCtrl"), 2);
    EXPECT_EQ(list->GetSelectedItem(), 1);
    EXPECT_EQ(StateOf(list, 1), LVIS_SELECTED);
    Mouse(WM_LBUTTONDOWN, 10, 70);
    EXPECT_EQ(StateOf(list, 1) & LVIS_SELECTED, 0u);
    EXPECT_EQ(StateOf(list, 3) & LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(manager->GetFocus(), list);
}

TEST_F(GuiListCtrl, ThePointerMakesTheHotItem)
{
    KGuiListCtrl* list = MakeList(5);
    Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(list->GetHotItem(), 0);
    EXPECT_EQ(manager->GetFocus(), list);
    Mouse(WM_MOUSEMOVE, 70, 10);
    EXPECT_EQ(list->GetHotItem(), 1);
    EXPECT_EQ(StateOf(list, 0), 0u);
    EXPECT_EQ(StateOf(list, 1), kGuiItemHot);
    // 130,80 is column 2 of row 1, which is cell 5 and one past the last item, so no item stays
    // hot.
    Mouse(WM_MOUSEMOVE, 130, 80);
    EXPECT_EQ(list->GetHotItem(), -1);
    EXPECT_EQ(StateOf(list, 1), 0u);
    Mouse(WM_MOUSEMOVE, 10, 10);
    manager->SetHover(dialog);
    EXPECT_EQ(list->GetHotItem(), -1);
    EXPECT_EQ(StateOf(list, 0), 0u);
}

// The owner closes its dialog, and the list with it, on each notification in turn: the list
// touches nothing of itself afterwards (AddressSanitizer reports any use).
TEST_F(GuiListCtrl, ADialogClosedFromAnyNoticeOfItsListTakesTheListWithIt)
{
    // Notice 6 is sent when the list gets the focus, which a press and a plain move both cause,
    // while the command needs a press. The dialog therefore disappears at different depths of the
    // list's mouse handling.
    const struct
    {
        std::string notice;
        uint32_t message;
    } cases[] = {
        {"closing command 1 from 5 KGuiListCtrl", WM_LBUTTONDOWN},
        {"closing notify 6 from 5", WM_LBUTTONDOWN},
        {"closing notify 6 from 5", WM_MOUSEMOVE},
    };
    for (const auto& test : cases)
    {
        Probe* closing = Make("closing", nullptr, 0, 0, 320, 240);
        MakeList(4, 64, 200, closing);
        log.Clear();
        closing->closeOn = test.notice;
        Mouse(test.message, 70, 10);
        EXPECT_EQ(log.Count("closing deleted"), 1) << test.notice << " " << test.message;
        EXPECT_EQ(dialog->GetNextSibling(), nullptr) << test.notice;
    }
}

TEST_F(GuiListCtrl, SetItemAddsStateBitsOnlyInsideTheMask)
{
    KGuiListCtrl* list = MakeList(2);
    Mouse(WM_LBUTTONDOWN, 10, 10);
    // A state of 0 under a mask of LVIS_SELECTED would clear the bit if the masked bits were
    // replaced. They are only added, so the item stays selected.
    KGuiListItem item = {LVIF_STATE, 0, 0, 0, LVIS_SELECTED, nullptr, 0, 0, 0};
    EXPECT_EQ(list->SendToSelf(LVM_SETITEM, 0, KGuiToParam(&item)), 1);
    EXPECT_EQ(StateOf(list, 0), LVIS_SELECTED);
    item = {LVIF_STATE | LVIF_TEXT | LVIF_IMAGE,
            1,
            0,
            LVIS_FOCUSED,
            LVIS_FOCUSED,
            const_cast<char*>("renamed"),
            0,
            7,
            0};
    list->SendToSelf(LVM_SETITEM, 0, KGuiToParam(&item));
    EXPECT_EQ(StateOf(list, 1), LVIS_FOCUSED);
    EXPECT_EQ(TextOf(list, 1), "renamed");
    item = {LVIF_TEXT, 1, 0, 0, 0, LPSTR_TEXTCALLBACK, 12, 0, 0};
    list->SendToSelf(LVM_SETITEM, 0, KGuiToParam(&item));
    EXPECT_EQ(TextOf(list, 1), "");
}

TEST_F(GuiListCtrl, PaintingDrawsEachItemsImageAndCaptionByItsState)
{
    auto screen = MakeScreen();
    KGuiListCtrl* list = MakeList(0);
    std::vector<std::unique_ptr<RecordingImage>> images;
    KGfxImage* normal[2];
    KGfxImage* hot[2];
    KGfxImage* selected[2];
    for (KGfxImage** table : {normal, hot, selected})
    {
        for (int32_t index = 0; index < 2; ++index)
        {
            images.push_back(std::make_unique<RecordingImage>(20, 10));
            table[index] = images.back().get();
        }
    }
    KGuiImageList lists[3] = {{normal, 2}, {hot, 2}, {selected, 2}};
    for (KGuiWParam which = 0; which < 3; ++which)
    {
        EXPECT_EQ(list->SendToSelf(LVM_SETIMAGELIST, which, KGuiToParam(&lists[which])), 0);
    }
    EXPECT_EQ(list->SendToSelf(LVM_SETIMAGELIST, 4, KGuiToParam(&lists[0])), 0);
    Insert(list, 0, "ab", 0);
    Insert(list, 1, "cd", 1);
    Insert(list, 2, "ef", 2);                // beyond the image count
    Insert(list, 3, "gh", 1, LVIF_TEXT);     // no image
    Insert(list, 4, nullptr, 0, LVIF_IMAGE); // no caption
    Mouse(WM_MOUSEMOVE, 70, 10);             // item 1 hot
    Mouse(WM_LBUTTONDOWN, 10, 70);           // item 3 selected (and hot)
    log.Clear();
    manager->Render(screen.get());
    // Images 0 and 1 are the normal table, 2 and 3 the hot one, 4 and 5 the selected one. An image
    // is centred in its cell: (64 - 20) / 2 = 22 and (64 - 10) / 2 = 27. Item 4 is in column 1 of
    // row 1, hence 86,91. The selected item 3 has no image, so the selected table is not used.
    EXPECT_EQ(images[0]->Points(), (Points{{22, 27}, {86, 91}}));
    EXPECT_EQ(images[3]->Points(), (Points{{86, 27}}));
    for (size_t index : {1u, 2u, 4u, 5u})
    {
        EXPECT_TRUE(images[index]->Points().empty()) << index;
    }
    // Two characters of width 4 are centred at (64 - 8) / 2 = 28. The caption starts below the
    // image, at 27 + 10 = 37, or at the top of the cell when no image is drawn, as for "ef" and
    // "gh". Only the selected item's caption uses the bright font.
    EXPECT_EQ(log.With("text"),
              (std::vector<std::string>{"text \"ab\" at 28,37", "text \"cd\" at 92,37",
                                        "text \"ef\" at 156,0", "text \"gh\" at 28,64"}));
    EXPECT_EQ(ArtTest::Pixel(*screen, 28, 64), 0x2222);
    EXPECT_EQ(ArtTest::Pixel(*screen, 92, 37), 0x1111);
}

TEST_F(GuiListCtrl, ScrollingStopsAtTheLastRow)
{
    KGuiListCtrl* list = MakeList(10);
    // Ten items in rows of three: four rows of 64, 256 pixels in a client 150 high.
    const struct
    {
        int32_t dx;
        int32_t dy;
        int32_t x;
        int32_t y;
    } steps[] = {
        {0, 50, 0, 50}, {0, 100, 0, 106}, {0, -30, 0, 76}, {0, -200, 0, 0}, {-5, 0, -5, 0}};
    for (const auto& step : steps)
    {
        EXPECT_EQ(list->SendToSelf(LVM_SCROLL, static_cast<KGuiWParam>(step.dx), step.dy), 1);
        EXPECT_EQ(list->GetScrollX(), step.x);
        EXPECT_EQ(list->GetScrollY(), step.y);
    }
    // The 5 takes the horizontal position back to 0. With 70 scrolled away, the top of the client
    // shows row 1, whose first item is 3.
    list->SendToSelf(LVM_SCROLL, 5, 70);
    EXPECT_EQ(list->HitTest(KGuiPoint{10, 0}), 3);
}

TEST_F(GuiListCtrl, MessagesTheControlDoesNotImplement)
{
    KGuiListCtrl* list = MakeList(1);
    for (uint32_t message : {0x1000u, 0x1001u, 0x100Au, 0x100Du, 0x100Fu, 0x1011u, 0x1015u, 0x1018u,
                             0x101Bu, 0x101Du, 0x101Eu, 0x1022u, 0x1034u})
    {
        EXPECT_EQ(list->SendToSelf(message, 0, 0), -1) << std::hex << message;
    }
    for (uint32_t message : {LVM_ENSUREVISIBLE, LVM_ARRANGE, LVM_EDITLABEL, LVM_DELETECOLUMN,
                             LVM_CREATEDRAGIMAGE, 0x101Fu, 0x1020u, 0x1036u})
    {
        EXPECT_EQ(list->SendToSelf(message, 0, 0), 0) << std::hex << message;
    }
    // A width of 0 leaves the old width of 64 in place, and only the height changes.
    EXPECT_EQ(list->SendToSelf(LVM_SETICONSPACING, 0, 20), 0);
    KGfxRect cell;
    list->GetItemRect(0, cell, 0);
    EXPECT_EQ(cell, (KGfxRect{0, 0, 64, 20}));
    EXPECT_NE(list->SendToSelf(LVM_GETIMAGELIST, 0, 0), 0);
}

} // namespace
