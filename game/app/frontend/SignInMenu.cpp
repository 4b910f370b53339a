/*
 * Lets the player pick, type or delete a profile name and go on to the league menu. The name edit
 * is the hub: showing the menu or selecting in the list fills it, and signing in or deleting reads
 * it back. Deleting takes two steps, with the confirmation controls shown while the main ones are
 * disabled.
 */
#include "SignInMenu.h"

#include "MenuManager.h"
#include "PlayerProfile.h"
#include "app/flow/GameFlow.h"
#include "app/match/Game.h"

#include "Gui/KGuiListBox.h"

KSYS_DEFINE_CLASS(SignInMenu, DaubrixMenu)

namespace
{

// The order matters: 167 to 172 are enabled and disabled as one range, and 173 to 177 are shown
// and hidden as another.
enum Control : int32_t
{
    kNameEdit = 167,
    kSignIn = 168,
    kSlider = 169,
    kNameList = 170,
    kBack = 171,
    kDelete = 172,
    kConfirmFirst = 173,
    kConfirmCancel = 174,
    kConfirmDelete = 175,
    kConfirmLast = 177,
};

} // namespace

void SignInMenu::OnMenuCommand(int32_t id, int32_t code, int32_t)
{
    // Enter signs in whichever control sent it, so this comes before the checks on the id.
    if (code == kEditEnter || code == kListEnter)
    {
        SignIn();
        return;
    }
    if (code == kSelectionChanged && id == kNameList)
    {
        auto* list = GetControlOf<Karvo::KGuiListBox>(kNameList);
        Karvo::KSysString name;
        // An empty list or a failed text lookup leaves the edit as it was.
        if (list != nullptr && list->GetCount() > 0 && list->GetText(list->GetCurSel(), name) >= 0)
        {
            SetControlText(kNameEdit, name);
        }
        return;
    }
    if (code != kClicked)
    {
        return;
    }
    PlayClick();
    switch (id)
    {
    case kSignIn:
        SignIn();
        break;
    case kBack:
        ReturnToMainMenu();
        break;
    case kDelete:
        EnableControls(false, kNameEdit, kDelete);
        ShowControls(true, kConfirmFirst, kConfirmLast);
        break;
    case kConfirmCancel:
        EnableControls(true, kNameEdit, kDelete);
        ShowControls(false, kConfirmFirst, kConfirmLast);
        break;
    case kConfirmDelete:
        EnableControls(true, kNameEdit, kDelete);
        ShowControls(false, kConfirmFirst, kConfirmLast);
        DeleteProfile(GetEditText(kNameEdit));
        // Runs last: it rebuilds the list from the remaining profiles, and sets the slider again
        // after the range above enabled it.
        OnShow();
        break;
    default:
        break;
    }
}

void SignInMenu::SignIn()
{
    SelectProfile(GetEditText(kNameEdit));
    Game* game = Game::Get();
    // Without a current profile the game keeps the league it had.
    if (PlayerProfile* profile = GetCurrentProfile())
    {
        game->m_league = profile->GetLeague();
    }
    game->m_team2 = false;
    SetFlowState(GameFlow::MenuActive);
    MenuManager::Get()->ShowMenu(MenuId::LeagueMenu);
}

void SignInMenu::OnShow()
{
    DaubrixMenu::OnShow();
    const Karvo::KSysListOf<PlayerProfile*>& profiles = GetProfiles();
    if (!profiles.IsEmpty())
    {
        const Karvo::KSysString name = profiles.GetHead()->value->GetName();
        SetControlText(kNameEdit, name);
        SelectProfile(name);
    }
    auto* list = GetControlOf<Karvo::KGuiListBox>(kNameList);
    if (list != nullptr)
    {
        list->ResetContent();
        for (auto* node = profiles.GetHead(); node != nullptr; node = node->next)
        {
            list->AddString(node->value->GetName());
        }
        if (list->GetCount() > 0)
        {
            list->SetCurSel(0);
        }
    }
    // First and last id are the same, so only the slider changes: 9 names disable it, 10 enable
    // it.
    EnableControls(profiles.GetCount() > kVisibleNames, kSlider, kSlider);
}

void SignInMenu::OnVScroll(uint32_t, uint32_t, Karvo::KGuiWindow*)
{
    SyncListToSlider(kSlider, kNameList);
}

void SignInMenu::UpdateElements() {}
