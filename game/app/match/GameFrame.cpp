// The game object's frame during play: the world's update and picture, the pointer by the mouse's
// place, the flag indicators' blink, the side panels drawn over the picture with the held items'
// overlays, and the in-game key filter.

#include "app/match/Game.h"

#include "app/flow/GameFlow.h"
#include "app/match/OverheadView.h"
#include "app/match/Tutorial.h"
#include "app/sound/GameSoundManager.h"
#include "characters/Character.h"
#include "world/DrawList.h"
#include "world/World.h"
#include "world/objects/Powerup.h"

#include "Gfx/KGfxElementAnimation.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiManager.h"
#include "Inp/KInpKeyboard.h"
#include "Inp/KInpMouse.h"
#include "Sys/KSysApp.h"
#include "Sys/KSysStopwatch.h"

namespace
{

// More than this must pass between two blinks, in the units of the application's stopwatch.
constexpr uint32_t kBlinkInterval = 500;
// The held items' overlays: a row per character of the local team, a column per slot.
constexpr int32_t kHeldItemRows[3] = {104, 247, 396};
constexpr int32_t kWeaponColumn = 5;
constexpr int32_t kAmmoColumn = 35;
constexpr int32_t kGeneralColumn = 65;
constexpr int32_t kHeldItemSize = 32;
// Panel controls drawn cut: the enemy meters (40 the third character of the other team, 42 the
// first) and the paint meters of both teams.
constexpr int32_t kFirstEnemyMeter = 40;
// The meter array runs against the ids: 42 reads entry 0 and 40 reads entry 2.
constexpr int32_t kLastEnemyMeter = 42;
constexpr int32_t kPaintMeterTeam1 = 71;
constexpr int32_t kPaintMeterTeam2 = 72;

// Action keys the filter takes.
constexpr int32_t kEscapeAction = 1;
constexpr int32_t kChatAction = 20;
constexpr int32_t kOverheadAction = 50;

Karvo::KGuiWindow* OverheadWindow()
{
    OverheadView* view = OverheadView::Get();
    return view ? view->GetWindow() : nullptr;
}

// Brings the window to the top and enables it, and shows it when asked.
void ShowOnTop(Karvo::KGuiWindow* window, bool show)
{
    // A missing manager or window makes this a no-op, so callers can pass the result of a lookup
    // unchecked.
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    if (!gui || !window)
    {
        return;
    }
    gui->BringWindowToTop(window);
    gui->EnableWindow(window, true);
    if (show)
    {
        gui->ShowWindow(window, 1);
    }
}

Karvo::KSysApp* App()
{
    return Karvo::KSysApp::GetApp();
}

void LockBackBuffer()
{
    if (Karvo::KSysApp* app = App())
    {
        app->LockBackBuffer();
    }
}

void UnlockBackBuffer()
{
    if (Karvo::KSysApp* app = App())
    {
        app->UnlockBackBuffer();
    }
}

// Video-memory blits of the draw list need a target that is not locked.
bool DrawListBlitsInHardware()
{
    // Without a draw list the answer is false, and Draw then locks the buffer before the world is
    // drawn.
    const DrawList* drawList = DrawList::GetGlobal();
    return drawList && drawList->IsHardwareMode();
}

void SetFlowState(int32_t state)
{
    if (GameFlow* flow = GameFlow::Get())
    {
        flow->m_state = state;
    }
}

} // namespace

// One step of play. The world moves first, then the sound is serviced, and the pointer and flag
// indicators follow. While paused, the early return also skips the pointer, so the left arrow set
// by SetPaused stays wherever the mouse goes.
void Game::Update()
{
    if (m_paused)
    {
        // Only the world of a network game goes on while its options menu is open.
        if (m_networkGame && m_world)
        {
            m_world->Update();
        }
        return;
    }
    if (m_world)
    {
        m_world->Update();
    }
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->Service();
    }
    Karvo::KSysApp* app = App();
    if (app && app->GetMouse())
    {
        UpdateCursorZone(app->GetMouse()->GetPosition().x);
    }
    if (app)
    {
        UpdateFlagBlink(static_cast<uint32_t>(app->GetStopwatch().GetElapsed()));
    }
}

// Picks the pointer from the mouse's column: left of kViewLeft the left arrow, from kViewLeft to
// kViewRight inclusive the crosshair, beyond that the right arrow. The comparison with
// m_cursorMode keeps SetCursor, which takes the application's lock, from running when the zone has
// not changed.
void Game::UpdateCursorZone(int32_t mouseX)
{
    if (mouseX < kViewLeft)
    {
        if (m_cursorMode != LeftCursor)
        {
            SetLeftCursor();
        }
    }
    else if (mouseX <= kViewRight)
    {
        if (m_cursorMode != CrosshairCursor)
        {
            SetCrosshairCursor();
        }
    }
    else if (m_cursorMode != RightCursor)
    {
        SetRightCursor();
    }
}

