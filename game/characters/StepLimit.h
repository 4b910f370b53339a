#pragma once

#include <cstdint>

// The largest signed displacement a step may make on each axis; (0, 0) means no limit, and a
// zero component leaves its axis free.
struct StepLimit
{
    int32_t x;
    int32_t y;
    int32_t z;
};

// Cuts (dx, dy) to the limit; then a step that moves on both axes by different amounts is cut to
// the smaller magnitude on both, each keeping its sign.
void ClampStepToLimit(int32_t& dx, int32_t& dy, const StepLimit& limit);
