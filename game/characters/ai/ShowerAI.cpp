/*
 * Runs a character's shower visit as a small state machine advanced by Update. Attaching a
 * character resets the state and starts the walk; later updates walk, wait for a free shower,
 * report the start, then watch for the shower to empty. Both reports go through the game's events,
 * and the final one leads the squad to delete this object.
 */
#include "characters/ai/ShowerAI.h"

#include "world/objects/Shower.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

namespace
{

GameEvents* Events()
{
    return Game::Get()->m_gameEvents;
}

} // namespace

void ShowerAI::SetCharacter(Character* character)
{
    // The base comes first because FindEntrance reads the character back through GetCharacter.
    Controller::SetCharacter(character);
    m_started = false;
    m_waiting = false;
    if (!character)
    {
        return;
    }
    int32_t x = character->GetX();
    int32_t y = character->GetY();
    character->FindFreePosition(x, y, true, true);
    character->SetPosition(x, y, character->GetZ());
    FindEntrance();
    GoTo(m_entrance.x, m_entrance.y);
}

// Null when there is no character, no world or no shower for the team; callers treat these alike.
Shower* ShowerAI::FindShower() const
{
    const Character* character = GetCharacter();
    const World* world = character ? character->GetWorld() : nullptr;
    return world ? world->GetTeamShower(character->GetTeam()) : nullptr;
}

// Needs a character attached. The search for a free spot starts at the shower's standing point,
// and m_noShower is decided anew on each call.
void ShowerAI::FindEntrance()
{
    Character* character = GetCharacter();
    const Shower* shower = FindShower();
    m_noShower = shower == nullptr;
    if (m_noShower)
    {
        Karvo::KSysLog("CHARACTER WARNING:  No shower for team %d: character %d is washed where "
                       "it stands\r\n",
                       character->GetTeam(), character->GetId());
        m_entrance = {character->GetX(), character->GetY(), character->GetZ()};
        return;
    }
    int32_t x = shower->GetStandingX();
    int32_t y = shower->GetStandingY();
    character->FindFreePosition(x, y, true, false);
    m_entrance = {x, y, character->GetZ()};
}

// Any occupant counts, this character included, so the same test serves both for waiting a turn
// and for noticing the end of the wash.
bool ShowerAI::IsShowerBusy() const
{
    const Shower* shower = FindShower();
    return shower && shower->GetShoweredCharacter() != nullptr;
}

void ShowerAI::StartShowering()
{
    // Set before the report, so anything the event sets off already finds the shower started.
    m_started = true;
    if (GameEvents* events = Events())
    {
        events->CharacterShowering(GetCharacter());
    }
}

bool ShowerAI::Update()
{
    Character* character = GetCharacter();
    if (!character)
    {
        return false;
    }
    // Without a shower there is nobody to end the wash, so start and finish are reported in one
    // update.
    if (m_noShower)
    {
        StartShowering();
        // The report deletes this walker.
        OnFinished();
        // The object may be gone by now: return without touching a member.
        return true;
    }
    if (m_started)
    {
        if (IsShowerBusy())
        {
            return false;
        }
        OnFinished();
        return true;
    }
    if (!m_waiting)
    {
        if (Move())
        {
            return false;
        }
        // 64-bit products keep long distances from overflowing. Offsets (20, 20, 0) give 800,
        // within 1024; (30, 20, 0) give 1300, so the entrance is sought again and the walk
        // restarted.
        const int64_t dx = character->GetX() - m_entrance.x;
        const int64_t dy = character->GetY() - m_entrance.y;
        const int64_t dz = character->GetZ() - m_entrance.z;
        if (dx * dx + dy * dy + dz * dz > kEntranceReach)
        {
            FindEntrance();
            GoTo(m_entrance.x, m_entrance.y);
            return false;
        }
        // Once waiting, later updates skip the walk and distance checks and only test the shower;
        // if it is free on arrival, washing starts in this same update.
        m_waiting = IsShowerBusy();
        if (m_waiting)
        {
            return false;
        }
    }
    else if (IsShowerBusy())
    {
        return false;
    }
    StartShowering();
    return false;
}

void ShowerAI::OnFinished()
{
    if (GameEvents* events = Events())
    {
        events->CharacterShowered(GetCharacter());
    }
}
