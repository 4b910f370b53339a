/*
 * Turns a direction one step either way round a circle of 8 or 16, wrapping at the ends.
 */
#include "world/NextDirection.h"

#include "Sys/KSysLog.h"

namespace
{

constexpr int32_t kNotMoving = 8;

} // namespace

int32_t GetNextCWDir(int32_t direction)
{
    // Tested before the range check, so that an object at rest gets 0 without a log line.
    if (direction == kNotMoving)
    {
        return 0;
    }
    if (direction < 0 || direction > 7)
    {
        Karvo::KSysLog("Invalid direction in GetNextCWDir");
        return 0;
    }
    return (direction + 1) % 8;
}

int32_t GetNextCCWDir(int32_t direction)
{
    if (direction == kNotMoving)
    {
        return 0;
    }
    if (direction < 0 || direction > 7)
    {
        Karvo::KSysLog("Invalid direction in GetNextCCWDir");
        return 0;
    }
    // Adding 7 steps back by one without a negative operand: 0 gives 7 % 8 = 7, where (0 - 1) % 8
    // would give -1.
    return (direction + 7) % 8;
}

int32_t GetNextCWDir16(int32_t direction)
{
    if (direction < 0 || direction > 15)
    {
        Karvo::KSysLog("Invalid direction in GetNextCWDir16");
        return 0;
    }
    return (direction + 1) % 16;
}

int32_t GetNextCCWDir16(int32_t direction)
{
    if (direction < 0 || direction > 15)
    {
        Karvo::KSysLog("Invalid direction in GetNextCCWDir16");
        return 0;
    }
    return (direction + 15) % 16;
}
