// The state behind the side panels: the local team's portraits with their animation states, hit
// counts and buttons, the other team's meters and icons, the paint meter and the flag indicators.

#include "app/match/Game.h"

#include "app/flow/DialogDescriptions.h"
#include "app/flow/GameRandom.h"
#include "app/frontend/PlayerProfile.h"
#include "app/match/DbxElementAnimation.h"
#include "app/match/LeftBtn.h"
#include "app/match/LeftDlg.h"
#include "app/match/PanelMeters.h"
#include "app/match/RightDlg.h"
#include "characters/Character.h"
#include "characters/Squad.h"
#include "world/World.h"

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxDefaultFactory.h"
#include "Gui/KGuiButton.h"
#include "Gui/KGuiDialog.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiManager.h"
#include "Sys/KSysMemoryPools.h"

namespace
{

// What the panels load is tagged so that it all goes with them.
constexpr uint32_t kPanelArtTag = 2;

// SetUpPortraits hides this left panel control when the local team is team 2.
constexpr int32_t kSecondTeam2Portrait = 28;
// Indexed by team number minus one. FlagIndicator takes the local team's indicator from the left
// pair and the other team's from the right pair.
constexpr int32_t kFlagIndicatorsLeft[2] = {30, 31};
constexpr int32_t kFlagIndicatorsRight[2] = {74, 75};
// Hit counts by character id.
constexpr int32_t kHitCounts[6] = {39, 38, 37, 65, 64, 63};
// The character buttons of the third, second and first character and their markers.
constexpr int32_t kFirstCharacterButton = 43;
// A button's marker has the button's id plus this, so button 43 goes with marker 46.
constexpr int32_t kMarkerOffset = 3;
constexpr int32_t kPaintMeters[2] = {71, 72};
constexpr int32_t kFirstIcon = 49;
constexpr int32_t kLastIcon = 62;
constexpr int32_t kSecondVillainId = 6;
constexpr int32_t kLastTeam2Id = 5;

// The idle variants: a draw of 0 to 32767 scaled to 0 to 3000.
constexpr double kIdleScale = 3000.0 / 32767.0;

// Ids 0 to 2 are team 1 and 3 to 5 are team 2. There is no range check, so 6 would also give 2;
// callers that take an id from outside test it first.
int32_t TeamOf(int32_t id)
{
    return id < 3 ? 1 : 2;
}

// Null when there is no factory or it is of another class. Tagging and removal by tag are then
// skipped, while plain loading still works through the base factory.
Karvo::KGfxDefaultFactory* DefaultFactory()
{
    Karvo::KGfxFactory* factory = Karvo::KGfxFactory::GetFactory();
    return factory != nullptr && factory->IsKindOf(KSYS_CLASS(Karvo::KGfxDefaultFactory))
               ? static_cast<Karvo::KGfxDefaultFactory*>(factory)
               : nullptr;
}

// The factory's load tag for what the panels load, the previous one restored afterwards.
class PanelArtTag
{
public:
    // The factory is looked up once and kept, so the destructor restores the tag on the same
    // object that the constructor changed.
    PanelArtTag() : m_factory(DefaultFactory())
    {
        if (m_factory)
        {
            m_previous = m_factory->GetTag();
            m_factory->SetTag(kPanelArtTag);
        }
    }
    ~PanelArtTag()
    {
        if (m_factory)
        {
            m_factory->SetTag(m_previous);
        }
    }
    // A copy would restore the old tag a second time, possibly in the middle of another load, so
    // copying is ruled out.
    PanelArtTag(const PanelArtTag&) = delete;
    PanelArtTag& operator=(const PanelArtTag&) = delete;

private:
    Karvo::KGfxDefaultFactory* m_factory;
    uint32_t m_previous = 0;
};

// None without a GUI to hold it.
template <class Panel> Panel* MakePanel(int32_t id, const char* description)
{
    if (!Karvo::KGuiManager::GetManager())
    {
        return nullptr;
    }
    auto* panel = new (Karvo::KSysPoolPlacement{2}) Panel();
    if (panel == nullptr)
    {
        return nullptr;
    }
    // A panel whose window could not be created is deleted here, so the caller gets either a built
    // panel or null and has nothing to clean up.
    if (!panel->Create(0, Karvo::WS_VISIBLE, 0, 0, 0, 0, nullptr, id))
    {
        delete panel;
        return nullptr;
    }
    BuildDialogFromDescription(*panel, description);
    return panel;
}

// Null for a missing control, and also for one whose first background element is missing or is not
// an animation. Callers can therefore pass the result of a lookup straight in.
Karvo::KGfxElementAnimation* AnimationElement(Karvo::KGuiWindow* control)
{
    return control ? dynamic_cast<Karvo::KGfxElementAnimation*>(control->GetBackgroundElement(0))
                   : nullptr;
}

void ShowFrame(Karvo::KGuiWindow* control, int32_t frame)
{
    if (Karvo::KGfxElementAnimation* element = AnimationElement(control))
    {
        element->SetFrame(static_cast<uint32_t>(frame));
        control->Invalidate();
    }
}

bool AnimatedPortraitsOption()
{
    return GetProfileSettings().animatedPortraits;
}

} // namespace

