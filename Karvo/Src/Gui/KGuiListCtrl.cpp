/*
 * Lays items out in a grid of equal cells, filled left to right and then down, and answers the
 * LVM_ messages on them. No positions are stored: drawing, hit testing and scrolling work them out
 * from the item's index, the column count and the cell size, so a new client width or icon spacing
 * moves every item at once. The selected and the hot item are each kept twice, as an index in the
 * control and as a state bit in the item, and the mouse handlers must change both together.
 * Drawing and hit testing work only in icon view.
 */
#include "Gui/KGuiListCtrl.h"

#include "Gfx/KGfxFont.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiFonts.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindowWatch.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiListCtrl, KGuiWindow)

namespace
{

constexpr uint32_t kClickCode = 1;

// Tells real text from null and from the LPSTR_TEXTCALLBACK marker, which is a special pointer
// value and must never be read or deleted.
bool IsOwnText(const char* text)
{
    return text && text != LPSTR_TEXTCALLBACK;
}

// Real text is copied with new[] and belongs to the item. Null and the callback marker are passed
// through as they are with length 0, and FreeText knows not to delete them.
char* CopyText(const char* text, int32_t& length)
{
    if (!IsOwnText(text))
    {
        length = 0;
        return const_cast<char*>(text);
    }
    const size_t size = std::strlen(text);
    length = static_cast<int32_t>(size);
    char* copy = new char[size + 1];
    std::memcpy(copy, text, size + 1);
    return copy;
}

} // namespace

KGuiListCtrl::~KGuiListCtrl()
{
    RemoveAll();
    KGuiSetFont(m_font, nullptr);
    KGuiSetFont(m_highlightFont, nullptr);
}

void KGuiListCtrl::SetFonts(KGfxFont* font, KGfxFont* highlightFont)
{
    KGuiSetFont(m_font, font);
    KGuiSetFont(m_highlightFont, highlightFont ? highlightFont : font);
    Invalidate();
}

int32_t KGuiListCtrl::CellWidth() const
{
    // Added in 64 bits so that large spacings cannot overflow. A negative sum becomes 0, which
    // Columns takes to mean that there is no grid.
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{m_iconSpacingX} + m_cellGapX, 0, INT32_MAX));
}

int32_t KGuiListCtrl::CellHeight() const
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{m_iconSpacingY} + m_cellGapY, 0, INT32_MAX));
}

int32_t KGuiListCtrl::Columns() const
{
    const int32_t width = CellWidth();
    // Answers 0 when a cell has no width or height, or when the client area is narrower than one
    // cell. Callers stop at 0, which also keeps them from dividing by a zero cell size. A client
    // width of 330 with cells of 80 gives 4.
    return width > 0 && CellHeight() > 0 ? ClientWidth() / width : 0;
}

// The rectangle counts from the start of the content, without the scroll offset, and leaves out
// the gap between cells. With 4 columns, 80-pixel cells and a spacing of 75, item 6 is in column 2
// of row 1 and spans 160 to 235 across. A bad index or no grid gives an empty rectangle.
KGfxRect KGuiListCtrl::CellRect(int32_t index) const
{
    const int32_t columns = Columns();
    if (columns <= 0 || index < 0)
    {
        return {0, 0, 0, 0};
    }
    const int64_t left = int64_t{index % columns} * CellWidth();
    const int64_t top = int64_t{index / columns} * CellHeight();
    const auto keep = [](int64_t value)
    { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); };
    return {keep(left), keep(top), keep(left + m_iconSpacingX), keep(top + m_iconSpacingY)};
}

