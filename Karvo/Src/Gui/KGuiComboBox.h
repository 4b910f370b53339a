#pragma once

#include "Gui/KGuiWindow.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxFont;
class KGuiEdit;
class KGuiListBox;

// An edit (ID 0) with a list box (ID 1) below it that drops down and closes again. Most CB_
// messages pass on to the list box; the children draw the combo box. Style kGuiComboDropDownList
// makes the edit read-only and a click on it open or close the list.
class KGuiComboBox : public KGuiWindow
{
    KSYS_DECLARE_CLASS(KGuiComboBox)

public:
    static constexpr int32_t kEditId = 0;
    static constexpr int32_t kListId = 1;
    static constexpr int32_t kEditLimit = 1000;

    KGuiComboBox() = default;
    ~KGuiComboBox() override;

    // The window keys, "Font", "HighlightFont", "TotalHeight" (then Init), "Strings", "Select";
    // every state's background must be set, and is handed to both children.
    bool ReadAttributes(const KSysScriptValue& attributes) override;
    KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override;
    KGuiResult OnNotify(int32_t id, KGuiNotify* notify, KGuiResult* result) override;
    KGuiResult OnCommand(KGuiWParam wParam, KGuiLParam lParam) override;
    // Draws nothing: the children draw the combo box.
    void DrawBackground(KGfxSurface* surface) override;

    // Makes the children once, sized to the client area; the list is totalHeight high.
    void Init(KGfxFont* font, int32_t totalHeight, KGfxFont* highlightFont);
    int32_t GetCount();
    int32_t GetCurSel();
    int32_t SetCurSel(int32_t index);
    // The item's text sized from its length; LB_ERR for no such item.
    int32_t GetLBText(int32_t index, KSysString& text);
    // At most size - 1 characters and a terminator; LB_ERR for no such item.
    int32_t GetLBText(int32_t index, char* buffer, int32_t size);
    int32_t GetLBTextLen(int32_t index);
    int32_t ShowDropDown(bool show);
    int32_t AddString(const char* text);
    int32_t GetDroppedState();

    // The children while they exist.
    KGuiListBox* GetListBox() const;
    KGuiEdit* GetEdit() const;

private:
    bool IsDropDownList() const { return (GetStyle() & kGuiComboDropDownList) != 0; }
    KGuiResult ToList(uint32_t message, KGuiWParam wParam, KGuiLParam lParam);
    // The edit shows the selected item's text, or nothing.
    void ShowSelectionInEdit();
    // These notify the owner, which may destroy the combo box meanwhile: false when it did.
    bool ShowDropDownList(int32_t show);
    bool IsOutside(KGuiWindow* window, KGuiWindow* otherChild) const;
    bool HideList();
    void OnEditNotice(KGuiNotify& notify);
    void OnListNotice(KGuiNotify& notify, KGuiResult* result);
    // The owner's answer alive: false when the owner destroyed the combo box meanwhile.
    bool NotifyOwnerAndLive(uint32_t code);
    bool ReadBackgrounds();
    bool HasChild(const KGuiWindow* window) const;

    KGfxFont* m_font = nullptr;
    KGfxFont* m_highlightFont = nullptr;
    KGuiListBox* m_list = nullptr;
    KGuiEdit* m_edit = nullptr;
};

} // namespace Karvo
