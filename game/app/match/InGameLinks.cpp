/*
 * Forwards the calls of the in-game windows without keeping state; the game object and the
 * hardware controller must exist by then, while a missing session or local squad is accepted.
 */
#include "InGameLinks.h"

#include "Game.h"

#include "characters/HardwareController.h"
#include "characters/Squad.h"
#include "net/NetworkSession.h"

#include "Gui/KGuiEdit.h"

#include <vector>

namespace InGameLinks
{

void SetCrosshairCursor()
{
    Game::Get()->SetCrosshairCursor();
}

void HandMouseToController(Karvo::KGuiWindow* window, uint32_t message, Karvo::KGuiWParam wParam,
                           Karvo::KGuiLParam lParam)
{
    GetHardwareController()->HandleMouseMessage(window, message, wParam, lParam);
}

void ToggleOverheadView()
{
    Game::Get()->ToggleOverheadView();
}

void UpdatePortraitAnimations()
{
    Game::Get()->UpdatePortraitAnimations();
}

bool PopChatLine(Karvo::KSysString& text)
{
    NetworkSession* session = GetNetworkSession();
    if (!session)
    {
        // Emptied so that the caller does not go on showing an earlier line.
        text = "";
        return false;
    }
    return session->PopChatLine(text);
}

bool MessageLinesChanged()
{
    return Game::Get()->m_messagePending;
}

bool GetMessageLine(int32_t index, Karvo::KSysString& text)
{
    const std::vector<Karvo::KSysString>& lines = Game::Get()->m_messageLines;
    // Lines count from 0, so with two lines index 2 gives an empty text and false.
    if (index < 0 || static_cast<size_t>(index) >= lines.size())
    {
        text = "";
        return false;
    }
    text = lines[static_cast<size_t>(index)];
    return true;
}

void SelectLocalCharacter(int32_t id)
{
    // Between squads the request is dropped without effect.
    if (Squad* squad = Game::Get()->m_localSquad)
    {
        squad->SelectCharacter(id);
    }
}

void ScrollChatLines(Karvo::KGuiEdit* const (&lines)[3], uint32_t (&times)[3])
{
    Game::ScrollChatLines(lines, times);
}

} // namespace InGameLinks
