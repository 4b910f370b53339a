/*
 * Joins an edit and a list box into one control and translates between them and the owner.
 * Requests arrive as CB_ messages in WindowProc, and most go on to the list under the matching LB_
 * message; the public methods send the same messages to the combo box itself. The children report
 * back through OnCommand and OnNotify, which open or close the list, copy the selection into the
 * edit and send CBN_ codes. Since a notice may destroy the combo box, the code checks that it is
 * still alive before going on. The child pointers are to be used through GetEdit and GetListBox,
 * as the children may be gone.
 */
#include "Gui/KGuiComboBox.h"

#include "Gfx/KGfxElement.h"
#include "Gfx/KGfxFont.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiFonts.h"
#include "Gui/KGuiListBox.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindowWatch.h"
#include "Sys/KSysScriptValue.h"

#include <algorithm>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiComboBox, KGuiWindow)

namespace
{

// Changes only the size: the position and order arguments are ignored, and the frame is worked out
// again.
constexpr uint32_t kResizeChild = SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED;

// Creates the control through its runtime class. The caller owns it until its Create succeeds;
// Init deletes it when that fails.
template <class Control> Control* MakeChild()
{
    KSysObject* made = KSYS_CLASS(Control)->create(2);
    return static_cast<Control*>(made);
}

} // namespace

KGuiComboBox::~KGuiComboBox()
{
    // Init sets both fonts through KGuiSetFont, so they are dropped the same way.
    KGuiSetFont(m_font, nullptr);
    KGuiSetFont(m_highlightFont, nullptr);
}

bool KGuiComboBox::HasChild(const KGuiWindow* window) const
{
    // Compares addresses without following the given pointer, so the pointer may be one whose
    // window has already been destroyed.
    for (const KGuiWindow* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child == window)
        {
            return true;
        }
    }
    return false;
}

KGuiListBox* KGuiComboBox::GetListBox() const
{
    // m_list is not reset when the list box is destroyed, so it counts only while it is found
    // among the children.
    return m_list && HasChild(m_list) ? m_list : nullptr;
}

KGuiEdit* KGuiComboBox::GetEdit() const
{
    return m_edit && HasChild(m_edit) ? m_edit : nullptr;
}

// May be called again: existing children are kept, missing ones are made, and the fonts are handed
// to both each time. If a child cannot be created, the combo box goes on without it.
void KGuiComboBox::Init(KGfxFont* font, int32_t totalHeight, KGfxFont* highlightFont)
{
    KGuiSetFont(m_font, font);
    KGuiSetFont(m_highlightFont, highlightFont);
    const int32_t width = ClientWidth();
    const int32_t height = ClientHeight();
    KGuiManager& manager = Manager();
    if (!GetEdit())
    {
        m_edit = MakeChild<KGuiEdit>();
        if (m_edit->Create(0, WS_VISIBLE | WS_BORDER, 0, 0, width, height, this, kEditId))
        {
            manager.SetWindowPos(m_edit, nullptr, 0, 0, width, height, kResizeChild);
            if (IsDropDownList())
            {
                m_edit->SetReadOnly(1);
            }
        }
        else
        {
            delete m_edit;
            m_edit = nullptr;
        }
    }
    if (!GetListBox())
    {
        m_list = MakeChild<KGuiListBox>();
        // The sum is taken in 64 bits, so a huge totalHeight is capped rather than overflowing,
        // and a negative sum becomes 0. With a client height of 20 and a totalHeight of 100, the
        // list is created 120 high and then resized to 100 below.
        const int32_t listHeight =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{height} + totalHeight, 0, INT32_MAX));
        // Created without WS_VISIBLE, so the combo box starts closed; its top lies at the bottom
        // edge of the edit.
        if (m_list->Create(0, WS_BORDER | LBS_HASSTRINGS, 0, height, width, listHeight, this,
                           kListId))
        {
            manager.SetWindowPos(m_list, nullptr, 0, 0, width, totalHeight, kResizeChild);
        }
        else
        {
            delete m_list;
            m_list = nullptr;
        }
    }
    if (KGuiEdit* edit = GetEdit())
    {
        edit->SetFont(m_font, kEditLimit);
    }
    if (KGuiListBox* list = GetListBox())
    {
        list->SetFonts(m_font, m_highlightFont);
    }
}