KGuiListItem* KGuiListCtrl::ItemAt(int32_t index) const
{
    if (index < 0 || index >= m_items.GetCount())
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

void KGuiListCtrl::FreeText(KGuiListItem& item)
{
    if (IsOwnText(item.text))
    {
        delete[] item.text;
    }
    item.text = nullptr;
}

void KGuiListCtrl::RemoveAll()
{
    for (Items::Node* node = m_items.GetHead(); node; node = node->next)
    {
        FreeText(node->value);
    }
    m_items.RemoveAll();
}

// An index out of range does nothing, so the mouse handlers can pass -1 for no item without a
// test.
void KGuiListCtrl::SetStateBit(int32_t index, uint32_t bit, bool on)
{
    if (KGuiListItem* item = ItemAt(index))
    {
        item->state = on ? item->state | bit : item->state & ~bit;
    }
}

// Fills in only the fields that the record's mask asks for; record->item picks the item. Text goes
// into the caller's buffer, so text and textMax must be set beforehand.
KGuiResult KGuiListCtrl::GetItem(KGuiListItem* record) const
{
    const KGuiListItem* item = record ? ItemAt(record->item) : nullptr;
    if (!item)
    {
        return 0;
    }
    if (record->mask & LVIF_TEXT)
    {
        const bool canWrite = IsOwnText(record->text) && record->textMax > 0;
        if (canWrite && IsOwnText(item->text))
        {
            // For a stored text textMax is its length. One byte of the buffer is kept for the
            // terminator, so a text of 10 characters in a buffer of 8 is cut to 7.
            const int32_t count = std::clamp(item->textMax, 0, record->textMax - 1);
            std::memcpy(record->text, item->text, size_t(count));
            record->text[count] = 0;
        }
        else if (canWrite)
        {
            // An item with null or callback text gives an empty string rather than leaving the
            // buffer as it was.
            record->text[0] = 0;
        }
    }
    if (record->mask & LVIF_IMAGE)
    {
        record->image = item->image;
    }
    if (record->mask & LVIF_PARAM)
    {
        record->lParam = item->lParam;
    }
    if (record->mask & LVIF_STATE)
    {
        record->state = item->state & record->stateMask;
    }
    return 1;
}

KGuiResult KGuiListCtrl::SetItem(const KGuiListItem* record)
{
    KGuiListItem* item = record ? ItemAt(record->item) : nullptr;
    if (!item)
    {
        return 0;
    }
    if (record->mask & LVIF_TEXT)
    {
        FreeText(*item);
        item->text = CopyText(record->text, item->textMax);
        // CopyText sets the length to 0 for the callback marker, so the caller's own value is put
        // back.
        if (record->text == LPSTR_TEXTCALLBACK)
        {
            item->textMax = record->textMax;
        }
    }
    if (record->mask & LVIF_IMAGE)
    {
        item->image = record->image;
    }
    if (record->mask & LVIF_PARAM)
    {
        item->lParam = record->lParam;
    }
    if (record->mask & LVIF_STATE)
    {
        item->state = (record->state | item->state) & record->stateMask;
    }
    Invalidate();
    return 1;
}

KGuiResult KGuiListCtrl::InsertItem(const KGuiListItem* record)
{
    // An index equal to the count is allowed and adds the item at the end; anything beyond answers
    // -1.
    if (!record || record->item < 0 || record->item > m_items.GetCount())
    {
        return -1;
    }
    // The mask stays with the item, and DrawItem later reads it to decide whether there is an
    // image or a caption to draw. State and text start empty and are taken over only if the mask
    // names them.
    KGuiListItem item = {record->mask,  record->item,  record->subItem, 0, 0, nullptr, 0,
                         record->image, record->lParam};
    if (record->mask & LVIF_STATE)
    {
        item.state = record->state;
        item.stateMask = record->stateMask;
    }
    if (record->mask & LVIF_TEXT)
    {
        item.text = CopyText(record->text, item.textMax);
    }
    if (record->item == m_items.GetCount())
    {
        m_items.AddTail(item);
    }
    else
    {
        Items::Node* node = m_items.GetHead();
        for (int32_t at = 0; at < record->item; ++at)
        {
            node = node->next;
        }
        m_items.InsertBefore(node, item);
    }
    Invalidate();
    return record->item;
}

KGuiResult KGuiListCtrl::DeleteItem(int32_t index)
{
    if (index < 0 || index >= m_items.GetCount())
    {
        return 0;
    }
    Items::Node* node = m_items.GetHead();
    for (int32_t at = 0; at < index; ++at)
    {
        node = node->next;
    }
    // The node has the only pointer to the text, so it is freed before the node goes.
    FreeText(node->value);
    m_items.RemoveNode(node);
    Invalidate();
    return 1;
}

KGuiResult KGuiListCtrl::HitTestPoint(int32_t x, int32_t y) const
{
    const int32_t columns = Columns();
    if (!IsIconView() || columns <= 0)
    {
        return -1;
    }
    // Cells are laid out in content coordinates, so the scroll offset is added to the client point
    // first.
    const int64_t contentX = int64_t{GetScrollX()} + x;
    const int64_t contentY = int64_t{GetScrollY()} + y;
    // Division rounds towards zero, so without this test a point just left of or above the content
    // would hit the first column or row.
    if (contentX < 0 || contentY < 0)
    {
        return -1;
    }
    const int64_t column = contentX / CellWidth();
    // The strip to the right of the last full column belongs to no item; without this test it
    // would hit the first item of the next row.
    if (column >= columns)
    {
        return -1;
    }
    // With 4 columns and 80-pixel cells, the content point 170, 90 is in column 2 of row 1 and
    // gives item 6. The gap counts as part of the cell here.
    const int64_t index = contentY / CellHeight() * columns + column;
    return index < m_items.GetCount() ? static_cast<KGuiResult>(index) : -1;
}

// Moves the origin by dx and dy. Only the vertical step is limited: down to where the last row
// meets the bottom of the client area, and up to 0.
void KGuiListCtrl::Scroll(int32_t dx, int32_t dy)
{
    const int32_t columns = Columns();
    int64_t step = dy;
    if (dy > 0)
    {
        // Rounds up to count a part-filled row: 10 items in 4 columns take 3 rows. With 80-pixel
        // cells and a client height of 200 the limit is 40, so from 30 a step of 50 becomes 10.
        const int64_t rows =
            columns > 0 ? (int64_t{m_items.GetCount()} + columns - 1) / columns : 0;
        const int64_t limit = std::max<int64_t>(rows * CellHeight() - ClientHeight(), 0);
        step = std::min<int64_t>(step, limit - GetScrollY());
    }
    else
    {
        step = std::max<int64_t>(step, -int64_t{GetScrollY()});
    }
    const auto keep = [](int64_t value)
    { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); };
    int32_t oldX;
    int32_t oldY;
    SetScrollOrigin(oldX, oldY, keep(int64_t{GetScrollX()} + dx), keep(GetScrollY() + step));
}

