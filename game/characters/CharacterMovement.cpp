// A character's walking step: the step of the frame, cut to its limit and to what the blocking
// map leaves free, sliding along walls on a diagonal, the walking animation, and what the step
// meets.

#include "characters/Character.h"

#include "world/NextDirection.h"
#include "world/World.h"
#include "world/objects/MovingSidewalk.h"
#include "world/objects/Pickup.h"
#include "world/objects/Projectile.h"
#include "world/objects/Teleporter.h"

#include "Sys/KSysList.h"
#include "Sys/KSysLog.h"

#include <initializer_list>
#include <vector>

// Works the step out in stages: the full frame step, cut to the limit, then by the blocking map,
// and only when the map reports something in the way by TryMove or a slide. AfterStep gets the
// final offsets before the position changes, because its sweeps start from the old place. A step
// that ends fully blocked returns early, touching nothing and advancing no frame.
void Character::MoveInDirection(int32_t direction, bool faced, const StepLimit& limit)
{
    StopIdle();
    // Both flags compare with the previous direction, so they must be read before
    // m_movingDirection is overwritten.
    bool changeAnimation = direction != m_movingDirection || faced;
    const bool wasStanding = m_movingDirection == kNotMoving;
    m_movingDirection = direction;

    int32_t dx = 0;
    int32_t dy = 0;
    StepOffsets(direction, GetFrameStep(), dx, dy);
    ClampStepToLimit(dx, dy, limit);
    bool impassableFloor = false;
    if (CheckTileMapsForMoving(dx, dy, GetBlockedByMask(), impassableFloor, false))
    {
        const bool moved = TryMove(direction, dx, dy, impassableFloor, false);
        if (m_splatterTouch)
        {
            SplatterTouch(direction);
        }
        if (dx == 0 && dy == 0 && !moved && !SlideAlongWall(direction, dx, dy))
        {
            StopMoving();
            return;
        }
    }
    // A slide replaces the offsets with those of another direction, so the limit has to be applied
    // again.
    ClampStepToLimit(dx, dy, limit);
    AfterStep(dx, dy, changeAnimation);
    SetPosition(m_x + dx, m_y + dy, m_z);
    if (changeAnimation)
    {
        SetMovingAnimation();
    }
    // A walk begun from standing starts at frame 0; one already under way goes on to its next
    // frame, even across a change of animation.
    if (wasStanding)
    {
        SetFrame(0);
    }
    else
    {
        DaubrixObject::NextFrame();
    }
}

bool Character::SlideAlongWall(int32_t direction, int32_t& dx, int32_t& dy)
{
    // Odd directions are the diagonals. A straight step has no slide, so the caller stops the
    // character.
    if (direction % 2 == 0)
    {
        return false;
    }
    bool impassableFloor = false;
    for (const int32_t turned : {GetNextCWDir(direction), GetNextCCWDir(direction)})
    {
        if (TryMove(turned, dx, dy, impassableFloor, false) || dx != 0 || dy != 0)
        {
            // While the same diagonal stays ordered, the stored direction differs from it, so the
            // next step counts as a change and chooses the walking animation again.
            m_movingDirection = turned;
            return true;
        }
    }
    return false;
}

void Character::SetMovingAnimation()
{
    StopIdle();
    const int32_t direction = m_movingDirection;
    // Only 0 to 7 may pass: kNotMoving would give 1 + 8 x 8 + facing, which is 65 or more and
    // lands among the standing animations.
    if (direction < 0 || direction >= kNotMoving)
    {
        Karvo::KSysLog("invalid moving direction in SetMovingAnimation()");
        return;
    }
    if (IsOutOfPlay())
    {
        SetAnimation(kFirstCoveredWalkAnimation + direction);
    }
    else
    {
        // Direction 2 with facing 5 gives 1 + 16 + 5 = 22. Covered walking has one animation per
        // direction and ignores the facing.
        SetAnimation(kFirstWalkAnimation + 8 * direction + m_facing);
    }
}

void Character::StopMoving()
{
    SetStandingAnimation();
    m_movingDirection = kNotMoving;
}

namespace
{

// What a step meets of the blocking map as pickups: flags and the pickups' value.
constexpr uint16_t kPickupValues = BlockingMap::kFlag | BlockingMap::kPickup;

// The animations of walking, standing, idling and ducking, which a step may replace.
bool IsMovementAnimation(int32_t id)
{
    // Walking takes 1 to 64 and standing 65 to 80. The sneeze, 128, lies outside all the ranges,
    // so a step does not replace it when a hit has just started it.
    return (id >= 1 && id <= 80) || (id >= 145 && id <= 164) || (id >= 168 && id <= 175);
}

} // namespace

void Character::AfterStep(int32_t dx, int32_t dy, bool& changeAnimation)
{
    // The hits come first, since they can change the chosen animation that is tested next.
    if (TouchProjectiles(dx, dy) && !IsMovementAnimation(GetChosenAnimation()))
    {
        changeAnimation = false;
    }
    // Tested after the hits: a character covered during this very step takes no pickups.
    if (!IsOutOfPlay())
    {
        TouchPickups(dx, dy);
    }
}

