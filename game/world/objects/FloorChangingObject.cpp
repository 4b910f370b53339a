/*
 * Runs a piece of floor through a cycle of four states: Standing, Changing, Changed and
 * ChangingBack. A trigger or a paint hit leads to StartChange, by way of the game events where
 * this machine does not decide. Update plays the animation forwards, and FinishChange then lifts
 * the blocking and notes the impassable cells it frees in m_freedCells. A timed piece later has
 * TryChangeBack restore those cells, once no character is on them, and plays the animation
 * backwards.
 */
#include "world/objects/FloorChangingObject.h"

#include "world/World.h"

#include "app/match/Game.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

KSYS_DEFINE_CLASS(FloorChangingObject, DaubrixObject)

namespace
{

GameEvents* Events()
{
    return Game::Get()->m_gameEvents;
}

} // namespace

void FloorChangingObject::AddToWorld()
{
    DaubrixObject::AddToWorld();
    World* world = GetWorld();
    if (world)
    {
        world->AddFloorChanger(this);
    }
    // This switch and m_timed are on only at exactly 0; a missing property reads as -1 and leaves
    // them off.
    m_triggeredByPaint = GetProperty(kPaintTriggerProperty) == 0;
    const int32_t interval = GetProperty(kIntervalProperty);
    // Only -1 selects the default; another negative value would turn into a huge unsigned
    // interval.
    m_interval = interval == -1 ? kDefaultInterval : static_cast<uint32_t>(interval);
    m_timed = GetProperty(kTimedProperty) == 0;
    m_groupId = GetProperty(kGroupProperty);
    if (m_groupId != -1 && world)
    {
        world->AddTriggerObject(this);
    }
    SetPaintReactive(true);
}

void FloorChangingObject::Update(uint16_t stamp)
{
    if (stamp == GetUpdateStamp())
    {
        return;
    }
    SetUpdateStamp(stamp);
    switch (m_state)
    {
    case Standing:
        NextFrame();
        break;
    case Changing:
    {
        // The piece leaves the tile map before its frame changes and enters again afterwards, so
        // it is never filed under an outdated frame. The same holds for playing backwards.
        RemoveFromTileMap();
        const int32_t frame = NextFrame();
        InsertIntoTileMap();
        if (frame == -1)
        {
            FinishChange();
        }
        break;
    }
    case Changed:
        if (m_timed)
        {
            m_timer += WorldFrameTime;
            // The timer is not reset when the way back is barred, so each later frame tries again.
            if (m_timer >= m_interval)
            {
                TryChangeBack();
            }
        }
        break;
    case ChangingBack:
    {
        RemoveFromTileMap();
        const int32_t frame = PrevFrame();
        InsertIntoTileMap();
        if (frame == -1)
        {
            FinishChangeBack();
        }
        break;
    }
    default:
        Karvo::KSysLog("Invalid state reached in FloorChangingObject::Update()");
        break;
    }
}

bool FloorChangingObject::IsBlocking()
{
    return m_state != Changed;
}

bool FloorChangingObject::IsSplatSurface()
{
    return m_state == Standing;
}

bool FloorChangingObject::IsHittable()
{
    return m_state != Changed;
}

int32_t FloorChangingObject::GetTriggerId()
{
    return m_groupId;
}

void FloorChangingObject::Trigger()
{
    GameEvents* events = Events();
    // Without events there is nobody to ask, so the change starts locally.
    if (!events || events->DecidesFloorChanges())
    {
        StartChange();
    }
    else
    {
        events->TriggerObject(this);
    }
}

bool FloorChangingObject::HitByPaint(Projectile* projectile)
{
    DaubrixObject::HitByPaint(projectile);
    if (m_triggeredByPaint)
    {
        if (GameEvents* events = Events())
        {
            events->TriggerObject(this);
        }
    }
    return false;
}

void FloorChangingObject::StartChange()
{
    if (GameEvents* events = Events())
    {
        events->FloorChangeStarted(this);
    }
    // Done before the state test, so a trigger while Changed extends the opening: with an interval
    // of 3000, one at 2000 grants another full 3000. During either animation it does not alter the
    // course.
    m_timer = 0;
    if (m_state != Standing)
    {
        return;
    }
    RemoveFromTileMap();
    SetAnimation(kChangeAnimation);
    SetFrame(0);
    InsertIntoTileMap();
    m_state = Changing;
}

// Visits the cells under the boxes of time 0. The first false from visit ends the walk and becomes
// the result; with no boxes the result is true. A cell under two boxes is visited twice.
template <class Visit> bool FloorChangingObject::ForEachSolidCell(Visit visit) const
{
    int32_t count = 0;
    const BBoxKey* boxes = GetBoxes(count);
    for (int32_t index = 0; boxes && index < count; ++index)
    {
        const BBoxKey& box = boxes[index];
        if (box.time != 0)
        {
            continue;
        }
        const int32_t firstX = (m_x + box.x) >> BlockingMap::kCellShift;
        const int32_t firstY = (m_y + box.y) >> BlockingMap::kCellShift;
        // The -1 keeps the edge out of the next cell: with a shift of 4, a box from 32 and 16 wide
        // ends at 47, in cell 2, where 48 would reach cell 3.
        const int32_t lastX = (m_x + box.x + box.width - 1) >> BlockingMap::kCellShift;
        const int32_t lastY = (m_y + box.y + box.length - 1) >> BlockingMap::kCellShift;
        for (int32_t x = firstX; x <= lastX; ++x)
        {
            for (int32_t y = firstY; y <= lastY; ++y)
            {
                if (!visit(x, y))
                {
                    return false;
                }
            }
        }
    }
    return true;
}

void FloorChangingObject::FinishChange()
{
    ClearStaticBlocking();
    if (World* world = GetWorld())
    {
        BlockingMap& map = world->GetBlockingMap();
        ForEachSolidCell(
            [this, &map](int32_t x, int32_t y)
            {
                // Only cells that carried the value are noted, so changing back adds none that
                // were passable before. A second visit finds the value gone and notes nothing
                // twice.
                if (map.GetCell(x, y) & BlockingMap::kImpassableFloor)
                {
                    map.ClearValues(x, y, x, y, BlockingMap::kImpassableFloor);
                    m_freedCells.AddTail({x, y});
                }
                return true;
            });
    }
    SetFlat(true);
    m_state = Changed;
}

bool FloorChangingObject::IsClear() const
{
    const World* world = GetWorld();
    if (!world)
    {
        return true;
    }
    const BlockingMap& map = world->GetBlockingMap();
    return ForEachSolidCell([&map](int32_t x, int32_t y)
                            { return (map.GetCell(x, y) & kCharacterValues) == 0; });
}

void FloorChangingObject::TryChangeBack()
{
    if (!IsClear())
    {
        // The state stays Changed, so Update comes back here next frame.
        return;
    }
    if (World* world = GetWorld())
    {
        // The floor is closed before the backward animation starts, not when it ends.
        for (auto* node = m_freedCells.GetHead(); node; node = node->next)
        {
            world->GetBlockingMap().SetValues(node->value.x, node->value.y, node->value.x,
                                              node->value.y, BlockingMap::kImpassableFloor);
        }
    }
    SetFlat(false);
    m_freedCells.RemoveAll();
    // Set before the marking, so IsBlocking already answers true by then.
    m_state = ChangingBack;
    MarkStaticBlocking();
}

void FloorChangingObject::FinishChangeBack()
{
    // Paint and triggers can start a new change from here on.
    m_state = Standing;
    RemoveFromTileMap();
    SetAnimation(kStandingAnimation);
    SetFrame(0);
    InsertIntoTileMap();
}