// Controls

Karvo::KGuiWindow* Game::LeftControl(int32_t id) const
{
    // Searches only the direct children of the panel, not their children. Without a panel the loop
    // does not start and the result is null, which ShowControl, ShowFrame and PlayPortrait all
    // accept.
    for (Karvo::KGuiWindow* child = m_leftPanel ? m_leftPanel->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling())
    {
        if (child->GetId() == id)
        {
            return child;
        }
    }
    return nullptr;
}

Karvo::KGuiWindow* Game::RightControl(int32_t id) const
{
    for (Karvo::KGuiWindow* child = m_rightPanel ? m_rightPanel->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling())
    {
        if (child->GetId() == id)
        {
            return child;
        }
    }
    return nullptr;
}

void Game::ShowControl(Karvo::KGuiWindow* control, bool show)
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    if (control && gui)
    {
        gui->ShowWindow(control, show ? 1 : 0);
    }
}

// The first of the team's three consecutive ids: 0 for team 1, giving 0 to 2, and 3 for team 2,
// giving 3 to 5.
int32_t Game::LocalTeamFirstId()
{
    return GetLocalTeam() == 2 ? 3 : 0;
}

// Creation and destruction

void Game::CreateSidePanels()
{
    // Lives until the end of the function, so the portrait animations loaded by SetUpPortraits are
    // covered as well as the dialogs. DestroySidePanels relies on this tag to remove them.
    PanelArtTag tag;
    // The descriptions name these button classes, so they must be registered before the two panels
    // are built.
    RegisterPanelButtonClasses();
    m_leftPanel = MakePanel<LeftDlg>(LeftDlg::kId, "LeftDlg");
    m_rightPanel = MakePanel<RightDlg>(RightDlg::kId, "RightDlg");
    for (int32_t& meter : m_enemyMeters)
    {
        meter = 0;
    }
    m_paintMeter = 0;
    m_panelWindows.RemoveAll();
    AddPanelWindows(m_leftPanel);
    AddPanelWindows(m_rightPanel);
    // From here on the steps look controls up by id and therefore need both panels in place.
    HighlightCurrentCharacter();
    SetUpPortraits();
    ShowPaintMeters();
    ShowTeamItems();
    m_paintMeter = 0;
}

void Game::AddPanelWindows(Karvo::KGuiWindow* window)
{
    if (!window)
    {
        return;
    }
    // Adds the window before its children, recursively, so the list holds every window of the
    // panel at any depth, parents first.
    m_panelWindows.AddTail(window);
    for (Karvo::KGuiWindow* child = window->GetFirstChild(); child; child = child->GetNextSibling())
    {
        AddPanelWindows(child);
    }
}

