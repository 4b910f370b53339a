#include "world/Directions.h"

#include "Sys/KSysLog.h"

#include <cstdlib>

namespace
{

// tan 22.5 and tan 67.5 degrees as b / a against these ratios, then the 16-way boundaries at
// 11.25, 33.75, 56.25 and 78.75 degrees.
struct Boundary
{
    int64_t timesB;
    int64_t timesA;
};

constexpr Boundary kBoundaries8[] = {{1306, 541}, {541, 1306}};
constexpr Boundary kBoundaries16[] = {{2000, 398}, {1000, 668}, {668, 1000}, {398, 2000}};

// How many boundaries the vector lies past, counted from the x axis.
template <int N>
int32_t SectorsFromXAxis(const Boundary (&boundaries)[N], int64_t a, int64_t b, bool sameSign)
{
    int32_t sector = 0;
    for (const Boundary& boundary : boundaries)
    {
        const int64_t slope = b * boundary.timesB;
        const int64_t limit = a * boundary.timesA;
        if (slope > limit || (slope == limit && !sameSign))
        {
            ++sector;
        }
    }
    return sector;
}

// The code of a sector count in the quadrant of (dx, dy), where a quarter turn is quarter codes.
int32_t CodeInQuadrant(int32_t dx, int32_t dy, int32_t sector, int32_t quarter)
{
    const int32_t east = quarter;
    const int32_t west = 3 * quarter;
    if (dx > 0)
    {
        return dy < 0 ? east - sector : east + sector;
    }
    return dy > 0 ? west - sector : (west + sector) % (4 * quarter);
}

} // namespace

void GetDirectionsToPoint(int32_t& direction8, int32_t& direction16, int32_t, int32_t, int32_t dx,
                          int32_t dy, int32_t, int32_t)
{
    if (dx == 0)
    {
        direction8 = dy > 0 ? 4 : 0;
        direction16 = dy > 0 ? 8 : 0;
        return;
    }
    const int64_t a = std::llabs(dx);
    const int64_t b = std::llabs(dy);
    const bool sameSign = (dx > 0) == (dy > 0) && dy != 0;
    direction8 = CodeInQuadrant(dx, dy, SectorsFromXAxis(kBoundaries8, a, b, sameSign), 2);
    direction16 = CodeInQuadrant(dx, dy, SectorsFromXAxis(kBoundaries16, a, b, sameSign), 4);
}

void GetRelativeMovementForDirection16(int32_t direction, int32_t step, int32_t& dx, int32_t& dy)
{
    if (direction < 0 || direction > 15)
    {
        Karvo::KSysLog("Invalid direction in GetRelativeMovementForDirection16");
        return;
    }
    const float length = static_cast<float>(step);
    const int32_t near = static_cast<int32_t>(length * 0.38268343f);
    const int32_t diagonal = static_cast<int32_t>(length * 0.70710677f);
    const int32_t far = static_cast<int32_t>(length * 0.9238795f);
    // The east and north parts of the directions 0 to 3; the others turn them a quarter at a time.
    const int32_t east[4] = {0, near, diagonal, far};
    const int32_t north[4] = {step, far, diagonal, near};
    const int32_t octant = direction % 4;
    const int32_t a = east[octant];
    const int32_t b = north[octant];
    switch (direction / 4)
    {
    case 0: // north to east
        dx = a, dy = -b;
        break;
    case 1: // east to south
        dx = b, dy = a;
        break;
    case 2: // south to west
        dx = -a, dy = b;
        break;
    default: // west to north
        dx = -b, dy = -a;
        break;
    }
}