bool KGuiComboBox::ReadBackgrounds()
{
    // Every state is checked before any is handed on, so a failure leaves the children's
    // backgrounds as they were.
    for (int32_t state = 0; state < kStateCount; ++state)
    {
        if (!GetBackgroundElement(state))
        {
            return false;
        }
    }
    for (KGuiWindow* child :
         {static_cast<KGuiWindow*>(GetEdit()), static_cast<KGuiWindow*>(GetListBox())})
    {
        // Testing child in the condition skips a control that does not exist.
        for (int32_t state = 0; child && state < kStateCount; ++state)
        {
            child->SetBackgroundElement(state, GetBackgroundElement(state));
        }
    }
    return true;
}

bool KGuiComboBox::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGuiWindow::ReadAttributes(attributes))
    {
        return false;
    }
    KGuiDescriptionFonts fonts;
    if (!fonts.Read(attributes) || fonts.fontOtherKind || fonts.highlightOtherKind)
    {
        return false;
    }
    const KSysScriptValue* total = attributes.FindChild("TotalHeight");
    // A missing or non-integer height falls back to 1.
    const int32_t totalHeight =
        total && total->GetKind() == KSysScriptValue::Integer ? total->GetInt() : 1;
    // The normal font stands in for a missing highlight font. Without a normal font, a given
    // highlight font is dropped too.
    KGfxFont* highlight = fonts.highlightFont ? fonts.highlightFont : fonts.font;
    // Has to come before the strings and the selection, which go to the list box made here.
    Init(fonts.font, totalHeight, fonts.font ? highlight : nullptr);
    const KSysScriptValue* strings = attributes.FindChild("Strings");
    if (strings && strings->GetKind() == KSysScriptValue::Table)
    {
        for (int index = 0; index < strings->GetChildCount(); ++index)
        {
            const KSysScriptValue* item = strings->GetChild(index);
            // Entries of another kind are skipped without failing the description.
            if (item->GetKind() == KSysScriptValue::String)
            {
                AddString(item->GetString());
            }
        }
    }
    if (const KSysScriptValue* select = attributes.FindChild("Select"))
    {
        if (select->GetKind() != KSysScriptValue::Integer)
        {
            return false;
        }
        const int32_t index = select->GetInt();
        // An index out of range selects the first item: with 3 items, both -1 and 5 become 0. The
        // selection is made after the strings are added, since GetCount decides what is in range.
        SetCurSel(index < 0 || index >= GetCount() ? 0 : index);
    }
    return ReadBackgrounds();
}

KGuiResult KGuiComboBox::ToList(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    KGuiListBox* list = GetListBox();
    // Without a list box the answer is -1, the same value as LB_ERR.
    return list ? Manager().SendMessage(list, message, wParam, lParam) : -1;
}

void KGuiComboBox::ShowSelectionInEdit()
{
    KGuiEdit* edit = GetEdit();
    if (!edit)
    {
        return;
    }
    KSysString text;
    // With nothing selected, GetLBText empties the string, and so the edit is cleared.
    GetLBText(GetCurSel(), text);
    edit->SetText(text);
}

bool KGuiComboBox::NotifyOwnerAndLive(uint32_t code)
{
    // The watch must be set up before the notice, as the combo box may no longer exist after it.
    // On false, callers have to return without touching a member.
    KGuiWindowWatch alive(this);
    NotifyOwner(code);
    return alive.IsAlive();
}

