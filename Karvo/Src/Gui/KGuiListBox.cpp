/*
 * Keeps the items in a linked list and does most of its work in one message handler; public calls
 * such as AddString and SetCurSel just send the matching LB_ message to the list box itself. Keys
 * and mouse input become selection changes through LB_SETCURSEL, which stores the new selection
 * and then tells the owner. The owner may destroy the list box while it is being told, so code
 * that goes on afterwards first checks a KGuiWindowWatch. Painting and hit testing share
 * m_topIndex and m_itemHeight, and while the height is 0 no item is drawn or picked.
 */
#include "Gui/KGuiListBox.h"

#include "Gfx/KGfxFont.h"
#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiFonts.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindowWatch.h"
#include "Sys/KSysScriptValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiListBox, KGuiWindow)

namespace
{

constexpr KGuiResult kListError = -1;

// Returns a new[] copy that the item owns and FreeText deletes. A null text becomes an empty
// string, so a copied item has a non-null text, and length leaves out the terminator.
char* CopyText(const char* text, int32_t& length)
{
    const char* source = text ? text : "";
    const size_t size = std::strlen(source);
    length = static_cast<int32_t>(size);
    char* copy = new char[size + 1];
    std::memcpy(copy, source, size + 1);
    return copy;
}

} // namespace

KGuiListBox::~KGuiListBox()
{
    // The items are plain records without a destructor, so their texts must be freed by hand
    // before the list goes.
    RemoveAll();
    KGuiSetFont(m_font, nullptr);
    KGuiSetFont(m_highlightFont, nullptr);
}

bool KGuiListBox::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGuiWindow::ReadAttributes(attributes))
    {
        return false;
    }
    KGuiDescriptionFonts fonts;
    if (!fonts.Read(attributes))
    {
        return false;
    }
    if (fonts.HasFont())
    {
        // SetFonts takes references of its own here, while the local reader still holds the loaded
        // fonts; the reader gives its own back on leaving the method.
        SetFonts(fonts.font, fonts.highlightFont);
    }
    const KSysScriptValue* strings = attributes.FindChild("Strings");
    if (strings && strings->GetKind() == KSysScriptValue::Table)
    {
        for (int index = 0; index < strings->GetChildCount(); ++index)
        {
            const KSysScriptValue* item = strings->GetChild(index);
            // Entries that are not strings are skipped, so item indices can differ from positions
            // in the table: text, number, text gives items 0 and 1.
            if (item->GetKind() == KSysScriptValue::String)
            {
                AddString(item->GetString());
            }
        }
    }
    return true;
}

void KGuiListBox::SetFonts(KGfxFont* font, KGfxFont* highlightFont)
{
    KGuiSetFont(m_font, font);
    // The highlight slot gets its own reference even when it shares the normal font, so both slots
    // can be released independently.
    KGuiSetFont(m_highlightFont, highlightFont ? highlightFont : font);
    KGfxSize size = {0, 0};
    if (font)
    {
        font->GetMaxCharSize(&size);
    }
    // A null font leaves the height at 0, which turns off drawing and mouse picking.
    m_itemHeight = size.height;
    Invalidate();
}

