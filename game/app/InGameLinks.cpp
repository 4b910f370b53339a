/*
 * Passes cursor changes, mouse messages and character selection on to the game object, the
 * hardware controller and the local squad, and moves chat text up through three edit controls. The
 * chat and message queries report nothing new, clearing the caller's text where they take one.
 */
#include "InGameLinks.h"

#include "Game.h"

#include "characters/HardwareController.h"
#include "characters/Squad.h"

#include "Gui/KGuiEdit.h"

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

void ToggleOverheadView() {}

void UpdatePortraitAnimations() {}

bool PopChatLine(Karvo::KSysString& text)
{
    text = "";
    return false;
}

bool MessageLinesChanged()
{
    return false;
}

bool GetMessageLine(int32_t, Karvo::KSysString& text)
{
    text = "";
    return false;
}

void SelectLocalCharacter(int32_t id)
{
    if (Squad* squad = Game::Get()->m_localSquad)
    {
        squad->SelectCharacter(id);
    }
}

void ScrollChatLines(Karvo::KGuiEdit* const (&lines)[3], uint32_t (&times)[3])
{
    for (int32_t line = 0; line < 2; ++line)
    {
        Karvo::KSysString text;
        if (lines[line + 1] != nullptr)
        {
            lines[line + 1]->GetText(text);
        }
        if (lines[line] != nullptr)
        {
            lines[line]->SetText(text);
        }
        times[line] = times[line + 1];
    }
    if (lines[2] != nullptr)
    {
        lines[2]->SetText("");
    }
}

} // namespace InGameLinks
