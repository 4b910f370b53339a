/*
 * Answers every walk request and every step with false, queuing nothing.
 */
#include "characters/ai/AI.h"

KSYS_DEFINE_CLASS(AI, Controller)

bool AI::GoTo(int32_t, int32_t)
{
    return false;
}

bool AI::Move()
{
    return false;
}
