#pragma once

#include "world/DaubrixObject.h"

#include "Sys/KSysList.h"

#include <cstdint>

// A piece of the arena that changes between an upright, blocking form and a flat, walkable one
// when it is triggered ("ClassTypeFloorChangingObject"): by a paint hit on itself, or by a
// trigger of its group elsewhere in the level. Once the change has played it stops blocking and
// frees the impassable floor under it; a timed one changes back after its interval, as soon as
// no character stands on it. The machine that decides floor changes starts every change.
class FloorChangingObject : public DaubrixObject
{
    KSYS_DECLARE_CLASS(FloorChangingObject)

public:
    enum State : int32_t
    {
        Standing = 0,
        Changing = 1,
        Changed = 2,
        ChangingBack = 3,
    };

    static constexpr uint16_t kPaintTriggerProperty = 31; // 0: a paint hit triggers it
    static constexpr uint16_t kIntervalProperty = 32;     // ms changed before changing back
    static constexpr uint16_t kTimedProperty = 33;        // 0: changes back by itself
    static constexpr uint16_t kGroupProperty = 34;        // its trigger group
    static constexpr uint32_t kDefaultInterval = 10000;
    static constexpr int32_t kChangeAnimation = 185;
    // The characters' blocking values.
    static constexpr uint16_t kCharacterValues = 0x01F8;

    // Enters the world as a stationary object, joins the world's floor changers and, with a
    // group, its trigger list; paint hits test its boxes in x and y only.
    void AddToWorld() override;
    // Plays the change or the change back, or counts the changed time of a timed object.
    void Update(uint16_t stamp) override;
    // Blocking and hittable in every state but changed; a splat surface only while standing.
    bool IsBlocking() override;
    bool IsSplatSurface() override;
    bool IsHittable() override;
    int32_t GetTriggerId() override;
    // On the machine that decides floor changes the change starts; elsewhere it is asked for.
    void Trigger() override;
    // The usual paint hit, and a trigger when paint triggers the object.
    bool HitByPaint(Projectile* projectile) override;

    // Reported; restarts the changed time; a standing object starts its change animation.
    void StartChange();
    // The change animation ended: no static blocking, the impassable floor under its solid
    // boxes freed, drawn flat.
    void FinishChange();
    // Once no character stands on it: the freed floor back, upright, blocking again.
    void TryChangeBack();
    // No character's blocking value in the cells under its solid boxes.
    bool IsClear() const;
    // The change back ran to its start: standing at animation 0.
    void FinishChangeBack();

    int32_t GetState() const { return m_state; }
    bool IsTriggeredByPaint() const { return m_triggeredByPaint; }
    bool IsTimed() const { return m_timed; }
    uint32_t GetInterval() const { return m_interval; }
    uint32_t GetTimer() const { return m_timer; }
    int32_t GetFreedCellCount() const { return m_freedCells.GetCount(); }

protected:
    void SetState(int32_t state) { m_state = state; }

private:
    struct Cell
    {
        int32_t x;
        int32_t y;
    };

    // Each blocking cell under the solid boxes of the current frame; stops when the visit
    // answers false, and answers false then.
    template <class Visit> bool ForEachSolidCell(Visit visit) const;

    bool m_triggeredByPaint = false;
    int32_t m_state = Standing;
    uint32_t m_interval = kDefaultInterval;
    uint32_t m_timer = 0;
    bool m_timed = false;
    int32_t m_groupId = -1;
    Karvo::KSysListOf<Cell> m_freedCells{10};
};