void Game::UpdateFlagBlink(uint32_t now)
{
    // The unsigned difference stays right when the clock wraps: with a last time of 0xFFFFFF00 and
    // a present time of 100 it is 356. With no flag blinking the last time is left alone, so a
    // flag that starts after a long quiet spell blinks at once.
    if (now - m_lastBlinkTime <= kBlinkInterval || (!m_flagBlink[0] && !m_flagBlink[1]))
    {
        return;
    }
    m_lastBlinkTime = now;
    for (int32_t team = 1; team <= 2; ++team)
    {
        if (!m_flagBlink[team - 1])
        {
            continue;
        }
        // The indicator may be absent or its background may not be an animation; both cases give
        // null and the team is skipped.
        auto* element = FlagIndicator(team) != nullptr
                            ? dynamic_cast<Karvo::KGfxElementAnimation*>(
                                  FlagIndicator(team)->GetBackgroundElement(0))
                            : nullptr;
        if (element)
        {
            // A status names the first of two neighbouring frames. Status 2 shows frame 3 while
            // the phase is false and frame 2 while it is true.
            element->SetFrame(
                static_cast<uint32_t>(m_flagStatus[team - 1] + (m_blinkPhase ? 0 : 1)));
            FlagIndicator(team)->Invalidate();
        }
    }
    // Flipped once after both teams, so two blinking flags stay in step.
    m_blinkPhase = !m_blinkPhase;
}

// Draws the overhead view or the world, then the side panels over it. The back buffer is locked
// before the picture or just after it, depending on who draws, but the panels are drawn locked and
// the single unlock at the end balances either path.
void Game::Draw(Karvo::KGfxSurface* surface)
{
    if (m_paused || surface == nullptr)
    {
        return;
    }
    // Remembers whether the picture was drawn under the lock, so that the buffer is not locked a
    // second time for the panels.
    bool locked = false;
    if (OverheadViewShown)
    {
        LockBackBuffer();
        locked = true;
        if (!OverheadView::Get())
        {
            OverheadView::Create();
        }
        if (OverheadView* view = OverheadView::Get())
        {
            view->OnPaint(surface);
        }
    }
    else
    {
        if (!DrawListBlitsInHardware())
        {
            LockBackBuffer();
            locked = true;
        }
        if (m_world)
        {
            m_world->Draw(surface);
        }
    }
    // Taken after the picture, so the surface goes back to the state the world or the overhead
    // view left it in.
    Karvo::KGfxSurfaceDrawState saved;
    surface->GetDrawState(saved);
    if (!locked)
    {
        LockBackBuffer();
    }
    DrawSidePanels(surface);
    surface->SetDrawState(saved);
    UnlockBackBuffer();
}

// Paints the visible panel windows in list order, giving each its own origin, clip and viewport,
// and then the held items on top. A window whose origin or viewport the surface refuses is left
// out.
void Game::DrawSidePanels(Karvo::KGfxSurface* surface)
{
    Karvo::KGfxSurfaceDrawState saved;
    surface->GetDrawState(saved);
    for (auto* node = m_panelWindows.GetHead(); node; node = node->next)
    {
        Karvo::KGuiWindow* window = node->value;
        if (!window->IsVisible())
        {
            continue;
        }
        Karvo::KGfxRect place;
        window->GetWindowRect(place);
        // Starting again from the saved state keeps one window's origin and clip from affecting
        // the next.
        surface->SetDrawState(saved);
        if (!surface->SetOrigin(place.left, place.top))
        {
            continue;
        }
        // The rectangle starts at 0, 0 because the origin has just been moved to the window's
        // corner.
        Karvo::KGfxRect clip = {0, 0, place.Width(), place.Height()};
        const int32_t id = window->GetId();
        if (id >= kFirstEnemyMeter && id <= kLastEnemyMeter)
        {
            // The meter value is the width that stays visible, counted from the left.
            clip.right = m_enemyMeters[kLastEnemyMeter - id];
        }
        surface->SetClipRect(clip);
        Karvo::KGfxRect viewport = clip;
        if (id == kPaintMeterTeam1 || id == kPaintMeterTeam2)
        {
            // The cut is made from the top: with a paint meter of 10 the first ten rows of the
            // control are not painted.
            viewport.top += m_paintMeter;
        }
        if (surface->SetViewport(viewport))
        {
            window->OnPaint(surface);
        }
    }
    surface->SetDrawState(saved);
    DrawHeldItemIcons(surface);
}

