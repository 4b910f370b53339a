#pragma once

#include <cstdint>

struct ActionRecord;
class Character;
class DaubrixObject;
class Flag;
class FloorChangingObject;
class PaintSoapPickup;
class Pickup;
class Powerup;
class Projectile;
class Raft;
class Turret;

// The one path for every event on which the machines of a game must agree. World objects,
// characters and controllers report each event here, and ask here whether this machine decides a
// kind of event; the implementation applies it at once, sends it, or asks the host. The shared
// apply operations carry an event out on a machine; every implementation and the packet
// receivers use them.
class GameEvents
{
public:
    GameEvents() = default;
    virtual ~GameEvents() = default;
    GameEvents(const GameEvents&) = delete;
    GameEvents& operator=(const GameEvents&) = delete;

    virtual void ObjectHitByPaint(Projectile* projectile, DaubrixObject* object) = 0;
    virtual void FlagDropped(Character* character, Flag* flag, int32_t x, int32_t y) = 0;
    virtual void FlagCaptured(Character* character) = 0;
    virtual bool DecidesTurrets() = 0;
    virtual bool DecidesFloorChanges() = 0;
    virtual bool DecidesWorld() = 0;
    virtual bool DecidesFlags() = 0;
    virtual bool DecidesMatchEnd() = 0;
    virtual void FlagReturned(Flag* flag, Character* character) = 0;
    virtual void FlagTaken(Flag* flag, Character* character) = 0;
    virtual void PaintPickupTaken(PaintSoapPickup* pickup, Character* character) = 0;
    virtual void SoapPickupTaken(PaintSoapPickup* pickup, Character* character) = 0;
    virtual void PowerupTaken(Powerup* powerup, Character* character) = 0;
    virtual void PowerupDropped(Powerup* powerup, Character* character, bool applyEffect) = 0;
    virtual void CharacterShowering(Character* character) = 0;
    virtual void CharacterShowered(Character* character) = 0;
    virtual void TransmitCharacterAction(Character* character, const ActionRecord& action) = 0;
    // direction: 0 to 7, any other value none.
    virtual void FlagMoved(Flag* flag, int32_t direction) = 0;
    virtual void PowerupSpawned(Powerup* powerup, int32_t x, int32_t y) = 0;
    virtual void PaintSoapSpawned(PaintSoapPickup* pickup, int32_t x, int32_t y) = 0;
    virtual void RaftWaypoint(Raft* raft) = 0;
    virtual void FloorChangeStarted(FloorChangingObject* object) = 0;
    virtual void TurretTargetSelected(Turret* turret) = 0;
    virtual void TurretFired(Turret* turret, uint8_t facing) = 0;
    virtual void FlagReturnedHome(Flag* flag) = 0;
    virtual bool DecidesProjectileHits() = 0;
    virtual void MinePlaced(Projectile* mine) = 0;
    virtual void MineRetargeted(Projectile* mine) = 0;
    virtual void ItchingCloud(Projectile* cloud) = 0;
    virtual bool IsCharacterOwnedHere(Character* character) = 0;
    virtual void TriggerObject(DaubrixObject* object) = 0;
    // A client asks the host to run a dispenser; nothing by default.
    virtual void DispenseRequest(DaubrixObject*) {}
    // Offers the shower order to the squads.
    virtual void SendCharacterToShower(int32_t characterId, bool voluntary);

    // The hit object's reaction; a character the hit covered is sent to the shower, not
    // voluntarily.
    void ApplyPaintHit(Projectile* projectile, DaubrixObject* object);
    // One more capture for the character and its team, its flag sent home, and the squads told
    // until one takes it.
    void ApplyFlagCaptured(Character* character);
    // The flag's taking, then every squad is told.
    void ApplyFlagTaken(Flag* flag, Character* character);
    void ApplyPickupTaken(Pickup* pickup, Character* character);
    // The team's shower takes the character in.
    void ApplyCharacterShowering(Character* character);
    void ApplyTrigger(DaubrixObject* object);
    // Each offers the character id to the squads in list order until one answers true.
    void BroadcastShower(int32_t characterId, bool voluntary);
    void BroadcastShowered(int32_t characterId);
    // A character's own shower order.
    void SendShowerOrder(int32_t characterId);
};
