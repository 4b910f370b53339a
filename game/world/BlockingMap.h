#pragma once

#include <cstdint>

// One 16-bit set of blocker values per 8-unit cell of the level: 1024 x 1024 cells, x the major
// index. Every write is clipped to the map, so a footprint reaching past an edge marks only the
// cells inside.
class BlockingMap
{
public:
    static constexpr int32_t kCells = 1024;
    static constexpr int32_t kCellShift = 3; // 8 units a cell

    // The blocker values.
    static constexpr uint16_t kStatic = 0x0001;
    static constexpr uint16_t kImpassableFloor = 0x0002;
    static constexpr uint16_t kFlag = 0x0004;
    static constexpr uint16_t kPickup = 0x0200;
    // What keeps a spawn point off a cell: everything but flags and projectiles.
    static constexpr uint16_t kSpawnBlockers = 0x03FB;

    BlockingMap() { Clear(); }
    BlockingMap(const BlockingMap&) = delete;
    BlockingMap& operator=(const BlockingMap&) = delete;

    void Clear();
    // 0 for a cell outside the map.
    uint16_t GetCell(int32_t cellX, int32_t cellY) const;
    // OR the values into, or clear them from, every cell of the inclusive range that lies inside
    // the map.
    void SetValues(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY, uint16_t values);
    void ClearValues(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY, uint16_t values);

    static bool IsInside(int32_t cellX, int32_t cellY)
    {
        return cellX >= 0 && cellX < kCells && cellY >= 0 && cellY < kCells;
    }

private:
    template <class Change>
    void ChangeRange(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY, Change change);

    uint16_t m_cells[kCells * kCells];
};
