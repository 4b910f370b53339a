// The cheat words of a single-player level and their actions.

#include "app/match/Game.h"

#include "app/match/PointInRect.h"
#include "characters/Character.h"
#include "characters/Squad.h"
#include "world/DrawList.h"
#include "world/World.h"

#include "Sys/KSysLog.h"

#include <cctype>
#include <cstring>

using Karvo::KSysLog;

namespace
{

struct CheatWord
{
    // Newest character first, as the history holds it: typed, the word reads the other way.
    const char* word;
    // One of the action values that RunCheat switches on.
    int32_t action;
};

constexpr CheatWord kCheatWords[] = {
    {"ZEB", Game::UnlimitedPaintCheat},       {"GLANOSH", Game::CaptureCheat},
    {"VIRP", Game::NextCharacterCheat},       {"WUJ", Game::PositionCheat},
    {"QOMBLUFZ", Game::HardwareSpritesCheat},
};

// The longest word has eight characters, so it fits well within the history; a new word must be no
// longer than this.
constexpr int32_t kHistoryLength = 20;
// A point on a boundary line is looked for this far right and down.
constexpr int32_t kInsideRetry = 3;

} // namespace

// Puts the typed character at the front of m_cheatHistory and compares that front with the words.
// Typing b, e, z leaves "ZEB" there, which matches the first entry. A word fires on its last typed
// character, whatever was typed before it.
void Game::CheckCheats(const Karvo::KInpEvent& event)
{
    if (m_networkGame || event.message != Karvo::kInpChar)
    {
        return;
    }
    // The cast to unsigned char keeps the argument within the range toupper accepts; upper case
    // lets a word match however it was typed.
    const char typed = static_cast<char>(std::toupper(static_cast<unsigned char>(event.wParam)));
    if (typed == '\0')
    {
        return;
    }
    // The newest 19 characters plus this one cap the history at 20.
    m_cheatHistory = Karvo::KSysString(typed) + m_cheatHistory.Left(kHistoryLength - 1);
    for (const CheatWord& cheat : kCheatWords)
    {
        if (std::strncmp(m_cheatHistory.GetText(), cheat.word, std::strlen(cheat.word)) == 0)
        {
            RunCheat(cheat.action);
        }
    }
}

void Game::RunCheat(int32_t action)
{
    switch (action)
    {
    case UnlimitedPaintCheat:
        if (m_world)
        {
            // Both teams get paint and have their frozen state flipped, so a second use undoes the
            // freeze of the first.
            for (const int32_t team : {2, 1})
            {
                KSysLog("NoPaintCheat Enabled\r\n");
                TeamStatus& status = m_world->GetTeamStatus(team);
                status.AddPaint(TeamStatus::kFullPaint);
                status.SetFrozen(!status.IsFrozen());
            }
        }
        break;
    case CaptureCheat:
    {
        const Character* current = m_localSquad ? m_localSquad->GetCurrentCharacter() : nullptr;
        if (m_world && current)
        {
            KSysLog("Capture flag cheat used\r\n");
            m_world->GetTeamStatus(current->GetTeam()).AddCapture();
        }
        break;
    }
    case NextCharacterCheat:
        if (m_world)
        {
            KSysLog("Next Char cheat used\r\n");
            if (const Character* followed = m_world->GetCurrentCharacter())
            {
                // The remainder wraps from the last id back to 0.
                const int32_t next = (followed->GetId() + 1) % World::kCharacterCount;
                m_world->SetCurrentCharacter(m_world->GetCharacter(next));
            }
        }
        break;
    case PositionCheat:
        if (m_inGame && m_world)
        {
            ReportPosition();
        }
        break;
    case HardwareSpritesCheat:
        if (m_inGame)
        {
            // Creation comes first because the result of GetGlobal is dereferenced at once.
            DrawList::CreateGlobal();
            DrawList* drawList = DrawList::GetGlobal();
            drawList->SetHardwareMode(!drawList->IsHardwareMode());
            KSysLog("Toggled hardware usage to %d\r\n", drawList->IsHardwareMode() ? 1 : 0);
        }
        break;
    default:
        KSysLog("Invalid cheat action");
        break;
    }
}

// Needs a loaded world, which RunCheat checks before it calls ReportPosition. The result is the
// lowest-numbered module with a rectangle around the point, or -1 when both passes find none.
int32_t Game::FindModuleAt(int32_t x, int32_t y) const
{
    // The exact point is tried against the modules first. A point on an edge fails there, since
    // IsPointInRect leaves edges out, so the second pass moves it: (100, 50) is tried as (103,
    // 53).
    for (const int32_t offset : {0, kInsideRetry})
    {
        for (int32_t module = 0; module < World::kModuleCount; ++module)
        {
            for (auto* node = m_world->GetModuleBoundaries(module).GetHead(); node;
                 node = node->next)
            {
                if (IsPointInRect(x + offset, y + offset, node->value))
                {
                    return module;
                }
            }
        }
    }
    return -1;
}

void Game::ReportPosition()
{
    const Character* current = m_localSquad ? m_localSquad->GetCurrentCharacter() : nullptr;
    if (!current)
    {
        return;
    }
    const int32_t x = current->GetX();
    const int32_t y = current->GetY();
    Karvo::KSysString line;
    line.Format("Location is %d, %d in module %d of level %s", x, y, FindModuleAt(x, y),
                m_levelFileName.GetText());
    // The assignment drops the lines held before, so the position is the one line left to show.
    m_messageLines.assign(1, line);
    m_messagePending = true;
    KSysLog("%s\r\n", line.GetText());
}
