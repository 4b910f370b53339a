#pragma once

#include <cstdint>

// Directions clockwise from north, north being -y: 8-way codes 0 to 7 (0 north, 2 east, 4 south,
// 6 west) and 16-way codes 0 to 15 in steps of 22.5 degrees, 16-way 2k being 8-way k.

// The sectors of the vector (dx, dy) = (x1 - x0, y1 - y0), by integer tests against the sector
// boundaries. A vector exactly on a boundary falls on the side of the x axis when dx and dy have
// the same sign, on the side of the y axis when their signs differ; (0, 0) gives north.
void GetDirectionsToPoint(int32_t& direction8, int32_t& direction16, int32_t x0, int32_t y0,
                          int32_t dx, int32_t dy, int32_t x1, int32_t y1);

// The displacement of a step of that length in a 16-way direction: the step on the axes, 0.7071
// of it on both for the diagonals and 0.9239 and 0.3827 of it for the in-between directions,
// each part truncated toward zero. Another direction is logged ("Invalid direction in
// GetRelativeMovementForDirection16") and leaves dx and dy as they were.
void GetRelativeMovementForDirection16(int32_t direction, int32_t step, int32_t& dx, int32_t& dy);