void Game::DestroySidePanels()
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    for (Karvo::KGuiWindow* panel : {static_cast<Karvo::KGuiWindow*>(m_leftPanel),
                                     static_cast<Karvo::KGuiWindow*>(m_rightPanel)})
    {
        if (gui && panel)
        {
            gui->DeferDestroyWindow(panel);
        }
    }
    // The windows are destroyed later, but the pointers and the window list are cleared at once,
    // so that no lookup can reach a panel that is going away.
    m_leftPanel = nullptr;
    m_rightPanel = nullptr;
    m_panelWindows.RemoveAll();
    // The animations are given back one by one, and their slots emptied, before the factory drops
    // everything under the tag. The other order would leave the slots pointing at removed art.
    ReleasePortraitAnimations();
    if (Karvo::KGfxDefaultFactory* factory = DefaultFactory())
    {
        factory->RemoveByTag(kPanelArtTag);
    }
}

// Portraits

void Game::SetUpPortraits()
{
    const int32_t local = GetLocalTeam();
    for (int32_t id = 0; id < 6; ++id)
    {
        const bool ours = TeamOf(id) == local;
        ShowControl(LeftControl(m_portraits[id].controlId), ours);
        // Only the local team's animations are loaded; the other team has icons on the right panel
        // instead of portraits.
        if (ours)
        {
            LoadPortraitAnimations(id);
        }
    }
    // The local team must be 1 or 2, as both indexes depend on it. For team 1, local - 1 is 0 and
    // shows control 30, while 2 - local is 1 and hides 31; for team 2 the two swap.
    ShowControl(LeftControl(kFlagIndicatorsLeft[local - 1]), true);
    ShowControl(LeftControl(kFlagIndicatorsLeft[2 - local]), false);
    if (local == 2)
    {
        PlayPortrait(kLastTeam2Id);
        ShowControl(LeftControl(kSecondTeam2Portrait), false);
    }
}

void Game::LoadPortraitAnimations(int32_t id)
{
    Karvo::KGfxFactory* factory = Karvo::KGfxFactory::GetFactory();
    // The last character of team 2 can be replaced by the second villain, who has art of his own
    // under name index 6 but keeps id 5 everywhere else.
    const char* name = id == kLastTeam2Id && m_secondVillain ? kCharacterNames[kSecondVillainId]
                                                             : kCharacterNames[id];
    for (int32_t state = 0; state < kPortraitStates && factory; ++state)
    {
        Karvo::KSysString resource = name;
        resource += "_gui::";
        resource += kPortraitStateNames[state];
        resource += ".anm";
        Karvo::KGfxAnimation*& slot = m_portraitAnimations[id][state];
        // On a repeated load the slot still holds the earlier animation, which has to be released
        // before the pointer is overwritten.
        if (slot)
        {
            factory->Release(slot);
        }
        slot = factory->LoadAnimation(resource.GetText(), nullptr);
    }
    m_portraits[id].state = PortraitIdle;
}

void Game::ReleasePortraitAnimations()
{
    Karvo::KGfxFactory* factory = Karvo::KGfxFactory::GetFactory();
    for (auto& character : m_portraitAnimations)
    {
        for (Karvo::KGfxAnimation*& animation : character)
        {
            if (animation && factory)
            {
                factory->Release(animation);
            }
            // Emptied even without a factory, so a second call finds nothing to release.
            animation = nullptr;
        }
    }
}