int32_t KGuiListBox::OnCreate(KGuiCreateStruct* create)
{
    RemoveAll();
    m_topIndex = 0;
    m_anchorIndex = -1;
    m_currentSelection = -1;
    // This also clears a height set earlier, so SetFonts or LB_SETITEMHEIGHT has to come after
    // creation before any row can be painted or clicked.
    m_itemHeight = 0;
    if (create && !(create->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
    {
        // Lists that draw their own items may keep plain data instead of text; the others are
        // marked as holding strings, which decides how LB_INSERTSTRING, LB_GETTEXT and
        // LB_GETTEXTLEN treat an item.
        create->style |= LBS_HASSTRINGS;
    }
    return 0;
}

// Walks from the head, so the cost grows with the index. The pointer leads into the list node and
// is good only until that item is removed; an index out of range gives null.
KGuiListBox::Item* KGuiListBox::ItemAt(int32_t index) const
{
    if (!IsValid(index))
    {
        return nullptr;
    }
    Items::Node* node = m_items.GetHead();
    for (int32_t at = 0; at < index; ++at)
    {
        node = node->next;
    }
    return &node->value;
}

// lParam is either a text pointer, which is copied, or a plain value kept in data. An item made
// from a value has a null text, and OnPaint skips it.
KGuiListBox::Item KGuiListBox::MakeItem(KGuiLParam lParam, bool copyText) const
{
    Item item = {0, 0, nullptr, 0, 0};
    if (copyText)
    {
        item.text = CopyText(KGuiFromParam<const char>(lParam), item.length);
    }
    else
    {
        item.data = lParam;
    }
    return item;
}

void KGuiListBox::FreeText(Item& item)
{
    delete[] item.text;
    // Cleared so that a second call on the same item deletes nothing.
    item.text = nullptr;
    item.length = 0;
}

void KGuiListBox::RemoveAll()
{
    // Free the texts first: removing the nodes would lose the only pointers to them.
    for (Items::Node* node = m_items.GetHead(); node; node = node->next)
    {
        FreeText(node->value);
    }
    m_items.RemoveAll();
}

// Sets or clears the flag on first to last, both included. A last beyond the end is cut to the
// final item, so 2 to 99 in a list of 5 touches items 2, 3 and 4; a bad first changes nothing and
// answers -1.
KGuiResult KGuiListBox::SelectRange(int32_t first, int32_t last, bool select)
{
    if (!IsValid(first))
    {
        return kListError;
    }
    last = std::min(last, m_items.GetCount() - 1);
    Items::Node* node = m_items.GetHead();
    for (int32_t index = 0; node && index <= last; ++index, node = node->next)
    {
        if (index >= first)
        {
            node->value.selected = select ? 1 : 0;
        }
    }
    Invalidate();
    return 0;
}

int32_t KGuiListBox::CountSelected() const
{
    int32_t count = 0;
    for (Items::Node* node = m_items.GetHead(); node; node = node->next)
    {
        count += node->value.selected ? 1 : 0;
    }
    return count;
}

// Packs the answer as LB_ITEMFROMPOINT does: the index in the low word and 1 in the high word when
// the point is outside the client area. The coordinates are read as signed 16-bit values, so a
// point left of or above the window stays negative.
KGuiResult KGuiListBox::ItemFromPointMessage(KGuiLParam lParam)
{
    const int32_t x = static_cast<int16_t>(KGuiLowWord(static_cast<uint64_t>(lParam)));
    const int32_t y = static_cast<int16_t>(KGuiHighWord(static_cast<uint64_t>(lParam)));
    const bool outside = x < 0 || y < 0 || x > ClientWidth() || y > ClientHeight();
    int32_t index = 0;
    if (y >= 0 && m_itemHeight > 0)
    {
        // With 16-pixel items and top index 3, y = 40 falls on row 2 and gives item 5.
        index = static_cast<int16_t>(static_cast<uint16_t>(y / m_itemHeight + int64_t{m_topIndex}));
    }
    // A point below the last item gives the last item, and an empty list gives -1.
    index = std::min(index, m_items.GetCount() - 1);
    return static_cast<KGuiResult>(static_cast<int16_t>(index)) + (outside ? 0x10000 : 0);
}

KGuiResult KGuiListBox::WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    const bool hasStrings = (GetStyle() & LBS_HASSTRINGS) != 0;
    // Most messages carry the item index in wParam; for those that do not, this value is simply
    // not used or means something else, such as the buffer size in LB_GETSELITEMS.
    const int32_t index = KGuiInt(wParam);
    switch (message)
    {
    case LB_ADDSTRING:
    {
        // lParam is kept as a plain value only when the list has LBS_SORT and no strings;
        // otherwise it is read as a text pointer and copied. The item goes to the end in either
        // case, so its index is the new count less one.
        const bool storesData = (GetStyle() & LBS_SORT) && !hasStrings;
        m_items.AddTail(MakeItem(lParam, !storesData));
        Invalidate();
        return m_items.GetCount() - 1;
    }
    case LB_INSERTSTRING:
    {
        // The index must name an existing item, as the new one goes in front of it; adding at the
        // end is done with LB_ADDSTRING.
        if (!IsValid(index))
        {
            return kListError;
        }
        Items::Node* node = m_items.GetHead();
        for (int32_t at = 0; at < index; ++at)
        {
            node = node->next;
        }
        m_items.InsertBefore(node, MakeItem(lParam, hasStrings));
        Invalidate();
        return index;
    }
    case LB_DELETESTRING:
    {
        if (!IsValid(index))
        {
            return kListError;
        }
        Items::Node* node = m_items.GetHead();
        for (int32_t at = 0; at < index; ++at)
        {
            node = node->next;
        }
        // The node holds the only pointer to the text, so the text is freed before the node is
        // removed.
        FreeText(node->value);
        m_items.RemoveNode(node);
        Invalidate();
        return m_items.GetCount();
    }
    case LB_SELITEMRANGEEX:
    {
        const int32_t last = KGuiInt(static_cast<uint64_t>(lParam));
        // The order of the two ends carries the command: 2 to 5 selects items 2 to 5, while 5 to 2
        // clears the same items.
        return index <= last ? SelectRange(index, last, true) : SelectRange(last, index, false);
    }
    case LB_RESETCONTENT:
        RemoveAll();
        Invalidate();
        return 0;
    case LB_SETSEL:
    {
        const int32_t item = KGuiInt(static_cast<uint64_t>(lParam));
        // Item -1 stands for the whole list. It is passed on as a range from 0 up to the last item
        // to select, or from the last item down to 0 to clear.
        if (item == -1)
        {
            const int32_t last = m_items.GetCount() - 1;
            if (wParam == 1)
            {
                SendToSelf(LB_SELITEMRANGEEX, 0, last);
            }
            else
            {
                SendToSelf(LB_SELITEMRANGEEX, static_cast<KGuiWParam>(last), 0);
            }
            return 0;
        }
        Item* found = ItemAt(item);
        if (!found)
        {
            return kListError;
        }
        found->selected = wParam != 0 ? 1 : 0;
        Invalidate();
        return 0;
    }
    case LB_SETCURSEL:
    {
        // An index out of range is not an error here: it clears the selection and the message
        // answers -1.
        const int32_t selection = IsValid(index) ? index : -1;
        m_currentSelection = selection;
        Invalidate();
        // The selection is stored before the owner is told, so an owner that asks for it in its
        // handler gets the new value. If the owner destroys the list box, no member may be touched
        // any more and the answer comes from the local copy.
        KGuiWindowWatch alive(this);
        NotifyOwner(LBN_SELCHANGE);
        if (!alive.IsAlive())
        {
            return selection;
        }
        OnSelChange();
        // Read again rather than taken from the local, because the owner or OnSelChange may have
        // moved the selection meanwhile.
        return m_currentSelection;
    }
    case LB_GETSEL:
    {
        const Item* found = ItemAt(index);
        return found ? found->selected : kListError;
    }
    case LB_GETCURSEL:
        return m_currentSelection;
    case LB_GETTEXT:
    {
        const Item* found = ItemAt(index);
        char* buffer = KGuiFromParam<char>(lParam);
        if (!found || !buffer)
        {
            return kListError;
        }
        if (!hasStrings)
        {
            // Without strings the caller gets the low 32 bits of the item's data as 4 raw bytes,
            // with no terminator.
            const uint32_t data = static_cast<uint32_t>(found->data);
            std::memcpy(buffer, &data, sizeof(data));
            return 4;
        }
        const char* text = found->text ? found->text : "";
        // The extra byte copies the terminator, so the buffer needs one byte more than
        // LB_GETTEXTLEN answers: 6 bytes for a text of 5.
        std::memcpy(buffer, text, size_t(found->length) + 1);
        return found->length;
    }
    case LB_GETTEXTLEN:
    {
        const Item* found = ItemAt(index);
        if (!found)
        {
            return kListError;
        }
        return hasStrings ? found->length : 4;
    }
    case LB_GETCOUNT:
        return m_items.GetCount();
    case LB_SELECTSTRING:
        SendToSelf(LB_FINDSTRING, wParam, lParam);
        Invalidate();
        return kListError;
    case LB_DIR:
    case LB_ADDFILE:
    case LB_INITSTORAGE:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return kListError;
    case LB_GETTOPINDEX:
        return m_topIndex;
    case LB_GETSELCOUNT:
        return (GetStyle() & LBS_MULTIPLESEL) ? CountSelected() : kListError;
    case LB_GETSELITEMS:
    {
        auto* out = KGuiFromParam<int32_t>(lParam);
        if (!(GetStyle() & LBS_MULTIPLESEL) || !out)
        {
            return kListError;
        }
        int32_t written = 0;
        int32_t at = 0;
        // wParam is the number of entries the caller's array can hold; the walk stops when it is
        // full. With items 1, 4 and 6 selected and room for two, it writes 1 and 4 and answers 2.
        for (Items::Node* node = m_items.GetHead(); node && written < index;
             node = node->next, ++at)
        {
            if (node->value.selected)
            {
                out[written++] = at;
            }
        }
        return written;
    }
    case LB_SETTOPINDEX:
        m_topIndex = std::max(index, 0);
        Invalidate();
        return 0;
    case LB_GETITEMRECT:
    {
        auto* rect = KGuiFromParam<KGfxRect>(lParam);
        if ((GetStyle() & LBS_OWNERDRAWVARIABLE) || !rect || !IsValid(index))
        {
            return kListError;
        }
        const int64_t top = int64_t{m_itemHeight} * index;
        *rect = {0, static_cast<int32_t>(top), ClientWidth(),
                 static_cast<int32_t>(top + m_itemHeight - 1)};
        return 0;
    }
    case LB_GETITEMDATA:
    {
        const Item* found = ItemAt(index);
        return found ? found->data : kListError;
    }
    case LB_SETITEMDATA:
    {
        Item* found = ItemAt(index);
        if (!found)
        {
            return kListError;
        }
        found->data = lParam;
        return 0;
    }
    case LB_SELITEMRANGE:
    {
        const uint32_t range = static_cast<uint32_t>(lParam);
        const int32_t first = static_cast<int32_t>(range & 0xFFFF);
        // The low word holds the first index and the high word the last: 0x00050002 means items 2
        // to 5. A high word of 0x8000 or more turns negative and fails the order check below.
        const int32_t last = static_cast<int16_t>(range >> 16);
        const int32_t count = m_items.GetCount();
        if (first < count && last >= first)
        {
            SelectRange(first, last, wParam != 0);
        }
        return 0;
    }
    case LB_SETANCHORINDEX:
        m_anchorIndex = index;
        return 0;
    case LB_GETANCHORINDEX:
        return m_anchorIndex;
    case LB_SETCARETINDEX:
        // The caret and the current selection are one value. Setting it here tells neither the
        // owner nor OnSelChange, unlike LB_SETCURSEL.
        m_currentSelection = IsValid(index) ? index : -1;
        Invalidate();
        return 0;
    case LB_GETCARETINDEX:
        return m_currentSelection;
    case LB_SETITEMHEIGHT:
    {
        const int32_t height = KGuiInt(static_cast<uint64_t>(lParam));
        // With LBS_OWNERDRAWVARIABLE the height belongs to the item that wParam names; otherwise
        // wParam is ignored and the height holds for the whole list.
        if (GetStyle() & LBS_OWNERDRAWVARIABLE)
        {
            Item* found = ItemAt(index);
            if (!found)
            {
                return kListError;
            }
            found->height = height;
        }
        else
        {
            m_itemHeight = height;
        }
        Invalidate();
        return 0;
    }
    case LB_GETITEMHEIGHT:
        return (GetStyle() & LBS_OWNERDRAWVARIABLE) ? kListError : m_itemHeight;
    case LB_ITEMFROMPOINT:
        return ItemFromPointMessage(lParam);
    default:
        return KGuiWindow::WindowProc(message, wParam, lParam);
    }
}

void KGuiListBox::OnSelChange() {}

int32_t KGuiListBox::AddString(const char* text)
{
    return static_cast<int32_t>(SendToSelf(LB_ADDSTRING, 0, KGuiToParam(text)));
}

int32_t KGuiListBox::ResetContent()
{
    return static_cast<int32_t>(SendToSelf(LB_RESETCONTENT, 0, 0));
}

int32_t KGuiListBox::GetCount()
{
    return static_cast<int32_t>(SendToSelf(LB_GETCOUNT, 0, 0));
}

int32_t KGuiListBox::GetCurSel()
{
    return static_cast<int32_t>(SendToSelf(LB_GETCURSEL, 0, 0));
}

int32_t KGuiListBox::SetCurSel(int32_t index)
{
    return static_cast<int32_t>(SendToSelf(LB_SETCURSEL, static_cast<KGuiWParam>(index), 0));
}

int32_t KGuiListBox::GetTopIndex()
{
    return static_cast<int32_t>(SendToSelf(LB_GETTOPINDEX, 0, 0));
}

int32_t KGuiListBox::SetTopIndex(int32_t index)
{
    return static_cast<int32_t>(SendToSelf(LB_SETTOPINDEX, static_cast<KGuiWParam>(index), 0));
}

int32_t KGuiListBox::GetItemHeight()
{
    return static_cast<int32_t>(SendToSelf(LB_GETITEMHEIGHT, 0, 0));
}

// Asks for the length, sizes the buffer from it, then asks for the text. A missing item empties
// the text and gives back the negative answer.
int32_t KGuiListBox::GetText(int32_t index, KSysString& text)
{
    const KGuiWParam item = static_cast<KGuiWParam>(index);
    const int32_t length = static_cast<int32_t>(SendToSelf(LB_GETTEXTLEN, item, 0));
    if (length < 0)
    {
        text.Empty();
        return length;
    }
    // LB_GETTEXT writes 4 bytes for an item without strings, so there is always room for those and
    // a terminator; a text of 10 characters asks for 11.
    char* buffer = text.BeginWrite(std::max(length, 4) + 1);
    const int32_t copied = static_cast<int32_t>(SendToSelf(LB_GETTEXT, item, KGuiToParam(buffer)));
    // A failed copy answers -1, which becomes length 0 here, while the caller still gets the -1.
    text.EndWrite(std::clamp(copied, 0, length));
    return copied;
}

int32_t KGuiListBox::ItemFromPoint(int32_t x, int32_t y, bool& outside)
{
    const KGuiLParam point = KGuiMakePoint(x, y);
    const KGuiResult result = SendToSelf(LB_ITEMFROMPOINT, 0, point);
    // Undoes the packing of ItemFromPointMessage: the high word is the outside flag, and the low
    // word is the index with its sign restored.
    outside = KGuiHighWord(static_cast<uint64_t>(result)) != 0;
    return static_cast<int16_t>(KGuiLowWord(static_cast<uint64_t>(result)));
}

int32_t KGuiListBox::ItemUnder(int32_t x, int32_t y)
{
    bool outside = false;
    const int32_t index = ItemFromPoint(x, y, outside);
    // Both tests are needed: a point outside still comes with the nearest index, and an empty list
    // gives -1.
    return !outside && IsValid(index) ? index : -1;
}

bool KGuiListBox::IsShownSelected(int32_t index, const Item& item) const
{
    // With LBS_MULTIPLESEL each item's own flag counts; otherwise only the current selection does,
    // so flags set by LB_SETSEL do not show in a list with single selection.
    return (GetStyle() & LBS_MULTIPLESEL) ? item.selected != 0 : index == m_currentSelection;
}

void KGuiListBox::OnPaint(KGfxSurface* surface)
{
    KGuiWindow::OnPaint(surface);
    const uint32_t ownerDraw = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE;
    const int32_t height = m_itemHeight;
    if ((GetStyle() & ownerDraw) == ownerDraw || height <= 0 || !m_font)
    {
        return;
    }
    const KGfxRect& viewport = surface->GetViewport();
    const int32_t firstRow = viewport.top / height;
    // Rows are counted in the window and items in the list. If the viewport starts at row 2 and
    // the top index is 3, the first item to draw is 5.
    const int64_t first = int64_t{firstRow} + m_topIndex;
    // Rounds the viewport height to whole rows. With 16-pixel items, 100 pixels give 6.25 and so
    // 6; since last is included below, up to 7 items are drawn, the seventh being cut off at the
    // bottom.
    const int64_t shown = static_cast<int64_t>(
        std::floor(double(int64_t{viewport.bottom} - viewport.top) / height + 0.5));
    const int64_t last = std::min<int64_t>(first + shown, m_items.GetCount() - 1);
    Items::Node* node = m_items.GetHead();
    for (int64_t index = 0; node && index < first; ++index)
    {
        node = node->next;
    }
    const int32_t width = ClientWidth();
    // A viewport that starts above the window can make first negative; the walk then starts at
    // item 0, and y is still worked out from first.
    for (int64_t index = std::max<int64_t>(first, 0); node && index <= last;
         ++index, node = node->next)
    {
        const Item& item = node->value;
        if (!item.text)
        {
            continue;
        }
        KGfxFont* font =
            IsShownSelected(static_cast<int32_t>(index), item) ? m_highlightFont : m_font;
        if (!font)
        {
            continue;
        }
        const int32_t textWidth = font->GetTextWidth(item.text);
        int32_t x = 0;
        if (GetAlignmentX() == 1)
        {
            x = (width - textWidth) / 2;
        }
        else if (GetAlignmentX() == 2)
        {
            x = width - textWidth;
        }
        // Works out to the item's distance from the top index times the height: with top index 3
        // and 16-pixel items, item 5 is drawn at y = 32.
        const int64_t y = (int64_t{firstRow} + (index - first)) * height;
        font->DrawText(surface, item.text, x, static_cast<int32_t>(y), 0);
    }
}

int32_t KGuiListBox::VisibleCount() const
{
    // A list lower than one item still shows the top one.
    return std::max(m_itemHeight > 0 ? ClientHeight() / m_itemHeight : 0, 1);
}

int32_t KGuiListBox::PageStep() const
{
    return std::max(VisibleCount() - 1, 1);
}

int32_t KGuiListBox::LastVisible() const
{
    // Cut to the last item when the list ends before the page does: top index 2, five rows and 6
    // items give 5 rather than 6. An empty list gives -1.
    return static_cast<int32_t>(
        std::min<int64_t>(int64_t{m_topIndex} + VisibleCount() - 1, m_items.GetCount() - 1));
}

bool KGuiListBox::Select(int32_t index)
{
    KGuiWindowWatch alive(this);
    SetCurSel(index);
    return alive.IsAlive();
}

// Tells the owner that an item was chosen. An answer of 1 asks the list box to take the mouse
// capture; the result is false only when the owner destroyed the list box.
bool KGuiListBox::Choose()
{
    KGuiWindowWatch alive(this);
    const KGuiResult answer = NotifyOwnerOf(kGuiNotifyChosen);
    if (!alive.IsAlive())
    {
        return false;
    }
    if (answer == 1)
    {
        Manager().SetCapture(this);
    }
    return true;
}

bool KGuiListBox::StepKey(uint32_t key)
{
    // Taken before any notification, so the scrolling below is judged by the state the key was
    // pressed in, even if the owner changes the list meanwhile.
    const int32_t count = m_items.GetCount();
    const int32_t visible = VisibleCount();
    const int32_t selection = m_currentSelection;
    const int32_t lastVisible = LastVisible();
    switch (key)
    {
    case kGuiKeyUp:
        if (selection > 0)
        {
            if (!Select(selection - 1))
            {
                return false;
            }
            // Scroll only when the new selection has left the page at the top, and then by one
            // row.
            if (selection - 1 < m_topIndex)
            {
                m_topIndex = std::max(m_topIndex - 1, 0);
            }
        }
        break;
    case kGuiKeyDown:
        if (selection < count - 1)
        {
            if (!Select(selection + 1))
            {
                return false;
            }
            if (selection + 1 > lastVisible)
            {
                ++m_topIndex;
            }
        }
        break;
    case kGuiKeyPageUp:
        // The first press goes to the top row of the page; only a press made from there turns the
        // page.
        if (selection > m_topIndex)
        {
            return Select(m_topIndex);
        }
        m_topIndex = static_cast<int32_t>(std::max<int64_t>(int64_t{m_topIndex} - PageStep(), 0));
        return Select(m_topIndex);
    case kGuiKeyPageDown:
        // With 20 items, five visible rows and top index 0, the first press selects item 4. The
        // next moves the top index to 4 and selects item 8, so the old bottom row stays in view as
        // the new top row.
        if (selection < lastVisible)
        {
            return Select(lastVisible);
        }
        m_topIndex = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{m_topIndex} + PageStep(), 0, std::max(count - visible, 0)));
        return Select(
            static_cast<int32_t>(std::min<int64_t>(int64_t{m_topIndex} + visible - 1, count - 1)));
    default:
        break;
    }
    return true;
}

