#pragma once

#include <cstdint>

// The neighbouring directions of a direction, clockwise and counter-clockwise.

// 8-way: 0 to 7 turn by one (7 to 0, 0 to 7); 8 (not moving) gives 0. Another value is logged
// ("Invalid direction in GetNextCWDir", "... GetNextCCWDir") and gives 0.
int32_t GetNextCWDir(int32_t direction);
int32_t GetNextCCWDir(int32_t direction);

// 16-way: (d + 1) mod 16 and (d + 15) mod 16. A value outside 0 to 15 is logged ("Invalid
// direction in GetNextCWDir16", "... GetNextCCWDir16") and gives 0.
int32_t GetNextCWDir16(int32_t direction);
int32_t GetNextCCWDir16(int32_t direction);
