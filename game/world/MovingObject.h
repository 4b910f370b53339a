#pragma once

#include "world/DaubrixObject.h"

#include <cstdint>

// The base of every world object that moves: it lives in the world's grid of moving objects,
// marks its own values in the blocking map and follows its position there. Still minimal: the
// movement and collision searches are not built yet, and a free spot is the spot asked for.
class MovingObject : public DaubrixObject
{
    KSYS_DECLARE_CLASS(MovingObject)

public:
    // The widened footprint of the big-box searches.
    static constexpr int32_t kBigBoxSize = 48;

    MovingObject();

    // Out of the grid, moved, and back in when the object is in the grid; else only moved.
    int32_t SetPosition(int32_t x, int32_t y, int32_t z) override;
    // In the grid, inserted, and listed among the world's moving objects.
    void AddToWorld() override;
    // Steps the animation once per new stamp; never falls back to the standing animation.
    void Update(uint16_t stamp) override;
    bool IsSplatSurface() override { return false; }
    bool IsMoving() override { return true; }
    // The world's grid of moving objects, then the object's own blocking values.
    void InsertIntoTileMap() override;
    void RemoveFromTileMap() override;

    virtual void SetSpeed(float speed) { m_speed = speed; }
    virtual void MarkBlocking() { MarkBlockingTileMapEX(m_ownBits); }
    virtual void ClearBlocking() { ClearBlockingTileMapEX(m_ownBits); }
    // The object stands on a trigger: the game-event interface decides.
    virtual void TouchTrigger(DaubrixObject* trigger);

    // The values under the first box of frame 0 of the current animation, clipped at the top and
    // left edges to 0; a corner at 8191 or beyond is logged and marks nothing, and the last row
    // and column of the map are never marked.
    void MarkBlockingTileMapEX(uint32_t values);
    void ClearBlockingTileMapEX(uint32_t values);
    // Moves (x, y) to the nearest spot where the object fits. Still minimal: the spot stays.
    void FindFreePosition(int32_t& x, int32_t& y, bool requireReachable, bool bigBox);

    uint16_t GetBlockedByMask() const { return m_blockedBy; }
    void SetBlockedByMask(uint16_t mask) { m_blockedBy = mask; }
    bool IsInGrid() const { return m_inGrid; }
    void SetInGrid(bool inGrid) { m_inGrid = inGrid; }
    float GetSpeed() const { return m_speed; }
    uint32_t GetOwnBits() const { return m_ownBits; }
    void SetOwnBits(uint32_t bits) { m_ownBits = bits; }

protected:
    // The first box of frame 0 of the current animation; null when there is none.
    const BBoxKey* GetMovementBox() const;

private:
    template <class Change> void ChangeBlocking(Change change);

    uint16_t m_blockedBy = 0;
    bool m_inGrid = false;
    float m_speed;
    uint32_t m_ownBits = 0;
};