KGuiResult KGuiListCtrl::WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    switch (message)
    {
    case LVM_GETIMAGELIST:
        return KGuiToParam(m_imageLists);
    case LVM_SETIMAGELIST:
    {
        const int32_t which = KGuiInt(wParam);
        if (which < 0 || which >= kImageListCount)
        {
            return 0;
        }
        // Answers the list that was set before. Only the pointer is stored, so the caller keeps
        // ownership and must keep the list alive for as long as it is set, since ImageOf reads it
        // while painting.
        return KGuiToParam(
            std::exchange(m_imageLists[which], KGuiFromParam<KGuiImageList>(lParam)));
    }
    case LVM_GETITEMCOUNT:
        return m_items.GetCount();
    case LVM_GETITEM:
        return GetItem(KGuiFromParam<KGuiListItem>(lParam));
    case LVM_SETITEM:
        return SetItem(KGuiFromParam<KGuiListItem>(lParam));
    case LVM_INSERTITEM:
        return InsertItem(KGuiFromParam<KGuiListItem>(lParam));
    case LVM_DELETEITEM:
        return DeleteItem(KGuiInt(wParam));
    case LVM_DELETEALLITEMS:
        RemoveAll();
        Invalidate();
        return 1;
    case LVM_GETITEMRECT:
        if (auto* rect = KGuiFromParam<KGfxRect>(lParam))
        {
            *rect = CellRect(KGuiInt(wParam));
        }
        return 1;
    case LVM_HITTEST:
    {
        const auto* point = KGuiFromParam<const KGuiPoint>(lParam);
        return point ? HitTestPoint(point->x, point->y) : -1;
    }
    case LVM_SCROLL:
        Scroll(KGuiInt(wParam), KGuiInt(static_cast<uint64_t>(lParam)));
        return 1;
    case LVM_SETICONSPACING:
        // Zero leaves that direction's spacing as it is, so one can be changed without the other.
        if (KGuiInt(wParam) != 0)
        {
            m_iconSpacingX = KGuiInt(wParam);
        }
        if (KGuiInt(static_cast<uint64_t>(lParam)) != 0)
        {
            m_iconSpacingY = KGuiInt(static_cast<uint64_t>(lParam));
        }
        Invalidate();
        return 0;
    case LVM_ENSUREVISIBLE:
    case LVM_ARRANGE:
    case LVM_EDITLABEL:
    case LVM_DELETECOLUMN:
    case LVM_CREATEDRAGIMAGE:
        return 0;
    default:
        // Other list messages in this range answer -1 here instead of reaching the base class; the
        // two numbers left out are passed on to it.
        if (message >= LVM_FIRST && message <= LVM_SETICONSPACING && message != 0x101F &&
            message != 0x1020)
        {
            return -1;
        }
        return KGuiWindow::WindowProc(message, wParam, lParam);
    }
}

