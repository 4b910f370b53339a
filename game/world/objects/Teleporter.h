#pragma once

#include "world/DaubrixObject.h"

class Character;

// An invisible region that sends a character who steps on it to the teleporter of the same id
// ("ClassTypeTeleporterREGION"). It is not drawn, not in the grids, never blocks and is never
// hit; the characters' movement walks the world's teleporter list every frame.
class Teleporter : public DaubrixObject
{
    KSYS_DECLARE_CLASS(Teleporter)

public:
    static constexpr uint16_t kIdProperty = 47;

    // Reads the pair id and joins the world's teleporter list.
    void AddToWorld() override;
    void Update(uint16_t stamp) override;
    bool IsBlocking() override;
    bool IsSplatSurface() override;
    bool IsHittable() override;
    // Nothing is drawn.
    bool GetDrawInfo(IsoAnimation*& animation, int32_t& frame, uint32_t& flags) override;
    bool HitByPaint(Projectile* projectile) override;
    void InsertIntoTileMap() override;
    void RemoveFromTileMap() override;

    // Where a character that stepped on this teleporter lands: the centre of the partner's box,
    // moved to the nearest free spot for the character, with the partner as the destination.
    // Without a partner (logged) the character's own position, and this teleporter as the
    // destination, so that the character is not sent again while it stands on it.
    void Teleport(Character* character, Teleporter*& destination, int32_t& x, int32_t& y);

    int32_t GetId() const { return m_id; }

private:
    int32_t m_id = -1;
};
