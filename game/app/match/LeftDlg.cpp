/*
 * Fills the panel's text lines on each GUI tick and turns its button commands into orders for the
 * local squad. A tick looks the line controls up again, then shows the waiting text, the chat or
 * the panel messages, depending on the game's state. Chat arrives at most one line per tick, is
 * split if long and goes into the first free line, with a time kept for each line so that the top
 * one can expire. A command is decoded into a character and an order, which either queues a drop
 * or selects the character and moves the highlight.
 */
#include "LeftDlg.h"

#include "Game.h"
#include "InGameLinks.h"

#include "characters/Action.h"
#include "characters/Character.h"
#include "characters/Controller.h"
#include "characters/Squad.h"

#include "Gui/KGuiButton.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiManager.h"
#include "Sys/KSysLog.h"

#include "platform/system/SystemBackend.h"

#include <cstring>

KSYS_DEFINE_CLASS(LeftDlg, Karvo::KGuiDialog)

namespace
{

constexpr int32_t kCommandsPerCharacter = 4;
constexpr int32_t kLastCommand = 12;
constexpr int32_t kSelectOrder = 3;
constexpr const char* kContinuation = "    ";

uint32_t Now()
{
    return platform::system::Backend().Milliseconds();
}

// A new edit control holds a lone line feed until it is first given a text.
bool IsEmptyLine(Karvo::KGuiEdit* line)
{
    Karvo::KSysString text;
    line->GetText(text);
    return text.IsEmpty() || std::strcmp(text, "\n") == 0;
}

} // namespace

void LeftDlg::FetchTextLines()
{
    for (int32_t line = 0; line < kTextLineCount; ++line)
    {
        Karvo::KGuiWindow* control = Manager().GetDlgItem(this, kFirstTextLineId + line);
        m_lines[line] = control != nullptr && control->IsKindOf(KSYS_CLASS(Karvo::KGuiEdit))
                            ? static_cast<Karvo::KGuiEdit*>(control)
                            : nullptr;
    }
}

void LeftDlg::UpdateElements()
{
    Game* game = Game::Get();
    FetchTextLines();
    // While no chat line is being typed, the entry control is kept empty.
    if (!game->m_chatEntry)
    {
        Karvo::KGuiWindow* chat = Manager().GetDlgItem(this, kChatEditId);
        if (chat != nullptr && chat->IsKindOf(KSYS_CLASS(Karvo::KGuiEdit)))
        {
            static_cast<Karvo::KGuiEdit*>(chat)->SetText("");
        }
    }
    if (!game->m_matchRunning)
    {
        // Before the match runs only the first line is written, and no chat is taken from the
        // session.
        if (m_lines[0] != nullptr)
        {
            m_lines[0]->SetText(kWaitingText);
            Manager().ShowWindow(m_lines[0], 1);
        }
    }
    else if (!game->m_tutorial && !InGameLinks::MessageLinesChanged())
    {
        ShowChat();
    }
    else
    {
        // Chat is not popped on this path, so the message lines are not overwritten by it.
        ShowMessageLines();
    }
    KGuiDialog::UpdateElements();
}

void LeftDlg::ShowChat()
{
    // Only the top line is tested, as scrolling brings the next line and its time up to index 0.
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x100 is 512.
    if (Now() - m_chatTimes[0] > kChatLineLife)
    {
        InGameLinks::ScrollChatLines({m_lines[0], m_lines[1], m_lines[2]}, m_chatTimes);
    }
    Karvo::KSysString received;
    if (!InGameLinks::PopChatLine(received))
    {
        return;
    }
    Karvo::KSysString first;
    Karvo::KSysString second;
    SplitChatLine(received, first, second);
    if (!first.IsEmpty())
    {
        AddChatLine(first);
    }
    if (!second.IsEmpty())
    {
        AddChatLine(second);
    }
}

void LeftDlg::SplitChatLine(const char* text, Karvo::KSysString& first, Karvo::KSysString& second)
{
    const Karvo::KSysString whole = text;
    // A text of exactly 60 characters still fits on one line.
    if (whole.GetLength() <= kChatSplitPosition)
    {
        first = whole;
        second = "";
        return;
    }
    int32_t space = kChatSplitPosition - 1;
    while (space >= 0 && whole.GetText()[space] != ' ')
    {
        --space;
    }
    // With 70 characters and the last suitable space at 55, first gets 55 characters and second
    // gets four spaces plus the remaining 15, starting with the space. With no space found the cut
    // is at 0 and the whole text goes to second.
    const int32_t at = space < 0 ? 0 : space;
    first = whole.Left(at);
    second = kContinuation + whole.Right(whole.GetLength() - at);
}

