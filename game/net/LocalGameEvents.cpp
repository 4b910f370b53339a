/*
 * Applies each reported event during the call itself. Captures, hits, pickups, showers and
 * triggers pass to the shared apply operations of GameEvents, while flag drops, flag returns and
 * powerup drops act directly on the object. By the time a call returns, its effects have happened,
 * including any deletion they cause.
 */
#include "net/LocalGameEvents.h"

#include "world/objects/Flag.h"
#include "world/objects/PaintSoapPickup.h"
#include "world/objects/Powerup.h"

#include "characters/Character.h"

void LocalGameEvents::ObjectHitByPaint(Projectile* projectile, DaubrixObject* object)
{
    ApplyPaintHit(projectile, object);
}

void LocalGameEvents::FlagDropped(Character*, Flag* flag, int32_t x, int32_t y)
{
    // The event carries only x and y, so the third argument is fixed at 0.
    flag->DropAt(x, y, 0);
}

void LocalGameEvents::FlagCaptured(Character* character)
{
    ApplyFlagCaptured(character);
}

// The returning character is ignored: the flag goes home without any credit being recorded here.
void LocalGameEvents::FlagReturned(Flag* flag, Character*)
{
    flag->ReturnHome();
}

void LocalGameEvents::FlagTaken(Flag* flag, Character* character)
{
    ApplyFlagTaken(flag, character);
}

void LocalGameEvents::PaintPickupTaken(PaintSoapPickup* pickup, Character* character)
{
    ApplyPickupTaken(pickup, character);
}

void LocalGameEvents::SoapPickupTaken(PaintSoapPickup* pickup, Character* character)
{
    ApplyPickupTaken(pickup, character);
}

void LocalGameEvents::PowerupTaken(Powerup* powerup, Character* character)
{
    ApplyPickupTaken(powerup, character);
}

void LocalGameEvents::PowerupDropped(Powerup* powerup, Character*, bool applyEffect)
{
    powerup->ApplyDrop(applyEffect);
}

void LocalGameEvents::CharacterShowering(Character* character)
{
    ApplyCharacterShowering(character);
}

// Squads look characters up by id. When the caller is the shower walker, it may already be deleted
// on return.
void LocalGameEvents::CharacterShowered(Character* character)
{
    BroadcastShowered(character->GetId());
}

void LocalGameEvents::FlagReturnedHome(Flag* flag)
{
    flag->ReturnHome();
}

void LocalGameEvents::TriggerObject(DaubrixObject* object)
{
    ApplyTrigger(object);
}
