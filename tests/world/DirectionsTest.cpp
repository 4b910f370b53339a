// The 8-way and 16-way directions of a vector: the axes, every sector and the boundary ties.

#include "world/Directions.h"

#include <gtest/gtest.h>

namespace
{

struct DirectionCase
{
    int32_t dx;
    int32_t dy;
    int32_t direction8;
    int32_t direction16;
};

void ExpectDirections(const DirectionCase& c)
{
    int32_t direction8 = -1;
    int32_t direction16 = -1;
    GetDirectionsToPoint(direction8, direction16, 100, 200, c.dx, c.dy, 100 + c.dx, 200 + c.dy);
    EXPECT_EQ(direction8, c.direction8) << c.dx << ", " << c.dy;
    EXPECT_EQ(direction16, c.direction16) << c.dx << ", " << c.dy;
}

TEST(DirectionsTest, VectorsOnTheAxes)
{
    const DirectionCase cases[] = {
        {0, 0, 0, 0}, {0, -5, 0, 0}, {0, 5, 4, 8}, {5, 0, 2, 4}, {-5, 0, 6, 12},
    };
    for (const DirectionCase& c : cases)
    {
        ExpectDirections(c);
    }
}

TEST(DirectionsTest, EachOfTheSixteenSectorsByItsCentre)
{
    // Points at 1000 units in the middle of each 22.5-degree sector, clockwise from north. The
    // odd ones lie a little past the 22.5-degree boundaries of the 8-way sectors (383 / 924 is
    // above tan 22.5), so they take the diagonals.
    const DirectionCase cases[] = {
        {0, -1000, 0, 0},  {383, -924, 1, 1},   {707, -707, 1, 2},   {924, -383, 1, 3},
        {1000, 0, 2, 4},   {924, 383, 3, 5},    {707, 707, 3, 6},    {383, 924, 3, 7},
        {0, 1000, 4, 8},   {-383, 924, 5, 9},   {-707, 707, 5, 10},  {-924, 383, 5, 11},
        {-1000, 0, 6, 12}, {-924, -383, 7, 13}, {-707, -707, 7, 14}, {-383, -924, 7, 15},
    };
    for (const DirectionCase& c : cases)
    {
        ExpectDirections(c);
    }
}

TEST(DirectionsTest, AVectorOnASectorBoundaryFallsTowardsTheXAxisWhenTheSignsAgree)
{
    // b * 1306 == a * 541 is the 22.5-degree boundary of the 8-way sectors; b * 541 == a * 1306
    // the 67.5-degree one. The same signs (south-east, north-west) fall on the side of the x
    // axis, different signs (north-east, south-west) on the side of the y axis.
    const DirectionCase cases[] = {
        {1306, 541, 2, 5},    // south-east, 22.5: east
        {-1306, -541, 6, 13}, // north-west, 22.5: west
        {1306, -541, 1, 3},   // north-east, 22.5: the diagonal
        {-1306, 541, 5, 11},  // south-west, 22.5: the diagonal
        {541, 1306, 3, 7},    // south-east, 67.5: the diagonal
        {-541, -1306, 7, 15}, // north-west, 67.5: the diagonal
        {541, -1306, 0, 1},   // north-east, 67.5: north
        {-541, 1306, 4, 9},   // south-west, 67.5: south
        // The 16-way boundaries: 11.25 (b * 2000 == a * 398) and 78.75 degrees.
        {2000, 398, 2, 4},
        {2000, -398, 2, 3},
        {398, 2000, 4, 7},
        {398, -2000, 0, 0},
        // 33.75 and 56.25 degrees (b * 1000 == a * 668 and b * 668 == a * 1000).
        {1000, 668, 3, 5},
        {-1000, 668, 5, 10},
        {668, 1000, 3, 6},
        {668, -1000, 1, 1},
    };
    for (const DirectionCase& c : cases)
    {
        ExpectDirections(c);
    }
}

TEST(DirectionsTest, OneUnitOffAnAxisStillBelongsToIt)
{
    const DirectionCase cases[] = {
        {8000, 1, 2, 4},
        {1, 8000, 4, 8},
        {-8000, -1, 6, 12},
        {-1, -8000, 0, 0},
    };
    for (const DirectionCase& c : cases)
    {
        ExpectDirections(c);
    }
}

} // namespace