void Game::PlayPortrait(int32_t id)
{
    Karvo::KGuiWindow* control = LeftControl(m_portraits[id].controlId);
    // The state picks the animation, so it has to be set before the call. The slot may be null, in
    // which case the element is started without an animation.
    Karvo::KGfxAnimation* animation = m_portraitAnimations[id][m_portraits[id].state];
    if (!control)
    {
        return;
    }
    auto* element = new (Karvo::KSysPoolPlacement{2}) DbxElementAnimation();
    if (!element)
    {
        return;
    }
    if (animation)
    {
        element->SetAnimation(animation);
        // Looping keeps the picture moving until UpdatePortraitAnimations sees the last frame and
        // puts a new element in its place.
        animation->SetPlayMode(Karvo::KGfxAnimation::PlayLoop);
    }
    element->Start(0);
    control->SetBackgroundElement(Karvo::KGuiWindow::kAllStates, element);
    control->Invalidate();
}

// Replaces the source of the idle draws for portraits; null goes back to GameRandom.
void Game::SetPortraitRandom(int32_t (*random)())
{
    m_portraitRandom = random;
}

// Returns the state to play next and changes only the toggles of the portrait; the caller stores
// the result.
int32_t Game::NextPortraitState(Portrait& portrait, int32_t (*random)())
{
    switch (portrait.state)
    {
    case PortraitStill:
    case PortraitLook:
    case PortraitBlink:
    case PortraitIdle:
    case PortraitPeek:
    {
        // The cast drops the fraction. A draw of 16384 gives 1500 and stays still; 32700 gives
        // 2993, which is above 2991 but not above 2994, so the portrait looks. Everything up to
        // 2988 is still, so only 121 of the 32768 possible draws bring movement.
        const auto r = static_cast<int32_t>((random ? random() : GameRandom::Next()) * kIdleScale);
        if (r > 2997)
        {
            return PortraitIdle;
        }
        if (r > 2994)
        {
            return PortraitBlink;
        }
        if (r > 2991)
        {
            return PortraitLook;
        }
        return r > 2988 ? PortraitPeek : PortraitStill;
    }
    case PortraitHit:
        // The hit picture plays once, then the blink; a hit during it blinks at once.
        if (portrait.hitToggle != 0)
        {
            // SetPortraitHits leaves this toggle alone, which is why a new hit during the hit
            // picture finds it set and comes straight here.
            portrait.hitToggle = 0;
            return PortraitBlink;
        }
        portrait.hitToggle = 1;
        return PortraitHit;
    case PortraitNurse:
        // Works like the hit toggle, with one play and then idle, but SetPortraitShowering clears
        // it, so a renewed shower plays from its beginning.
        if (portrait.nurseToggle)
        {
            portrait.nurseToggle = false;
            return PortraitIdle;
        }
        portrait.nurseToggle = true;
        return PortraitNurse;
    // PortraitDuck ends up here and repeats until SetPortraitDucking or another event sets a
    // different state.
    default:
        return portrait.state;
    }
}

// Each portrait button's tick calls this for the whole team, so it runs several times per GUI
// tick. The frame test below lets a portrait that is still playing pass untouched.
void Game::UpdatePortraitAnimations()
{
    if (!m_inGame)
    {
        return;
    }
    const int32_t first = LocalTeamFirstId();
    for (int32_t id = first; id < first + kTeamSize; ++id)
    {
        Portrait& portrait = m_portraits[id];
        const Karvo::KGfxElementAnimation* element =
            AnimationElement(LeftControl(portrait.controlId));
        const Karvo::KGfxAnimation* playing = element ? element->GetAnimation() : nullptr;
        // With 10 frames, numbered 0 to 9, frames 0 to 8 are left to play and frame 9 moves on. A
        // cleared started flag skips the wait, so a hit or a duck shows at the next step.
        if (portrait.started && playing && element->GetFrame() + 1 < playing->GetFrameCount())
        {
            continue;
        }
        // A state set by an event also passes through here before it is first played. That first
        // pass sets the hit or nurse toggle and returns the same state, and the pass after the
        // picture ends it.
        portrait.state = NextPortraitState(portrait, m_portraitRandom);
        portrait.started = true;
        const bool animated = AnimatedPortraitsOption();
        if (!animated)
        {
            // Applied after the step, so the toggles advance in the same way with the option off.
            portrait.state = PortraitStill;
        }
        // The opponent icons come in an animated and a still set, so they are matched to the
        // option whenever a portrait changes.
        ShowOpponentIcons(animated);
        PlayPortrait(id);
    }
}