// The overlay's width grows as the item is used up: 100 percent left gives 0, 25 percent gives 75
// * 32 / 100 = 24, and 0 percent gives the full 32. The division truncates, so at 97 percent the
// width is still 0.
int32_t Game::HeldItemIconWidth(int32_t remainingPercent)
{
    return (100 - remainingPercent) * kHeldItemSize / 100;
}

void Game::DrawHeldItemIcons(Karvo::KGfxSurface* surface)
{
    if (!m_world || !m_leftPanel)
    {
        return;
    }
    Karvo::KGfxSurfaceDrawState saved;
    surface->GetDrawState(saved);
    // Rows follow consecutive ids from the local team's first one, so row 2 is the character with
    // that id plus 2.
    const int32_t first = LocalTeamFirstId();
    for (int32_t row = 0; row < kTeamSize; ++row)
    {
        const Character* character = m_world->GetCharacter(first + row);
        if (!character)
        {
            continue;
        }
        const struct
        {
            const Powerup* powerup;
            int32_t x;
        } slots[] = {
            {character->GetHeldWeapon(), kWeaponColumn},
            {character->GetHeldAmmo(), kAmmoColumn},
            {character->GetHeldGeneral(), kGeneralColumn},
        };
        for (const auto& slot : slots)
        {
            Karvo::KGfxImage* image = slot.powerup ? slot.powerup->GetPanelImage() : nullptr;
            if (!image)
            {
                continue;
            }
            const int32_t width = HeldItemIconWidth(slot.powerup->GetRemainingPercent());
            const int32_t y = kHeldItemRows[row];
            surface->SetDrawState(saved);
            // The viewport does the cutting, as the image is drawn with the same arguments
            // whatever its width. A width of 0, for an unused item, draws nothing.
            if (width > 0 && surface->SetViewport({slot.x, y, slot.x + width, y + kHeldItemSize}))
            {
                image->Draw(surface, slot.x, y, -1, -1, 0, 0, 0, 0);
            }
        }
    }
    surface->SetDrawState(saved);
}

// The in-game key filter

bool Game::OnInput(const Karvo::KInpEvent& event)
{
    // Runs before the key lookup, so a key that is bound to an action still counts towards a cheat
    // word.
    CheckCheats(event);
    int32_t action = kUnbound;
    if (!LookupKey(static_cast<int32_t>(event.code), action))
    {
        action = kUnbound;
    }
    // Returns true for an action handled here and false for the rest, including an unbound key and
    // the chat key outside a network game.
    switch (action)
    {
    case kEscapeAction:
        // Sets the flow's state and nothing more; the pause itself is not made here.
        SetFlowState(GameFlow::PauseForOptions);
        return true;
    case kChatAction:
        if (!m_networkGame)
        {
            return false;
        }
        m_chatEntry = true;
        if (Karvo::KSysApp* app = App(); app && app->GetKeyboard())
        {
            // Keys still queued are dropped before the edit is emptied and shown, so that they do
            // not end up in the new line.
            app->GetKeyboard()->FlushEvents();
        }
        if (Karvo::KGuiEdit* edit = GetChatEdit())
        {
            edit->SetText("");
            if (Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager())
            {
                gui->ShowWindow(edit, 1);
            }
        }
        return true;
    case kOverheadAction:
        ToggleOverheadView();
        return true;
    default:
        return false;
    }
}

// Flips the flag that Draw reads to choose its picture, and brings the windows in line with it.
// Opening creates the view if there is none yet; closing keeps it, disabled and hidden, for the
// next time.
void Game::ToggleOverheadView()
{
    OverheadViewShown = !OverheadViewShown;
    if (OverheadViewShown)
    {
        if (!OverheadView::Get())
        {
            OverheadView::Create();
        }
        ShowOnTop(OverheadWindow(), true);
        if (m_tutorial && Tutorial::Get())
        {
            Tutorial::Get()->OnOverheadViewOpened();
        }
        return;
    }
    // The control window is raised and enabled again, but its visibility is left as it was.
    ShowOnTop(GetOverheadViewControlWindow(), false);
    if (Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager(); gui && OverheadWindow())
    {
        gui->EnableWindow(OverheadWindow(), false);
        gui->ShowWindow(OverheadWindow(), 0);
    }
    if (m_tutorial && Tutorial::Get())
    {
        Tutorial::Get()->OnOverheadViewClosed();
    }
}

// Hides the overhead window for a pause but leaves OverheadViewShown set, so that the end of the
// pause shows it again. The left arrow is set both ways; after a pause the next Update picks the
// pointer by the mouse's place.
void Game::SetPaused(bool paused)
{
    if (OverheadViewShown && OverheadWindow())
    {
        if (Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager())
        {
            gui->ShowWindow(OverheadWindow(), paused ? 0 : 1);
        }
    }
    m_paused = paused;
    SetLeftCursor();
}