// The combo box itself grows to make room for the list: 20 high with a list of 100, it becomes 120
// on opening and 20 again on closing. Testing the list's visibility keeps a repeated call from
// resizing or notifying twice.
bool KGuiComboBox::ShowDropDownList(int32_t show)
{
    KGuiListBox* list = GetListBox();
    if (!list)
    {
        return true;
    }
    KGuiManager& manager = Manager();
    const KGfxRect& outer = GetWindowRectInParent();
    const int32_t listHeight = list->GetWindowRectInParent().Height();
    if (show == 1 && !list->IsVisible())
    {
        manager.SetWindowPos(this, nullptr, 0, 0, outer.Width(), outer.Height() + listHeight,
                             SWP_NOMOVE | SWP_NOZORDER);
        // The owner hears of the opening before the list is shown, so it can still fill the list
        // in reply.
        if (!NotifyOwnerAndLive(CBN_DROPDOWN))
        {
            return false;
        }
    }
    else if (show == 0 && list->IsVisible())
    {
        manager.SetWindowPos(this, nullptr, 0, 0, outer.Width(), outer.Height() - listHeight,
                             SWP_NOMOVE | SWP_NOZORDER);
        if (!NotifyOwnerAndLive(CBN_CLOSEUP))
        {
            return false;
        }
    }
    manager.ShowWindow(list, show != 0 ? 1 : 0);
    return true;
}

bool KGuiComboBox::HideList()
{
    return ShowDropDownList(0);
}

