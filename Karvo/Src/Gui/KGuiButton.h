#pragma once

#include "Gui/KGuiWindow.h"

namespace Karvo
{

// The push button and toggle button: one background element per state (0 normal, 1 highlighted,
// 2 pressed, 3 disabled), a highlighted and pressed look that follows the mouse, and BN_CLICKED
// to the owner on every click.
class KGuiButton : public KGuiWindow
{
    KSYS_DECLARE_CLASS(KGuiButton)

public:
    enum Type : int32_t
    {
        PushButton = 0,
        ToggleButton = 1,
    };

    KGuiButton() = default;

    // "ButtonType", and "ToggleState" for toggle buttons.
    bool ReadAttributes(const KSysScriptValue& attributes) override;
    KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override;
    void OnMouseLeave(KGuiWindow* newHover) override;
    void OnMouseEnter(KGuiWindow* oldHover) override;
    void OnKillFocus(KGuiWindow* gaining) override;
    void OnSetFocus(KGuiWindow* losing) override;
    // Enter and the space bar click when released.
    void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnLButtonDblClk(uint32_t keys, int32_t x, int32_t y) override;
    void OnLButtonDown(uint32_t keys, int32_t x, int32_t y) override;
    // Clicks when released inside, wherever the press began.
    void OnLButtonUp(uint32_t keys, int32_t x, int32_t y) override;
    void OnMouseMove(uint32_t keys, int32_t x, int32_t y) override;

    // Turns the toggle state off and shows state 0.
    void SetButtonType(int32_t type);
    int32_t GetButtonType() const { return m_buttonType; }
    bool GetToggleState() const { return m_toggleState; }
    // State 2 when on, 0 when off.
    void SetToggleState(bool on);
    void Click();

protected:
    void ShowState(int32_t state);

private:
    bool IsInside(int32_t x, int32_t y) const;
    bool IsPushOrOff() const { return m_buttonType != ToggleButton || !m_toggleState; }

    int32_t m_buttonType = PushButton;
    bool m_toggleState = false;
    bool m_pointerInside = false;
};

} // namespace Karvo
