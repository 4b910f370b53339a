/*
 * Limits a step in two passes: each axis is cut to its own signed limit, then unequal diagonals
 * are evened out.
 */
#include "characters/StepLimit.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Only movement in the limit's own direction is cut; a delta of opposite sign passes unchanged.
void ClampAxis(int32_t& delta, int32_t limit)
{
    if ((limit < 0 && delta < limit) || (limit > 0 && delta > limit))
    {
        delta = limit;
    }
}

} // namespace

void ClampStepToLimit(int32_t& dx, int32_t& dy, const StepLimit& limit)
{
    if (limit.x == 0 && limit.y == 0)
    {
        return;
    }
    ClampAxis(dx, limit.x);
    ClampAxis(dy, limit.y);
    // With limit (8, -5), a step (10, -9) is first cut to (8, -5), then evened to (5, -5);
    // straight steps skip the evening.
    if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy))
    {
        return;
    }
    const int32_t smaller = std::min(std::abs(dx), std::abs(dy));
    dx = dx < 0 ? -smaller : smaller;
    dy = dy < 0 ? -smaller : smaller;
}
