// A character's paint: firing its shots and volleys, the launch points, the paint hits it takes
// with their sounds, and the shower cycle.

#include "characters/Character.h"

#include "characters/Controller.h"
#include "characters/Squad.h"
#include "characters/ai/AI.h"

#include "world/NextDirection.h"
#include "world/World.h"
#include "world/art/IsoAnimation.h"
#include "world/objects/Powerup.h"
#include "world/objects/Projectile.h"

#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

#include <algorithm>
#include <iterator>

using Karvo::KSysLog;

namespace
{

// The launch point of the current animation, unchanged.
constexpr int32_t kCurrentAnimation = 207;
// The kind of box that marks a launch point.
constexpr uint32_t kLaunchPointBox = 2;
// Two thirds of the body box's height; a box 60 high puts the launch height at 40.
constexpr float kLaunchHeightShare = 0.6666667f;

// Parallel to kTooManyHitsKinds: PlayFamily gets both arrays with one count, taken from this one,
// so both must keep the same length.
constexpr uint16_t kTooManyHitsNames[] = {50, 52, 54};
constexpr uint16_t kTooManyHitsKinds[] = {51, 53, 55};
constexpr uint16_t kNurseName = 39;
constexpr uint16_t kNurseKind = 40;
constexpr int32_t kTransientSound = 1;
// The least time between two hit sounds, and between two too-many-hits sounds.
constexpr uint32_t kHitSoundPause = 750;
constexpr uint32_t kTooManyHitsPause = 1250;
// Three hits within this time are too many.
constexpr uint32_t kTooManyHitsSpan = 5000;

// kNoFacing16 is both the number of directions and the first value that is not one, so an index
// that passes is good for the launch offset tables.
bool IsDirection16(int32_t direction)
{
    return direction >= 0 && direction < Character::kNoFacing16;
}

// Whether the local player's squad holds the character: its sounds are heard everywhere.
bool IsLocal(int32_t id)
{
    const Squad* local = Game::Get()->m_localSquad;
    return local && local->HasCharacter(id);
}

} // namespace

// Firing

bool Character::IsComputerDriven() const
{
    return m_ownController && m_ownController->IsKindOf(KSYS_CLASS(AI));
}

// Maps the centre of the view to the middle of the followed character's box, raised by half the
// box's height. With a view from 0 to 800, a followed character at x 1000 and a box from -10 to
// 10, screen x 500 becomes 500 + 1000 - 10 + 10 - 400 = 1100, 100 to the character's right.
void Character::ScreenToWorld(int32_t& x, int32_t& y) const
{
    const World* world = GetWorld();
    const Character* followed = world ? world->GetCurrentCharacter() : nullptr;
    if (!followed)
    {
        // With nobody to follow there is no reference point, and the target becomes the world's
        // origin.
        x = y = 0;
        return;
    }
    const BBoxKey box = followed->GetOwnBox();
    const Karvo::KGfxRect& view = world->GetViewRect();
    x = x + followed->GetX() + box.x + box.width / 2 - view.left - (view.right - view.left) / 2;
    y = y + followed->GetY() + box.y + box.length / 2 - box.height / 2 - view.top -
        (view.bottom - view.top) / 2;
}

