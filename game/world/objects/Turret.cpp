/*
 * Runs stationary guns that either step through a timed list of facings or search for an enemy,
 * and launches their pellets. AddToWorld picks the mode from properties, and Update then passes a
 * stamp test, runs that mode's step and advances the frame. With m_fireAtOnce set, a shot leaves
 * inside the step through Fire; otherwise the step only turns the gun and OnFireFrame launches the
 * shot later. The game events object is told of shots and cycle restarts, and decides whether a
 * tracking turret may shoot here.
 */
#include "world/objects/Turret.h"

#include "world/Directions.h"
#include "world/NextDirection.h"
#include "world/World.h"
#include "world/objects/Projectile.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

KSYS_DEFINE_CLASS(Turret, DaubrixObject)

namespace
{

constexpr int32_t kSlotKeys = 3;
// Entry 3 is never read, because ReadSweep returns early for the full circle. Entry 4 gives no
// steps, so the sweep is the start facing alone.
constexpr int32_t kSweepSteps[] = {4, 8, 12, 0, 0}; // by code; code 3 is the full circle
constexpr int32_t kFullCircleCode = 3;

GameEvents* Events()
{
    return Game::Get()->m_gameEvents;
}

bool DecidesTurrets()
{
    GameEvents* events = Events();
    // Without an events object this machine decides for itself.
    return !events || events->DecidesTurrets();
}

// The centre of the first box of the object's current frame (its own box without animations).
void BoxCentre(const DaubrixObject& object, int32_t& x, int32_t& y)
{
    x = object.GetX();
    y = object.GetY();
    if (const BBoxKey* box = object.GetFirstBox())
    {
        // Box offsets are relative to the object: at x 100, a box with x -8 and width 20 has its
        // centre at 102.
        x += box->x + box->width / 2;
        y += box->y + box->length / 2;
    }
}

} // namespace

// Entering the world

void Turret::AddToWorld()
{
    DaubrixObject::AddToWorld();
    m_tracking = GetProperty(kTrackingProperty) == 0;
    const int32_t team = GetProperty(kTeamProperty);
    if (team != -1)
    {
        m_team = team;
    }
    // Any value but 1, an unset property included, means firing at once.
    m_fireAtOnce = GetProperty(kFireFrameProperty) != 1;
    if (m_tracking)
    {
        const int32_t reload = GetProperty(kReloadProperty);
        if (reload != -1)
        {
            m_reloadTime = static_cast<uint32_t>(reload);
        }
        ReadSweep();
    }
    else
    {
        // The first slot key alone chooses the source: if the instance has it, the whole list
        // comes from the instance, otherwise from the base properties. The two lists are never
        // mixed.
        const bool own = GetInstanceProperty(kFirstSlotProperty) != -1;
        ReadSlots(own);
        if (m_slots.IsEmpty())
        {
            Karvo::KSysLog("Turret at %d,%d has no target slots; it only animates\r\n", m_x, m_y);
        }
        else if (!own)
        {
            SetIdleAnimation(m_slots[0].facing);
        }
    }
    if (World* world = GetWorld())
    {
        world->AddTurret(this);
    }
}

void Turret::ReadSlots(bool own)
{
    const auto read = [this, own](int32_t key)
    {
        const auto property = static_cast<uint16_t>(key);
        return own ? GetInstanceProperty(property) : GetBaseProperty(property);
    };
    m_slots.RemoveAll();
    // Slot k takes keys 1000 + 3k to 1002 + 3k, so slot 1 uses 1003, 1004 and 1005. The list ends
    // at the first facing of -1, and the bound keeps all three keys within the 16-bit property
    // range.
    for (int32_t key = kFirstSlotProperty; key + 2 <= 0xFFFF; key += kSlotKeys)
    {
        const int32_t facing = read(key);
        if (facing == -1)
        {
            return;
        }
        const int32_t time = read(key + 2);
        // Only a value of 1 holds fire; an unset fire key (-1) gives a slot that shoots.
        m_slots.Add({facing, read(key + 1) != 1, time == -1 ? kDefaultSlotTime : time});
    }
}