void Game::SetPortraitShowering(int32_t id)
{
    Portrait& portrait = m_portraits[id];
    portrait.state = PortraitNurse;
    // Makes the next step switch over without waiting for the current animation to end.
    portrait.started = false;
    portrait.nurseToggle = false;
}

bool Game::SetPortraitHits(int32_t id, int32_t hits)
{
    if (id < 0 || id >= World::kCharacterCount)
    {
        return AnimatedPortraitsOption();
    }
    Portrait& portrait = m_portraits[id];
    // Local characters have a portrait and a hit count on the left panel, where the number of hits
    // is the frame to show. Opponents have only a meter.
    if (TeamOf(id) == GetLocalTeam())
    {
        portrait.state = PortraitHit;
        portrait.started = false;
        ShowFrame(LeftControl(kHitCounts[id]), hits);
    }
    else
    {
        const Character* character = m_world ? m_world->GetCharacter(id) : nullptr;
        // The slot is the place within the team, so id 4 uses meter 1. Without a world or a
        // character the maximum counts as 1.
        m_enemyMeters[id % kTeamSize] =
            PanelMeters::EnemyMeter(hits, character ? character->GetMaxPaintHits() : 1);
    }
    const bool animated = AnimatedPortraitsOption();
    if (!animated)
    {
        portrait.state = PortraitStill;
    }
    return animated;
}

void Game::SetPortraitDucking(bool ducking, int32_t id)
{
    if (id < 0 || id >= World::kCharacterCount)
    {
        return;
    }
    // Standing up sets idle, but the next step draws from the idle variants at once, so the
    // portrait is usually still afterwards.
    m_portraits[id].state = ducking ? PortraitDuck : PortraitIdle;
    m_portraits[id].started = false;
}

// Buttons and icons

void Game::HighlightCurrentCharacter()
{
    const Character* current = m_localSquad ? m_localSquad->GetCurrentCharacter() : nullptr;
    if (current)
    {
        HighlightCharacterButton(current->GetId());
    }
}

void Game::ShowSelectedCharacter(Squad*, int32_t id)
{
    // The squad is not needed, because the id alone tells the team and ids of the other team are
    // turned away.
    HighlightCharacterButton(id);
}

void Game::HighlightCharacterButton(int32_t id)
{
    if (id < 0 || id >= World::kCharacterCount || TeamOf(id) != GetLocalTeam())
    {
        return;
    }
    // All three buttons are released and their markers hidden first, so that only the chosen one
    // stays pressed.
    for (int32_t button = kFirstCharacterButton; button < kFirstCharacterButton + kTeamSize;
         ++button)
    {
        if (auto* toggle = dynamic_cast<Karvo::KGuiButton*>(LeftControl(button)))
        {
            toggle->SetToggleState(false);
        }
        ShowControl(LeftControl(button + kMarkerOffset), false);
    }
    // The first character of a team has the last button.
    const int32_t button = kFirstCharacterButton + kTeamSize - 1 - id % kTeamSize;
    // Id 4 has place 1 in its team and gets button 43 + 3 - 1 - 1 = 44, with marker 47.
    if (auto* toggle = dynamic_cast<Karvo::KGuiButton*>(LeftControl(button)))
    {
        toggle->SetToggleState(true);
    }
    ShowControl(LeftControl(button + kMarkerOffset), true);
}

