#pragma once

#include "world/objects/Pickup.h"

#include <cstdint>

namespace Karvo
{
class KGfxImage;
}

class Projectile;
class World;

// A pickup that gives its holder a special ability for a while. Still minimal: its effects are
// not there.
class Powerup : public Pickup
{
    KSYS_DECLARE_CLASS(Powerup)

public:
    static constexpr int32_t kNoShotLimit = 0x7FFFFFFF;
    static constexpr int32_t kFirstAnimation = 90;

    // A powerup from the pool, attached to the shared powerup art, in the world's object array
    // and its powerup list; null without a world.
    static Powerup* NewFromPool(World* world);

    void SetType(int32_t type) { m_type = type; }
    int32_t GetType() const { return m_type; }
    void SetSubtype(int32_t subtype) { m_subtype = subtype; }
    int32_t GetSubtype() const { return m_subtype; }
    // The shots of ammunition and weapons before they are used up (no limit until the subtype
    // sets one), and the shots fired with it so far.
    int32_t GetShotLimit() const { return m_shotLimit; }
    int32_t GetShotsFired() const { return m_shotsFired; }
    void SetShotsFired(int32_t shots) { m_shotsFired = shots; }
    // What held ammunition or a held weapon makes of each projectile its holder launches: by the
    // subtype alone.
    void ApplyToProjectile(Projectile* projectile) const;
    // Its holder let go of it: the effect is undone (when asked) and it is deleted.
    void ApplyDrop(bool) {}
    // Every update of its holder while held: the time of a timed powerup runs out.
    virtual void HeldUpdate() {}
    // The picture the side panel shows of a held powerup, and how much of it is left (100 for
    // all of it): what is left of its time, or of its shots. Still minimal: no picture, all left.
    Karvo::KGfxImage* GetPanelImage() const { return nullptr; }
    int32_t GetRemainingPercent() const { return 100; }
    // Out of the world's powerup list and the world.
    void Delete();
    // At the end of a level: out of the world only.
    void DeleteAtTeardown();

protected:
    void SetShotLimit(int32_t limit) { m_shotLimit = limit; }

private:
    void Init(World* world);

    int32_t m_type = 0;
    int32_t m_subtype = 0;
    int32_t m_shotLimit = kNoShotLimit;
    int32_t m_shotsFired = 0;
};
