#pragma once

#include "Gui/KGuiWindow.h"
#include "Sys/KSysList.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxFont;

// A list of text items speaking the LB_ messages the engine needs: the visible items drawn in a
// normal and a highlight font, one chosen with the mouse or the arrow and page keys. An index
// outside 0 ... count - 1 answers -1 (LB_ERR). Sorting is never performed.
class KGuiListBox : public KGuiWindow
{
    KSYS_DECLARE_CLASS(KGuiListBox)

public:
    struct Item
    {
        int32_t selected;
        intptr_t data;
        char* text; // owned, or null
        int32_t length;
        int32_t height;
    };

    KGuiListBox() = default;
    ~KGuiListBox() override;

    // The window keys, then "Font" with "HighlightFont", and "Strings".
    bool ReadAttributes(const KSysScriptValue& attributes) override;
    void OnPaint(KGfxSurface* surface) override;
    KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override;
    int32_t OnCreate(KGuiCreateStruct* create) override;
    void OnKillFocus(KGuiWindow* gaining) override;
    void OnSetFocus(KGuiWindow* losing) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnLButtonDblClk(uint32_t keys, int32_t x, int32_t y) override;
    void OnLButtonDown(uint32_t keys, int32_t x, int32_t y) override;
    void OnLButtonUp(uint32_t keys, int32_t x, int32_t y) override;
    void OnMouseMove(uint32_t keys, int32_t x, int32_t y) override;
    // Called whenever the current selection is set.
    virtual void OnSelChange();

    // The item height becomes the font's glyph height; a null highlight font means the font.
    void SetFonts(KGfxFont* font, KGfxFont* highlightFont);
    int32_t AddString(const char* text);
    int32_t ResetContent();
    int32_t GetCount();
    int32_t GetCurSel();
    int32_t SetCurSel(int32_t index);
    int32_t GetTopIndex();
    int32_t SetTopIndex(int32_t index);
    int32_t GetItemHeight();
    // The item's text sized from its length; LB_ERR for no such item.
    int32_t GetText(int32_t index, KSysString& text);
    // The item under the client point; outside when it lies beyond the client area.
    int32_t ItemFromPoint(int32_t x, int32_t y, bool& outside);

    KGfxFont* GetFont() const { return m_font; }
    KGfxFont* GetHighlightFont() const { return m_highlightFont; }

private:
    using Items = KSysListOf<Item>;

    Item* ItemAt(int32_t index) const;
    bool IsValid(int32_t index) const { return index >= 0 && index < m_items.GetCount(); }
    Item MakeItem(KGuiLParam lParam, bool copyText) const;
    void FreeText(Item& item);
    void RemoveAll();
    KGuiResult SelectRange(int32_t first, int32_t last, bool select);
    int32_t CountSelected() const;
    // The item the client point falls on, or -1.
    int32_t ItemUnder(int32_t x, int32_t y);
    // The rows of a page: the whole items that fit, at least one.
    int32_t VisibleCount() const;
    int32_t LastVisible() const;
    // Page Up and Page Down move the top index by a page less one row, at least one row.
    int32_t PageStep() const;
    // These notify the owner, which may destroy the list box meanwhile: false when it did.
    bool Select(int32_t index);
    bool StepKey(uint32_t key);
    bool Choose();
    bool IsShownSelected(int32_t index, const Item& item) const;
    KGuiResult ItemFromPointMessage(KGuiLParam lParam);

    KGfxFont* m_font = nullptr;
    KGfxFont* m_highlightFont = nullptr;
    Items m_items;
    int32_t m_topIndex = 0;
    int32_t m_anchorIndex = -1;
    int32_t m_currentSelection = -1;
    int32_t m_itemHeight = 0;
};

} // namespace Karvo
