/*
 * Reads and edits the level's grid of blocker bits. SetValues and ClearValues each hand a small
 * cell operation to ChangeRange, which does the clipping and the walk for both.
 */
#include "world/BlockingMap.h"

#include <algorithm>
#include <iterator>

void BlockingMap::Clear()
{
    std::fill(std::begin(m_cells), std::end(m_cells), uint16_t{0});
}

uint16_t BlockingMap::GetCell(int32_t cellX, int32_t cellY) const
{
    return IsInside(cellX, cellY) ? m_cells[cellX * kCells + cellY] : uint16_t{0};
}

template <class Change>
void BlockingMap::ChangeRange(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY,
                              Change change)
{
    // Clipping leaves a range wholly off the map empty: cells -5 to -2 become 0 to -2, so the loop
    // never runs.
    const int32_t x0 = std::max(firstX, 0);
    const int32_t y0 = std::max(firstY, 0);
    const int32_t x1 = std::min(lastX, kCells - 1);
    const int32_t y1 = std::min(lastY, kCells - 1);
    for (int32_t x = x0; x <= x1; ++x)
    {
        for (int32_t y = y0; y <= y1; ++y)
        {
            change(m_cells[x * kCells + y]);
        }
    }
}

void BlockingMap::SetValues(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY,
                            uint16_t values)
{
    // OR keeps the other values of a cell. Nothing counts repeated marks, so a single ClearValues
    // removes a value however often it was set.
    ChangeRange(firstX, firstY, lastX, lastY, [values](uint16_t& cell) { cell |= values; });
}

void BlockingMap::ClearValues(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY,
                              uint16_t values)
{
    ChangeRange(firstX, firstY, lastX, lastY,
                [values](uint16_t& cell) { cell = static_cast<uint16_t>(cell & ~values); });
}
