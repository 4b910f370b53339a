/*
 * Turns a 16-way direction and a step length into a map displacement, going clockwise from north
 * at direction 0. Three scaled lengths are worked out once, and the switch only picks which of
 * them goes to which axis and with what sign.
 */
#include "world/Direction16Step.h"

#include "Sys/KSysLog.h"

namespace
{

// The cosine of 22.5 degrees is the sine of 67.5, so three factors cover all the slanted
// directions.
constexpr float kSin22 = 0.38268343f;
constexpr float kSin45 = 0.70710677f;
constexpr float kSin67 = 0.9238795f;

int32_t Part(int32_t step, float factor)
{
    return static_cast<int32_t>(static_cast<float>(step) * factor);
}

} // namespace

bool GetRelativeMovementForDirection16(int32_t direction, int32_t step, int32_t& dx, int32_t& dy)
{
    // A step of 10 gives a = 9, b = 3 and h = 7, so direction 1 moves by (3, -9) and direction 5,
    // a quarter turn on, by (9, 3).
    const int32_t a = Part(step, kSin67);
    const int32_t b = Part(step, kSin22);
    const int32_t h = Part(step, kSin45);
    switch (direction)
    {
    case 0:
        dy = -step;
        break;
    case 1:
        dx = b, dy = -a;
        break;
    case 2:
        dx = h, dy = -h;
        break;
    case 3:
        dx = a, dy = -b;
        break;
    case 4:
        dx = step;
        break;
    case 5:
        dx = a, dy = b;
        break;
    case 6:
        dx = h, dy = h;
        break;
    case 7:
        dx = b, dy = a;
        break;
    case 8:
        dy = step;
        break;
    case 9:
        dx = -b, dy = a;
        break;
    case 10:
        dx = -h, dy = h;
        break;
    case 11:
        dx = -a, dy = b;
        break;
    case 12:
        dx = -step;
        break;
    case 13:
        dx = -a, dy = -b;
        break;
    case 14:
        dx = -h, dy = -h;
        break;
    case 15:
        dx = -b, dy = -a;
        break;
    default:
        Karvo::KSysLog("Invalid direction in GetRelativeMovementForDirection16");
        return false;
    }
    return true;
}
