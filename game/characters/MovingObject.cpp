/*
 * Turns a direction and the frame time into a displacement and tests it by sliding a footprint,
 * taken from frame 0 of the animation, along it in short hops. Two sweeps share that walk: one
 * reads bit values from the blocking map against a mask, the other gathers objects from linked
 * lists in the grid cells. Both answer through dx and dy, which they shorten in place, and neither
 * changes the position. SetPosition does that, taking the object's grid entry and blocking values
 * away at the old place and putting them back at the new one.
 */
#include "characters/MovingObject.h"

#include "world/World.h"
#include "world/art/IsoAnimation.h"
#include "world/objects/Projectile.h"

#include "app/match/Game.h"
#include "characters/ai/HubNetwork.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

#include <algorithm>
#include <cstdlib>

KSYS_DEFINE_CLASS(MovingObject, DaubrixObject)

namespace
{

constexpr int32_t kLastMarkedCell = BlockingMap::kCells - 2;
// The last cell of the object grids that the sweeps scan.
constexpr int32_t kLastScannedCell = ObjectTileMap::kCells - 2;
// One over the square root of two, so a diagonal step covers about the same distance as a straight
// one.
constexpr float kDiagonal = 0.70710677f;
// Spacing of the free-spot search; with the radius kept below 1000 it tries 16, 32 and so on up to
// 992.
constexpr int32_t kFreeSpotStep = 16;
constexpr int32_t kFreeSpotRadius = 1000;

int32_t Sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

// The steps of a walk towards (dx, dy): half the footprint's smaller side (at least 1) on each
// axis that moves, halved again on the shorter axis.
void WalkSteps(int32_t width, int32_t length, int32_t dx, int32_t dy, int32_t& sx, int32_t& sy)
{
    // A hop of at most half the smaller side makes neighbouring positions overlap, so nothing on
    // the way is jumped over. The minimum of 1 keeps the walk moving for a tiny box. A 20 by 12
    // footprint going (30, -10) gets hops of (6, -3).
    const int32_t half = std::max(std::min(width, length) / 2, 1);
    sx = half * Sign(dx);
    sy = half * Sign(dy);
    // Halving a hop of 1 gives 0; the shorter axis then stays still during the walk and is covered
    // by the caller's test of the exact target.
    if (std::abs(dx) < std::abs(dy) && dx != 0)
    {
        sx /= 2;
    }
    if (std::abs(dx) > std::abs(dy) && dy != 0)
    {
        sy /= 2;
    }
}

bool WalkDone(int32_t px, int32_t py, int32_t dx, int32_t dy)
{
    // The walk ends as soon as one axis reaches or passes its target. The zero tests leave out an
    // axis that does not move, which would otherwise count as arrived at once.
    return (px != 0 && std::abs(px) >= std::abs(dx)) || (py != 0 && std::abs(py) >= std::abs(dy));
}

int32_t BlockingCell(int32_t position)
{
    return position >> BlockingMap::kCellShift;
}

bool Overlap(int32_t start, int32_t size, int32_t otherStart, int32_t otherSize)
{
    // Equality counts, so a box from 0 to 10 overlaps one that starts at 10, and a box of size 0
    // can still be hit.
    return start <= otherStart + otherSize && otherStart <= start + size;
}

bool OverlapsBox(const MovingObject::Probe& probe, const DaubrixObject& object, const BBoxKey& box,
                 bool inHeight)
{
    // Box corners are offsets from the object's position, while the probe is already in world
    // units.
    return Overlap(object.GetX() + box.x, box.width, probe.x, probe.width) &&
           Overlap(object.GetY() + box.y, box.length, probe.y, probe.length) &&
           (!inHeight || Overlap(object.GetZ() + box.z, box.height, probe.z, probe.height));
}

// The boxes of the object's current frame (its own box without animations).
const BBoxKey* CurrentBoxes(const DaubrixObject& object, int32_t& count)
{
    count = 0;
    if (!object.HasAnimations())
    {
        // The count is 1 even if there is no first box, so a caller has to test the pointer as
        // well as the count.
        count = 1;
        return object.GetFirstBox();
    }
    const FrameExtra* extra = object.GetFrameExtra();
    if (!extra)
    {
        return nullptr;
    }
    count = extra->boxes.GetSize();
    return extra->boxes.GetData();
}

bool OverlapsAny(const MovingObject::Probe& probe, const DaubrixObject& object, bool inHeight)
{
    int32_t count = 0;
    const BBoxKey* boxes = CurrentBoxes(object, count);
    for (int32_t index = 0; boxes && index < count; ++index)
    {
        // The time field acts as a kind here: boxes with 2 or 3 are passed over. The first-box
        // tests make no such exception.
        if (boxes[index].time != 2 && boxes[index].time != 3 &&
            OverlapsBox(probe, object, boxes[index], inHeight))
        {
            return true;
        }
    }
    return false;
}

} // namespace

