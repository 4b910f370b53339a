#pragma once

#include "world/objects/Pickup.h"

class World;

// A paint or soap refill lying on the floor. Still minimal: taking one changes nothing.
class PaintSoapPickup : public Pickup
{
    KSYS_DECLARE_CLASS(PaintSoapPickup)

public:
    static constexpr int32_t kFirstAnimation = 85;

    // A refill from the pool, attached to the shared refill art, in the world's object array and
    // its refill list; null without a world.
    static PaintSoapPickup* NewFromPool(World* world);

    // A taken refill: out of the grid, the world's refill list and the world.
    void Remove();
    // At the end of a level: out of the world only.
    void Delete();

private:
    void Init(World* world);
};
