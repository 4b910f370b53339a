/*
 * Moves a raft leg by leg along a closed path and takes the characters on it along. AddToWorld
 * reads speed and legs from the properties; after that each Update either counts down the wait at
 * a leg's end or takes one step, and SetWaypoint is the one place that switches legs after the
 * start. MarkBlocking and ClearBlocking work as a pair through the list of freed cells: the first
 * opens impassable floor under the raft, the second closes exactly those cells again.
 */
#include "world/objects/Raft.h"

#include "world/World.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

#include <cstdlib>

KSYS_DEFINE_CLASS(Raft, MovingObject)

namespace
{

constexpr float kThousandth = 0.001f;
// Each leg takes three consecutive keys, so leg 2 starts at 2006.
constexpr int32_t kLegKeys = 3;

bool IsLegDirection(int32_t direction)
{
    return direction >= 0 && direction <= 7;
}

int32_t Sign(int32_t value)
{
    // Zero counts as positive, which does not matter to Move, as it asks only for the sign of a
    // step longer than the remaining distance.
    return value < 0 ? -1 : 1;
}

} // namespace

void Raft::AddToWorld()
{
    MovingObject::AddToWorld();
    const int32_t speed = GetProperty(kSpeedProperty);
    // The property is in thousandths and -1 stands for unset, so the default of 100 gives 0.1
    // units per ms.
    SetSpeed(static_cast<float>(speed == -1 ? kDefaultSpeed : speed) * kThousandth);
    // The first leg's direction decides the source of the whole path; legs of the instance and the
    // base object are never mixed.
    ReadLegs(GetInstanceProperty(kFirstLegProperty) != -1);
    m_currentPoint = 0;
    SetFlat(true);
    if (m_path.IsEmpty())
    {
        Karvo::KSysLog("Raft at %d,%d has no legs and stays where it is\r\n", m_x, m_y);
        m_remainingDistance = 0;
        return;
    }
    m_remainingDistance = m_path[0].distance;
}

void Raft::ReadLegs(bool own)
{
    const auto read = [this, own](uint16_t key)
    { return own ? GetInstanceProperty(key) : GetBaseProperty(key); };
    m_path.RemoveAll();
    for (int32_t leg = 0;; ++leg)
    {
        const int32_t key = kFirstLegProperty + kLegKeys * leg;
        // Property keys are 16 bits wide. Stopping here keeps the casts below from wrapping round
        // to low keys when no end mark comes.
        if (key + 2 > 0xFFFF)
        {
            return;
        }
        const int32_t direction = read(static_cast<uint16_t>(key));
        if (direction == -1)
        {
            return;
        }
        const int32_t distance = read(static_cast<uint16_t>(key + 1));
        const int32_t wait = read(static_cast<uint16_t>(key + 2));
        // Such a leg is logged but still added: Move ends it without a step, and its waiting time
        // still applies.
        if (!IsLegDirection(direction))
        {
            Karvo::KSysLog("Raft at %d,%d: leg %d has the direction %d and ends at once\r\n", m_x,
                           m_y, leg, direction);
        }
        m_path.Add({direction, static_cast<uint16_t>(distance == -1 ? kDefaultDistance : distance),
                    static_cast<uint32_t>(wait == -1 ? 0 : wait)});
    }
}

void Raft::Update(uint16_t stamp)
{
    if (stamp == GetUpdateStamp())
    {
        return;
    }
    SetUpdateStamp(stamp);
    if (!m_path.IsEmpty())
    {
        if (m_waiting)
        {
            m_waitTimer += WorldFrameTime;
            if (m_waitTimer >= m_path[m_currentPoint].waitTime)
            {
                SetWaypoint(NextPoint());
            }
        }
        else
        {
            Move();
        }
    }
    // The animation runs on while the raft waits and also when it has no path.
    DaubrixObject::NextFrame();
}

