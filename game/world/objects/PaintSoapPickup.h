#pragma once

#include "world/objects/Pickup.h"

#include <cstdint>

class World;

// A paint or soap refill lying on the floor: paint fills the taker's team's paint, soap washes
// paint hits off the taker. Refills come from their pool at the world's spawn points and vanish
// when taken; the point's timer then starts again.
class PaintSoapPickup : public Pickup
{
    KSYS_DECLARE_CLASS(PaintSoapPickup)

public:
    enum Kind : int32_t
    {
        Paint = 0,
        Soap = 1,
    };
    static constexpr int32_t kFirstAnimation = 85;
    static constexpr int32_t kNoSpawnSlot = -1;

    // A refill from the pool, attached to the shared refill art, in the world's object array and
    // its refill list: paint 10, of no spawn point; null without a world.
    static PaintSoapPickup* NewFromPool(World* world);
    // The animation a refill of the kind and amount is shown with.
    static int32_t AnimationOf(int32_t kind, int32_t amount);

    // Paint when the taker's team has less than 50, soap when the taker has paint hits: the
    // taking goes to the game events. Otherwise the character walks over it.
    void PickedUpByCharacter(Character* character) override;
    // The taking on every machine: the sound, the paint or the washing, the spawn point's timer
    // (on the machine that decides the world) or the dispenser, and the refill is removed.
    void HandlePickup(Character* character) override;

    // A taken refill: out of the grid, the world's refill list (and paint count) and the world.
    void Remove();
    // At the end of a level: out of the world only.
    void Delete();

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t amount) { m_amount = amount; }
    int32_t GetSpawnSlot() const { return m_spawnSlot; }
    void SetSpawnSlot(int32_t slot) { m_spawnSlot = slot; }
    uint16_t GetPickupId() const { return m_pickupId; }
    void SetPickupId(uint16_t id) { m_pickupId = id; }

private:
    void Init(World* world);

    int32_t m_kind = Paint;
    int32_t m_amount = 10;
    int32_t m_spawnSlot = kNoSpawnSlot;
    uint16_t m_pickupId = 0;
};