void Character::Fire(int32_t x, int32_t y, bool screen)
{
    // Comes before the checks, so even an order that fires nothing ends the idling.
    StopIdle();
    World* world = GetWorld();
    // A character whose squad could not make its controller takes no part in the shooting.
    if (!world || !m_ownController || world->GetTeamStatus(m_team).GetPaint() == 0)
    {
        return;
    }
    GameSoundManager::PlaySample(GameSoundManager::kShotSample + GameRandom::Next() % 3, true, m_x,
                                 m_y, false);
    // Must come before launchBy is made, because that lambda copies x and y as they are at that
    // moment.
    if (screen)
    {
        ScreenToWorld(x, y);
    }
    m_timeSinceLastShot = 0;
    // A walking character that no AI drives shoots the way it walks: doubling turns the 8-way
    // facing into a 16-way one, so 3 becomes 6. Otherwise the finer m_facing16 is used.
    const int32_t direction =
        m_movingDirection != kNotMoving && !IsComputerDriven() ? 2 * m_facing : m_facing16;
    int32_t launchX = 0;
    int32_t launchY = 0;
    int32_t launchZ = 0;
    // A failed search leaves the three coordinates untouched, and the computed offsets supply them
    // instead.
    if (!GetLaunchPoint(kCurrentAnimation, launchX, launchY, launchZ))
    {
        GetOffsetLaunchPoint(direction, launchX, launchY, launchZ);
    }
    LaunchProjectile(launchX, launchY, launchZ, direction, x, y);
    // An extra pellet in its own direction, from the launch point of the standing animation of
    // that direction, or by the offsets.
    const auto launchBy = [this, x, y](int32_t extra)
    {
        int32_t px = 0;
        int32_t py = 0;
        int32_t pz = 0;
        if (!GetLaunchPoint(kFirstStandAnimation + extra, px, py, pz))
        {
            GetOffsetLaunchPoint(extra, px, py, pz);
        }
        LaunchProjectile(px, py, pz, extra, x, y);
    };
    // The three modes exclude each other: back-and-forth wins over triple, and triple over double.
    // Half a turn is 8 of the 16 directions, so a shot in direction 12 sends its second pellet in
    // direction 4.
    if (m_backAndForth)
    {
        launchBy((direction + 8) % kNoFacing16);
    }
    else if (m_tripleShot)
    {
        // Both side pellets leave from the first pellet's launch point, while the extra pellet of
        // the other modes gets a point of its own.
        LaunchProjectile(launchX, launchY, launchZ, GetNextCWDir16(direction), x, y);
        LaunchProjectile(launchX, launchY, launchZ, GetNextCCWDir16(direction), x, y);
    }
    else if (m_doubleShot)
    {
        launchBy(GetNextCWDir16(direction));
    }
    // One firing costs one unit of paint, however many pellets it launched.
    world->GetTeamStatus(m_team).AddPaint(-1);
    // The loop runs over copies of the two pointers, so a drop that changes the members does not
    // disturb it. Shots are counted per firing and after the launch: with a limit of 5, the fifth
    // firing still has the powerup's effect, and then the powerup is dropped.
    for (Powerup* held : {m_heldAmmo, m_heldWeapon})
    {
        if (held)
        {
            held->SetShotsFired(held->GetShotsFired() + 1);
            if (held->GetShotsFired() >= held->GetShotLimit())
            {
                held->Drop(this, true);
            }
        }
    }
}

void Character::LaunchProjectile(int32_t x, int32_t y, int32_t z, int32_t direction,
                                 int32_t targetX, int32_t targetY)
{
    // When the pool gives no projectile, this pellet is left out and the caller is not told.
    Projectile* projectile = Projectile::NewFromPool(GetWorld());
    if (!projectile)
    {
        return;
    }
    // The team and its plain shot animation are set first, so that the held powerups can replace
    // them. The weapon is applied after the ammunition and has the last word where both set the
    // same value.
    projectile->SetTeam(m_team);
    projectile->SetAnimation(Projectile::AnimationOfTeam(Projectile::kShotAnimations, m_team));
    if (m_heldAmmo)
    {
        m_heldAmmo->ApplyToProjectile(projectile);
    }
    if (m_heldWeapon)
    {
        m_heldWeapon->ApplyToProjectile(projectile);
    }
    projectile->SetFlightDirection(direction);
    projectile->Place(x, y, z, this);
    projectile->ResetRange(targetX, targetY);
    projectile->OnLaunched(true);
}

// Reads the launch box of frame 0, or of the frame now shown when asked for kCurrentAnimation.
// Another animation is put on the character only for the reading and taken off again on both
// outcomes, so callers see no change. The coordinates are written only when the result is true.
bool Character::GetLaunchPoint(int32_t animation, int32_t& x, int32_t& y, int32_t& z)
{
    const int32_t shown = GetChosenAnimation();
    const int32_t frame = GetFrame();
    if (animation != kCurrentAnimation)
    {
        SetAnimation(animation);
        SetFrame(0);
    }
    const IsoAnimation* current = GetAnimation();
    const int32_t index = current ? current->FindBBoxKey(0, kLaunchPointBox) : -1;
    const FrameExtra* extra = GetFrameExtra();
    // The index is frame 0's; a frame with fewer boxes gives no launch point.
    const bool found = index >= 0 && extra && index < extra->boxes.GetSize();
    if (found)
    {
        const BBoxKey& key = extra->boxes[index];
        // Box positions are relative to the character, so its own position is added.
        x = m_x + key.x;
        y = m_y + key.y;
        z = m_z + key.z;
    }
    if (animation != kCurrentAnimation)
    {
        // The animation goes back before the frame, because the frame number belongs to that
        // animation.
        SetAnimation(shown);
        SetFrame(frame);
    }
    return found;
}

// A direction outside the tables adds nothing, which leaves x and y at the character's own
// position.
void Character::GetOffsetLaunchPoint(int32_t direction, int32_t& x, int32_t& y, int32_t& z) const
{
    x = m_x + (IsDirection16(direction) ? m_launchX[direction] : 0);
    y = m_y + (IsDirection16(direction) ? m_launchY[direction] : 0);
    z = m_launchHeight;
}

