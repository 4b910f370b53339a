// What a world draw shows: the floor tiles of the view and its objects in isometric order,
// collected into the draw list.

#include "world/World.h"

#include "world/DaubrixObject.h"
#include "world/DrawList.h"

#include "Sys/KSysLog.h"

#include <algorithm>

using Karvo::KGfxRect;

namespace
{

constexpr int32_t kTile = FloorCellMap::kCellSize;
// Rows below the rectangle whose tall objects may reach up into it.
constexpr int32_t kRowsBelow = 256;

// Towards zero, to a multiple of the tile size.
int32_t TileOrigin(int32_t value)
{
    // Truncation sends a coordinate less than one tile below zero to 0, so it shares the origin of
    // the first tile instead of getting a negative one.
    return value / kTile * kTile;
}

int32_t ClampCell(int32_t cell)
{
    // Keeps the index inside the grid. A view reaching past a side of the level scans from or to
    // the border column.
    return std::clamp(cell, 0, ObjectTileMap::kCells - 1);
}

// The isometric order: by y, then by z.
bool DrawsBefore(const DaubrixObject& object, const DaubrixObject& other)
{
    // Both comparisons are strict, so neither of two objects with equal y and z draws before the
    // other.
    return object.GetY() < other.GetY() ||
           (object.GetY() == other.GetY() && object.GetZ() < other.GetZ());
}

} // namespace

void World::AddFloorTile(int32_t x, int32_t y, bool edge)
{
    Karvo::KGfxImage* image = m_floorCellMap.GetCellImage(x, y);
    if (image == nullptr)
    {
        return;
    }
    DrawList* drawList = DrawList::GetGlobal();
    if (edge ? drawList->AddEdgeTile(image, x, y) : drawList->AddInnerTile(image, x, y))
    {
        return;
    }
    // Many tiles can be refused in one draw; remembering the draw frame limits the log to one line
    // for it.
    if (m_droppedTilesFrame != m_drawFrame)
    {
        m_droppedTilesFrame = m_drawFrame;
        Karvo::KSysLog("WORLD ERROR: More than %d floor tiles in view, the rest are not drawn\r\n",
                       DrawList::kTileRecords);
    }
}

void World::CollectFloorCells(const KGfxRect& rect)
{
    DrawList::CreateGlobal();
    const int32_t x0 = TileOrigin(rect.left);
    const int32_t y0 = TileOrigin(rect.top);
    const int32_t x1 = TileOrigin(rect.right);
    const int32_t y1 = TileOrigin(rect.bottom);
    // The four loops walk the ring as top row, left column, right column and bottom row, ends
    // included, so each corner tile is offered by two of them.
    for (int32_t x = x0; x <= x1; x += kTile)
    {
        AddFloorTile(x, y0, true);
    }
    for (int32_t y = y0; y <= y1; y += kTile)
    {
        AddFloorTile(x0, y, true);
    }
    for (int32_t y = y0; y <= y1; y += kTile)
    {
        AddFloorTile(x1, y, true);
    }
    for (int32_t x = x0; x <= x1; x += kTile)
    {
        AddFloorTile(x, y1, true);
    }
    // Starts and stops one tile inside the ring. A view less than three tiles wide or high has no
    // inner tiles.
    for (int32_t x = x0 + kTile; x <= x1 - kTile; x += kTile)
    {
        for (int32_t y = y0 + kTile; y <= y1 - kTile; y += kTile)
        {
            AddFloorTile(x, y, false);
        }
    }
}

// Must run before CollectObjects in the same draw frame: the stamps set here make that pass skip
// the flat objects, which would otherwise be sorted in among the others.
void World::CollectFlatObjects(const KGfxRect& rect)
{
    CollectRows(rect, true);
}

void World::CollectObjects(const KGfxRect& rect)
{
    CollectRows(rect, false);
}

