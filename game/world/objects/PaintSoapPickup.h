#pragma once

#include "world/objects/Pickup.h"

// A paint or soap refill lying on the floor. Still minimal: refills come from their pool, which
// makes none yet, and taking one changes nothing.
class PaintSoapPickup : public Pickup
{
    KSYS_DECLARE_CLASS(PaintSoapPickup)

public:
    // A refill from the pool, in the world; null: there are no pooled refills yet.
    static PaintSoapPickup* NewFromPool() { return nullptr; }

    // A taken refill: out of the grid, the world's refill list and the world.
    void Remove();
    // At the end of a level: out of the world only.
    void Delete();
};