// Fills the tables that GetOffsetLaunchPoint reads, from the sizes of the character's box and of a
// pellet's box. A pellet is borrowed from the pool just to be measured. If there is none, the
// launch height is already set but the offsets stay as they were.
void Character::ComputeLaunchOffsets()
{
    const BBoxKey box = GetOwnBox();
    m_launchHeight = static_cast<int32_t>(static_cast<float>(box.height) * kLaunchHeightShare);
    Projectile* pellet = Projectile::NewFromPool(GetWorld());
    if (!pellet)
    {
        return;
    }
    pellet->Place(50, 50, 0, this);
    const BBoxKey* own = pellet->GetFirstBox();
    // Copied by value because the pointer leads into the pellet, which is removed on the next
    // line. A pellet without a box counts as a point of size zero.
    const BBoxKey shot = own ? *own : BBoxKey{};
    pellet->Remove(true);
    const int32_t bx = box.x, by = box.y, bw = box.width, bl = box.length;
    const int32_t px = shot.x, py = shot.y, pw = shot.width, pl = shot.length;
    const int32_t hw = pw / 2;
    const int32_t hl = pl / 2;
    // Clockwise from north: above the middle of the box, right of it, below it, left of it.
    const int32_t north = py - pl + by - 1;
    const int32_t south = by - py + bl + 1;
    // The pellet's own box offset is subtracted, so its edge rather than its origin lands one unit
    // outside the body. With a body from -20 to 20 and a pellet box from -3 to 3, east is 24,
    // which puts the pellet's left edge at 21.
    const int32_t east = bx - px + bw + 1;
    const int32_t west = bx - pw - px - 1;
    // Centres the pellet on the body: with the same boxes, 20 - 3 + 3 - 20 = 0. The quarter points
    // work alike, so eastOfMiddle is 30 - 3 + 3 - 20 = 10.
    const int32_t middle = bw / 2 - hw - px + bx;
    const int32_t eastOfMiddle = (3 * bw) / 4 - hw - px + bx;
    const int32_t westOfMiddle = bw / 4 - hw - px + bx;
    const int32_t northOfMiddle = bl / 4 - hl - py + by;
    const int32_t level = bl / 2 - hl - py + by;
    const int32_t southOfMiddle = (3 * bl) / 4 - hl - py + by;
    // The row number is the 16-way direction, so the order of the rows must not change.
    const int32_t offsets[kNoFacing16][2] = {
        {middle, north},       {eastOfMiddle, north}, {bx - hw - px + bw, north},
        {east, northOfMiddle}, {east, level},         {east, southOfMiddle},
        {east, south},         {eastOfMiddle, south}, {middle, south},
        {westOfMiddle, south}, {bx - hw - px, south}, {west, southOfMiddle},
        {west, level},         {west, northOfMiddle}, {bx - pw - px, north},
        {westOfMiddle, north},
    };
    for (int32_t direction = 0; direction < kNoFacing16; ++direction)
    {
        m_launchX[direction] = offsets[direction][0];
        m_launchY[direction] = offsets[direction][1];
    }
}

// Paint hits

bool Character::HitByPaint(Projectile* projectile)
{
    // Paint of the own team passes without effect, except turpentine, which works on team mates
    // too.
    if (projectile->GetTeam() == m_team && !projectile->Is(Projectile::Turpentine))
    {
        return false;
    }
    // The special effect comes before the protections in AddPaintHits are checked, so a ducking or
    // invulnerable character still receives it.
    if (!IsOutOfPlay())
    {
        projectile->ApplySpecialEffect(this);
    }
    return AddPaintHits(projectile->GetDamage());
}

// Returns true when the character is now fully covered. A negative n takes paint off and skips the
// protections, the shields and the hit sound.
bool Character::AddPaintHits(int32_t n)
{
    if (IsOutOfPlay())
    {
        return false;
    }
    if (n > 0)
    {
        if (m_invulnerable || m_ducking || m_inShower)
        {
            return false;
        }
        if (m_shields)
        {
            // Every other hit is absorbed, the first one included.
            m_shieldAlternation = !m_shieldAlternation;
            // If the flag was true, this hit turns it false and is absorbed without a sound; the
            // next turns it true and counts.
            if (!m_shieldAlternation)
            {
                return false;
            }
        }
        // A hit within the pause still counts and is merely silent.
        if (WorldClock - m_lastHitSound > kHitSoundPause)
        {
            m_lastHitSound = WorldClock;
            PlayRandomHitSound();
        }
    }
    // The sum is made in 64 bits so that it cannot overflow, and the upper bound is kept from
    // going below 0 because std::clamp needs ordered bounds. With 4 hits of at most 5, adding 3
    // gives 5.
    m_paintHits = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{m_paintHits} + n, 0, std::max(m_maxPaintHits, 0)));
    const bool covered = m_paintHits >= m_maxPaintHits;
    // The hit that covers the character is not recorded, so it never sets off the too-many-hits
    // sound.
    if (!covered)
    {
        RecordHit();
    }
    Game::Get()->SetPortraitHits(m_id, m_paintHits);
    return covered;
}