void KGuiListBox::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t)
{
    const int32_t count = m_items.GetCount();
    switch (key)
    {
    case kGuiKeyEnter:
    {
        KGuiWindowWatch alive(this);
        NotifyOwner(kGuiListBoxEnter);
        // Enter sends two notifications, and the list box may be destroyed during either, so both
        // are checked before the repaint at the end.
        if (!alive.IsAlive() || !Choose())
        {
            return;
        }
        break;
    }
    case kGuiKeyHome:
        if (m_currentSelection != 0)
        {
            // The top index moves before Select, because the list box may no longer exist
            // afterwards.
            m_topIndex = 0;
            if (!Select(0))
            {
                return;
            }
        }
        break;
    case kGuiKeyEnd:
        if (m_currentSelection != count - 1)
        {
            // Puts the last item on the bottom row: 20 items with six visible rows give top index
            // 14. A list shorter than a page stays at 0.
            m_topIndex = std::max(count - VisibleCount(), 0);
            if (!Select(count - 1))
            {
                return;
            }
        }
        break;
    default:
        // A held key arrives as one message with a repeat count, so each repeat is a full step
        // with its own notification, and the loop ends as soon as the owner destroys the list box.
        for (uint32_t step = 0; step < repeat; ++step)
        {
            if (!StepKey(key))
            {
                return;
            }
        }
        break;
    }
    Invalidate();
}

