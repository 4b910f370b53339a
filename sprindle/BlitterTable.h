// The constant table of run operations, one entry per group and operation, built at compile time.
// Copy and black do not depend on the pixel layout, so the two groups of a geometry share them.
// The decoders look entries up here to draw with the operation inlined.
#pragma once

#include "PixelFunctions.h"
#include "RunOperations.h"
#include "Sprindle.h"

#include <array>
#include <type_traits>
#include <utility>

namespace Sprindle
{

template <int Op, class Layout> struct PixelFunctionOf
{
    using Type = std::conditional_t<
        Op == SPRINDLE_OP_COPY, Copy,
        std::conditional_t<
            Op == SPRINDLE_OP_BLACK, Black,
            std::conditional_t<Op <= SPRINDLE_OP_BLEND_THREE_QUARTERS, Blend<Layout, Op>,
                               std::conditional_t<Op <= SPRINDLE_OP_SHADE_LAST,
                                                  Shade<Layout, Op - 4>, Darken<Layout, Op>>>>>;
};

// What the entry at Index is made of.
template <int Index> struct Entry
{
    static constexpr int kGroup = Index / SPRINDLE_OPS_PER_GROUP;
    static constexpr int kOp = Index % SPRINDLE_OPS_PER_GROUP;
    static constexpr bool kMirrored = kGroup % 4 >= 2;
    static constexpr bool kHalf = kGroup >= 4;
    using Layout = std::conditional_t<kGroup % 2 == 0, Layout555, Layout565>;
    using Function = typename PixelFunctionOf<kOp, Layout>::Type;
    static constexpr RunOp kRun =
        kHalf ? &HalfRun<Function, kMirrored> : &FullSizeRun<Function, kMirrored>;
};

template <std::size_t... Index>
constexpr std::array<RunOp, sizeof...(Index)> MakeTable(std::index_sequence<Index...>)
{
    return {Entry<static_cast<int>(Index)>::kRun...};
}

inline constexpr std::array<RunOp, SPRINDLE_TABLE_SIZE> BlitterTable =
    MakeTable(std::make_index_sequence<SPRINDLE_TABLE_SIZE>());

} // namespace Sprindle