bool Character::TouchProjectiles(int32_t dx, int32_t dy)
{
    int32_t crossedX = dx;
    int32_t crossedY = dy;
    bool impassableFloor = false;
    // The map check works on copies because it may shorten them; the sweep below needs the whole
    // step.
    if (!CheckTileMapsForMoving(crossedX, crossedY, Projectile::kAllValues, impassableFloor, false))
    {
        return false;
    }
    Karvo::KSysListOf<DaubrixObject*> touched;
    int32_t sweepX = dx;
    int32_t sweepY = dy;
    GetObjectsHit(sweepX, sweepY, touched, HitMode::TouchProjectiles, nullptr, false);
    std::vector<Projectile*> projectiles;
    for (auto* node = touched.GetHead(); node; node = node->next)
    {
        // The cast is unchecked and relies on this hit mode gathering nothing but projectiles.
        auto* projectile = static_cast<Projectile*>(node->value);
        if (projectile->GetShooter() != this)
        {
            projectiles.push_back(projectile);
        }
    }
    touched.RemoveAll();
    // The hits run from the separate vector, after the touched list has been emptied, so no list
    // node is in use while HitObject works.
    for (Projectile* projectile : projectiles)
    {
        projectile->HitObject(this);
    }
    return !projectiles.empty();
}

bool Character::TouchPickups(int32_t dx, int32_t dy)
{
    int32_t testX = dx;
    int32_t testY = dy;
    bool impassableFloor = false;
    if (!CheckTileMapsForMoving(testX, testY, kPickupValues, impassableFloor, false))
    {
        return false;
    }
    int32_t sweepX = dx;
    int32_t sweepY = dy;
    Karvo::KSysListOf<DaubrixObject*> touched;
    if (!GetObjectsHit(sweepX, sweepY, touched, MovingObject::TouchPickups, nullptr, false))
    {
        return false;
    }
    // A taking may remove its pickup at once; the list keeps only the pointers met.
    for (auto* node = touched.GetHead(); node; node = node->next)
    {
        if (auto* pickup = dynamic_cast<Pickup*>(node->value))
        {
            pickup->PickedUpByCharacter(this);
        }
    }
    return true;
}

void Character::ApplyFloorObjects()
{
    // A character that was just teleported is not carried by a sidewalk in the same update.
    if (!ApplyTeleporters())
    {
        ApplySidewalks();
    }
}

bool Character::ApplyTeleporters()
{
    World* world = GetWorld();
    if (!world)
    {
        return false;
    }
    bool onLast = false;
    for (auto* node = world->GetTeleporters().GetHead(); node; node = node->next)
    {
        Teleporter* teleporter = node->value;
        if (!OverlapsInPlane(*teleporter))
        {
            continue;
        }
        if (teleporter == m_lastTeleporter)
        {
            // The search goes on past this one, so another teleporter overlapping the same spot
            // can still send the character.
            onLast = true;
            continue;
        }
        Teleporter* destination = nullptr;
        int32_t x = m_x;
        int32_t y = m_y;
        teleporter->Teleport(this, destination, x, y);
        // Remembering the arrival side prevents bouncing: sent from A to B, the character is not
        // sent back while it stands on B. Once it has stepped off, the field is cleared and B
        // works again.
        m_lastTeleporter = destination;
        SetPosition(x, y, m_z);
        return true;
    }
    if (!onLast)
    {
        m_lastTeleporter = nullptr;
    }
    return false;
}

void Character::ApplySidewalks()
{
    World* world = GetWorld();
    if (!world)
    {
        return;
    }
    for (auto* node = world->GetSidewalks().GetHead(); node; node = node->next)
    {
        if (!OverlapsInPlane(*node->value))
        {
            continue;
        }
        int32_t dx = 0;
        int32_t dy = 0;
        node->value->CarryObjects(dx, dy);
        bool impassableFloor = false;
        // The result is not needed here; what counts is how much of the carry the check leaves in
        // dx and dy.
        CheckTileMapsForMoving(dx, dy, GetBlockedByMask(), impassableFloor, false);
        if (dx != 0 || dy != 0)
        {
            // Being carried does not choose a walking animation, so the flag is dropped after the
            // call.
            bool changeAnimation = false;
            AfterStep(dx, dy, changeAnimation);
            SetPosition(m_x + dx, m_y + dy, m_z);
        }
        // Only the first sidewalk under the character counts, even when its carry was blocked
        // completely.
        return;
    }
}

void Character::SplatterTouch(int32_t direction)
{
    int32_t dx = 0;
    int32_t dy = 0;
    // The reach is the full frame step, without the walking limit or the cut at walls.
    StepOffsets(direction, GetFrameStep(), dx, dy);
    Karvo::KSysListOf<DaubrixObject*> touched;
    GetObjectsHit(dx, dy, touched, TouchHittable, nullptr, false);
    std::vector<DaubrixObject*> splattered;
    for (auto* node = touched.GetHead(); node; node = node->next)
    {
        if (node->value->CanBeSplattered())
        {
            splattered.push_back(node->value);
        }
    }
    touched.RemoveAll();
    for (DaubrixObject* object : splattered)
    {
        Projectile* projectile = Projectile::NewFromPool(GetWorld());
        if (!projectile)
        {
            // With no pellet to be had, the remaining touched objects go unhit.
            return;
        }
        projectile->SetTeam(m_team);
        // Doubling turns the 8-way direction into the 16-way one: 3 becomes 6.
        projectile->SetFlightDirection(2 * direction);
        projectile->Place(m_x, m_y, 0, this);
        projectile->OnLaunched(true);
        projectile->HitObject(object);
    }
}

void Character::RestorePlacement()
{
    // The mask goes back before the search, so the new spot is looked for with the saved mask in
    // force.
    SetBlockedByMask(m_savedBlockedBy);
    int32_t x = m_x;
    int32_t y = m_y;
    FindFreePosition(x, y, true, false);
    SetPosition(x, y, m_z);
}
