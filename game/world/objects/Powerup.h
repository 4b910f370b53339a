#pragma once

#include "world/objects/Pickup.h"

#include <cstdint>

namespace Karvo
{
class KGfxImage;
}

class Projectile;
class World;

// A pickup that gives its holder a special ability: ten kinds of special ammunition and nine
// weapons change the holder's shots until their shots are used up, eight general powerups change
// the holder itself, most for 15 s. A character holds at most one of each type. When a powerup
// ends it is dropped: its effect is undone and it is deleted; it never lies in the world again.
class Powerup : public Pickup
{
    KSYS_DECLARE_CLASS(Powerup)

public:
    enum Type : int32_t
    {
        Ammunition = 0,
        Weapon = 1,
        General = 2,
    };
    static constexpr int32_t kTypes = 3;
    static constexpr int32_t kSubtypes = 27;
    static constexpr int32_t kNoShotLimit = 0x7FFFFFFF;
    static constexpr int32_t kFirstAnimation = 90;
    static constexpr int32_t kTimedDuration = 15000; // ms
    static constexpr int32_t kNewTeleport = 16;      // the teleport position before the taking

    // A powerup from the pool, attached to the shared powerup art, in the world's object array
    // and its powerup list, available and flat; null without a world.
    static Powerup* NewFromPool(World* world);
    // Whether the type and subtype name a powerup (0 to 2, 0 to 26).
    static bool IsValidType(int32_t type) { return type >= 0 && type < kTypes; }
    static bool IsValidSubtype(int32_t subtype) { return subtype >= 0 && subtype < kSubtypes; }

    // Taken when the character's slot of its type is free.
    void PickedUpByCharacter(Character* character) override;
    // Its holder lets go of it: the game events drop it on the machines that must see it.
    void Drop(Character* holder, bool applyEffect) override;
    // The taking on every machine: the sound, the holder's slot and the effect on the holder,
    // out of the grid.
    void HandlePickup(Character* character) override;
    // Ends the powerup: the holder's slot emptied, the effect undone (the teleport and the
    // earthquake only when asked), and the powerup deleted.
    void ApplyDrop(bool applyEffect);
    // Every update of its holder while held: the time of a timed powerup runs out (it is then
    // dropped), else its animation steps.
    virtual void HeldUpdate();

    void SetType(int32_t type) { m_type = type; }
    int32_t GetType() const { return m_type; }
    // The subtype with the lying animation and, for ammunition and weapons, the shot limit; a
    // subtype outside the table keeps the shot limit and shows the first animation.
    void SetSubtype(int32_t subtype);
    int32_t GetSubtype() const { return m_subtype; }
    // How good the computer players think it is, 0 to 3; 0 outside the table.
    int32_t GetRating() const;
    // The shots of ammunition and weapons before they are used up (no limit until the subtype
    // sets one), and the shots fired with it so far.
    int32_t GetShotLimit() const { return m_shotLimit; }
    int32_t GetShotsFired() const { return m_shotsFired; }
    void SetShotsFired(int32_t shots) { m_shotsFired = shots; }
    // What held ammunition or a held weapon makes of each projectile its holder launches: by the
    // subtype alone.
    void ApplyToProjectile(Projectile* projectile) const;
    // The picture the side panel shows of a held powerup: the current frame of its animation.
    Karvo::KGfxImage* GetPanelImage() const;
    // How much of it is left, 0 to 100: of its time when timed, of its shots for ammunition and
    // weapons, all of it otherwise.
    int32_t GetRemainingPercent() const;
    bool IsTimed() const { return m_timed; }
    int32_t GetTimeLeft() const { return m_timeLeft; }
    void SetTimeLeft(int32_t time) { m_timeLeft = time; }
    int32_t GetDuration() const { return m_duration; }
    uint16_t GetPickupId() const { return m_pickupId; }
    void SetPickupId(uint16_t id) { m_pickupId = id; }
    // It lies in the world and can be taken.
    bool IsAvailable() const { return m_available; }
    int32_t GetTeleportX() const { return m_teleportX; }
    int32_t GetTeleportY() const { return m_teleportY; }

    // Out of the world's powerup list and the world.
    void Delete();
    // At the end of a level: out of the world only.
    void DeleteAtTeardown();

protected:
    void SetShotLimit(int32_t limit) { m_shotLimit = limit; }

private:
    void Init(World* world);
    void ApplyWeapon(Character& holder);
    void ApplyGeneral(Character& holder);
    void UndoWeapon(Character& holder);
    void UndoGeneral(Character& holder, bool applyEffect);
    // The earthquake: every powerup of the other team ends without its effect, and its
    // carriers drop their flags; then the view shakes.
    void ShakeTheOtherTeam(const Character& holder);
    // Whether the character's slot of the powerup's type is empty (false for another type).
    bool HasFreeSlot(const Character& character) const;
    // Fills or empties the character's slot of the powerup's type; nothing for another type.
    void SetSlot(Character& character, Powerup* powerup) const;

    int32_t m_type = Ammunition;
    int32_t m_subtype = 0;
    int32_t m_shotLimit = kNoShotLimit;
    int32_t m_shotsFired = 0;
    bool m_timed = false;
    int32_t m_timeLeft = 0;
    int32_t m_duration = 0;
    uint16_t m_pickupId = 0;
    bool m_available = true;
    int32_t m_teleportX = kNewTeleport;
    int32_t m_teleportY = kNewTeleport;
};
