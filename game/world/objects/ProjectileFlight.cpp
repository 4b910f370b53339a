// A projectile's flight: the update, the step in its 16-way direction, what it hits and the
// splats it leaves.

#include "world/objects/Projectile.h"

#include "world/Directions.h"
#include "world/World.h"

#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

#include "Sys/KSysList.h"
#include "Sys/KSysLog.h"

#include <algorithm>

namespace
{

// The first direction of the southern ones that leave no splat on an object, and the last.
constexpr int32_t kFirstSouthern = 6;
// Both bounds are inclusive. Direction 0 is north and the numbers run clockwise, so 6 to 10 spans
// south-east through south (8) to south-west.
constexpr int32_t kLastSouthern = 10;

} // namespace

void Projectile::SetSpeed(float speed)
{
    MovingObject::SetSpeed(speed);
    // The range is kept as a flight time, so it has to be worked out anew with each change of
    // speed. The speed must not be zero, and the result is cut to whole milliseconds.
    m_rangeTime = static_cast<uint32_t>(kRangeDistance / speed);
}

int32_t Projectile::AnimationOfTeam(const int32_t (&animations)[3], int32_t team)
{
    // Team 1 takes entry 0, team 2 entry 1 and any other value entry 2.
    return animations[team == 1 ? 0 : team == 2 ? 1 : 2];
}

void Projectile::SetTeamAnimation(int32_t n)
{
    SetAnimation(m_team == 1 ? n : n + kOtherTeamAnimations);
}

// The update

void Projectile::Update(uint16_t stamp)
{
    // A second call with the same stamp does nothing, so the clock and the step advance once per
    // stamp.
    if (stamp == GetUpdateStamp())
    {
        return;
    }
    SetUpdateStamp(stamp);
    DaubrixObject::NextFrame();
    // A splat reuses the flight's clock: StartResting has put its lifetime into m_rangeTime and
    // set m_elapsed back to 0.
    if (m_resting)
    {
        m_elapsed += WorldFrameTime;
        if (m_elapsed > m_rangeTime)
        {
            Remove(false);
        }
        return;
    }
    if (Is(CloudReleased))
    {
        m_elapsed += WorldFrameTime;
        if (m_elapsed > m_rangeTime)
        {
            Remove(true);
        }
        return;
    }
    if (Is(FloatingMine))
    {
        GameEvents* events = Game::Get()->m_gameEvents;
        // Only a machine that decides projectile hits picks a mine's target here. MineRetargeted
        // then reports the choice.
        if (events && events->DecidesProjectileHits())
        {
            RetargetMine();
        }
        // Without a target the mine stands still, since Fly returns at once. Steer gives it a
        // direction again once there is a target.
        if (!m_target)
        {
            m_flightDirection = kNotMoving;
        }
    }
    if (m_target)
    {
        Steer();
    }
    Fly();
}

void Projectile::Fly()
{
    if (m_flightDirection == kNotMoving)
    {
        return;
    }
    int32_t dx = 0;
    int32_t dy = 0;
    GetRelativeMovementForDirection16(m_flightDirection, GetFrameStep(), dx, dy);
    int32_t allowedX = dx;
    int32_t allowedY = dy;
    bool impassableFloor = false;
    // The check gets copies of the step. A mine later moves by these copies, while other
    // projectiles keep the full dx and dy.
    if (CheckTileMapsForMoving(allowedX, allowedY, GetBlockedByMask(), impassableFloor, false))
    {
        // On a hit this also replaces dx and dy by the step that GetObjectsHit gave back.
        if (DaubrixObject* object = FindHitObject(dx, dy, m_shooter))
        {
            const int32_t x = m_x;
            const int32_t y = m_y;
            // The projectile is put at the point of contact first, because the sound, fragments
            // and splat of HitObject all use its current position. If the hit does not count, it
            // goes back to where it was.
            MovingObject::SetPosition(x + dx, y + dy, m_z);
            if (HitObject(object))
            {
                return;
            }
            MovingObject::SetPosition(x, y, m_z);
        }
    }
    const bool mine = Is(FloatingMine);
    const int32_t targetX = m_x + (mine ? allowedX : dx);
    const int32_t targetY = m_y + (mine ? allowedY : dy);
    // Tested before the move, so a position outside the world is never set here. A coordinate
    // equal to kWorldLimit already counts as outside.
    if (targetX < 0 || targetY < 0 || targetX >= kWorldLimit || targetY >= kWorldLimit)
    {
        Karvo::KSysLog("Had to kill a projectile early because we flew off the edge of the level "
                       "-- floating mine: %d\r\n",
                       mine ? 1 : 0);
        Kill();
        return;
    }
    MovingObject::SetPosition(targetX, targetY, m_z);
    DaubrixObject::NextFrame();
    m_elapsed += WorldFrameTime;
    // A mine does not expire, however long it has floated.
    if (m_elapsed <= m_rangeTime || mine)
    {
        return;
    }
    if (Is(Itching))
    {
        ReleaseItchingCloud(true);
    }
    else if (Is(Grenade))
    {
        // Burst launches the fragments and changes the animation but leaves the grenade in the
        // world, so it is removed separately.
        Burst();
        Kill();
    }
    else
    {
        SplatOnFloor();
    }
}

