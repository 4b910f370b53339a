/*
 * Turns mouse, key and BM_CLICK messages into the button's look and into notices to its owner. A
 * press takes the mouse capture and a release gives it back; in between, m_pointerInside records
 * which side of the edge the pointer was last on, so the look changes only on a crossing. Release,
 * key and BM_CLICK all end in Click, which flips a toggle button before it notifies. Notices run
 * owner code that may destroy the button, which limits what may follow them.
 */
#include "Gui/KGuiButton.h"

#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindowWatch.h"
#include "Sys/KSysScriptValue.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiButton, KGuiWindow)

bool KGuiButton::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGuiWindow::ReadAttributes(attributes))
    {
        return false;
    }
    // The type has to be applied before the toggle state, because SetButtonType turns the toggle
    // off.
    const KSysScriptValue* type = attributes.FindChild("ButtonType");
    if (type && type->GetKind() == KSysScriptValue::Integer)
    {
        SetButtonType(type->GetInt());
    }
    const KSysScriptValue* toggle = attributes.FindChild("ToggleState");
    if (m_buttonType == ToggleButton && toggle && toggle->GetKind() == KSysScriptValue::Integer)
    {
        SetToggleState(toggle->GetInt() != 0);
    }
    return true;
}

void KGuiButton::ShowState(int32_t state)
{
    SetStateIndex(state);
    Invalidate();
}

void KGuiButton::SetButtonType(int32_t type)
{
    m_buttonType = type;
    m_toggleState = false;
    ShowState(StateNormal);
}

void KGuiButton::SetToggleState(bool on)
{
    m_toggleState = on;
    ShowState(on ? StatePressed : StateNormal);
}

bool KGuiButton::IsInside(int32_t x, int32_t y) const
{
    // The right and bottom edges are outside: a client width of 100 takes x from 0 to 99.
    return x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
}

void KGuiButton::Click()
{
    if (m_buttonType == ToggleButton)
    {
        SetToggleState(!m_toggleState);
        // SetToggleState has just shown the normal look; a toggle switched off by a click ends up
        // highlighted instead.
        if (!m_toggleState)
        {
            ShowState(StateHighlighted);
        }
    }
    else
    {
        ShowState(StateHighlighted);
    }
    // Sent last, so the owner already finds the new toggle state, and nothing here touches the
    // button afterwards.
    NotifyOwner(BN_CLICKED);
}

KGuiResult KGuiButton::WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    if (message != BM_CLICK)
    {
        return KGuiWindow::WindowProc(message, wParam, lParam);
    }
    // The centre of the client area, in the screen coordinates mouse messages carry.
    KGfxRect client;
    GetClientRect(client);
    ClientToScreen(client);
    // A client area from (10, 20) to (110, 60) on the screen gives (60, 40). The press and release
    // go through the manager as messages, so capture, focus and looks change as with a real click.
    const KGuiLParam centre =
        KGuiMakePoint((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    KGuiManager& manager = Manager();
    manager.SendMessage(this, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    manager.SendMessage(this, WM_LBUTTONUP, MK_LBUTTON, centre);
    return 0;
}

void KGuiButton::OnLButtonDown(uint32_t, int32_t, int32_t)
{
    Manager().SetCapture(this);
    // A toggle that is on shows the normal look while held, since releasing it will turn it off.
    ShowState(IsPushOrOff() ? StatePressed : StateNormal);
    m_pointerInside = true;
}

void KGuiButton::OnMouseMove(uint32_t, int32_t x, int32_t y)
{
    KGuiManager& manager = Manager();
    // Without the capture, the manager is only told what the pointer is over. With it, enter and
    // leave are worked out here from the coordinates.
    if (manager.GetCapture() != this)
    {
        manager.SetHover(this);
        return;
    }
    const bool inside = IsInside(x, y);
    if (inside && !m_pointerInside)
    {
        OnMouseEnter(nullptr);
        m_pointerInside = true;
    }
    else if (!inside && m_pointerInside)
    {
        OnMouseLeave(nullptr);
        m_pointerInside = false;
    }
}

void KGuiButton::OnMouseEnter(KGuiWindow*)
{
    int32_t state = GetStateIndex();
    if (m_buttonType != ToggleButton)
    {
        // A push button goes back to pressed when the pointer returns during a held press. A
        // toggle that is on keeps its look.
        state = Manager().GetCapture() == this ? StatePressed : StateHighlighted;
    }
    else if (!m_toggleState)
    {
        state = StateHighlighted;
    }
    if (state != GetStateIndex())
    {
        ShowState(state);
    }
}

void KGuiButton::OnMouseLeave(KGuiWindow*)
{
    // A toggle that is on stays pressed when the pointer leaves.
    if (IsPushOrOff())
    {
        ShowState(StateNormal);
    }
}

void KGuiButton::OnLButtonUp(uint32_t, int32_t x, int32_t y)
{
    KGuiManager& manager = Manager();
    // The capture is given up before any notice goes out, so the owner's BN_CLICKED code does not
    // run while the button still holds the mouse.
    manager.ReleaseCapture();
    // SetFocus can send BN_SETFOCUS, and the owner may destroy the button in reply. The watch has
    // to exist before that call, and IsInside may read members only after it has been asked.
    KGuiWindowWatch alive(this);
    manager.SetFocus(this);
    if (alive.IsAlive() && IsInside(x, y))
    {
        Click();
    }
}

void KGuiButton::OnLButtonDblClk(uint32_t, int32_t, int32_t)
{
    if (GetStyle() & BS_NOTIFY)
    {
        NotifyOwner(BN_DOUBLECLICKED);
    }
}

void KGuiButton::OnKeyUp(uint32_t key, uint32_t, uint32_t)
{
    if (key == kGuiKeyEnter || key == kGuiKeySpace)
    {
        Click();
    }
}

void KGuiButton::OnSetFocus(KGuiWindow*)
{
    if (GetStyle() & BS_NOTIFY)
    {
        NotifyOwner(BN_SETFOCUS);
    }
}

void KGuiButton::OnKillFocus(KGuiWindow*)
{
    if (GetStyle() & BS_NOTIFY)
    {
        NotifyOwner(BN_KILLFOCUS);
    }
}

} // namespace Karvo