void KGuiListBox::OnLButtonDown(uint32_t keys, int32_t x, int32_t y)
{
    if (m_itemHeight <= 0)
    {
        return;
    }
    const int32_t index = ItemUnder(x, y);
    // Pressing on the item already selected sends no second LBN_SELCHANGE; the choice itself is
    // reported when the button is released.
    if (index >= 0 && index == m_currentSelection)
    {
        return;
    }
    if (index >= 0)
    {
        if (!Select(index))
        {
            return;
        }
        // The capture marks a drag in progress: OnMouseMove follows the pointer only while this
        // list box holds it.
        Manager().SetCapture(this);
    }
    KGuiWindow::OnLButtonDown(keys, x, y);
}

void KGuiListBox::OnMouseMove(uint32_t, int32_t x, int32_t y)
{
    if (Manager().GetCapture() != this || m_itemHeight <= 0)
    {
        return;
    }
    const int32_t index = ItemUnder(x, y);
    // Only a change of item counts, or the owner would be told at each small movement within one
    // row. Nothing follows SetCurSel, so no watch is needed.
    if (index >= 0 && index != m_currentSelection)
    {
        SetCurSel(index);
    }
}

void KGuiListBox::OnLButtonUp(uint32_t, int32_t x, int32_t y)
{
    KGuiManager& manager = Manager();
    // Release before telling the owner: Choose may take the capture again when the owner answers
    // 1, and a later release would undo that.
    if (manager.GetCapture() == this)
    {
        manager.ReleaseCapture();
    }
    if (m_itemHeight <= 0)
    {
        return;
    }
    const int32_t index = ItemUnder(x, y);
    if (index < 0)
    {
        return;
    }
    // The selection changes only if the pointer is on another item, but the choice is reported
    // either way.
    if (index != m_currentSelection && !Select(index))
    {
        return;
    }
    Choose();
}

void KGuiListBox::OnLButtonDblClk(uint32_t, int32_t x, int32_t y)
{
    if (m_itemHeight <= 0)
    {
        return;
    }
    const int32_t index = ItemUnder(x, y);
    if (index < 0)
    {
        return;
    }
    // The double click is reported only with LBS_NOTIFY, and only if the list box outlived the
    // selection change before it.
    if (Select(index) && (GetStyle() & LBS_NOTIFY))
    {
        NotifyOwner(LBN_DBLCLK);
    }
}

void KGuiListBox::OnSetFocus(KGuiWindow* losing)
{
    // The owner is told first, so the base class may run only if the list box still exists
    // afterwards; OnKillFocus does the same.
    KGuiWindowWatch alive(this);
    NotifyOwner(LBN_SETFOCUS);
    if (alive.IsAlive())
    {
        KGuiWindow::OnSetFocus(losing);
    }
}

void KGuiListBox::OnKillFocus(KGuiWindow* gaining)
{
    KGuiWindowWatch alive(this);
    NotifyOwner(LBN_KILLFOCUS);
    if (alive.IsAlive())
    {
        KGuiWindow::OnKillFocus(gaining);
    }
}

} // namespace Karvo