// Hits

DaubrixObject* Projectile::FindHitObject(int32_t& dx, int32_t& dy, DaubrixObject* ignored)
{
    Karvo::KSysListOf<DaubrixObject*> hits;
    int32_t hitX = dx;
    int32_t hitY = dy;
    if (!GetObjectsHit(hitX, hitY, hits, TouchBlocking, ignored, false))
    {
        return nullptr;
    }
    DaubrixObject* first = hits.GetHead()->value;
    hits.RemoveAll();
    dx = hitX;
    dy = hitY;
    return first;
}

// Returns true when the hit has been dealt with and Fly must stop, false when the projectile
// carries on as if nothing were there.
bool Projectile::HitObject(DaubrixObject* object)
{
    if (m_resting)
    {
        return false;
    }
    Game* game = Game::Get();
    GameEvents* events = game->m_gameEvents;
    if (Is(Grenade))
    {
        if (object->AbsorbsGrenade())
        {
            SetTeamAnimation(kSplashAnimation);
        }
        else
        {
            Burst();
        }
    }
    else if (Is(FloatingMine))
    {
        auto* victim = dynamic_cast<Character*>(object);
        // A mine goes off only for an enemy character that triggers mines, and in a network game
        // only on the machine that owns that character. Leaving here skips the report and the
        // sound as well.
        if (!object->TriggersMines() || !victim || victim->GetTeam() == m_team ||
            (game->m_networkGame && (!events || !events->IsCharacterOwnedHere(victim))))
        {
            return false;
        }
    }
    if (events)
    {
        // Reported before the splat or removal below, while the projectile still has its flight
        // direction.
        events->ObjectHitByPaint(this, object);
    }
    GameSoundManager::PlaySample(GameSoundManager::kSplatSample + GameRandom::Next() % 2, true, m_x,
                                 m_y, false);
    if (Is(Itching))
    {
        // A released cloud is not released again, which would restart its time.
        if (!Is(CloudReleased))
        {
            ReleaseItchingCloud(true);
        }
        return true;
    }
    if (object->IsSplatSurface() &&
        (m_flightDirection < kFirstSouthern || m_flightDirection > kLastSouthern))
    {
        SplatOnObject(object);
    }
    else
    {
        Kill();
    }
    return true;
}

// Splats

void Projectile::StartResting(const int32_t (&animations)[3])
{
    // Turns the flying projectile into a splat that Update removes after kSplatTime. It leaves the
    // tile map here, and the two callers insert it into the world's moving map once they are done.
    m_flightDirection = kNotMoving;
    m_rangeTime = kSplatTime;
    m_resting = true;
    m_elapsed = 0;
    RemoveFromTileMap();
    if (!Is(KeepAnimation))
    {
        SetAnimation(AnimationOfTeam(animations, m_team));
    }
}

void Projectile::SplatOnFloor()
{
    StartResting(kFloorSplatAnimations);
    if (World* world = GetWorld())
    {
        InsertInto(world->GetMovingTileMap());
    }
    SetFlat(true);
}

void Projectile::SplatOnObject(DaubrixObject* object)
{
    StartResting(kObjectSplatAnimations);
    int32_t count = 0;
    const BBoxKey* boxes = object->GetBoxes(count);
    // Tells an object without a usable box apart from one whose top really is 0.
    bool found = false;
    int32_t top = 0;
    for (int32_t index = 0; boxes && index < count; ++index)
    {
        const BBoxKey& box = boxes[index];
        if (box.time != 2 && box.time != 3)
        {
            // The highest upper edge counts. Boxes with z 0, height 40 and z 40, height 24 give
            // 64; on an object at z 10 the top is 74, so a projectile at 90 drops to 74 and one at
            // 60 stays.
            top = found ? std::max(top, box.z + box.height) : box.z + box.height;
            found = true;
        }
    }
    top += object->GetZ();
    if (found && top < m_z)
    {
        Karvo::KSysLog("Moving projectile splat down because of 2-d collision from %d to %d\r\n",
                       m_z, top);
        // The height is corrected while the projectile is out of the tile map, so the insertion
        // below already uses it.
        IsoObject::SetPosition(m_x, m_y, top);
    }
    if (World* world = GetWorld())
    {
        InsertInto(world->GetMovingTileMap());
    }
}
