/*
 * Turns raw mouse and key events into queued actions. Events pass through the key map to
 * KeyAction, which either sets a held flag for a direction or acts at once on a press. Each Update
 * then sums the held flags, turned toward the cursor in the mouse systems, into one step. The step
 * is queued on every update but transmitted only when a direction key has changed, so the change
 * flag must last until the step is made.
 */
#include "characters/HardwareController.h"

#include "characters/Character.h"
#include "characters/ControlSettings.h"

#include "world/Directions.h"
#include "world/World.h"
#include "world/art/BBoxKey.h"
#include "world/objects/Shower.h"

#include "app/match/Game.h"

#include "Inp/KInpMouse.h"
#include "Sys/KSysApp.h"
#include "Sys/KSysLog.h"

using Karvo::KSysLog;

KSYS_DEFINE_CLASS(HardwareController, Controller)

namespace
{

HardwareController* s_controller = nullptr;

// What each 8-way direction adds to the step.
constexpr int32_t kDirectionX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// y grows downward: direction 0 is up, and the numbers run clockwise.
constexpr int32_t kDirectionY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The action keys of the eight directions; each direction has a main key and a keypad key.
struct DirectionKey
{
    int32_t key;
    int32_t direction;
    bool offInSystem2; // the main arrows and their keypad keys
};

constexpr DirectionKey kDirectionKeys[] = {
    {200, 0, true}, {72, 0, true}, {201, 1, false}, {73, 1, false},
    {205, 2, true}, {77, 2, true}, {209, 3, false}, {81, 3, false},
    {208, 4, true}, {80, 4, true}, {207, 5, false}, {79, 5, false},
    {203, 6, true}, {75, 6, true}, {199, 7, false}, {71, 7, false},
};

constexpr int32_t kKeyboardSystem = 0;
constexpr int32_t kMouseSystem = 1;
constexpr int32_t kCursorWalkSystem = 2;

int32_t Sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

} // namespace

HardwareController::HardwareController()
{
    Reset();
}

void HardwareController::Reset()
{
    m_mouseMoved = false;
    for (bool& held : m_directionKeys)
    {
        held = false;
    }
    m_keysChanged = false;
}

int32_t HardwareController::ControlSystem() const
{
    return m_settings ? m_settings->GetControlSystem() : kKeyboardSystem;
}

int32_t HardwareController::LookUp(int32_t key, int32_t unbound) const
{
    // Looked up into a local, so whatever a failed lookup leaves there is not used.
    int32_t action = unbound;
    if (!m_settings || !m_settings->LookupKey(key, action))
    {
        return unbound;
    }
    return action;
}

// Input

bool HardwareController::HandleMouseMessage(Karvo::KGuiWindow*, uint32_t message, Karvo::KGuiWParam,
                                            Karvo::KGuiLParam lParam)
{
    const auto packed = static_cast<uint32_t>(lParam);
    switch (message)
    {
    case Karvo::kInpMouseMove:
        m_mouseMoved = true;
        // The low word is x and the high word y: 0x00640032 gives x 50 and y 100. The signed shift
        // keeps the sign of y.
        m_cursorX = static_cast<int32_t>(packed & 0xFFFF);
        m_cursorY = static_cast<int32_t>(packed) >> 16;
        break;
    case Karvo::kInpLeftButtonDown:
    case Karvo::kInpLeftButtonUp:
        // An unbound button yields -1, which matches no direction and no case in KeyAction, so
        // nothing happens.
        KeyAction(LookUp(kLeftButtonKey, kUnboundButton), message == Karvo::kInpLeftButtonDown);
        break;
    case Karvo::kInpRightButtonDown:
    case Karvo::kInpRightButtonUp:
        KeyAction(LookUp(kRightButtonKey, kUnboundButton), message == Karvo::kInpRightButtonDown);
        break;
    default:
        break;
    }
    return true;
}