MovingObject::MovingObject() : m_speed(WorldSpeedScale) {}

int32_t MovingObject::SetPosition(int32_t x, int32_t y, int32_t z)
{
    if (!m_inGrid)
    {
        return IsoObject::SetPosition(x, y, z);
    }
    // The blocking cells are worked out from the current position, so the old ones must be cleared
    // before the coordinates change. Done later, the bits would stay behind and block an empty
    // place.
    RemoveFromTileMap();
    const int32_t result = IsoObject::SetPosition(x, y, z);
    InsertIntoTileMap();
    return result;
}

void MovingObject::AddToWorld()
{
    // From here on SetPosition keeps the grid and the blocking map in step; before this it just
    // changes the coordinates.
    m_inGrid = true;
    InsertIntoTileMap();
    if (World* world = GetWorld())
    {
        world->AddMovingObject(this);
    }
}

void MovingObject::Update(uint16_t stamp)
{
    if (stamp == GetUpdateStamp())
    {
        return;
    }
    SetUpdateStamp(stamp);
    // The qualified call runs the base version even when a derived class has its own NextFrame.
    DaubrixObject::NextFrame();
}

void MovingObject::InsertIntoTileMap()
{
    if (World* world = GetWorld())
    {
        InsertInto(world->GetMovingTileMap());
        // This is a virtual call, so a class that marks other values must override ClearBlocking
        // to match, or its marks outlive the move.
        MarkBlocking();
    }
}

void MovingObject::RemoveFromTileMap()
{
    if (World* world = GetWorld())
    {
        RemoveFrom(world->GetMovingTileMap());
        ClearBlocking();
    }
}

void MovingObject::TouchTrigger(DaubrixObject* trigger, const World::Position&)
{
    // Without a game-event interface the touch has no effect. The point is not used by this base
    // version.
    if (GameEvents* events = Game::Get()->m_gameEvents)
    {
        events->TriggerObject(trigger);
    }
}

const BBoxKey* MovingObject::GetMovementBox() const
{
    const IsoAnimation* animation = GetAnimation();
    // Taking frame 0 instead of the current frame keeps the footprint steady while an animation
    // plays, so clearing finds the cells that were marked.
    const FrameExtra* extra = animation ? animation->GetFrameExtra(0) : nullptr;
    return extra && extra->boxes.GetSize() > 0 ? &extra->boxes[0] : nullptr;
}

bool MovingObject::GetBlockingCells(int32_t& firstX, int32_t& firstY, int32_t& lastX,
                                    int32_t& lastY) const
{
    const BBoxKey* box = GetMovementBox();
    if (!GetWorld() || !box)
    {
        return false;
    }
    const int32_t cornerX = m_x + box->x;
    const int32_t cornerY = m_y + box->y;
    const int32_t startX = std::max(cornerX, 0);
    const int32_t startY = std::max(cornerY, 0);
    // The clamped start is tested, so a box hanging over the low edges passes and just loses the
    // part below 0.
    if (startX >= kWorldLimit || startY >= kWorldLimit)
    {
        Karvo::KSysLog("MarkBlockingTileMapEX() had starting position outside world\r\n");
        return false;
    }
    firstX = startX >> 3;
    firstY = startY >> 3;
    // The end comes from the unclamped corner, so clipping shortens the box instead of shifting
    // it. A corner at -4 with width 16 ends at 11 and marks cells 0 to 1; a corner at 92 marks 11
    // to 13.
    lastX = std::min((cornerX + box->width - 1) >> 3, kLastMarkedCell);
    lastY = std::min((cornerY + box->length - 1) >> 3, kLastMarkedCell);
    return true;
}

