#pragma once

#include "world/DaubrixObject.h"

// An invisible region that carries the characters standing on it along one of 16 directions
// ("ClassTypeMovingSidewalkREGION"). It is not drawn, not in the grids, never blocks and is
// never hit; the characters' movement asks the world's sidewalk list for their carry every frame.
class MovingSidewalk : public DaubrixObject
{
    KSYS_DECLARE_CLASS(MovingSidewalk)

public:
    static constexpr uint16_t kSpeedProperty = 48;     // thousandths of a unit per ms
    static constexpr uint16_t kDirectionProperty = 49; // 16-way
    static constexpr int32_t kDefaultSpeed = 100;

    // Reads the speed and the direction and joins the world's sidewalk list.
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

    // This frame's displacement of an object carried by the sidewalk; nothing is written for a
    // direction outside 0 to 15, so the caller starts both at 0.
    void CarryObjects(int32_t& dx, int32_t& dy) const;

    float GetSpeed() const { return m_speed; }
    int32_t GetDirection16() const { return m_direction16; }

private:
    float m_speed = 0.0f; // units per ms
    int32_t m_direction16 = 0;
};
