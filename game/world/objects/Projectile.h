#pragma once

#include "characters/MovingObject.h"

// One paint pellet in flight, or the splat it left. Still minimal: projectiles come from their
// pool, which makes none yet, so the world's chain of flying projectiles stays empty.
class Projectile : public MovingObject
{
    KSYS_DECLARE_CLASS(Projectile)

public:
    // A projectile from the pool, in the world; null: there are no pooled projectiles yet.
    static Projectile* NewFromPool() { return nullptr; }

    bool IsBlocking() override { return false; }
    bool IsSplatSurface() override { return false; }
    bool IsHittable() override { return false; }
    bool HitByPaint(Projectile*) override { return false; }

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

private:
    Projectile* m_next = nullptr;
    Projectile* m_previous = nullptr;
};
