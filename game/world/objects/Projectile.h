#pragma once

#include "characters/MovingObject.h"

#include <cstdint>

class Character;
class World;

// One paint pellet in flight, or the splat it left. Projectiles come from the projectile pool,
// fly in one of 16 directions for a limited time while they mark one of the six projectile values
// in the blocking map, and go back to the pool when they end.
class Projectile : public MovingObject
{
    KSYS_DECLARE_CLASS(Projectile)

public:
    static constexpr int32_t kNotMoving = 16;
    static constexpr float kDefaultSpeed = 0.4f;
    // The distance a pellet flies before it drops, in units.
    static constexpr float kRangeDistance = 200.0f;
    static constexpr uint16_t kBlockedBy = 0x01F9;
    static constexpr uint16_t kFirstValue = 0x0400;
    static constexpr uint16_t kLastValue = 0x8000;
    static constexpr uint16_t kAllValues = 0xFC00;

    Projectile();

    // A projectile from the pool, attached to the shared pellet art, in the world's object array
    // and at the front of its projectile chain; null without a world.
    static Projectile* NewFromPool(World* world);

    bool IsBlocking() override { return false; }
    bool IsSplatSurface() override { return false; }
    bool CanBePickedUp() override { return false; }
    bool IsHittable() override { return false; }
    bool AbsorbsGrenade() override { return false; }
    bool CanBeSplattered() override { return false; }
    bool HitByPaint(Projectile*) override { return false; }
    // The lowest projectile value that no cell under the footprint holds yet (the last one when
    // all are taken), marked in every cell; cleared again from the same cells.
    void MarkBlocking() override;
    void ClearBlocking() override;

    // Placed at the point, in the grid with its value, fired by the shooter (null: none). 0.
    int32_t Place(int32_t x, int32_t y, int32_t z, DaubrixObject* shooter);
    // The end of a projectile: out of the grid (with its blocking value, or only out of the grid
    // cells for a splat), the chain and the world, and back into the pool.
    virtual void Remove(bool withGrid);
    void Kill() { Remove(true); }
    // At the end of a level: out of the world only.
    void DeleteAtTeardown();

    // The links of the world's projectile chain.
    Projectile* GetNext() const { return m_next; }
    Projectile* GetPrevious() const { return m_previous; }
    void SetLinks(Projectile* previous, Projectile* next)
    {
        m_previous = previous;
        m_next = next;
    }

    int32_t GetFlightDirection() const { return m_flightDirection; }
    void SetFlightDirection(int32_t direction) { m_flightDirection = direction; }
    uint32_t GetElapsed() const { return m_elapsed; }
    uint32_t GetRangeTime() const { return m_rangeTime; }
    void SetRangeTime(uint32_t time) { m_rangeTime = time; }
    bool IsResting() const { return m_resting; }
    DaubrixObject* GetShooter() const { return m_shooter; }
    int32_t GetTeam() const { return m_team; }
    void SetTeam(int32_t team) { m_team = team; }
    int32_t GetDamage() const { return m_damage; }
    void SetDamage(int32_t damage) { m_damage = damage; }
    Character* GetTarget() const { return m_target; }
    void SetTarget(Character* target) { m_target = target; }

    // The special kinds and the effects a hit has (each a flag).
    enum Special : int32_t
    {
        Turpentine,
        Freeze,
        Glue,
        Laughing,
        SeeingStars, // effect 129
        Reversing,
        Sneezing,
        Grenade,
        KeepAnimation,
        Vampire,
        Guided,
        FloatingMine,
        Itching,
        CloudReleased,
        kSpecialCount,
    };
    bool Is(Special special) const { return m_specials[special]; }
    void Set(Special special, bool on) { m_specials[special] = on; }

private:
    void Init(World* world);

    int32_t m_flightDirection = kNotMoving;
    uint32_t m_elapsed = 0;
    uint32_t m_rangeTime = 0;
    bool m_resting = false;
    DaubrixObject* m_shooter = nullptr;
    Projectile* m_next = nullptr;
    Projectile* m_previous = nullptr;
    int32_t m_team = 0;
    int32_t m_damage = 1;
    bool m_specials[kSpecialCount] = {};
    Character* m_target = nullptr;
};
