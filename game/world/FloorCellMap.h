#pragma once

#include "Sys/KSysArray.h"

#include <cstdint>

namespace Karvo
{
class KGfxImage;
}

class IsoAnimation;

// The floor tile of each 64-unit cell of the level: 128 x 128 cells, x the major index. A cell
// holds 0 (no floor), 1 to 32767 (the 1-based position of a simple cell in the simple list) or
// 32768 and above (32768 + the position of an animated cell in the animated list). A cell set
// again names the new entry; the old one stays in its list until the map is cleared.
class FloorCellMap
{
public:
    static constexpr int32_t kCells = 128;
    static constexpr int32_t kCellSize = 64;
    static constexpr uint16_t kAnimated = 0x8000;

    struct SimpleCell
    {
        Karvo::KGfxImage* image; // not owned
    };

    struct AnimatedCell
    {
        uint32_t accumulatedTime; // ms
        uint32_t timePerFrame;    // ms; 0 until first used
        IsoAnimation* animation;  // not owned
        uint8_t frame;
    };

    FloorCellMap();
    ~FloorCellMap();
    FloorCellMap(const FloorCellMap&) = delete;
    FloorCellMap& operator=(const FloorCellMap&) = delete;

    // The cell of a world position; false, and nothing stored, when it lies outside the map or
    // its list is full.
    bool SetSimpleCell(int32_t x, int32_t y, Karvo::KGfxImage* image);
    bool SetAnimatedCell(int32_t x, int32_t y, IsoAnimation* animation);
    // The image to draw for the cell of (x, y) in this frame; an animated cell advances by the
    // world's frame time at every call. Null for a cell without a floor, outside the map, or
    // whose animation has no image there.
    Karvo::KGfxImage* GetCellImage(int32_t x, int32_t y);
    // Every cell becomes 0 and every simple and animated cell is freed.
    void Clear();

    // The raw value of the cell of a world position; 0 outside the map.
    uint16_t GetCellValue(int32_t x, int32_t y) const;
    int32_t GetSimpleCount() const { return m_simple.GetSize(); }
    int32_t GetAnimatedCount() const { return m_animated.GetSize(); }
    const AnimatedCell* GetAnimatedCell(int32_t position) const;

    // The cell index of a world position, the division taken towards zero; -1 outside the map.
    static int32_t CellIndex(int32_t x, int32_t y);

private:
    static Karvo::KGfxImage* AdvanceAnimatedCell(AnimatedCell& cell);

    uint16_t m_cells[kCells * kCells];
    Karvo::KSysArrayOf<SimpleCell*> m_simple;
    Karvo::KSysArrayOf<AnimatedCell*> m_animated;
};