KGuiResult KGuiComboBox::WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    switch (message)
    {
    case CB_LIMITTEXT:
    {
        KGuiEdit* edit = GetEdit();
        return edit ? Manager().SendMessage(edit, EM_LIMITTEXT, wParam, lParam) : -1;
    }
    case CB_ADDSTRING:
        return ToList(LB_ADDSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return ToList(LB_DELETESTRING, wParam, lParam);
    case CB_DIR:
    case CB_GETDROPPEDWIDTH:
        return -1;
    case CB_GETCOUNT:
        return ToList(LB_GETCOUNT, wParam, lParam);
    case CB_GETCURSEL:
        return ToList(LB_GETCURSEL, wParam, lParam);
    case CB_GETLBTEXT:
        return ToList(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ToList(LB_GETTEXTLEN, wParam, lParam);
    case CB_INSERTSTRING:
        return ToList(LB_INSERTSTRING, wParam, lParam);
    case CB_RESETCONTENT:
        return ToList(LB_RESETCONTENT, wParam, lParam);
    case CB_FINDSTRING:
        return ToList(LB_FINDSTRING, wParam, lParam);
    case CB_SELECTSTRING:
        return ToList(LB_SELECTSTRING, wParam, lParam);
    case CB_SETCURSEL:
    {
        // Selecting in the list can reach the owner as CBN_SELCHANGE, and the owner may destroy
        // the combo box. The result is a local, so it can be returned even then.
        KGuiWindowWatch alive(this);
        const KGuiResult result = ToList(LB_SETCURSEL, wParam, lParam);
        if (alive.IsAlive())
        {
            ShowSelectionInEdit();
        }
        return result;
    }
    case CB_SHOWDROPDOWN:
        // The return value can be ignored, because nothing touches the combo box after the call.
        ShowDropDownList(KGuiInt(wParam));
        return 1;
    case CB_GETITEMDATA:
        return ToList(LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA:
        return ToList(LB_SETITEMDATA, wParam, lParam);
    case CB_GETDROPPEDCONTROLRECT:
    {
        auto* rect = KGuiFromParam<KGfxRect>(lParam);
        // Without a list box, or with a null pointer, the caller's rectangle is left as it was.
        if (KGuiListBox* list = GetListBox(); list && rect)
        {
            list->GetWindowRect(*rect);
        }
        return 0;
    }
    case CB_GETDROPPEDSTATE:
    {
        KGuiListBox* list = GetListBox();
        return list && list->IsVisible() ? 1 : 0;
    }
    case CB_FINDSTRINGEXACT:
        return ToList(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETTOPINDEX:
        return ToList(LB_GETTOPINDEX, wParam, lParam);
    case CB_SETTOPINDEX:
        return ToList(LB_SETTOPINDEX, wParam, lParam);
    case CB_INITSTORAGE:
        return ToList(LB_INITSTORAGE, wParam, lParam);
    case LB_SETITEMHEIGHT:
    case LB_GETITEMHEIGHT:
        return ToList(message, wParam, lParam);
    default:
        return KGuiWindow::WindowProc(message, wParam, lParam);
    }
}

KGuiResult KGuiComboBox::OnCommand(KGuiWParam wParam, KGuiLParam)
{
    // The low word carries the child's ID as a signed 16-bit number, so 0xFFFF reads as -1; the
    // high word carries the notice code.
    const int32_t id = static_cast<int16_t>(KGuiLowWord(wParam));
    const uint32_t code = KGuiHighWord(wParam);
    // In a drop-down list the text changes only by selection, so such changes are not reported as
    // edits by the user.
    if (id == kEditId && code == EN_CHANGE && !IsDropDownList())
    {
        NotifyOwner(CBN_EDITCHANGE);
    }
    else if (id == kListId && code == LBN_SELCHANGE)
    {
        NotifyOwner(CBN_SELCHANGE);
    }
    else if (id == kListId && code == LBN_DBLCLK && (GetStyle() & kGuiComboDoubleClickNotify))
    {
        NotifyOwner(CBN_DBLCLK);
    }
    return 0;
}

bool KGuiComboBox::IsOutside(KGuiWindow* window, KGuiWindow* otherChild) const
{
    // Focus passing between the combo box and its own children does not count as entering or
    // leaving it.
    return window != this && window != otherChild;
}

void KGuiComboBox::OnEditNotice(KGuiNotify& notify)
{
    KGuiManager& manager = Manager();
    KGuiListBox* list = GetListBox();
    KGuiEdit* edit = GetEdit();
    switch (notify.code)
    {
    case kGuiNotifyClicked:
        if (!IsDropDownList() || !list)
        {
            return;
        }
        if (!list->IsVisible())
        {
            // The list has its own watch, because opening and the change of focus both run owner
            // code. The manager was fetched beforehand, so the capture can be set without reading
            // the combo box.
            KGuiWindowWatch listAlive(list);
            if (ShowDropDownList(1))
            {
                manager.SetFocus(list);
            }
            if (listAlive.IsAlive())
            {
                manager.SetCapture(list);
            }
            return;
        }
        if (!HideList())
        {
            return;
        }
        // Closing with nothing selected counts as a cancelled choice. With an item selected, only
        // the CBN_CLOSEUP from HideList is sent.
        if (GetCurSel() < 0)
        {
            if (edit)
            {
                edit->SetText("");
            }
            if (!NotifyOwnerAndLive(CBN_SELENDCANCEL))
            {
                return;
            }
        }
        manager.SetFocus(edit);
        return;
    case kGuiNotifySetFocus:
        if (IsOutside(notify.other, list))
        {
            NotifyOwner(CBN_SETFOCUS);
        }
        return;
    case kGuiNotifyKillFocus:
        // CBN_KILLFOCUS goes out first; HideList then sends CBN_CLOSEUP, but only if the list was
        // open.
        if (IsOutside(notify.other, list) && NotifyOwnerAndLive(CBN_KILLFOCUS))
        {
            HideList();
        }
        return;
    default:
        return;
    }
}

void KGuiComboBox::OnListNotice(KGuiNotify& notify, KGuiResult* result)
{
    KGuiEdit* edit = GetEdit();
    switch (notify.code)
    {
    case kGuiNotifyChosen:
        // Only a drop-down list closes on a choice; with other styles the answer is 0 and nothing
        // else happens. The answer is written before any notice, as the function may have to
        // return early.
        if (!IsDropDownList())
        {
            *result = 0;
            return;
        }
        *result = 1;
        if (GetCurSel() < 0)
        {
            if (edit)
            {
                edit->SetText("");
            }
            if (!NotifyOwnerAndLive(CBN_SELENDCANCEL))
            {
                return;
            }
        }
        else
        {
            // The edit is updated first, so an owner handling CBN_SELENDOK already reads the new
            // text.
            ShowSelectionInEdit();
            if (!NotifyOwnerAndLive(CBN_SELENDOK))
            {
                return;
            }
        }
        if (HideList())
        {
            // The edit is looked up again because owner code has run since the first lookup.
            Manager().SetFocus(GetEdit());
        }
        return;
    case kGuiNotifySetFocus:
        if (IsOutside(notify.other, edit))
        {
            NotifyOwner(CBN_SETFOCUS);
        }
        return;
    case kGuiNotifyKillFocus:
        // The order is CBN_SELENDCANCEL, CBN_KILLFOCUS and then the closing; each step is reached
        // only if the combo box survived the one before.
        if (IsOutside(notify.other, edit) && NotifyOwnerAndLive(CBN_SELENDCANCEL) &&
            NotifyOwnerAndLive(CBN_KILLFOCUS))
        {
            HideList();
        }
        return;
    default:
        return;
    }
}

KGuiResult KGuiComboBox::OnNotify(int32_t id, KGuiNotify* notify, KGuiResult* result)
{
    if (!notify)
    {
        return 0;
    }
    // Both the ID and the window must match, so a notice from another window that happens to use
    // ID 0 is ignored.
    if (id == kEditId && notify->window == GetEdit())
    {
        OnEditNotice(*notify);
    }
    else if (id == kListId && notify->window == GetListBox())
    {
        OnListNotice(*notify, result);
    }
    return 0;
}

void KGuiComboBox::DrawBackground(KGfxSurface*) {}

int32_t KGuiComboBox::GetCount()
{
    // Going through a message rather than straight to the list means that an overridden WindowProc
    // sees this request too.
    return static_cast<int32_t>(SendToSelf(CB_GETCOUNT, 0, 0));
}

int32_t KGuiComboBox::GetCurSel()
{
    return static_cast<int32_t>(SendToSelf(CB_GETCURSEL, 0, 0));
}

int32_t KGuiComboBox::SetCurSel(int32_t index)
{
    return static_cast<int32_t>(SendToSelf(CB_SETCURSEL, static_cast<KGuiWParam>(index), 0));
}

int32_t KGuiComboBox::GetLBTextLen(int32_t index)
{
    return static_cast<int32_t>(SendToSelf(CB_GETLBTEXTLEN, static_cast<KGuiWParam>(index), 0));
}

int32_t KGuiComboBox::GetLBText(int32_t index, KSysString& text)
{
    const int32_t length = GetLBTextLen(index);
    if (length < 0)
    {
        text.Empty();
        return length;
    }
    // The buffer has room for at least five bytes: a length of 2 gives 5, a length of 10 gives 11.
    char* buffer = text.BeginWrite(std::max(length, 4) + 1);
    const int32_t copied = static_cast<int32_t>(
        SendToSelf(CB_GETLBTEXT, static_cast<KGuiWParam>(index), KGuiToParam(buffer)));
    // A failed copy returns a negative number, which is clamped to an empty string here but still
    // returned to the caller.
    text.EndWrite(std::clamp(copied, 0, length));
    return copied;
}

int32_t KGuiComboBox::GetLBText(int32_t index, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
    {
        return -1;
    }
    KSysString text;
    const int32_t copied = GetLBText(index, text);
    // With a size of 4, "Hello" is cut to "Hel" and its terminator, and 3 is returned. For a
    // missing item the buffer receives just the terminator and the error is passed on.
    const int32_t kept = std::min(text.GetLength(), size - 1);
    std::copy_n(text.GetText(), kept, buffer);
    buffer[kept] = 0;
    return copied < 0 ? copied : kept;
}

int32_t KGuiComboBox::ShowDropDown(bool show)
{
    return static_cast<int32_t>(SendToSelf(CB_SHOWDROPDOWN, show ? 1 : 0, 0));
}

int32_t KGuiComboBox::AddString(const char* text)
{
    return static_cast<int32_t>(SendToSelf(CB_ADDSTRING, 0, KGuiToParam(text)));
}

int32_t KGuiComboBox::GetDroppedState()
{
    return static_cast<int32_t>(SendToSelf(CB_GETDROPPEDSTATE, 0, 0));
}

} // namespace Karvo