bool HardwareController::HandleKeyMessage(const Karvo::KInpEvent& event)
{
    const int32_t action = LookUp(static_cast<int32_t>(event.code), kUnboundKey);
    if (event.message != Karvo::kInpKeyDown && event.message != Karvo::kInpKeyUp)
    {
        return false;
    }
    KeyAction(action, event.message == Karvo::kInpKeyDown);
    return true;
}

int32_t HardwareController::DirectionOf(int32_t actionKey) const
{
    const bool system2 = ControlSystem() == kCursorWalkSystem;
    if (actionKey == kWalkTowardCursorKey)
    {
        // Direction 0 is straight ahead, and CursorToDirection turns it toward the cursor. In the
        // other systems the key does nothing.
        return system2 ? 0 : -1;
    }
    for (const DirectionKey& entry : kDirectionKeys)
    {
        if (entry.key == actionKey)
        {
            return system2 && entry.offInSystem2 ? -1 : entry.direction;
        }
    }
    return -1;
}

void HardwareController::KeyAction(int32_t actionKey, bool down)
{
    const int32_t direction = DirectionOf(actionKey);
    if (direction >= 0)
    {
        // Directions need the release as well as the press, so they are handled before releases
        // are discarded below.
        m_directionKeys[direction] = down;
        m_keysChanged = true;
        return;
    }
    if (!down)
    {
        return;
    }
    switch (actionKey)
    {
    case kDropWeaponKey:
        QueueAction(Action::DropWeapon);
        break;
    case kDropSpecialAmmoKey:
        QueueAction(Action::DropSpecialAmmo);
        break;
    case kDropGeneralKey:
        QueueAction(Action::DropGeneral);
        break;
    case kFireKey:
        FireAtCursor();
        break;
    case kSecondButtonKey:
        SecondButtonAction();
        break;
    default:
        break;
    }
}

// The update

bool HardwareController::Update()
{
    switch (ControlSystem())
    {
    case kKeyboardSystem:
        KeysToDirection();
        break;
    case kMouseSystem:
    case kCursorWalkSystem:
        CursorToDirection();
        break;
    default:
        KSysLog("Invalid control system found in HardwareController");
        break;
    }
    // Cleared only after the step above, because QueueMove reads it to decide whether to transmit.
    m_keysChanged = false;
    if (m_mouseMoved)
    {
        QueueFaceCursor();
        m_mouseMoved = false;
    }
    return false;
}

void HardwareController::KeysToDirection()
{
    QueueTurnedMove(0);
}

void HardwareController::CursorToDirection()
{
    Karvo::KInpMouse* mouse = m_mouse;
    if (!mouse)
    {
        Karvo::KSysApp* app = Karvo::KSysApp::GetApp();
        mouse = app ? app->GetMouse() : nullptr;
    }
    const Karvo::KInpPoint cursor = mouse ? mouse->GetPosition() : Karvo::KInpPoint{};
    const World* world = Game::Get()->m_world;
    const Karvo::KGfxRect view = world ? world->GetViewRect() : Karvo::KGfxRect{};
    // The cursor's distance from the middle of the view: with a view from 0 to 800, cursor x 500
    // gives 100.
    const int32_t dx = cursor.x - view.left - (view.right - view.left) / 2;
    const int32_t dy = cursor.y - view.top - (view.bottom - view.top) / 2;
    int32_t turn = 0;
    int32_t turn16 = 0;
    GetDirectionsToPoint(turn, turn16, 0, 0, dx, dy, dx, dy);
    QueueTurnedMove(turn);
}

void HardwareController::QueueTurnedMove(int32_t turn)
{
    int32_t dx = 0;
    int32_t dy = 0;
    // Opposite keys cancel out and neighbours add up to a diagonal. With a turn of 2, held keys 0
    // and 2 become directions 2 and 4, whose steps (1, 0) and (0, 1) sum to (1, 1), a step
    // south-east.
    for (int32_t key = 0; key < kDirections; ++key)
    {
        if (m_directionKeys[key])
        {
            const int32_t direction = (key + turn) % kDirections;
            dx += kDirectionX[direction];
            dy += kDirectionY[direction];
        }
    }
    QueueMove(dx, dy);
}

