/*
 * Implements every pure virtual of GameEvents, so the class can be created as it stands. Questions
 * about who decides are answered true, events that still need work here are applied, and pure
 * notifications have empty bodies. The network event classes inherit all of this, so a change here
 * reaches them too unless they override it.
 */
#pragma once

#include "net/GameEvents.h"

// The game events of a single-machine game: this machine decides everything, every event is
// applied at once and nothing is sent.
class LocalGameEvents : public GameEvents
{
public:
    void ObjectHitByPaint(Projectile* projectile, DaubrixObject* object) override;
    void FlagDropped(Character* character, Flag* flag, int32_t x, int32_t y) override;
    void FlagCaptured(Character* character) override;
    // Callers ask these before acting on their own; a false here would leave that kind of event
    // undecided, since no other machine takes part.
    bool DecidesTurrets() override { return true; }
    bool DecidesFloorChanges() override { return true; }
    bool DecidesWorld() override { return true; }
    bool DecidesFlags() override { return true; }
    bool DecidesMatchEnd() override { return true; }
    void FlagReturned(Flag* flag, Character* character) override;
    void FlagTaken(Flag* flag, Character* character) override;
    void PaintPickupTaken(PaintSoapPickup* pickup, Character* character) override;
    void SoapPickupTaken(PaintSoapPickup* pickup, Character* character) override;
    void PowerupTaken(Powerup* powerup, Character* character) override;
    void PowerupDropped(Powerup* powerup, Character* character, bool applyEffect) override;
    void CharacterShowering(Character* character) override;
    void CharacterShowered(Character* character) override;
    // The others have already done the work locally: nothing is sent.
    void TransmitCharacterAction(Character*, const ActionRecord&) override {}
    // The reporter must have made the change before calling, because nothing further happens here.
    void FlagMoved(Flag*, int32_t) override {}
    void PowerupSpawned(Powerup*, int32_t, int32_t) override {}
    void PaintSoapSpawned(PaintSoapPickup*, int32_t, int32_t) override {}
    void RaftWaypoint(Raft*) override {}
    void FloorChangeStarted(FloorChangingObject*) override {}
    void TurretTargetSelected(Turret*) override {}
    void TurretFired(Turret*, uint8_t) override {}
    // Not empty like its neighbours: the flag is moved by this call, not by the reporter.
    void FlagReturnedHome(Flag* flag) override;
    bool DecidesProjectileHits() override { return true; }
    void MinePlaced(Projectile*) override {}
    void MineRetargeted(Projectile*) override {}
    void ItchingCloud(Projectile*) override {}
    // True for any character, whichever squad or controller drives it.
    bool IsCharacterOwnedHere(Character*) override { return true; }
    void TriggerObject(DaubrixObject* object) override;
};
