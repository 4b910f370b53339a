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
    // How long a splat lies, and an itching cloud hangs, in ms.
    static constexpr uint32_t kSplatTime = 3000;
    static constexpr uint32_t kCloudTime = 10000;
    // Team animation n is n for team 1 and this much more for any other team.
    static constexpr int32_t kOtherTeamAnimations = 56;
    // The plain shot, the floor splat and the splat on an object: team 1's, team 2's, any other's.
    static constexpr int32_t kShotAnimations[3] = {83, 81, 204};
    static constexpr int32_t kFloorSplatAnimations[3] = {165, 201, 206};
    static constexpr int32_t kObjectSplatAnimations[3] = {84, 82, 205};
    // Team animations of the special kinds.
    static constexpr int32_t kMineAnimation = 135;
    static constexpr int32_t kBurstAnimation = 142;
    static constexpr int32_t kSplashAnimation = 143;
    static constexpr int32_t kCloudAnimation = 144;

    Projectile();

    // A projectile from the pool, attached to the shared pellet art, in the world's object array
    // and at the front of its projectile chain; null without a world.
    static Projectile* NewFromPool(World* world);

    // A projectile blocks nothing, takes no splat or paint and cannot be picked up or hit.
    bool IsBlocking() override;
    bool IsSplatSurface() override;
    bool CanBePickedUp() override;
    bool IsHittable() override;
    bool AbsorbsGrenade() override;
    bool CanBeSplattered() override;
    bool HitByPaint(Projectile* projectile) override;
    // The range time follows: the time the projectile takes for its range at the new speed.
    void SetSpeed(float speed) override;
    // The lowest projectile value that no cell under the footprint holds yet (the last one when
    // all are taken), marked in every cell; cleared again from the same cells.
    void MarkBlocking() override;
    void ClearBlocking() override;

    // Placed at the point, in the grid with its value, fired by the shooter (null: none). 0.
    int32_t Place(int32_t x, int32_t y, int32_t z, DaubrixObject* shooter);
    // Once per world update: a splat or a cloud lies its time out; a mine looks for its victim;
    // a shot with a target steers; then the flight step.
    void Update(uint16_t stamp) override;
    // One step of flight in the 16-way direction: into what blocks it, or on, off the level's
    // edge, or down to the floor when its range time is over.
    void Fly();
    // The blocking object first met along the offsets, the shooter left out, with the offsets cut
    // to where it was met; null, offsets unchanged, when there is none.
    DaubrixObject* FindHitObject(int32_t& dx, int32_t& dy, DaubrixObject* ignored);
    // The projectile meets the object (in its flight, or the object walked into it): true when
    // the projectile is used up.
    bool HitObject(DaubrixObject* object);
    // Rests where it is as a splat for 3000 ms: on the floor, or on the object's top.
    void SplatOnFloor();
    void SplatOnObject(DaubrixObject* object);

    // Special ammunition.
    // The launcher's last step: a mine is announced, the shot flies through its team-mates
    // unless it is turpentine, and a character's shots tally grows.
    void OnLaunched(bool announce);
    // A guided shot homes in on the enemy nearest the aim point, or flies straight with the
    // normal range when there is none.
    void ResetRange(int32_t aimX, int32_t aimY);
    Character* FindGuidedTarget(int32_t aimX, int32_t aimY);
    // Turns towards the centre of the target's box.
    void Steer();
    // A floating mine: four times the damage, the walking speed, no range.
    void MakeMine();
    // The mine keeps a target within 500 units on both axes, or takes the nearest enemy there.
    void RetargetMine();
    // Eight plain pellets outwards from the grenade.
    void Burst();
    // The shot becomes a cloud for 10000 ms; with the owner test only on the machine that
    // controls the shooter (elsewhere the shot ends: that machine sends the cloud).
    void ReleaseItchingCloud(bool ownerTest);
    // What a hit does to the character beside its paint: the first effect the flags ask for.
    void ApplySpecialEffect(Character* character);
    // The projectile's team animation n (n for team 1, n + 56 for any other team); the plain
    // animations by team.
    void SetTeamAnimation(int32_t n);
    static int32_t AnimationOfTeam(const int32_t (&animations)[3], int32_t team);
    // The end of a projectile: out of the grid (with its blocking value, or only out of the grid
    // cells for a splat), the chain and the world, and back into the pool.
    virtual void Remove(bool withGrid);
    void Kill();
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
    // Out of the grid with its value, into the grid cells alone, resting for the splat's time.
    void StartResting(const int32_t (&animations)[3]);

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
