/*
 * Keeps the floor as a flat grid of 16-bit codes, with the image or animation behind each code in
 * one of two lists. The setters append an entry and write its code; GetCellImage decodes it and
 * moves an animated cell's clock on by WorldFrameTime. Codes contain list positions, so single
 * entries cannot be removed without breaking others, and Clear resets grid and lists together.
 */
#include "world/FloorCellMap.h"

#include "world/World.h"
#include "world/art/IsoAnimation.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr int32_t kMaxListPosition = 0x7FFF;
constexpr uint32_t kDefaultFramesPerSecond = 10;

} // namespace

FloorCellMap::FloorCellMap()
{
    std::fill(std::begin(m_cells), std::end(m_cells), uint16_t{0});
}

FloorCellMap::~FloorCellMap()
{
    Clear();
    m_simple.RemoveAll();
    m_animated.RemoveAll();
}

int32_t FloorCellMap::CellIndex(int32_t x, int32_t y)
{
    // Division toward zero puts -63 to -1 in cell 0, while -64 gives -1 and is refused. Position
    // (130, 70) is cell (2, 1), index 2 * 128 + 1 = 257.
    const int32_t cellX = x / kCellSize;
    const int32_t cellY = y / kCellSize;
    if (cellX < 0 || cellX >= kCells || cellY < 0 || cellY >= kCells)
    {
        return -1;
    }
    return cellX * kCells + cellY;
}

bool FloorCellMap::SetSimpleCell(int32_t x, int32_t y, Karvo::KGfxImage* image)
{
    const int32_t index = CellIndex(x, y);
    if (index < 0 || m_simple.GetSize() >= kMaxListPosition)
    {
        return false;
    }
    m_simple.Add(new SimpleCell{image});
    // Read after Add, so the first entry gets 1 and 0 keeps meaning no floor. The size limit holds
    // the code at 32767 or less, below kAnimated.
    m_cells[index] = static_cast<uint16_t>(m_simple.GetSize());
    return true;
}

bool FloorCellMap::SetAnimatedCell(int32_t x, int32_t y, IsoAnimation* animation)
{
    const int32_t index = CellIndex(x, y);
    // Positions count from 0, so 32768 entries fit, the last with code 0x8000 + 0x7FFF = 0xFFFF.
    if (index < 0 || m_animated.GetSize() > kMaxListPosition)
    {
        return false;
    }
    const int32_t position = m_animated.Add(new AnimatedCell{0, 0, animation, 0});
    m_cells[index] = static_cast<uint16_t>(kAnimated + position);
    return true;
}

uint16_t FloorCellMap::GetCellValue(int32_t x, int32_t y) const
{
    const int32_t index = CellIndex(x, y);
    return index < 0 ? uint16_t{0} : m_cells[index];
}

const FloorCellMap::AnimatedCell* FloorCellMap::GetAnimatedCell(int32_t position) const
{
    return position >= 0 && position < m_animated.GetSize() ? m_animated[position] : nullptr;
}

Karvo::KGfxImage* FloorCellMap::GetCellImage(int32_t x, int32_t y)
{
    const uint16_t value = GetCellValue(x, y);
    if (value == 0)
    {
        return nullptr;
    }
    if (value < kAnimated)
    {
        return m_simple[value - 1]->image;
    }
    return AdvanceAnimatedCell(*m_animated[value - kAnimated]);
}

Karvo::KGfxImage* FloorCellMap::AdvanceAnimatedCell(AnimatedCell& cell)
{
    IsoAnimation* animation = cell.animation;
    if (!animation)
    {
        return nullptr;
    }
    cell.accumulatedTime += WorldFrameTime;
    if (cell.timePerFrame == 0)
    {
        const uint32_t fps = animation->GetFramesPerSecond();
        // At the default of 10 frames a second this is 100 ms.
        cell.timePerFrame = 1000 / (fps == 0 ? kDefaultFramesPerSecond : fps);
    }
    const uint32_t frameCount = animation->GetFrameCount();
    // Catches up after a long frame and keeps the rest: 250 ms at 100 ms a frame advances two
    // frames and leaves 50.
    while (cell.accumulatedTime >= cell.timePerFrame)
    {
        cell.accumulatedTime -= cell.timePerFrame;
        ++cell.frame;
        if (cell.frame >= frameCount)
        {
            cell.frame = 0;
        }
    }
    const Karvo::KGfxAnimFrame* frame = animation->GetFrame(0, cell.frame);
    if (!frame || frame->image == Karvo::KGfxAnimFrame::kNoImage)
    {
        return nullptr;
    }
    return animation->GetImage(frame->image);
}

void FloorCellMap::Clear()
{
    std::fill(std::begin(m_cells), std::end(m_cells), uint16_t{0});
    for (int32_t index = 0; index < m_simple.GetSize(); ++index)
    {
        delete m_simple[index];
        m_simple[index] = nullptr;
    }
    for (int32_t index = 0; index < m_animated.GetSize(); ++index)
    {
        delete m_animated[index];
        m_animated[index] = nullptr;
    }
    m_simple.SetSize(0);
    m_animated.SetSize(0);
}
