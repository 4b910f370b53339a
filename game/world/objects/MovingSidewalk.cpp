/*
 * Turns two level properties into a speed and a direction, then answers carry requests with a
 * displacement computed from the frame time. The grid, drawing and hit overrides do nothing or
 * refuse, so the region acts through the world's sidewalk list.
 */
#include "world/objects/MovingSidewalk.h"

#include "world/Directions.h"
#include "world/World.h"

#include "Sys/KSysLog.h"

KSYS_DEFINE_CLASS(MovingSidewalk, DaubrixObject)

namespace
{

constexpr float kThousandth = 0.001f;

} // namespace

void MovingSidewalk::AddToWorld()
{
    const int32_t speed = GetProperty(kSpeedProperty);
    // A property of -1 selects the default: 100 thousandths become 0.1 units per ms.
    m_speed = static_cast<float>(speed == -1 ? kDefaultSpeed : speed) * kThousandth;
    const int32_t direction = GetProperty(kDirectionProperty);
    m_direction16 = direction == -1 ? 0 : direction;
    if (World* world = GetWorld())
    {
        world->AddSidewalk(this);
    }
}

void MovingSidewalk::Update(uint16_t) {}

bool MovingSidewalk::IsBlocking()
{
    return false;
}

bool MovingSidewalk::IsSplatSurface()
{
    return false;
}

bool MovingSidewalk::IsHittable()
{
    return false;
}

bool MovingSidewalk::GetDrawInfo(IsoAnimation*&, int32_t&, uint32_t&)
{
    return false;
}

bool MovingSidewalk::HitByPaint(Projectile*)
{
    return false;
}

void MovingSidewalk::InsertIntoTileMap() {}

void MovingSidewalk::RemoveFromTileMap() {}

void MovingSidewalk::CarryObjects(int32_t& dx, int32_t& dy) const
{
    // The fraction is dropped each time: 35 ms at 0.1 gives 3 units. A step cut to 0 is raised to
    // 1 below.
    int32_t step = static_cast<int32_t>(static_cast<float>(WorldFrameTime) * m_speed);
    if (step == 0)
    {
        Karvo::KSysLog("Something trying to move, but has 0 speed\r\n");
        step = 1;
    }
    GetRelativeMovementForDirection16(m_direction16, step, dx, dy);
}