void Game::ShowOpponentIcons(bool animated)
{
    // Everything in the range is hidden before three icons are shown, so each id in the tables
    // below must lie between kFirstIcon and kLastIcon, or it would never be hidden again.
    for (int32_t icon = kFirstIcon; icon <= kLastIcon; ++icon)
    {
        ShowControl(RightControl(icon), false);
    }
    // The three icons of the other team: animated or still, and MrSprocket's in Grisby's place.
    static constexpr int32_t kTeam2Icons[2][2][3] = {{{55, 56, 54}, {55, 56, 50}},
                                                     {{52, 53, 51}, {52, 53, 49}}};
    static constexpr int32_t kTeam1Icons[2][3] = {{57, 58, 59}, {60, 61, 62}};
    // For local team 1 with animation on and the second villain present, this picks 52, 53 and 49.
    const int32_t(&shown)[3] = GetLocalTeam() == 1
                                   ? kTeam2Icons[animated ? 1 : 0][m_secondVillain ? 1 : 0]
                                   : kTeam1Icons[animated ? 1 : 0];
    for (const int32_t icon : shown)
    {
        ShowControl(RightControl(icon), true);
    }
}

void Game::ShowTeamItems()
{
    // Shows the animated set for the start and hides little else; the first portrait step then
    // sets all the icons through ShowOpponentIcons.
    if (GetLocalTeam() == 1)
    {
        for (const int32_t icon : {51, 52, 53})
        {
            ShowControl(RightControl(icon), true);
        }
    }
    else
    {
        for (const int32_t icon : {60, 61, 62})
        {
            ShowControl(RightControl(icon), true);
        }
    }
    const bool villain = m_secondVillain && GetLocalTeam() == 1;
    // The second villain's icon 49 takes the place of 51, and is shown only when his team is the
    // opponent.
    ShowControl(RightControl(49), villain);
    if (villain)
    {
        ShowControl(RightControl(60), false);
        ShowControl(RightControl(51), false);
    }
}

void Game::ShowPaintMeters()
{
    const int32_t local = GetLocalTeam();
    // Local team 1 shows meter 71 and hides 72; team 2 does the reverse.
    ShowControl(RightControl(kPaintMeters[local - 1]), true);
    ShowControl(RightControl(kPaintMeters[2 - local]), false);
}

void Game::SetPaintMeter(int32_t team, int32_t paint)
{
    // Only the local team's paint is kept, since the panel has one paint meter value.
    if (team == GetLocalTeam())
    {
        m_paintMeter = PanelMeters::PaintMeterHidden(paint);
    }
}

// Flags

Karvo::KGuiWindow* Game::FlagIndicator(int32_t team)
{
    if (team < 1 || team > 2)
    {
        return nullptr;
    }
    // With local team 1, team 1 gives left control 30 and team 2 gives right control 75.
    return team == GetLocalTeam() ? LeftControl(kFlagIndicatorsLeft[team - 1])
                                  : RightControl(kFlagIndicatorsRight[team - 1]);
}

void Game::UpdateFlagIndicator(int32_t team)
{
    // The team indexes the array directly, so callers must have checked that it is 1 or 2. The
    // status is the frame number of the indicator's animation.
    ShowFrame(FlagIndicator(team), m_flagStatus[team - 1]);
}

void Game::SetFlagStatus(int32_t team, int32_t status)
{
    if (team < 1 || team > 2)
    {
        return;
    }
    // A new status ends the blinking, so the indicator settles on the new frame.
    m_flagBlink[team - 1] = false;
    m_flagStatus[team - 1] = status;
    UpdateFlagIndicator(team);
}

void Game::StopFlagBlink(int32_t team)
{
    if (team < 1 || team > 2)
    {
        return;
    }
    m_flagBlink[team - 1] = false;
    // Shows the stored status again, whatever frame was on display.
    UpdateFlagIndicator(team);
}

void Game::StartFlagBlink(int32_t team)
{
    if (team >= 1 && team <= 2)
    {
        // The stored status is left as it is, so that StopFlagBlink can bring it back.
        m_flagBlink[team - 1] = true;
    }
}
