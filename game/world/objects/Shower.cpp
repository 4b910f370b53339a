/*
 * Runs a shower that washes one character at a time. ShowerCharacter starts the washing animation
 * and remembers the character; Update plays it to its end, frees the shower and then tells the
 * character's override controller.
 */
#include "world/objects/Shower.h"

#include "world/World.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Controller.h"

#include "Sys/KSysLog.h"

KSYS_DEFINE_CLASS(Shower, DaubrixObject)

void Shower::AddToWorld()
{
    InsertIntoTileMap();
    const BBoxKey* box = GetFirstBox();
    const BBoxKey spot = box ? *box : BBoxKey{};
    // With the shower at x 400 and a box of x -20 and width 40, the spot is at 452. Without a box
    // the zeroed one puts it 32 units from the shower's own position.
    m_standingX = m_x + spot.x + spot.width + kStandingDistance;
    m_standingY = m_y + spot.y + spot.length / 2;
    m_team = GetProperty(kTeamProperty);
    if (World* world = GetWorld())
    {
        world->SetTeamShower(this, m_team);
    }
}

void Shower::ShowerCharacter(Character* character)
{
    if (m_showered)
    {
        Karvo::KSysLog(
            "WORLD ERROR:  Shower told to shower a character, but it's already showering "
            "someone!\r\n");
        return;
    }
    const int32_t id = character->GetId();
    if (id < 0 || id >= World::kCharacterCount)
    {
        Karvo::KSysLog("WORLD ERROR:  Shower told to shower a character with invalid id");
        return;
    }
    // Id 5 normally gets animation 182, and 183 when the second villain plays.
    const bool secondVillain = id == World::kCharacterCount - 1 && Game::Get()->m_secondVillain;
    SetAnimation(secondVillain ? kSecondVillainWashAnimation : kFirstWashAnimation + id);
    SetFrame(0);
    m_showered = character;
}

void Shower::Update(uint16_t stamp)
{
    if (stamp == GetUpdateStamp())
    {
        return;
    }
    SetUpdateStamp(stamp);
    // NextFrame comes first in the condition so that an idle shower is animated too.
    if (NextFrame() != -1 || !m_showered)
    {
        return;
    }
    Character* washed = m_showered;
    // Cleared before the report, so the shower is already free if the walker's end leads to
    // another wash.
    m_showered = nullptr;
    SetAnimation(kStandingAnimation);
    // The walker's report returns the character and deletes the walker.
    if (Controller* walker = washed->GetOverrideController())
    {
        walker->OnFinished();
    }
}
