// The chat of a network game: the line typed into the left panel and sent to the other players,
// and the scrolling of the lines shown.

#include "app/match/Game.h"

#include "net/NetworkSession.h"

#include "Gui/KGuiEdit.h"
#include "Gui/KGuiManager.h"

namespace
{

constexpr int32_t kChatEditId = 32;

} // namespace

Karvo::KGuiEdit* Game::GetChatEdit()
{
    return dynamic_cast<Karvo::KGuiEdit*>(LeftControl(kChatEditId));
}

void Game::SendChatLine()
{
    Karvo::KSysString text;
    Karvo::KGuiEdit* edit = GetChatEdit();
    if (edit)
    {
        edit->GetText(text);
        if (Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager())
        {
            gui->ShowWindow(edit, 0);
        }
    }
    m_chatEntry = false;
    if (NetworkSession* session = GetNetworkSession())
    {
        session->SendChat(text.GetText());
    }
}

void Game::ScrollChatLines(Karvo::KGuiEdit* const (&lines)[3], uint32_t (&values)[3])
{
    for (int32_t line = 0; line < 2; ++line)
    {
        Karvo::KSysString text;
        if (lines[line + 1])
        {
            lines[line + 1]->GetText(text);
        }
        if (lines[line])
        {
            lines[line]->SetText(text.GetText());
        }
        values[line] = values[line + 1];
    }
    if (lines[2])
    {
        lines[2]->SetText("");
    }
}
