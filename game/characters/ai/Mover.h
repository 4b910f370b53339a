#pragma once

#include "characters/StepLimit.h"

#include <cstdint>

class MovingObject;

// Walks one moving object to a goal: started with the goal, it is asked once a frame for the
// 8-way direction to walk in and the largest step allowed on each axis, and the caller makes the
// step. Computer-controlled characters and a dropped flag's walk home use one. Still minimal:
// no route is planned and no step is given, so a walk ends at its first frame.
class Mover
{
public:
    Mover() = default;
    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;

    // Starts or restarts the walk of the object toward the goal, stopped by the blocking values
    // of the mask; true when it walks straight or has a route of path hubs. Still minimal: the
    // goal is kept and no route is found (false).
    bool StartFollowingNewPath(MovingObject* object, int32_t goalX, int32_t goalY, int32_t goalZ,
                               uint16_t blockedBy);
    // This frame's step: true with a direction of 0 to 7 and the limit; false when there is no
    // step this frame, with the limit (0, 0, 0). Still minimal: never a step.
    bool Update(int32_t& direction, StepLimit& limit);

    MovingObject* GetObject() const { return m_object; }
    int32_t GetGoalX() const { return m_goalX; }
    int32_t GetGoalY() const { return m_goalY; }
    int32_t GetGoalZ() const { return m_goalZ; }
    uint16_t GetBlockedByMask() const { return m_blockedBy; }

private:
    MovingObject* m_object = nullptr;
    int32_t m_goalX = 0;
    int32_t m_goalY = 0;
    int32_t m_goalZ = 0;
    uint16_t m_blockedBy = 0;
};
