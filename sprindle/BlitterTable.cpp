// The constant table of run operations, one entry per group and operation, built at compile time.
// Copy and black do not depend on the pixel layout, so the two groups of a geometry share them.
#include "PixelFunctions.h"
#include "RunOperations.h"
#include "Sprindle.h"

#include <array>
#include <type_traits>
#include <utility>

namespace Sprindle
{
namespace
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

template <int Index> constexpr RunOp EntryAt()
{
    constexpr int group = Index / SPRINDLE_OPS_PER_GROUP;
    constexpr int op = Index % SPRINDLE_OPS_PER_GROUP;
    using Layout = std::conditional_t<group % 2 == 0, Layout555, Layout565>;
    using F = typename PixelFunctionOf<op, Layout>::Type;
    if constexpr (group < 2)
        return &NormalRun<F>;
    else if constexpr (group < 4)
        return &MirroredRun<F>;
    else
        return &HalfRun<F, (group >= 6)>;
}

template <std::size_t... Index>
constexpr std::array<RunOp, sizeof...(Index)> MakeTable(std::index_sequence<Index...>)
{
    return {EntryAt<static_cast<int>(Index)>()...};
}

constexpr std::array<RunOp, SPRINDLE_TABLE_SIZE> BlitterTable =
    MakeTable(std::make_index_sequence<SPRINDLE_TABLE_SIZE>());

} // namespace
} // namespace Sprindle

extern "C" const RunOp* GetBlittersTable(void)
{
    return Sprindle::BlitterTable.data();
}
