#pragma once

#include "characters/MovingObject.h"

#include "Sys/KSysArray.h"
#include "Sys/KSysList.h"

#include <cstdint>

// One straight leg of a raft's closed path.
struct RaftPathPoint
{
    int32_t direction; // 8-way
    uint16_t distance; // world units
    uint32_t waitTime; // ms waited at the leg's end
};

// A raft floating along a closed path of straight legs over ground that characters cannot
// otherwise cross ("ClassTypeRaft"), carrying the characters that stand on it and waiting at the
// end of a leg when the path says so. Where it floats it makes the impassable floor under it
// walkable, and gives it back behind it. Every machine moves its rafts itself; the host announces
// each start of the first leg so that the clients restart their cycle in step.
class Raft : public MovingObject
{
    KSYS_DECLARE_CLASS(Raft)

public:
    static constexpr uint16_t kSpeedProperty = 36; // thousandths of a unit per ms
    static constexpr uint16_t kFirstLegProperty =
        2000; // 2000 + 3k direction, + 1 distance, + 2 wait
    static constexpr int32_t kDefaultSpeed = 100;
    static constexpr int32_t kDefaultDistance = 128;

    // Enters the moving-object grid, reads its speed and its legs (from the level's record when
    // it has the first leg, else from the base object), lies flat and starts on leg 0.
    void AddToWorld() override;
    // Waits, or moves along the current leg: the riders first, then the raft, clamped to what is
    // left of the leg; at the leg's end it waits or starts the next.
    void Update(uint16_t stamp) override;
    bool IsBlocking() override;
    bool IsHittable() override;
    bool HitByPaint(Projectile* projectile) override;
    // Clears the impassable-floor value in the cells under the raft and remembers them; the raft
    // marks nothing of its own.
    void MarkBlocking() override;
    // Gives the remembered cells their impassable-floor value back.
    void ClearBlocking() override;

    // Makes a leg current, not waiting; leg 0 is reported. A leg outside the path is refused.
    void SetWaypoint(int32_t point);
    // Moves every character whose box overlaps the raft's (touching edges count) by the step.
    void CarryCharacters(int32_t dx, int32_t dy);

    const Karvo::KSysArrayOf<RaftPathPoint>& GetPath() const { return m_path; }
    int32_t GetCurrentPoint() const { return m_currentPoint; }
    int32_t GetRemainingDistance() const { return m_remainingDistance; }
    uint32_t GetWaitTimer() const { return m_waitTimer; }
    bool IsWaiting() const { return m_waiting; }
    int32_t GetFreedCellCount() const { return m_freedCells.GetCount(); }

private:
    struct Cell
    {
        int32_t x;
        int32_t y;
    };

    void ReadLegs(bool own);
    void Move();
    void FinishLeg();
    int32_t NextPoint() const;

    Karvo::KSysArrayOf<RaftPathPoint> m_path;
    int32_t m_currentPoint = 0;
    int32_t m_remainingDistance = 0;
    uint32_t m_waitTimer = 0;
    bool m_waiting = false;
    Karvo::KSysListOf<Cell> m_freedCells{10};
};
