/*
 * Records a walk's goal, then reports no route and no step.
 */
#include "characters/ai/Mover.h"

bool Mover::StartFollowingNewPath(MovingObject* object, int32_t goalX, int32_t goalY, int32_t goalZ,
                                  uint16_t blockedBy)
{
    m_object = object;
    m_goalX = goalX;
    m_goalY = goalY;
    m_goalZ = goalZ;
    m_blockedBy = blockedBy;
    return false;
}

// The direction is left unwritten here, so callers may read it only after true.
bool Mover::Update(int32_t&, StepLimit& limit)
{
    limit = {0, 0, 0};
    return false;
}