void Turret::ReadSweep()
{
    const int32_t start = GetProperty(kSweepStartProperty);
    m_sweepStart = start == -1 ? 0 : start;
    const int32_t property = GetProperty(kSweepCodeProperty);
    const int32_t code = property == -1 ? kFullCircleCode : property;
    if (code == kFullCircleCode)
    {
        m_sweepEnd = kFullCircle;
        m_sweepWraps = false;
        return;
    }
    // A code outside 0 to 4 takes no steps, which also keeps the table index in range.
    const int32_t steps = code >= 0 && code <= 4 ? kSweepSteps[code] : 0;
    m_sweepEnd = m_sweepStart;
    for (int32_t step = 0; step < steps; ++step)
    {
        // Tested before the step, so arriving at 15 is not a wrap but leaving it is. If each step
        // adds one, four steps from 11 end at 15 unwrapped, while four from 12 leave 15 and set
        // the flag.
        if (m_sweepEnd < 0 || m_sweepEnd >= 15)
        {
            m_sweepWraps = true;
        }
        m_sweepEnd = GetNextCWDir16(m_sweepEnd);
    }
}

// The frame

bool Turret::TakeStamp(uint16_t stamp)
{
    // A second call with the same stamp does nothing, so timers and frames advance once per stamp.
    if (stamp == GetUpdateStamp())
    {
        return false;
    }
    SetUpdateStamp(stamp);
    return true;
}

void Turret::Update(uint16_t stamp)
{
    if (!TakeStamp(stamp))
    {
        return;
    }
    if (m_tracking)
    {
        UpdateTracking();
    }
    else
    {
        UpdateSlots();
    }
    NextFrame();
}

void Turret::UpdateTracking()
{
    m_aimTimer += WorldFrameTime;
    // Aim clears the timer, so the interval counts from the last search. A held target is searched
    // for again each frame, which also replaces the pointer before it is used.
    if (m_target || m_aimTimer >= kAimInterval)
    {
        Aim();
    }
}

void Turret::UpdateSlots()
{
    if (m_slots.IsEmpty())
    {
        return;
    }
    m_slotTimer += WorldFrameTime;
    const int32_t time = m_slots[m_currentSlot].time;
    if (static_cast<int64_t>(m_slotTimer) >= time)
    {
        // The surplus carries into the next slot: 510 ms against a time of 500 leaves 10. Going
        // back to slot 0 discards it, since SelectTarget zeroes the timer there.
        m_slotTimer -= static_cast<uint32_t>(time);
        SelectTarget(m_currentSlot + 1 < m_slots.GetSize() ? m_currentSlot + 1 : 0);
    }
}

void Turret::SelectTarget(int32_t slot)
{
    if (slot < 0 || slot >= m_slots.GetSize())
    {
        Karvo::KSysLog("Turret at %d,%d has no target slot %d; the slot is left as it is\r\n", m_x,
                       m_y, slot);
        return;
    }
    if (slot == 0)
    {
        if (GameEvents* events = Events())
        {
            events->TurretTargetSelected(this);
        }
        m_slotTimer = 0;
    }
    m_currentSlot = slot;
    const TurretSlot& current = m_slots[slot];
    if (current.fire && m_fireAtOnce)
    {
        Fire(current.facing);
    }
    else
    {
        SetIdleAnimation(current.facing);
    }
}

bool Turret::IsReloaded() const
{
    // The limit is inclusive. As m_lastShotTime starts at 0, the first shot also waits until the
    // clock reaches the reload time.
    return WorldClock - m_lastShotTime >= m_reloadTime;
}

void Turret::Aim()
{
    m_aimTimer = 0;
    m_target = FindTarget();
    if (!m_target)
    {
        // A pending shot keeps its animation when the target is lost, so OnFireFrame can still
        // launch it toward the last facing.
        if (!m_firePending && !m_fireAtOnce)
        {
            SetAnimation(kStandingAnimation);
        }
        return;
    }
    const int32_t facing = GetDirectionTo(*m_target);
    if (IsReloaded() && DecidesTurrets())
    {
        if (m_fireAtOnce)
        {
            Fire(facing);
        }
        else
        {
            // The reload time starts in Fire, not here, so the turret stays reloaded while the
            // shot waits and later aims keep updating m_facing.
            m_firePending = true;
            SetIdleAnimation(facing);
        }
    }
    else if (m_fireAtOnce)
    {
        SetIdleAnimation(facing);
    }
    else if (!m_firePending)
    {
        SetAnimation(kStandingAnimation);
    }
}