void World::CollectRows(const KGfxRect& rect, bool flatOnly)
{
    DrawList::CreateGlobal();
    const int32_t shift = ObjectTileMap::kCellShift;
    const int32_t firstColumn = ClampCell(rect.left >> shift);
    const int32_t lastColumn = ClampCell(rect.right >> shift);
    // One row past the cell row holding the bottom edge; up to here objects are taken without a
    // screen test.
    const int32_t lastInside = (rect.bottom >> shift) + 1;
    for (int32_t row = std::max(rect.top >> shift, 0);
         row <= std::min(lastInside, ObjectTileMap::kCells - 1); ++row)
    {
        CollectRow(row, firstColumn, lastColumn, rect, flatOnly, false);
    }
    // Continues right after the first range, so no row is scanned twice. With a bottom edge of
    // 1000 it goes down to the row holding y 1256, or to the last row of the grid.
    for (int32_t row = std::max(lastInside + 1, 0);
         row <= std::min((rect.bottom + kRowsBelow) >> shift, ObjectTileMap::kCells - 1); ++row)
    {
        CollectRow(row, firstColumn, lastColumn, rect, flatOnly, true);
    }
}

void World::CollectRow(int32_t row, int32_t firstColumn, int32_t lastColumn, const KGfxRect& rect,
                       bool flatOnly, bool overlapOnly)
{
    // The list is shared by all rows and emptied for each, so sorting stays within one row; the
    // order between rows comes from CollectRows calling them top to bottom.
    m_collection.SetSize(0);
    for (int32_t column = firstColumn; column <= lastColumn; ++column)
    {
        for (const ObjectTileMap* map : {&m_staticTileMap, &m_movingTileMap})
        {
            for (const ObjectTileMap::Node* node = map->GetCell(column, row); node;
                 node = node->next)
            {
                DaubrixObject* object = node->object;
                // The stamp keeps an object found again in this draw from being added twice. An
                // object skipped for not being flat stays unstamped, so CollectObjects can still
                // take it.
                if (object->GetDrawStamp() == m_drawFrame || (flatOnly && !object->IsFlat()))
                {
                    continue;
                }
                const KGfxRect& screen = object->GetScreenRect();
                // Only the vertical extent is tested, and an object that just touches an edge of
                // the rectangle is kept.
                if (overlapOnly && (screen.bottom < rect.top || screen.top > rect.bottom))
                {
                    continue;
                }
                object->SetDrawStamp(m_drawFrame);
                m_collection.Add(object);
            }
        }
    }
    SortCollection();

    DrawList* drawList = DrawList::GetGlobal();
    for (int32_t index = 0; index < m_collection.GetSize(); ++index)
    {
        DaubrixObject* object = m_collection[index];
        IsoAnimation* animation = nullptr;
        int32_t frame = 0;
        uint32_t flags = 0;
        // Asked before a record is taken, so an object with nothing to show uses none.
        if (!object->GetDrawInfo(animation, frame, flags))
        {
            continue;
        }
        DrawList::DrawRecord* record = drawList->NewRecord();
        *record = {animation, frame, flags, object->GetScreenRect().left,
                   object->GetScreenRect().top};
        drawList->AddObject(record);
    }
}

// By (y, z), as a selection sort: objects that compare equal may change places through a swap.
void World::SortCollection()
{
    const int32_t count = m_collection.GetSize();
    // With fewer than two objects the loop does not run. For A and B at y 20 and C at y 10, all at
    // the same z, the first pass swaps A with C, giving C, B, A: the equal pair has changed order.
    for (int32_t position = 0; position + 1 < count; ++position)
    {
        int32_t least = position;
        for (int32_t index = position + 1; index < count; ++index)
        {
            if (DrawsBefore(*m_collection[index], *m_collection[least]))
            {
                least = index;
            }
        }
        if (least != position)
        {
            std::swap(m_collection[position], m_collection[least]);
        }
    }
}
