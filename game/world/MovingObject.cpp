/*
 * Keeps a moving object's place in the world's moving grid and its values in the blocking map in
 * step with its position. Both are worked out from the current position and animation box, so a
 * change of position has to happen between a removal and a new insertion. SetPosition keeps that
 * order.
 */
#include "world/MovingObject.h"

#include "world/IsoAnimation.h"
#include "world/World.h"

#include "app/Game.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

#include <algorithm>

KSYS_DEFINE_CLASS(MovingObject, DaubrixObject)

namespace
{

constexpr int32_t kWorldLimit = 8191;
constexpr int32_t kLastMarkedCell = BlockingMap::kCells - 2;

} // namespace

// The speed is copied once here, so a later change of WorldSpeedScale does not by itself reach
// objects already built.
MovingObject::MovingObject() : m_speed(WorldSpeedScale) {}

int32_t MovingObject::SetPosition(int32_t x, int32_t y, int32_t z)
{
    if (!m_inGrid)
    {
        return IsoObject::SetPosition(x, y, z);
    }
    // Removal has to come first, because it finds the covered cells from the old position.
    RemoveFromTileMap();
    const int32_t result = IsoObject::SetPosition(x, y, z);
    InsertIntoTileMap();
    return result;
}

void MovingObject::AddToWorld()
{
    // Set before inserting; from now on SetPosition takes the object out and puts it back.
    // InsertIntoTileMap and RemoveFromTileMap leave the flag alone.
    m_inGrid = true;
    InsertIntoTileMap();
    if (World* world = GetWorld())
    {
        world->AddMovingObject(this);
    }
}

void MovingObject::Update(uint16_t stamp)
{
    // A second call with the same stamp does nothing, so the animation cannot step twice in one
    // update.
    if (stamp == GetUpdateStamp())
    {
        return;
    }
    SetUpdateStamp(stamp);
    DaubrixObject::NextFrame();
}

void MovingObject::InsertIntoTileMap()
{
    if (World* world = GetWorld())
    {
        InsertInto(world->GetMovingTileMap());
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

void MovingObject::TouchTrigger(DaubrixObject* trigger)
{
    if (GameEvents* events = Game::Get()->m_gameEvents)
    {
        events->TriggerObject(trigger);
    }
}

const BBoxKey* MovingObject::GetMovementBox() const
{
    const IsoAnimation* animation = GetAnimation();
    const FrameExtra* extra = animation ? animation->GetFrameExtra(0) : nullptr;
    return extra && extra->boxes.GetSize() > 0 ? &extra->boxes[0] : nullptr;
}

template <class Change> void MovingObject::ChangeBlocking(Change change)
{
    World* world = GetWorld();
    const BBoxKey* box = GetMovementBox();
    if (!world || !box)
    {
        return;
    }
    const int32_t cornerX = m_x + box->x;
    const int32_t cornerY = m_y + box->y;
    // The last cell is inclusive, hence the - 1. A corner at 100 with a width of 20 covers units
    // 100 to 119, so cells 100 >> 3 = 12 to 119 >> 3 = 14.
    const int32_t lastX = std::min((cornerX + box->width - 1) >> 3, kLastMarkedCell);
    const int32_t lastY = std::min((cornerY + box->length - 1) >> 3, kLastMarkedCell);
    const int32_t firstX = std::max(cornerX, 0);
    const int32_t firstY = std::max(cornerY, 0);
    if (firstX >= kWorldLimit || firstY >= kWorldLimit)
    {
        // Marking and clearing share this check, so the message can come from either.
        Karvo::KSysLog("MarkBlockingTileMapEX() had starting position outside world\r\n");
        return;
    }
    change(world->GetBlockingMap(), firstX >> 3, firstY >> 3, lastX, lastY);
}

void MovingObject::MarkBlockingTileMapEX(uint32_t values)
{
    ChangeBlocking([values](BlockingMap& map, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
                   { map.SetValues(x0, y0, x1, y1, static_cast<uint16_t>(values)); });
}

void MovingObject::ClearBlockingTileMapEX(uint32_t values)
{
    ChangeBlocking([values](BlockingMap& map, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
                   { map.ClearValues(x0, y0, x1, y1, static_cast<uint16_t>(values)); });
}

void MovingObject::FindFreePosition(int32_t&, int32_t&, bool, bool) {}