// Sets the count as given, without limits, sounds or a recorded hit.
void Character::SetPaintHits(int32_t n)
{
    m_paintHits = n;
    Game::Get()->SetPortraitHits(m_id, n);
}

void Character::RecordHit()
{
    // Shifts the times down by one, which drops the oldest, and puts the current time last. The
    // first slot is then the oldest kept: if it holds 10000 and the clock is at 14000, the span of
    // 4000 is short enough for the sound.
    std::copy(std::begin(m_lastHitTimes) + 1, std::end(m_lastHitTimes), std::begin(m_lastHitTimes));
    m_lastHitTimes[std::size(m_lastHitTimes) - 1] = WorldClock;
    const uint32_t oldest = m_lastHitTimes[0];
    if (WorldClock > oldest && WorldClock - oldest < kTooManyHitsSpan)
    {
        PlayTooManyHitsSound();
    }
}

void Character::PlayTooManyHitsSound()
{
    if (WorldClock - m_lastTooManyHitsSound <= kTooManyHitsPause)
    {
        return;
    }
    // Stamped before playing, so a character without such a sound also logs its warning no more
    // than once per pause.
    m_lastTooManyHitsSound = WorldClock;
    if (!PlayFamily(kTooManyHitsNames, kTooManyHitsKinds, std::size(kTooManyHitsNames),
                    !IsLocal(m_id)))
    {
        KSysLog("CHARACTER WARNING:  Character %d does not have a too many hits sound "
                "assigned\r\n",
                m_id);
    }
}

// Triggers

void Character::TouchTrigger(DaubrixObject* trigger, const World::Position& point)
{
    World* world = GetWorld();
    // A character out of play skips the order and the paint check and goes straight to the base
    // class.
    if (!IsOutOfPlay())
    {
        GameEvents* events = Game::Get()->m_gameEvents;
        if (m_ownController)
        {
            // The order is queued and sent before the paint is checked. The returned record still
            // belongs to the queue, so it must be used before it is popped.
            const ActionRecord* action =
                m_ownController->QueueAction(Action::FireAtWorld, point.x, point.y, point.z);
            if (events)
            {
                events->TransmitCharacterAction(this, *action);
            }
        }
        // Without paint, the trigger itself is not touched.
        if (!world || world->GetTeamStatus(m_team).GetPaint() <= 0)
        {
            return;
        }
    }
    MovingObject::TouchTrigger(trigger, point);
}

// The shower

void Character::GoToShower(bool voluntary)
{
    StopIdle();
    DropFlag();
    DropWeaponPowerup(false);
    DropSpecialAmmo(false);
    DropGeneralPowerup(false);
    // A voluntary visit leaves the paint as it is; a forced one fills the count to its maximum and
    // counts as a covering.
    if (voluntary)
    {
        m_onWayToShower = true;
    }
    else
    {
        m_paintHits = m_maxPaintHits;
        ++m_timesCovered;
    }
}

void Character::StartShowering()
{
    // While this is set, AddPaintHits refuses new paint.
    m_inShower = true;
    SetStandingAnimation();
    RemoveFromTileMap();
    // Moved while it washes, it stays out of the grid.
    SetInGrid(false);
}

void Character::FinishShower()
{
    m_paintHits = 0;
    PlayNurseSound();
    SetInGrid(true);
    InsertIntoTileMap();
    int32_t x = m_x;
    int32_t y = m_y;
    // Others may have taken the place meanwhile. The search works on copies, so the character
    // moves only when the result differs from where it stands.
    FindFreePosition(x, y, true, false);
    if (x != m_x || y != m_y)
    {
        KSysLog("WORLD:  Could not place character done showering at original location\r\n");
        SetPosition(x, y, m_z);
    }
    // Cleared only once the character is placed, so it cannot be painted before that.
    m_inShower = false;
    m_onWayToShower = false;
    Game* game = Game::Get();
    // The count was reset directly and not through SetPaintHits, so the portrait has to be told
    // here.
    game->SetPortraitHits(m_id, 0);
    game->SetPortraitShowering(m_id);
}

void Character::PlayNurseSound()
{
    const char* name = FindStringProperty(kNurseName);
    if (!name)
    {
        KSysLog("CHARACTER WARNING:  No nurse reaction sound assigned to %d\r\n", m_id);
        return;
    }
    // The local squad's nurse is heard without a position, so the coordinates are 0.
    const bool positional = !IsLocal(m_id);
    const int32_t x = positional ? m_x : 0;
    const int32_t y = positional ? m_y : 0;
    if (GetProperty(kNurseKind) == kTransientSound)
    {
        GameSoundManager::PlayTransient(name, positional, x, y);
    }
    else
    {
        GameSoundManager::PlayStream(name, positional, x, y, false);
    }
}
