#pragma once

#include "world/DaubrixObject.h"
#include "world/World.h"

#include "Sys/KSysList.h"

#include <cstdint>

// The base of every world object that moves: it lives in the world's grid of moving objects,
// marks its own values in the blocking map and follows its position there. It turns a direction
// and the frame time into a step, walks its footprint along a step through the blocking map and
// the object grids, and finds the nearest spot where it fits.
class MovingObject : public DaubrixObject
{
    KSYS_DECLARE_CLASS(MovingObject)

public:
    // The widened footprint of the big-box searches.
    static constexpr int32_t kBigBoxSize = 48;
    // World coordinates run from 0 below this limit.
    static constexpr int32_t kWorldLimit = 8191;
    // The rules of GetObjectsHit.
    enum HitMode : int32_t
    {
        TouchProjectiles = 0, // projectiles, mines and clouds in the moving grid
        TouchHittable = 1,    // hittable objects of both grids; stops at the first
        TouchPickups = 2,     // pickups of the moving grid, overlapping in 3D
        TouchBlocking = 3,    // blocking objects of both grids; stops at the first
    };

    // A box in world units: the corner, the sizes.
    struct Probe
    {
        int32_t x;
        int32_t y;
        int32_t z;
        int32_t width;
        int32_t length;
        int32_t height;
    };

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
    // The object stands on a trigger, shot at the point: the game-event interface decides.
    virtual void TouchTrigger(DaubrixObject* trigger, const World::Position& point);

    // This frame's step in the 8-way direction, through CheckTileMapsForMoving with the object's
    // blocked-by mask; the object is not moved. True when the whole step is free; dx and dy are
    // then the step, else as far as it is free. A direction outside 0 to 7 asks for no move.
    bool TryMove(int32_t direction, int32_t& dx, int32_t& dy, bool& impassableFloor, bool bigBox);
    // Walks the footprint towards (dx, dy) in steps of half its smaller side and tests the
    // blocking-map cells under each position and under the exact target against the mask. True
    // when blocked, with (dx, dy) cut to the last free position of the walk; impassableFloor
    // tells whether the blocking cell holds the impassable-floor value.
    bool CheckTileMapsForMoving(int32_t& dx, int32_t& dy, uint16_t mask, bool& impassableFloor,
                                bool bigBox);
    // The footprint at the object's position, or at (x, y), against the mask; a footprint off
    // the world counts as blocked.
    bool CheckTileMaps(uint16_t mask, bool bigBox);
    bool CheckTileMaps(uint16_t mask, int32_t x, int32_t y, bool bigBox);
    // The leading edge, in the 8-way direction, of a footprint of the object's size whose corner
    // is (x, y).
    bool IsEdgeBlocked(int32_t direction, int32_t x, int32_t y, uint16_t mask,
                       bool& impassableFloor);
    // A cell outside the map is blocked.
    bool IsCellBlocked(int32_t cellX, int32_t cellY, uint16_t mask, bool& impassableFloor);

    // The values under the first box of frame 0 of the current animation, clipped at the top and
    // left edges to 0; a corner at 8191 or beyond is logged and marks nothing, and the last row
    // and column of the map are never marked.
    void MarkBlockingTileMapEX(uint32_t values);
    void ClearBlockingTileMapEX(uint32_t values);

    // Sweeps the footprint along (dx, dy) through the object grids and adds at the head of the
    // list (once each, never the ignored object) what the mode's rule accepts. Modes 1 and 3 stop
    // at the first position that added something and cut (dx, dy) to it. True when something was
    // added; the list is the caller's.
    bool GetObjectsHit(int32_t& dx, int32_t& dy, Karvo::KSysListOf<DaubrixObject*>& hits,
                       int32_t mode, DaubrixObject* ignored, bool bigBox);
    // Moves (x, y) to the first spot, in squares of growing radius, where the footprint lies in
    // the world on cells free of the blocked-by mask and, when asked, a path hub can be reached;
    // unchanged when there is none.
    void FindFreePosition(int32_t& x, int32_t& y, bool requireReachable, bool bigBox);

    // The overlap tests of the sweeps, closed intervals: the object's first box (or any box that
    // is not of kind 2 or 3) of its current frame at its position, against the probe.
    static bool OverlapsFirstBox(const Probe& probe, const DaubrixObject& object);
    static bool OverlapsFirstBox3D(const Probe& probe, const DaubrixObject& object);
    static bool OverlapsAnyBox(const Probe& probe, const DaubrixObject& object);
    static bool OverlapsAnyBox3D(const Probe& probe, const DaubrixObject& object);
    // Whether the first box of this object's current frame overlaps the other object's in x and
    // y, touching edges included; false when either has none.
    bool OverlapsInPlane(const DaubrixObject& other) const;
    // A projectile whose first box overlaps.
    static bool OverlapsProjectile(const Probe& probe, const DaubrixObject& object);
    // The box of the current animation's frame, or null.
    const BBoxKey* GetBox(int32_t frame, int32_t index) const;

    // This frame's step length: the frame time by the speed, 1 when that is 0 (logged).
    int32_t GetFrameStep() const;
    // The displacement of a step of that length in an 8-way direction; (0, 0) for another.
    static void StepOffsets(int32_t direction, int32_t step, int32_t& dx, int32_t& dy);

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
    // The blocking cells under that box, as MarkBlockingTileMapEX marks them; false when it
    // marks none.
    bool GetBlockingCells(int32_t& firstX, int32_t& firstY, int32_t& lastX, int32_t& lastY) const;
    // The footprint at the object's position (48 x 48 with the big box); false without one.
    bool GetFootprint(Probe& footprint, bool bigBox) const;

private:
    template <class Change> void ChangeBlocking(Change change);
    // Whether any cell under the probe's corner and sizes is blocked; the first blocked cell's
    // impassable-floor flag.
    bool AreCellsBlocked(int32_t x, int32_t y, int32_t width, int32_t length, uint16_t mask,
                         bool& impassableFloor);
    bool FitsAt(int32_t cornerX, int32_t cornerY, const Probe& footprint, bool requireReachable);
    // Adds what the mode accepts under the probe; true when something was added.
    bool CollectAt(const Probe& probe, Karvo::KSysListOf<DaubrixObject*>& hits, int32_t mode,
                   DaubrixObject* ignored);
    bool Accepts(DaubrixObject& object, const Probe& probe, int32_t mode, bool inStaticGrid);

    uint16_t m_blockedBy = 0;
    bool m_inGrid = false;
    float m_speed;
    uint32_t m_ownBits = 0;
};
