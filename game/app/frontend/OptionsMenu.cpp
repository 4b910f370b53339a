/*
 * Runs one dialog in two modes, chosen each time it is shown. OnShow reads the options-in-game
 * flag, remembers the mode and swaps the buttons; a click then sets the flow state that leads out
 * of the menu.
 */
#include "OptionsMenu.h"

#include "MenuManager.h"
#include "app/flow/GameFlow.h"
#include "app/match/Game.h"

#include <initializer_list>

KSYS_DEFINE_CLASS(OptionsMenu, DaubrixMenu)

namespace
{

enum Control : int32_t
{
    kBack = 150,
    kLeaveGame = 164,
    kResume = 165,
    kQuit = 166,
};

} // namespace

void OptionsMenu::OnShow()
{
    DaubrixMenu::OnShow();
    if (!GetOptionsInGame())
    {
        ShowModeButtons(false);
        // The flag goes back to true once it is read, so the next opening counts as in-game unless
        // the main menu sets it to false again just before.
        SetOptionsInGame(true);
        m_inGame = false;
        return;
    }
    Game::Get()->m_chatEntry = false;
    ShowModeButtons(true);
    m_inGame = true;
}

void OptionsMenu::ShowModeButtons(bool inGame)
{
    for (const int32_t id : {int32_t{kLeaveGame}, int32_t{kResume}, int32_t{kQuit}})
    {
        ShowControl(id, inGame);
    }
    ShowControl(kBack, !inGame);
}

void OptionsMenu::OnMenuCommand(int32_t id, int32_t code, int32_t)
{
    if (code != kClicked)
    {
        return;
    }
    PlayClick();
    switch (id)
    {
    case kBack:
        MenuManager::Get()->ShowMenu(MenuId::MainMenu);
        SetFlowState(GameFlow::MenuFromOptions);
        ShowModeButtons(false);
        break;
    case kLeaveGame:
        SetFlowState(GameFlow::QuitToMainMenu);
        break;
    case kResume:
        SetFlowState(GameFlow::ResumePlay);
        break;
    default:
        break;
    }
}
