#pragma once

#include <cstdint>

// The displacement of a step of that length in a 16-way direction (x east, y south). Only the
// components the direction moves are written, so callers start both at 0; a diagonal component
// is the step times the sine or cosine of the angle, truncated toward zero before its sign is
// applied. A direction outside 0 to 15 is logged ("Invalid direction in
// GetRelativeMovementForDirection16"), writes nothing and answers false.
bool GetRelativeMovementForDirection16(int32_t direction, int32_t step, int32_t& dx, int32_t& dy);