void LeftDlg::AddChatLine(const char* text)
{
    FetchTextLines();
    for (int32_t line = 0; line < kChatLineCount; ++line)
    {
        if (m_lines[line] != nullptr && IsEmptyLine(m_lines[line]))
        {
            m_lines[line]->SetText(text);
            m_chatTimes[line] = Now();
            return;
        }
    }
    // Must come before the new text is set, as scrolling drops the top line and frees the last
    // one.
    InGameLinks::ScrollChatLines({m_lines[0], m_lines[1], m_lines[2]}, m_chatTimes);
    if (m_lines[kChatLineCount - 1] != nullptr)
    {
        m_lines[kChatLineCount - 1]->SetText(text);
    }
    m_chatTimes[kChatLineCount - 1] = Now();
}

void LeftDlg::ShowMessageLines()
{
    FetchTextLines();
    for (int32_t line = 0; line < kTextLineCount; ++line)
    {
        Karvo::KSysString text;
        if (!InGameLinks::GetMessageLine(line, text))
        {
            text = "";
        }
        if (m_lines[line] == nullptr)
        {
            continue;
        }
        // Each control has its own limit, so the same text may be cut in one line and fit in
        // another.
        const int32_t limit = m_lines[line]->GetLimitText();
        if (text.GetLength() > limit)
        {
            Karvo::KSysLog("TUTORIAL ERROR:  String too long & being cutoff: %s\r\n",
                           text.GetText());
            text = text.Left(limit);
        }
        m_lines[line]->SetText(text);
    }
}

Karvo::KGuiResult LeftDlg::OnCommand(Karvo::KGuiWParam wParam, Karvo::KGuiLParam)
{
    // The low word is the control's command id and the high word its notify code.
    OnMenuCommand(static_cast<int32_t>(Karvo::KGuiLowWord(wParam)),
                  static_cast<int32_t>(Karvo::KGuiHighWord(wParam)));
    return 1;
}

void LeftDlg::OnMouseMove(uint32_t, int32_t, int32_t) {}

void LeftDlg::OnMenuCommand(int32_t command, int32_t code)
{
    if (code != 0 || command < 1 || command > kLastCommand)
    {
        return;
    }
    Game* game = Game::Get();
    // Command 7 gives character 6 / 4 = 1 and order 6 % 4 = 2; for local team 2 the id is then 4.
    const int32_t character = (command - 1) / kCommandsPerCharacter;
    const int32_t id = (game->GetLocalTeam() == 2 ? 3 : 0) + character;
    // DropOrSelect uses the squad and the character without further tests, so both are checked
    // here.
    if (game->m_localSquad == nullptr || !game->m_localSquad->HasCharacter(id))
    {
        return;
    }
    DropOrSelect(id, character, (command - 1) % kCommandsPerCharacter);
}

void LeftDlg::DropOrSelect(int32_t id, int32_t character, int32_t order)
{
    if (order == kSelectOrder)
    {
        InGameLinks::SelectLocalCharacter(id);
        // The buttons run opposite to the characters: character 0 has button 45 and character 2
        // has button 43.
        SelectPortrait(kFirstToggleId + kToggleCount - 1 - character);
        return;
    }
    Squad* squad = Game::Get()->m_localSquad;
    Character* held = squad->GetCharacterAt(squad->IndexOf(id));
    // Orders 0 to 2 are added to DropWeapon, so the three drop actions must stay consecutive and
    // in button order. A character without a controller of its own drops nothing.
    if (Controller* controller = held->GetOwnController())
    {
        // Drops read no position, and go to no other machine.
        controller->QueueAction(Action::DropWeapon + order);
    }
}

void LeftDlg::SelectPortrait(int32_t buttonId)
{
    // Clearing all three first leaves just one button pressed, whichever was pressed before.
    for (int32_t button = kFirstToggleId; button < kFirstToggleId + kToggleCount; ++button)
    {
        Karvo::KGuiWindow* toggle = Manager().GetDlgItem(this, button);
        if (toggle != nullptr && toggle->IsKindOf(KSYS_CLASS(Karvo::KGuiButton)))
        {
            static_cast<Karvo::KGuiButton*>(toggle)->SetToggleState(false);
        }
        if (Karvo::KGuiWindow* marker = Manager().GetDlgItem(this, button + kMarkerOffset))
        {
            Manager().ShowWindow(marker, 0);
        }
    }
    Karvo::KGuiWindow* pressed = Manager().GetDlgItem(this, buttonId);
    if (pressed != nullptr && pressed->IsKindOf(KSYS_CLASS(Karvo::KGuiButton)))
    {
        static_cast<Karvo::KGuiButton*>(pressed)->SetToggleState(true);
    }
    if (Karvo::KGuiWindow* marker = Manager().GetDlgItem(this, buttonId + kMarkerOffset))
    {
        Manager().ShowWindow(marker, 1);
    }
}
