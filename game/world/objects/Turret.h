#pragma once

#include "world/DaubrixObject.h"

#include "Sys/KSysArray.h"

#include <cstdint>

class Character;

// One target slot of a slot turret's cycle.
struct TurretSlot
{
    int32_t facing; // 16-way
    bool fire;
    int32_t time; // ms
};

// A stationary paint gun of the arena ("ClassTypeTurret"). A slot turret cycles through its
// target slots, turning to each slot's facing and firing where the slot says so, on every
// machine alike; the host restarts the cycle at slot 0. A tracking turret turns toward the
// nearest visible enemy within 250 units and inside its sweep and, on the machine that decides
// turrets, fires when it has reloaded. Facing d shows the idle animation 65 + d.
class Turret : public DaubrixObject
{
    KSYS_DECLARE_CLASS(Turret)

public:
    static constexpr uint16_t kTrackingProperty = 25; // 0: a tracking turret
    static constexpr uint16_t kReloadProperty = 26;   // ms between a tracking turret's shots
    static constexpr uint16_t kSweepStartProperty = 27;
    static constexpr uint16_t kSweepCodeProperty = 28; // 0 to 4: 4, 8, 12, all or 0 steps
    static constexpr uint16_t kTeamProperty = 29;
    static constexpr uint16_t kFireFrameProperty = 30;   // 1: fires on the fire frame
    static constexpr uint16_t kFirstSlotProperty = 1000; // 1000 + 3k facing, + 1 fire, + 2 time
    static constexpr uint32_t kDefaultReload = 1000;
    static constexpr int32_t kDefaultSlotTime = 500;
    static constexpr uint32_t kAimInterval = 300;
    static constexpr int64_t kRangeSquared = 250 * 250;
    static constexpr int32_t kFirstIdleAnimation = 65;
    static constexpr int32_t kNoFacing = 16;
    static constexpr int32_t kFullCircle = 16;
    // The box kind of the muzzle.
    static constexpr uint32_t kMuzzleBox = 2;

    // Reads the mode and its settings, builds the slots, and joins the world's turret list.
    void AddToWorld() override;
    // A tracking turret aims every 300 ms, or every frame while it has a target; a slot turret
    // passes to its next slot when the current one's time is up, at most one a frame.
    void Update(uint16_t stamp) override;
    // The shot that waited for the fire frame, or the current slot's shot.
    void OnFireFrame() override;
    // Reported and faced; a pellet of the turret's team from the pool, launched toward the facing
    // from the muzzle box of the current frame. Without a muzzle box there is no shot.
    virtual void Fire(int32_t facing);

    // Makes a slot current: slot 0 is reported and restarts the slot time; fires at once when
    // the slot fires and the turret fires at once, else faces the slot. A slot outside the list
    // is refused.
    void SelectTarget(int32_t slot);
    // A tracking turret's search and turn, with its shot when reloaded on the deciding machine.
    void Aim();
    // The nearest character within range that is neither of the turret's team nor invisible
    // (and, for a tracking turret, lies inside the sweep); the first of equals. Null when none.
    Character* FindTarget() const;
    bool IsInSweep(int32_t facing) const;
    // The 16-way direction from the centre of the turret's box to the centre of the object's.
    int32_t GetDirectionTo(const DaubrixObject& object) const;
    // Shows the idle animation of the facing; an invalid facing is logged and keeps the
    // animation.
    void SetIdleAnimation(int32_t facing);

    bool IsTracking() const { return m_tracking; }
    Character* GetTarget() const { return m_target; }
    int32_t GetTeam() const { return m_team; }
    uint32_t GetLastShotTime() const { return m_lastShotTime; }
    uint32_t GetReloadTime() const { return m_reloadTime; }
    uint32_t GetAimTimer() const { return m_aimTimer; }
    int32_t GetSweepStart() const { return m_sweepStart; }
    int32_t GetSweepEnd() const { return m_sweepEnd; }
    bool DoesSweepWrap() const { return m_sweepWraps; }
    bool FiresAtOnce() const { return m_fireAtOnce; }
    bool IsFirePending() const { return m_firePending; }
    int32_t GetFacing() const { return m_facing; }
    const Karvo::KSysArrayOf<TurretSlot>& GetSlots() const { return m_slots; }
    uint32_t GetSlotTimer() const { return m_slotTimer; }
    int32_t GetCurrentSlot() const { return m_currentSlot; }

protected:
    // Whether the reload time has passed since the last shot.
    bool IsReloaded() const;
    // The turret's own update after the stamp test; false when the stamp was seen.
    bool TakeStamp(uint16_t stamp);

    Character* m_target = nullptr;
    int32_t m_team = 0;
    uint32_t m_aimTimer = 0;

private:
    void ReadSlots(bool own);
    void ReadSweep();
    void UpdateTracking();
    void UpdateSlots();
    // The launch point of the current frame's muzzle box; false without one.
    bool GetMuzzle(int32_t& x, int32_t& y, int32_t& z) const;

    bool m_tracking = false;
    uint32_t m_lastShotTime = 0;
    uint32_t m_reloadTime = kDefaultReload;
    int32_t m_sweepStart = 0;
    int32_t m_sweepEnd = kFullCircle;
    bool m_sweepWraps = false;
    bool m_fireAtOnce = true;
    bool m_firePending = false;
    int32_t m_facing = kNoFacing;
    Karvo::KSysArrayOf<TurretSlot> m_slots;
    uint32_t m_slotTimer = 0;
    int32_t m_currentSlot = 0;
};