int32_t KGuiListCtrl::GetItemCount()
{
    return static_cast<int32_t>(SendToSelf(LVM_GETITEMCOUNT, 0, 0));
}

int32_t KGuiListCtrl::HitTest(const KGuiPoint& point)
{
    return static_cast<int32_t>(SendToSelf(LVM_HITTEST, 0, KGuiToParam(&point)));
}

bool KGuiListCtrl::GetItemRect(int32_t index, KGfxRect& rect, int32_t code)
{
    // LVM_GETITEMRECT takes its code in the left field of the same rectangle that receives the
    // answer, so rect is both input and output.
    rect.left = code;
    return SendToSelf(LVM_GETITEMRECT, static_cast<KGuiWParam>(index), KGuiToParam(&rect)) != 0;
}

// Selected or focused items use list 2, hot ones list 1 and the rest list 0, so selection wins
// over hover. If that list has no such image the result is null; the normal list is not tried
// instead.
KGfxImage* KGuiListCtrl::ImageOf(const KGuiListItem& item) const
{
    int32_t which = 0;
    if (item.state & (LVIS_FOCUSED | LVIS_SELECTED))
    {
        which = 2;
    }
    else if (item.state & kGuiItemHot)
    {
        which = 1;
    }
    const KGuiImageList* list = m_imageLists[which];
    if (!list || !list->images || item.image < 0 || item.image >= list->count)
    {
        return nullptr;
    }
    return list->images[item.image];
}

void KGuiListCtrl::DrawItem(KGfxSurface* surface, int32_t index, const KGuiListItem& item)
{
    const KGfxRect cell = CellRect(index);
    // The caption starts at the top of the cell and moves below the image only if one is drawn.
    int32_t captionY = cell.top;
    KGfxImage* image = (item.mask & LVIF_IMAGE) ? ImageOf(item) : nullptr;
    if (image)
    {
        const int32_t width = image->GetHeader().logicalWidth;
        const int32_t height = image->GetHeader().logicalHeight;
        // Centred in the cell: a 32-pixel image in a width of 75 starts 21 pixels in. A larger
        // image starts at the cell's edge instead of before it.
        const int32_t x = cell.left + std::max(0, (cell.Width() - width) / 2);
        const int32_t y = cell.top + std::max(0, (cell.Height() - height) / 2);
        image->Draw(surface, x, y, -1, -1, 0, 0, 0, 0);
        captionY = y + height;
    }
    if (!(item.mask & LVIF_TEXT) || !IsOwnText(item.text))
    {
        return;
    }
    KGfxFont* font = (item.state & (LVIS_FOCUSED | LVIS_SELECTED)) ? m_highlightFont : m_font;
    if (!font)
    {
        return;
    }
    // Unlike the image, a caption wider than the cell runs over on both sides: 95 pixels of text
    // in a width of 75 start 10 pixels to the left.
    const int32_t x = cell.left + (cell.Width() - font->GetTextWidth(item.text)) / 2;
    font->DrawText(surface, item.text, x, captionY, 0);
}

