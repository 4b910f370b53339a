// The Sprindle library as the tests use it: the real built library, loaded once per test program
// through the engine's loader.
#pragma once

#include "Gfx/KGfxBlitterLibrary.h"
#include "Sprindle.h"

namespace SprindleTest
{

using SprindleEntries = Karvo::KGfxBlitterLibrary::Entries;

const Karvo::KGfxBlitterLibrary& Library();

inline const SprindleEntries& Sprindle()
{
    return Library().GetEntries();
}

// A run's positions and parity, kept together as the tests check them.
struct RunState
{
    const uint8_t* src;
    uint8_t* dst;
    int32_t parity;
};

inline void Apply(RunOp op, RunState& run, int32_t count)
{
    const BlitterSpan past = op(run.src, run.dst, count, &run.parity);
    run.src = past.src;
    run.dst = past.dst;
}

inline RunOp Entry(int group, int op)
{
    return Library().GetRunOp(group, op);
}

} // namespace SprindleTest