void HardwareController::QueueMove(int32_t dx, int32_t dy)
{
    // By the signs of dx (rows: -1, 0, +1) and dy (columns: -1, 0, +1).
    static constexpr int32_t kSteps[3][3] = {
        {Action::StepNorthWest, Action::StepWest, Action::StepSouthWest},
        {Action::StepNorth, Action::None, Action::StepSouth},
        {Action::StepNorthEast, Action::StepEast, Action::StepSouthEast},
    };
    // Only the signs count, so a sum of (2, -1) picks row 2, column 0: StepNorthEast.
    const int32_t type = kSteps[Sign(dx) + 1][Sign(dy) + 1];
    if (type != Action::None)
    {
        QueueAction(type);
    }
    // Standing still queues nothing here, but after a key change it is sent as Stop, so that the
    // other machines learn of the release.
    if (m_keysChanged && GetCharacter())
    {
        ActionRecord sent;
        sent.type = type != Action::None ? type : static_cast<int32_t>(Action::Stop);
        TransmitAction(sent);
    }
}

void HardwareController::QueueFaceCursor()
{
    // The point stays in screen coordinates, as it does for FireAtScreen.
    QueueAction(Action::FacePoint, m_cursorX, m_cursorY);
}

void HardwareController::FireAtCursor()
{
    TransmitAction(*QueueAction(Action::FireAtScreen, m_cursorX, m_cursorY));
}

// The second button

void HardwareController::CursorInWorld(int32_t& x, int32_t& y) const
{
    // The same mapping as Character::ScreenToWorld, except that the point stays as it is when
    // nobody is followed. The controller must have a character, which SecondButtonAction checks
    // first.
    x = m_cursorX;
    y = m_cursorY;
    const World* world = GetCharacter()->GetWorld();
    const Character* followed = world ? world->GetCurrentCharacter() : nullptr;
    if (!followed)
    {
        return;
    }
    const BBoxKey box = followed->GetOwnBox();
    const Karvo::KGfxRect view = world->GetViewRect();
    x += followed->GetX() + box.x + box.width / 2 - view.left - (view.right - view.left) / 2;
    y += followed->GetY() + box.y + box.length / 2 - box.height / 2 - view.top -
         (view.bottom - view.top) / 2;
}

bool HardwareController::ShowerArea(Karvo::KGfxRect& area) const
{
    const Character* character = GetCharacter();
    const World* world = character->GetWorld();
    const Shower* shower = world ? world->GetTeamShower(character->GetTeam()) : nullptr;
    if (!shower)
    {
        return false;
    }
    area = shower->GetScreenRect();
    // For team 1, a rectangle from 0 to 200 both ways shrinks to 40 to 160 across and 40 to 130
    // down.
    if (character->GetTeam() == 1)
    {
        area.left += kShowerInsetSide;
        area.top += kShowerInsetTop;
        area.right -= kShowerInsetSide;
        area.bottom -= kShowerInsetBottom;
    }
    return true;
}

void HardwareController::SecondButtonAction()
{
    if (!GetCharacter())
    {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    CursorInWorld(x, y);
    Karvo::KGfxRect area{};
    // The left and top edges belong to the area, the right and bottom edges do not. Without a
    // shower, the empty rectangle is not tested at all.
    const bool overShower =
        ShowerArea(area) && area.left <= x && x < area.right && area.top <= y && y < area.bottom;
    // In the tutorial the button ducks even over the shower. Ducking is transmitted from here,
    // while the walk to the shower is only queued.
    if (!Game::Get()->m_tutorial && overShower)
    {
        QueueAction(Action::GoToShower);
    }
    else
    {
        TransmitAction(*QueueAction(Action::Duck));
    }
}

HardwareController* GetHardwareController()
{
    if (s_controller == nullptr)
    {
        s_controller = new (Karvo::KSysPoolPlacement{2}) HardwareController();
    }
    return s_controller;
}

void DestroyHardwareController()
{
    delete s_controller;
    s_controller = nullptr;
}
