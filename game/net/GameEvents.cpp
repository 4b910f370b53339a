/*
 * Carries out game events on this machine's objects and squads. Shower orders, returns and
 * captures are offered by character id until one squad accepts, while a taken flag is announced to
 * all squads. A paint hit that covers a character feeds into the same shower order path as a
 * character's own request.
 */
#include "net/GameEvents.h"

#include "world/DaubrixObject.h"
#include "world/World.h"
#include "world/objects/Flag.h"
#include "world/objects/Pickup.h"
#include "world/objects/Shower.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Squad.h"

namespace
{

// Offers to each squad in list order until one answers true.
template <class Offer> void OfferToSquads(Offer offer)
{
    // The next link is read only after the offer returns, so a squad must not remove its own node
    // while answering.
    for (auto* node = Game::Get()->m_squads.GetHead(); node; node = node->next)
    {
        if (offer(*node->value))
        {
            return;
        }
    }
}

} // namespace

// Virtual, so a subclass can redirect the orders from paint hits and from SendShowerOrder;
// BroadcastShower is the direct offer beneath it.
void GameEvents::SendCharacterToShower(int32_t characterId, bool voluntary)
{
    BroadcastShower(characterId, voluntary);
}

void GameEvents::ApplyPaintHit(Projectile* projectile, DaubrixObject* object)
{
    // The hit is applied to whatever object was struck; only when it answers true and the object
    // is a character does a shower order follow.
    if (object->HitByPaint(projectile))
    {
        if (const auto* character = dynamic_cast<const Character*>(object))
        {
            SendCharacterToShower(character->GetId(), false);
        }
    }
}

void GameEvents::ApplyFlagCaptured(Character* character)
{
    character->SetCaptures(character->GetCaptures() + 1);
    character->PlayFlagCaptureSound();
    if (World* world = character->GetWorld())
    {
        world->GetTeamStatus(character->GetTeam()).AddCapture();
    }
    // The capture has already been counted, so a character carrying no flag still scores; only the
    // flag's return is skipped.
    if (Flag* flag = character->GetCarriedFlag())
    {
        flag->ReturnHome();
    }
    const int32_t id = character->GetId();
    OfferToSquads([id](Squad& squad) { return squad.OnFlagCaptured(id); });
}

void GameEvents::ApplyFlagTaken(Flag* flag, Character* character)
{
    flag->HandlePickup(character);
    // OnFlagTaken gives no answer to stop on, so the loop runs through the whole list.
    for (auto* node = Game::Get()->m_squads.GetHead(); node; node = node->next)
    {
        node->value->OnFlagTaken(character->GetId());
    }
}

void GameEvents::ApplyPickupTaken(Pickup* pickup, Character* character)
{
    pickup->HandlePickup(character);
}

void GameEvents::ApplyCharacterShowering(Character* character)
{
    World* world = character->GetWorld();
    if (Shower* shower = world ? world->GetTeamShower(character->GetTeam()) : nullptr)
    {
        shower->ShowerCharacter(character);
    }
    // Runs even when the team has no shower, which lets a character be washed where it stands.
    character->StartShowering();
}

void GameEvents::ApplyTrigger(DaubrixObject* object)
{
    object->Trigger();
}

void GameEvents::BroadcastShower(int32_t characterId, bool voluntary)
{
    OfferToSquads([characterId, voluntary](Squad& squad)
                  { return squad.SendToShower(characterId, voluntary); });
}

// The accepting squad may delete the character's shower walker, so a walker that reports its own
// end must not use its members afterwards.
void GameEvents::BroadcastShowered(int32_t characterId)
{
    OfferToSquads([characterId](Squad& squad) { return squad.ReturnFromShower(characterId); });
}

void GameEvents::SendShowerOrder(int32_t characterId)
{
    SendCharacterToShower(characterId, true);
}
