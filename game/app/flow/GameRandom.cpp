/*
 * One shared state advances with each draw; from state 1 the first is 41.
 */
#include "GameRandom.h"

namespace
{

uint32_t s_state = 1;

} // namespace

void GameRandom::Seed(uint32_t seed)
{
    s_state = seed;
}

int32_t GameRandom::Next()
{
    s_state = s_state * 214013u + 2531011u;
    return static_cast<int32_t>((s_state >> 16) & 0x7FFF);
}
