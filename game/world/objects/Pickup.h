#pragma once

#include "characters/MovingObject.h"

class Character;

// The base of what a character collects by walking into it: refills, powerups and flags. It lies
// in the moving-object grid under the pickup value and cannot be hit or block shots. A touch
// decides whether the character may take it and reports the taking to the game events, which
// apply it on every machine.
class Pickup : public MovingObject
{
    KSYS_DECLARE_CLASS(Pickup)

public:
    static constexpr uint16_t kBlockedBy = 0x03FB;

    Pickup();

    // Lays the pickup at the point: in the moving-object grid, under its blocking value.
    void Place(int32_t x, int32_t y, int32_t z);

    bool IsBlocking() override { return false; }
    bool CanBePickedUp() override { return m_holder == nullptr; }
    bool IsHittable() override { return false; }

    // A character touched the pickup.
    virtual void PickedUpByCharacter(Character*) {}
    // The holder lets go of it.
    virtual void Drop(Character*, bool) {}
    // Applies the taking of the pickup, on every machine.
    virtual void HandlePickup(Character*) {}

    Character* GetHolder() const { return m_holder; }
    void SetHolder(Character* holder) { m_holder = holder; }
    DaubrixObject* GetSourceDispenser() const { return m_sourceDispenser; }
    void SetSourceDispenser(DaubrixObject* dispenser) { m_sourceDispenser = dispenser; }

private:
    Character* m_holder = nullptr;
    DaubrixObject* m_sourceDispenser = nullptr;
};
