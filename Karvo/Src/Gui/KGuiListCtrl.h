#pragma once

#include "Gui/KGuiWindow.h"
#include "Sys/KSysList.h"

#include <cstdint>

namespace Karvo
{

class KGfxFont;
class KGfxImage;

// The images an item's image number picks from.
struct KGuiImageList
{
    KGfxImage** images;
    int32_t count;
};

// An item record laid out as the list view's item up to its lParam.
struct KGuiListItem
{
    uint32_t mask;
    int32_t item;
    int32_t subItem;
    uint32_t state;
    uint32_t stateMask;
    char* text; // a copy owned by the item, LPSTR_TEXTCALLBACK, or null
    int32_t textMax;
    int32_t image;
    intptr_t lParam;
};

// The list view in its icon view: items as cells of an image with a caption below it, in rows,
// a hot item under the pointer and one selected item. It speaks the subset of the LVM_ messages
// it implements and answers the others with -1 or 0; a click on an item sends WM_COMMAND with 1
// in the high word.
class KGuiListCtrl : public KGuiWindow
{
    KSYS_DECLARE_CLASS(KGuiListCtrl)

public:
    static constexpr int32_t kImageListCount = 4;

    KGuiListCtrl() = default;
    ~KGuiListCtrl() override;

    KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override;
    void OnPaint(KGfxSurface* surface) override;
    void OnMouseLeave(KGuiWindow* newHover) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnLButtonDown(uint32_t keys, int32_t x, int32_t y) override;
    void OnMouseMove(uint32_t keys, int32_t x, int32_t y) override;

    // Captions of normal items, and of focused or selected items (null: the font).
    void SetFonts(KGfxFont* font, KGfxFont* highlightFont);
    int32_t GetItemCount();
    using KGuiWindow::HitTest;
    // The item under a client point, or -1.
    int32_t HitTest(const KGuiPoint& point);
    bool GetItemRect(int32_t index, KGfxRect& rect, int32_t code);
    int32_t GetHotItem() const { return m_hotItem; }
    int32_t GetSelectedItem() const { return m_selectedItem; }

private:
    using Items = KSysListOf<KGuiListItem>;

    bool IsIconView() const { return (GetStyle() & 3) == 0; }
    int32_t CellWidth() const;
    int32_t CellHeight() const;
    // 0 when the cells have no size.
    int32_t Columns() const;
    KGfxRect CellRect(int32_t index) const;
    KGuiListItem* ItemAt(int32_t index) const;
    void FreeText(KGuiListItem& item);
    void RemoveAll();
    void SetStateBit(int32_t index, uint32_t bit, bool on);
    KGfxImage* ImageOf(const KGuiListItem& item) const;
    KGuiResult GetItem(KGuiListItem* record) const;
    KGuiResult SetItem(const KGuiListItem* record);
    KGuiResult InsertItem(const KGuiListItem* record);
    KGuiResult DeleteItem(int32_t index);
    KGuiResult HitTestPoint(int32_t x, int32_t y) const;
    void Scroll(int32_t dx, int32_t dy);
    void DrawItem(KGfxSurface* surface, int32_t index, const KGuiListItem& item);

    KGfxFont* m_font = nullptr;
    KGfxFont* m_highlightFont = nullptr;
    KGuiImageList* m_imageLists[kImageListCount] = {};
    Items m_items;
    int32_t m_cellGapX = 0;
    int32_t m_cellGapY = 0;
    int32_t m_hotItem = -1;
    int32_t m_selectedItem = -1;
    int32_t m_iconSpacingX = 0;
    int32_t m_iconSpacingY = 0;
};

} // namespace Karvo
