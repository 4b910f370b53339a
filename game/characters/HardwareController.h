#pragma once

#include "characters/Controller.h"

#include "Gfx/KGfxRect.h"
#include "Gui/KGuiMessages.h"
#include "Inp/KInpEvent.h"

#include <cstdint>

namespace Karvo
{
class KGuiWindow;
class KInpMouse;
} // namespace Karvo

class ControlSettings;

// The local player's controller: turns keyboard and mouse events into the actions of the
// character it drives. Direction keys are held flags read every update, which queues the step
// they give and hands it to the game events when the keys changed; the fire button shoots at
// the cursor, the second button ducks or, over the own team's shower, walks there.
class HardwareController : public Controller
{
    KSYS_DECLARE_CLASS(HardwareController)

public:
    // Physical keys of the mouse buttons, and the action keys of the key map's own.
    static constexpr int32_t kLeftButtonKey = 2560;
    static constexpr int32_t kRightButtonKey = 2561;
    static constexpr int32_t kFireKey = 2562;
    static constexpr int32_t kSecondButtonKey = 2563;
    static constexpr int32_t kUnboundKey = 2564;
    // The action key of a mouse button that the key map does not bind.
    static constexpr int32_t kUnboundButton = -1;
    // Held-item drops: weapon, special ammunition, general powerup.
    static constexpr int32_t kDropWeaponKey = 17;
    static constexpr int32_t kDropSpecialAmmoKey = 30;
    static constexpr int32_t kDropGeneralKey = 34;
    // Walks toward the cursor in control system 2.
    static constexpr int32_t kWalkTowardCursorKey = 57;
    // The shower rectangle of team 1 is narrowed by these on each side.
    static constexpr int32_t kShowerInsetSide = 40;
    static constexpr int32_t kShowerInsetTop = 40;
    static constexpr int32_t kShowerInsetBottom = 70;

    HardwareController();

    // The queued step (with its transmission when the keys changed) and, after a mouse move, the
    // turn toward the cursor. False: the character always reads its queue.
    bool Update() override;
    // Forgets which direction keys are held and that the mouse moved.
    void Reset() override;

    // A mouse message of the world window, the position in lParam (y high, x low). True.
    bool HandleMouseMessage(Karvo::KGuiWindow* window, uint32_t message, Karvo::KGuiWParam wParam,
                            Karvo::KGuiLParam lParam);
    // A keyboard event from the frame's input dispatch; true for key-down and key-up records.
    bool HandleKeyMessage(const Karvo::KInpEvent& event);
    // What an action key does going down or up.
    void KeyAction(int32_t actionKey, bool down);

    // The key map and control system; none leaves every key unbound and control system 0.
    void SetControlSettings(const ControlSettings* settings) { m_settings = settings; }
    // The mouse whose position turns the direction keys in control systems 1 and 2; none means
    // the application's.
    void SetMouse(Karvo::KInpMouse* mouse) { m_mouse = mouse; }

    bool IsDirectionHeld(int32_t direction) const { return m_directionKeys[direction]; }
    bool HaveKeysChanged() const { return m_keysChanged; }
    int32_t GetCursorX() const { return m_cursorX; }
    int32_t GetCursorY() const { return m_cursorY; }

private:
    int32_t ControlSystem() const;
    // The action key of a physical key, or the value given when it is unbound.
    int32_t LookUp(int32_t key, int32_t unbound) const;
    // The direction flag of an action key, or -1 for a key that is no direction key here.
    int32_t DirectionOf(int32_t actionKey) const;

    void KeysToDirection();
    void CursorToDirection();
    // The step of the summed direction flags, turned by the 8-way direction.
    void QueueTurnedMove(int32_t turn);
    void QueueMove(int32_t dx, int32_t dy);
    void QueueFaceCursor();
    void FireAtCursor();
    void SecondButtonAction();
    // The cursor as a point of the world, or unchanged when the view follows nobody.
    void CursorInWorld(int32_t& x, int32_t& y) const;
    // The shower's rectangle that the second button sends the character to; false without one.
    bool ShowerArea(Karvo::KGfxRect& area) const;

    static constexpr int32_t kDirections = 8;

    bool m_directionKeys[kDirections] = {};
    bool m_keysChanged = false;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    bool m_mouseMoved = false;
    const ControlSettings* m_settings = nullptr;
    Karvo::KInpMouse* m_mouse = nullptr;
};

// The one controller of the local player, made on first use in memory pool 2.
HardwareController* GetHardwareController();
// Deletes it (at shut-down); the next GetHardwareController makes a new one.
void DestroyHardwareController();