Character* Turret::FindTarget() const
{
    const World* world = GetWorld();
    if (!world)
    {
        return nullptr;
    }
    Character* best = nullptr;
    int64_t bestDistance = 0;
    for (int32_t id = 0; id < World::kCharacterCount; ++id)
    {
        Character* character = world->GetCharacter(id);
        if (!character || character->GetTeam() == m_team || character->IsInvisible())
        {
            continue;
        }
        const int64_t dx = character->GetX() - m_x;
        const int64_t dy = character->GetY() - m_y;
        // Compared as squares in 64 bits, with no root taken. Offsets of 150 and 200 give 62500,
        // exactly kRangeSquared, and still count as in range.
        const int64_t distance = dx * dx + dy * dy;
        // Equal distance does not replace the best, so the lower id wins a tie.
        if (distance > kRangeSquared || (best && distance >= bestDistance))
        {
            continue;
        }
        if (m_tracking && !IsInSweep(GetDirectionTo(*character)))
        {
            continue;
        }
        best = character;
        bestDistance = distance;
    }
    return best;
}

bool Turret::IsInSweep(int32_t facing) const
{
    if (m_sweepEnd == kFullCircle)
    {
        return true;
    }
    // A wrapped sweep is two runs joined at 0: start 14 and end 2 accept 14, 15, 0, 1 and 2. Both
    // ends are included in either form.
    if (m_sweepWraps)
    {
        if (facing >= m_sweepStart && facing < kFullCircle)
        {
            return true;
        }
        return facing >= 0 && facing <= m_sweepEnd;
    }
    return facing >= m_sweepStart && facing <= m_sweepEnd;
}

int32_t Turret::GetDirectionTo(const DaubrixObject& object) const
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    BoxCentre(*this, x0, y0);
    BoxCentre(object, x1, y1);
    int32_t direction8 = 0;
    int32_t direction16 = 0;
    GetDirectionsToPoint(direction8, direction16, x0, y0, x1 - x0, y1 - y0, x1, y1);
    return direction16;
}

void Turret::SetIdleAnimation(int32_t facing)
{
    int32_t animation = GetChosenAnimation();
    if (facing < 0 || facing >= kFullCircle)
    {
        Karvo::KSysLog("Invalid stationary facing in Turret::SetIdleAnimation(Direction16)");
    }
    else
    {
        animation = kFirstIdleAnimation + facing;
    }
    // Stored even when the facing is invalid. OnFireFrame launches a tracking turret's pending
    // shot toward this value.
    m_facing = facing;
    if (SetAnimation(animation) != -1)
    {
        SetFrame(0);
    }
}

// Shots

bool Turret::GetMuzzle(int32_t& x, int32_t& y, int32_t& z) const
{
    int32_t count = 0;
    const BBoxKey* boxes = GetBoxes(count);
    for (int32_t index = 0; boxes && index < count; ++index)
    {
        const BBoxKey& box = boxes[index];
        // The first box of the muzzle kind wins; later ones are not looked at.
        if (box.time == kMuzzleBox)
        {
            x = m_x + box.x + box.width / 2;
            y = m_y + box.y + box.length / 2;
            z = m_z + box.z + box.height / 2;
            return true;
        }
    }
    return false;
}

void Turret::Fire(int32_t facing)
{
    if (GameEvents* events = Events())
    {
        events->TurretFired(this, static_cast<uint8_t>(facing));
    }
    // Must come before GetMuzzle, which reads the boxes of the current frame; otherwise the pellet
    // would start from the muzzle of the previous facing.
    SetIdleAnimation(facing);
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    if (!GetMuzzle(x, y, z))
    {
        return;
    }
    if (Projectile* pellet = Projectile::NewFromPool(GetWorld()))
    {
        pellet->SetTeam(m_team);
        pellet->SetAnimation(Projectile::AnimationOfTeam(Projectile::kShotAnimations, m_team));
        pellet->SetFlightDirection(facing);
        pellet->Place(x, y, z, this);
        pellet->OnLaunched(true);
    }
    // Reached even when the pool gave no pellet, so that attempt also costs a reload. A missing
    // muzzle box returns earlier and leaves the time unchanged.
    m_lastShotTime = WorldClock;
}

void Turret::OnFireFrame()
{
    if (m_tracking)
    {
        if (m_firePending)
        {
            Fire(m_facing);
            m_firePending = false;
        }
        return;
    }
    // The bound test covers an empty list, where the current slot is still 0.
    if (m_currentSlot < m_slots.GetSize() && m_slots[m_currentSlot].fire)
    {
        Fire(m_slots[m_currentSlot].facing);
    }
}
