#pragma once

#include <cstdint>

// The program's pseudo-random numbers, 0 to 32767: the linear congruential generator of the old
// run-time library (multiplier 214013, increment 2531011, result bits 16 to 30). Seeded once at
// start-up from the tick count; tests seed it themselves. Main thread only.
class GameRandom
{
public:
    static void Seed(uint32_t seed);
    static int32_t Next();
};