void KGuiListCtrl::OnPaint(KGfxSurface* surface)
{
    KGuiWindow::OnPaint(surface);
    const int32_t columns = Columns();
    if (!IsIconView() || columns <= 0)
    {
        return;
    }
    const KGfxRect& viewport = surface->GetViewport();
    const int32_t firstColumn = std::max(0, viewport.left / CellWidth());
    if (firstColumn > columns)
    {
        return;
    }
    // Skips the items before the viewport's first cell. With 4 columns and 80-pixel cells, a
    // viewport starting at 0, 170 begins in row 2, so drawing starts at item 8.
    const int64_t first = std::max<int64_t>(
        0, int64_t{std::max(0, viewport.top / CellHeight())} * columns + firstColumn);
    Items::Node* node = m_items.GetHead();
    int32_t index = 0;
    for (; node && index < first; ++index)
    {
        node = node->next;
    }
    // The index runs along with the node because CellRect needs it to place the item.
    for (; node; node = node->next, ++index)
    {
        DrawItem(surface, index, node->value);
    }
}

void KGuiListCtrl::OnLButtonDown(uint32_t keys, int32_t x, int32_t y)
{
    KGuiWindowWatch alive(this);
    KGuiWindow::OnLButtonDown(keys, x, y);
    // The base handler runs first, and the watch shows whether the control still exists before its
    // items are used.
    if (!alive.IsAlive())
    {
        return;
    }
    const int32_t index = HitTest(KGuiPoint{x, y});
    // A click beside the items keeps the current selection and tells the owner nothing.
    if (index < 0)
    {
        return;
    }
    if (index != m_selectedItem)
    {
        SetStateBit(index, LVIS_SELECTED, true);
        SetStateBit(m_selectedItem, LVIS_SELECTED, false);
    }
    // Stored before the owner is told, so the owner finds the new selection in place. A click on
    // the item already selected is reported too.
    m_selectedItem = index;
    NotifyOwner(kClickCode);
    if (alive.IsAlive())
    {
        Invalidate();
    }
}

void KGuiListCtrl::OnMouseMove(uint32_t, int32_t x, int32_t y)
{
    KGuiWindowWatch alive(this);
    // Hovering is enough to take the focus. The change of focus may run other handlers, so the
    // control is checked before it goes on.
    Manager().SetFocus(this);
    if (!alive.IsAlive())
    {
        return;
    }
    const int32_t index = HitTest(KGuiPoint{x, y});
    if (index < 0)
    {
        // The bit is cleared while m_hotItem still names the item; resetting the index first would
        // leave the item looking hot.
        SetStateBit(m_hotItem, kGuiItemHot, false);
        Invalidate();
        m_hotItem = -1;
        return;
    }
    if (index != m_hotItem)
    {
        SetStateBit(index, kGuiItemHot, true);
        SetStateBit(m_hotItem, kGuiItemHot, false);
    }
    m_hotItem = index;
    Invalidate();
}

void KGuiListCtrl::OnMouseLeave(KGuiWindow*)
{
    SetStateBit(m_hotItem, kGuiItemHot, false);
    Invalidate();
    m_hotItem = -1;
}

// Key presses end here: the empty override keeps them from the base class's handler.
void KGuiListCtrl::OnKeyDown(uint32_t, uint32_t, uint32_t) {}

} // namespace Karvo