void Raft::Move()
{
    const RaftPathPoint& leg = m_path[m_currentPoint];
    if (!IsLegDirection(leg.direction))
    {
        FinishLeg();
        return;
    }
    int32_t dx = 0;
    int32_t dy = 0;
    StepOffsets(leg.direction, GetFrameStep(), dx, dy);
    // Keeps a straight step from passing the leg's end: with 5 units left, a step of 8 becomes 5.
    if (std::abs(dx) > m_remainingDistance)
    {
        dx = Sign(dx) * m_remainingDistance;
    }
    else if (std::abs(dy) > m_remainingDistance)
    {
        dy = Sign(dy) * m_remainingDistance;
    }
    // The riders go first because the overlap test uses the raft's present position. If the raft
    // moved before them, a rider at its trailing edge could be left behind.
    CarryCharacters(dx, dy);
    SetPosition(m_x + dx, m_y + dy, m_z);
    // Both axes count, so a diagonal step of 3 and 3 uses up 6 units. The rest can fall below 0,
    // hence the test for zero or less.
    m_remainingDistance -= std::abs(dx) + std::abs(dy);
    if (m_remainingDistance <= 0)
    {
        FinishLeg();
    }
}

void Raft::FinishLeg()
{
    if (m_path[m_currentPoint].waitTime > 0)
    {
        m_waiting = true;
        m_waitTimer = 0;
    }
    else
    {
        // Without a wait the next leg becomes current now, but its first step comes with the next
        // update.
        SetWaypoint(NextPoint());
    }
}

int32_t Raft::NextPoint() const
{
    // After the last leg comes leg 0, so a path with one leg repeats it.
    return m_currentPoint + 1 < m_path.GetSize() ? m_currentPoint + 1 : 0;
}

void Raft::SetWaypoint(int32_t point)
{
    // The test protects the array access below; a refused point changes neither the current leg
    // nor a wait in progress.
    if (point < 0 || point >= m_path.GetSize())
    {
        Karvo::KSysLog("Raft at %d,%d has no leg %d; the leg is left as it is\r\n", m_x, m_y,
                       point);
        return;
    }
    m_currentPoint = point;
    m_remainingDistance = m_path[point].distance;
    m_waiting = false;
    // Leg 0 is reported on each new round, but not at the start, because AddToWorld sets the first
    // leg directly.
    if (point == 0)
    {
        if (GameEvents* events = Game::Get()->m_gameEvents)
        {
            events->RaftWaypoint(this);
        }
    }
}

void Raft::CarryCharacters(int32_t dx, int32_t dy)
{
    World* world = GetWorld();
    if (!world)
    {
        return;
    }
    for (int32_t id = 0; id < World::kCharacterCount; ++id)
    {
        Character* character = world->GetCharacter(id);
        if (character && character->OverlapsInPlane(*this))
        {
            character->SetPosition(character->GetX() + dx, character->GetY() + dy,
                                   character->GetZ());
        }
    }
}

bool Raft::IsBlocking()
{
    return false;
}

bool Raft::IsHittable()
{
    return false;
}

bool Raft::HitByPaint(Projectile*)
{
    return false;
}

void Raft::MarkBlocking()
{
    World* world = GetWorld();
    const BBoxKey* box = GetMovementBox();
    if (!world || !box)
    {
        return;
    }
    BlockingMap& map = world->GetBlockingMap();
    const int32_t firstX = (m_x + box->x) >> BlockingMap::kCellShift;
    const int32_t firstY = (m_y + box->y) >> BlockingMap::kCellShift;
    // The last cells are included, so a box edge lying exactly on a cell border also takes in the
    // next cell.
    const int32_t lastX = (m_x + box->x + box->width) >> BlockingMap::kCellShift;
    const int32_t lastY = (m_y + box->y + box->length) >> BlockingMap::kCellShift;
    for (int32_t x = firstX; x <= lastX; ++x)
    {
        for (int32_t y = firstY; y <= lastY; ++y)
        {
            // Only cells that really hold the value are remembered. Otherwise ClearBlocking would
            // make floor impassable that was walkable before.
            if (map.GetCell(x, y) & BlockingMap::kImpassableFloor)
            {
                map.ClearValues(x, y, x, y, BlockingMap::kImpassableFloor);
                m_freedCells.AddTail({x, y});
            }
        }
    }
}

void Raft::ClearBlocking()
{
    World* world = GetWorld();
    if (!world)
    {
        return;
    }
    // Works from the remembered cells and not from the raft's position, so it restores the right
    // ones even after the raft has moved.
    for (auto* node = m_freedCells.GetHead(); node; node = node->next)
    {
        world->GetBlockingMap().SetValues(node->value.x, node->value.y, node->value.x,
                                          node->value.y, BlockingMap::kImpassableFloor);
    }
    m_freedCells.RemoveAll();
}