// Marking and clearing share this cell computation, so they cover the same cells as long as the
// position and the animation are unchanged between them.
template <class Change> void MovingObject::ChangeBlocking(Change change)
{
    int32_t firstX, firstY, lastX, lastY;
    if (GetBlockingCells(firstX, firstY, lastX, lastY))
    {
        // The world needs no test here, since GetBlockingCells returns false without one.
        change(GetWorld()->GetBlockingMap(), firstX, firstY, lastX, lastY);
    }
}

void MovingObject::MarkBlockingTileMapEX(uint32_t values)
{
    // Cells hold 16 bits, so the upper half of the values is dropped.
    ChangeBlocking([values](BlockingMap& map, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
                   { map.SetValues(x0, y0, x1, y1, static_cast<uint16_t>(values)); });
}

void MovingObject::ClearBlockingTileMapEX(uint32_t values)
{
    ChangeBlocking([values](BlockingMap& map, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
                   { map.ClearValues(x0, y0, x1, y1, static_cast<uint16_t>(values)); });
}

// Steps

int32_t MovingObject::GetFrameStep() const
{
    // The cast drops the fraction and nothing carries it to the next frame: a frame time of 16 at
    // speed 0.3 gives 4, not 4.8.
    const int32_t step = static_cast<int32_t>(static_cast<float>(WorldFrameTime) * m_speed);
    if (step == 0)
    {
        Karvo::KSysLog("Something trying to move, but has 0 speed\r\n");
        return 1;
    }
    return step;
}

void MovingObject::StepOffsets(int32_t direction, int32_t step, int32_t& dx, int32_t& dy)
{
    // Truncated as well: a step of 10 becomes 7 on each axis.
    const int32_t diagonal = static_cast<int32_t>(static_cast<float>(step) * kDiagonal);
    // Directions go round in eighths: 0 is towards negative y, 2 positive x, 4 positive y and 6
    // negative x, with the diagonals between them. Adding 4 modulo 8 gives the opposite direction.
    switch (direction)
    {
    case 0:
        dx = 0, dy = -step;
        break;
    case 1:
        dx = diagonal, dy = -diagonal;
        break;
    case 2:
        dx = step, dy = 0;
        break;
    case 3:
        dx = diagonal, dy = diagonal;
        break;
    case 4:
        dx = 0, dy = step;
        break;
    case 5:
        dx = -diagonal, dy = diagonal;
        break;
    case 6:
        dx = -step, dy = 0;
        break;
    case 7:
        dx = -diagonal, dy = -diagonal;
        break;
    default:
        dx = 0, dy = 0;
        break;
    }
}

bool MovingObject::GetFootprint(Probe& footprint, bool bigBox) const
{
    const BBoxKey* box = GetMovementBox();
    if (!box)
    {
        return false;
    }
    // The big box changes the width and length alone. Its corner stays that of the normal box, so
    // the extra size extends towards higher x and y instead of being centred.
    footprint = {m_x + box->x,
                 m_y + box->y,
                 m_z + box->z,
                 bigBox ? kBigBoxSize : box->width,
                 bigBox ? kBigBoxSize : box->length,
                 box->height};
    return true;
}

bool MovingObject::TryMove(int32_t direction, int32_t& dx, int32_t& dy, bool& impassableFloor,
                           bool bigBox)
{
    StepOffsets(direction, GetFrameStep(), dx, dy);
    // The object's own marks stay in the map during this test. If its own bits share a bit with
    // the blocked-by mask, it can be stopped by itself unless they are cleared first.
    return !CheckTileMapsForMoving(dx, dy, m_blockedBy, impassableFloor, bigBox);
}

// The blocking map

bool MovingObject::IsCellBlocked(int32_t cellX, int32_t cellY, uint16_t mask, bool& impassableFloor)
{
    World* world = GetWorld();
    // The floor flag is false here, so a caller can tell the edge of the map from impassable
    // floor.
    if (!world || !BlockingMap::IsInside(cellX, cellY))
    {
        impassableFloor = false;
        return true;
    }
    const uint16_t values = world->GetBlockingMap().GetCell(cellX, cellY);
    // The flag describes the cell whatever the mask says, so it can be true while the cell counts
    // as free.
    impassableFloor = (values & BlockingMap::kImpassableFloor) != 0;
    return (values & mask) != 0;
}

bool MovingObject::AreCellsBlocked(int32_t x, int32_t y, int32_t width, int32_t length,
                                   uint16_t mask, bool& impassableFloor)
{
    // The last unit covered is x + width - 1, so a footprint that ends exactly on a cell border
    // does not test the cell beyond it.
    const int32_t lastX = BlockingCell(x + width - 1);
    const int32_t lastY = BlockingCell(y + length - 1);
    for (int32_t cellX = BlockingCell(x); cellX <= lastX; ++cellX)
    {
        for (int32_t cellY = BlockingCell(y); cellY <= lastY; ++cellY)
        {
            // A local flag keeps the floor of a free cell from leaking out; the caller's flag
            // changes just when a cell blocks.
            bool floor = false;
            if (IsCellBlocked(cellX, cellY, mask, floor))
            {
                impassableFloor = floor;
                return true;
            }
        }
    }
    return false;
}

bool MovingObject::CheckTileMapsForMoving(int32_t& dx, int32_t& dy, uint16_t mask,
                                          bool& impassableFloor, bool bigBox)
{
    impassableFloor = false;
    // No offset and no footprint both count as free, and the offsets are left as they came.
    if (dx == 0 && dy == 0)
    {
        Karvo::KSysLog("CheckTileMapsForMoving() called with 0 offsets\r\n");
        return false;
    }
    Probe footprint;
    if (!GetFootprint(footprint, bigBox))
    {
        return false;
    }
    int32_t sx = 0;
    int32_t sy = 0;
    WalkSteps(footprint.width, footprint.length, dx, dy, sx, sy);
    const auto outside = [&footprint](int32_t offsetX, int32_t offsetY)
    {
        const int32_t x = footprint.x + offsetX;
        const int32_t y = footprint.y + offsetY;
        // The far edge must stay below the limit too: a footprint 16 wide may have its corner at
        // 8174 at most.
        return x < 0 || y < 0 || x + footprint.width >= kWorldLimit ||
               y + footprint.length >= kWorldLimit;
    };
    const auto blockedAt = [&](int32_t offsetX, int32_t offsetY)
    {
        return AreCellsBlocked(footprint.x + offsetX, footprint.y + offsetY, footprint.width,
                               footprint.length, mask, impassableFloor);
    };
    if (outside(sx, sy))
    {
        Karvo::KSysLog("CheckTileMapsForMoving() started outside world & exited early\r\n");
        dx = dy = 0;
        return true;
    }
    // The walk starts one hop away, so the place where the object already stands is not tested and
    // an object inside a blocked area may still step out.
    int32_t px = sx;
    int32_t py = sy;
    // A 16 by 16 footprint going (20, 0) hops by 8: it tests 8 and 16, leaves the loop at 24 and
    // then tests 20 itself.
    while (!WalkDone(px, py, dx, dy))
    {
        if (blockedAt(px, py))
        {
            // One hop back is the last position found free, or no move at all when the first hop
            // is blocked.
            dx = px - sx, dy = py - sy;
            return true;
        }
        px += sx, py += sy;
        // Checked before the next round, so the loop reads the map just for positions inside the
        // world.
        if (outside(px, py))
        {
            Karvo::KSysLog("CheckTileMapsForMoving() had something go off the world\r\n");
            dx = px - sx, dy = py - sy;
            return true;
        }
    }
    if (blockedAt(dx, dy))
    {
        // The walk has already gone past the target, so one hop back is again the last tested
        // position: 24 - 8 = 16 for a blocked target of 20.
        dx = px - sx, dy = py - sy;
        return true;
    }
    return false;
}

bool MovingObject::CheckTileMaps(uint16_t mask, bool bigBox)
{
    return CheckTileMaps(mask, m_x, m_y, bigBox);
}

bool MovingObject::CheckTileMaps(uint16_t mask, int32_t x, int32_t y, bool bigBox)
{
    Probe footprint;
    if (!GetFootprint(footprint, bigBox))
    {
        return false;
    }
    // Here x and y are an object position, so the box offset is carried over: an object at 100
    // with its corner at 92, tested at 200, gets the corner 192.
    const int32_t cornerX = footprint.x - m_x + x;
    const int32_t cornerY = footprint.y - m_y + y;
    if (cornerX < 0 || cornerY < 0 || cornerX + footprint.width >= kWorldLimit ||
        cornerY + footprint.length >= kWorldLimit)
    {
        Karvo::KSysLog("MovingObject::CheckTileMaps() went off the world, start: %d, %d, width & "
                       "length: %d, %d\r\n",
                       cornerX, cornerY, footprint.width, footprint.length);
        return true;
    }
    bool impassableFloor = false;
    return AreCellsBlocked(cornerX, cornerY, footprint.width, footprint.length, mask,
                           impassableFloor);
}

bool MovingObject::IsEdgeBlocked(int32_t direction, int32_t x, int32_t y, uint16_t mask,
                                 bool& impassableFloor)
{
    Probe footprint;
    // Here x and y are the footprint's corner itself, not an object position. When this check
    // fails, the floor flag keeps the caller's value.
    if (!GetFootprint(footprint, false) || direction < 0 || direction > 7)
    {
        return false;
    }
    const int32_t x0 = BlockingCell(x);
    const int32_t y0 = BlockingCell(y);
    const int32_t x1 = BlockingCell(x + footprint.width - 1);
    const int32_t y1 = BlockingCell(y + footprint.length - 1);
    // A run of cells from one cell to another, in that order.
    const auto row = [&](int32_t cellY, int32_t fromX, int32_t toX)
    {
        for (int32_t cellX = fromX; cellX <= toX; ++cellX)
        {
            if (IsCellBlocked(cellX, cellY, mask, impassableFloor))
            {
                return true;
            }
        }
        return false;
    };
    const auto column = [&](int32_t cellX, int32_t fromY, int32_t toY)
    {
        // A column can run either way and tests at least one cell, unlike a row, which tests
        // nothing when its end lies before its start.
        const int32_t step = fromY <= toY ? 1 : -1;
        for (int32_t cellY = fromY;; cellY += step)
        {
            if (IsCellBlocked(cellX, cellY, mask, impassableFloor))
            {
                return true;
            }
            if (cellY == toY)
            {
                return false;
            }
        }
    };
    // A straight direction tests one side, a diagonal the row and then the column on its two
    // leading sides. The order matters, because the first blocked cell sets the floor flag. For
    // cells 10 to 12 by 20 to 21, direction 3 tests row 21 from 9 to 12, then column 12 at 20 and
    // 19.
    switch (direction)
    {
    case 0:
        return row(y0, x0, x1);
    case 1:
        // The guard is for a footprint one cell long, where the column would otherwise run
        // backwards over cells the row has dealt with or that lie outside it.
        return row(y0, x0 - 1, x1) || (y0 + 1 <= y1 && column(x1, y0 + 1, y1));
    case 2:
        return column(x1, y0, y1);
    case 3:
        return row(y1, x0 - 1, x1) || column(x1, y1 - 1, y0 - 1);
    case 4:
        return row(y1, x0, x1);
    case 5:
        return row(y1, x0, x1 + 1) || column(x0, y1 - 1, y0 - 1);
    case 6:
        return column(x0, y0, y1);
    // This is direction 7; others were turned away by the range check.
    default:
        return row(y0, x0, x1 + 1) || column(x0, y0 + 1, y1 + 1);
    }
}

// Sweeps through the object grids

bool MovingObject::OverlapsFirstBox(const Probe& probe, const DaubrixObject& object)
{
    const BBoxKey* box = object.GetFirstBox();
    return box && OverlapsBox(probe, object, *box, false);
}

bool MovingObject::OverlapsFirstBox3D(const Probe& probe, const DaubrixObject& object)
{
    const BBoxKey* box = object.GetFirstBox();
    return box && OverlapsBox(probe, object, *box, true);
}

bool MovingObject::OverlapsAnyBox(const Probe& probe, const DaubrixObject& object)
{
    return OverlapsAny(probe, object, false);
}

bool MovingObject::OverlapsAnyBox3D(const Probe& probe, const DaubrixObject& object)
{
    return OverlapsAny(probe, object, true);
}

bool MovingObject::OverlapsInPlane(const DaubrixObject& other) const
{
    // This is the current frame's box, which can differ from the frame 0 box used for the
    // footprint.
    const BBoxKey* box = GetFirstBox();
    return box && OverlapsFirstBox({m_x + box->x, m_y + box->y, m_z + box->z, box->width,
                                    box->length, box->height},
                                   other);
}

bool MovingObject::OverlapsProjectile(const Probe& probe, const DaubrixObject& object)
{
    return object.IsKindOf(KSYS_CLASS(Projectile)) && OverlapsFirstBox(probe, object);
}

const BBoxKey* MovingObject::GetBox(int32_t frame, int32_t index) const
{
    const IsoAnimation* animation = GetAnimation();
    const FrameExtra* extra = animation ? animation->GetFrameExtra(frame) : nullptr;
    return extra && index >= 0 && index < extra->boxes.GetSize() ? &extra->boxes[index] : nullptr;
}

bool MovingObject::Accepts(DaubrixObject& object, const Probe& probe, int32_t mode,
                           bool inStaticGrid)
{
    switch (mode)
    {
    case TouchProjectiles:
        return OverlapsProjectile(probe, object);
    case TouchHittable:
        // This mode leaves the object itself out; in the others the caller has to pass it as the
        // ignored one. Static objects are tested with all their eligible boxes, moving ones with
        // the first.
        return &object != this && object.IsHittable() &&
               (inStaticGrid ? OverlapsAnyBox(probe, object) : OverlapsFirstBox(probe, object));
    case TouchPickups:
        return object.CanBePickedUp() && OverlapsFirstBox3D(probe, object);
    case TouchBlocking:
        if (!object.IsBlocking())
        {
            return false;
        }
        if (!inStaticGrid)
        {
            return OverlapsFirstBox(probe, object);
        }
        // Height counts for static objects, so the probe can pass above or below them, but a
        // paint-reactive one blocks at any height.
        return object.IsPaintReactive() ? OverlapsAnyBox(probe, object)
                                        : OverlapsAnyBox3D(probe, object);
    default:
        return false;
    }
}

bool MovingObject::CollectAt(const Probe& probe, Karvo::KSysListOf<DaubrixObject*>& hits,
                             int32_t mode, DaubrixObject* ignored)
{
    World* world = GetWorld();
    if (!world)
    {
        return false;
    }
    // Clamping lets a probe that reaches over the edge scan the border cells instead of reading
    // outside the grid.
    const auto cell = [](int32_t position)
    { return std::clamp(position >> ObjectTileMap::kCellShift, 0, kLastScannedCell); };
    const bool scansStatic = mode == TouchHittable || mode == TouchBlocking;
    bool added = false;
    // The far edge is included, without the - 1 of the blocking map, because touching boxes count
    // as overlapping.
    for (int32_t cellX = cell(probe.x); cellX <= cell(probe.x + probe.width); ++cellX)
    {
        for (int32_t cellY = cell(probe.y); cellY <= cell(probe.y + probe.length); ++cellY)
        {
            for (const ObjectTileMap* grid :
                 {&world->GetMovingTileMap(), scansStatic ? &world->GetStaticTileMap() : nullptr})
            {
                if (!grid)
                {
                    continue;
                }
                const bool inStaticGrid = grid == &world->GetStaticTileMap();
                for (const ObjectTileMap::Node* node = grid->GetCell(cellX, cellY); node;
                     node = node->next)
                {
                    DaubrixObject* object = node->object;
                    // The search in the list keeps an object met again at a later hop from being
                    // added twice. It also means that an object already in the caller's list does
                    // not count as a hit.
                    if (object != ignored && !hits.Find(object) &&
                        Accepts(*object, probe, mode, inStaticGrid))
                    {
                        hits.AddHead(object);
                        added = true;
                    }
                }
            }
        }
    }
    return added;
}

bool MovingObject::GetObjectsHit(int32_t& dx, int32_t& dy, Karvo::KSysListOf<DaubrixObject*>& hits,
                                 int32_t mode, DaubrixObject* ignored, bool bigBox)
{
    if (dx == 0 && dy == 0)
    {
        Karvo::KSysLog("GetObjectsHit() called with 0 offsets\r\n");
        return false;
    }
    Probe probe;
    if (!GetFootprint(probe, bigBox))
    {
        return false;
    }
    // An invalid mode is logged and the sweep still runs, but Accepts then refuses every object.
    if (mode < TouchProjectiles || mode > TouchBlocking)
    {
        Karvo::KSysLog("Invalid flags passed to GetObjectsHit()");
    }
    int32_t sx = 0;
    int32_t sy = 0;
    WalkSteps(probe.width, probe.length, dx, dy, sx, sy);
    const auto at = [&probe](int32_t offsetX, int32_t offsetY)
    {
        Probe moved = probe;
        moved.x += offsetX;
        moved.y += offsetY;
        return moved;
    };
    const auto outside = [&probe](int32_t offsetX, int32_t offsetY)
    {
        const int32_t x = probe.x + offsetX;
        const int32_t y = probe.y + offsetY;
        // Just the corner is tested, unlike in the blocking sweep; CollectAt clamps whatever
        // reaches over the far edge.
        return x < 0 || y < 0 || x >= kWorldLimit || y >= kWorldLimit;
    };
    if (outside(sx, sy))
    {
        Karvo::KSysLog("Starting with coordinates outside our world in GetObjectsHit()\r\n");
        return false;
    }
    const bool stopsAtFirst = mode == TouchHittable || mode == TouchBlocking;
    bool hit = false;
    int32_t px = sx;
    int32_t py = sy;
    while (!WalkDone(px, py, dx, dy))
    {
        if (CollectAt(at(px, py), hits, mode, ignored))
        {
            hit = true;
            if (stopsAtFirst)
            {
                // The cut is to the touching position itself, not to the one before it as in the
                // blocking sweep.
                dx = px, dy = py;
                return true;
            }
        }
        px += sx, py += sy;
        if (outside(px, py))
        {
            Karvo::KSysLog("GetObjectsHit returning early because checking outside world\r\n");
            return false;
        }
    }
    // CollectAt comes first so that the target is searched even after an earlier hit.
    hit = CollectAt(at(dx, dy), hits, mode, ignored) || hit;
    if (!hit)
    {
        return false;
    }
    dx = px - sx, dy = py - sy;
    return true;
}

// Free spots

bool MovingObject::FitsAt(int32_t cornerX, int32_t cornerY, const Probe& footprint,
                          bool requireReachable)
{
    bool impassableFloor = false;
    // The cell test comes first, so the hub search runs just for spots that are free.
    if (AreCellsBlocked(cornerX, cornerY, footprint.width, footprint.length, m_blockedBy,
                        impassableFloor))
    {
        return false;
    }
    if (!requireReachable)
    {
        return true;
    }
    // Taking off the box offset turns the corner back into an object position.
    const World::Position spot = {cornerX - (footprint.x - m_x), cornerY - (footprint.y - m_y),
                                  m_z};
    return HubNetwork::Get()->FindNearestHub(spot.x, spot.y, spot.z, this, true) !=
           HubNetwork::kNoHub;
}

void MovingObject::FindFreePosition(int32_t& x, int32_t& y, bool requireReachable, bool bigBox)
{
    Probe footprint;
    if (!GetFootprint(footprint, bigBox))
    {
        return;
    }
    const int32_t boxX = footprint.x - m_x;
    const int32_t boxY = footprint.y - m_y;
    const int32_t cornerX = x + boxX;
    const int32_t cornerY = y + boxY;
    if (cornerX >= 0 && cornerY >= 0 && cornerX + footprint.width <= kWorldLimit &&
        cornerY + footprint.length <= kWorldLimit &&
        FitsAt(cornerX, cornerY, footprint, requireReachable))
    {
        return;
    }
    // Each pass scans its whole square from the low corner, x first, so the first fit in that
    // order wins, not the closest one. The last pass alone can try 125 by 125 spots, which makes a
    // failed search costly, above all with the hub test.
    for (int32_t radius = kFreeSpotStep; radius < kFreeSpotRadius; radius += kFreeSpotStep)
    {
        // Starting at 0 near the edge shifts the pattern: a corner at 10 with radius 16 tries 0
        // and 16, not 10.
        for (int32_t cx = std::max(0, cornerX - radius); cx <= cornerX + radius;
             cx += kFreeSpotStep)
        {
            if (cx + footprint.width >= kWorldLimit)
            {
                // Larger values lie even further out, so the rest of the line can be dropped.
                break;
            }
            for (int32_t cy = std::max(0, cornerY - radius); cy <= cornerY + radius;
                 cy += kFreeSpotStep)
            {
                if (cy + footprint.length >= kWorldLimit)
                {
                    break;
                }
                if (FitsAt(cx, cy, footprint, requireReachable))
                {
                    x = cx - boxX;
                    y = cy - boxY;
                    return;
                }
            }
        }
    }
}
