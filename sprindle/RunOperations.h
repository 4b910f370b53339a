// The four run geometries. Each run operation handles an odd first pixel alone, then its pairs
// through one straight sequence of 63 pair steps entered by a jump table at the step that leaves
// exactly the pairs to do: no loop and no test per pixel or per pair. Each step addresses its pair
// at a constant distance from the run's end, so the steps need no pointer updates.
#pragma once

#include "Contract.h"
#include "Sprindle.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Sprindle
{

inline uint32_t Load16(const uint8_t* at)
{
    uint16_t pixel;
    std::memcpy(&pixel, at, sizeof pixel);
    return pixel;
}

inline uint32_t Load32(const uint8_t* at)
{
    uint32_t pair;
    std::memcpy(&pair, at, sizeof pair);
    return pair;
}

inline void Store16(uint8_t* at, uint32_t pixel)
{
    const uint16_t low = static_cast<uint16_t>(pixel);
    std::memcpy(at, &low, sizeof low);
}

inline void Store32(uint8_t* at, uint32_t pair)
{
    std::memcpy(at, &pair, sizeof pair);
}

inline uint32_t SwapHalves(uint32_t pair)
{
    return (pair >> 16) | (pair << 16);
}

// One pixel: source at s, destination at d.
template <class F> inline void PixelStep(const uint8_t* s, uint8_t* d)
{
    const uint32_t source = F::kReadsSource ? Load16(s) : 0;
    const uint32_t dest = F::kReadsDest ? Load16(d) : 0;
    Store16(d, F::Apply(source, dest));
}

// Two pixels into one destination word; Mirror puts the first source pixel in the high half.
template <class F, bool Mirror> inline void PairStep(const uint8_t* s, uint8_t* d)
{
    uint32_t source = F::kReadsSource ? Load32(s) : 0;
    if constexpr (Mirror && F::kReadsSource)
        source = SwapHalves(source);
    const uint32_t dest = F::kReadsDest ? Load32(d) : 0;
    Store32(d, F::Apply(source, dest));
}

// clang-format off
#define SPRINDLE_PAIR_STEP(K) case K: step(K); [[fallthrough]];

// Calls step(k) for k = pairs down to 1 through a 64-entry jump table.
#define SPRINDLE_PAIR_STEPS(pairs)                                                                 \
    switch (pairs)                                                                                 \
    {                                                                                              \
        SPRINDLE_PAIR_STEP(63) SPRINDLE_PAIR_STEP(62) SPRINDLE_PAIR_STEP(61) SPRINDLE_PAIR_STEP(60)\
        SPRINDLE_PAIR_STEP(59) SPRINDLE_PAIR_STEP(58) SPRINDLE_PAIR_STEP(57) SPRINDLE_PAIR_STEP(56)\
        SPRINDLE_PAIR_STEP(55) SPRINDLE_PAIR_STEP(54) SPRINDLE_PAIR_STEP(53) SPRINDLE_PAIR_STEP(52)\
        SPRINDLE_PAIR_STEP(51) SPRINDLE_PAIR_STEP(50) SPRINDLE_PAIR_STEP(49) SPRINDLE_PAIR_STEP(48)\
        SPRINDLE_PAIR_STEP(47) SPRINDLE_PAIR_STEP(46) SPRINDLE_PAIR_STEP(45) SPRINDLE_PAIR_STEP(44)\
        SPRINDLE_PAIR_STEP(43) SPRINDLE_PAIR_STEP(42) SPRINDLE_PAIR_STEP(41) SPRINDLE_PAIR_STEP(40)\
        SPRINDLE_PAIR_STEP(39) SPRINDLE_PAIR_STEP(38) SPRINDLE_PAIR_STEP(37) SPRINDLE_PAIR_STEP(36)\
        SPRINDLE_PAIR_STEP(35) SPRINDLE_PAIR_STEP(34) SPRINDLE_PAIR_STEP(33) SPRINDLE_PAIR_STEP(32)\
        SPRINDLE_PAIR_STEP(31) SPRINDLE_PAIR_STEP(30) SPRINDLE_PAIR_STEP(29) SPRINDLE_PAIR_STEP(28)\
        SPRINDLE_PAIR_STEP(27) SPRINDLE_PAIR_STEP(26) SPRINDLE_PAIR_STEP(25) SPRINDLE_PAIR_STEP(24)\
        SPRINDLE_PAIR_STEP(23) SPRINDLE_PAIR_STEP(22) SPRINDLE_PAIR_STEP(21) SPRINDLE_PAIR_STEP(20)\
        SPRINDLE_PAIR_STEP(19) SPRINDLE_PAIR_STEP(18) SPRINDLE_PAIR_STEP(17) SPRINDLE_PAIR_STEP(16)\
        SPRINDLE_PAIR_STEP(15) SPRINDLE_PAIR_STEP(14) SPRINDLE_PAIR_STEP(13) SPRINDLE_PAIR_STEP(12)\
        SPRINDLE_PAIR_STEP(11) SPRINDLE_PAIR_STEP(10) SPRINDLE_PAIR_STEP(9)  SPRINDLE_PAIR_STEP(8) \
        SPRINDLE_PAIR_STEP(7)  SPRINDLE_PAIR_STEP(6)  SPRINDLE_PAIR_STEP(5)  SPRINDLE_PAIR_STEP(4) \
        SPRINDLE_PAIR_STEP(3)  SPRINDLE_PAIR_STEP(2)  SPRINDLE_PAIR_STEP(1)                        \
    case 0:                                                                                        \
        break;                                                                                     \
    default:                                                                                       \
        __builtin_unreachable();                                                                   \
    }
// clang-format on

inline void ExpectRun([[maybe_unused]] const uint8_t* dst, [[maybe_unused]] int32_t count)
{
    SPRINDLE_EXPECT(count >= 0 && count <= 127);
    SPRINDLE_EXPECT((reinterpret_cast<uintptr_t>(dst) & 1) == 0);
}

// The pairs after an odd first pixel; at most 63 within the contract.
inline size_t PairsOf(int32_t count)
{
    return static_cast<uint32_t>(count) >> 1;
}

// Groups 0 and 1: source pixel i to P + i.
template <class F> BlitterSpan NormalRun(const uint8_t* src, uint8_t* dst, int32_t count, int32_t*)
{
    ExpectRun(dst, count);
    if (count & 1)
    {
        PixelStep<F>(src, dst);
        src += 2;
        dst += 2;
    }
    const size_t pairs = PairsOf(count);
    const uint8_t* sEnd = src + 4 * pairs;
    uint8_t* dEnd = dst + 4 * pairs;
    auto step = [sEnd, dEnd](size_t k) { PairStep<F, false>(sEnd - 4 * k, dEnd - 4 * k); };
    SPRINDLE_PAIR_STEPS(pairs)
    return {sEnd, dEnd};
}

// Groups 2 and 3: source pixel i to P - 1 - i.
template <class F>
BlitterSpan MirroredRun(const uint8_t* src, uint8_t* dst, int32_t count, int32_t*)
{
    ExpectRun(dst, count);
    if (count & 1)
    {
        dst -= 2;
        PixelStep<F>(src, dst);
        src += 2;
    }
    const size_t pairs = PairsOf(count);
    const uint8_t* sEnd = src + 4 * pairs;
    uint8_t* dEnd = dst - 4 * pairs;
    auto step = [sEnd, dEnd](size_t k) { PairStep<F, true>(sEnd - 4 * k, dEnd + 4 * (k - 1)); };
    SPRINDLE_PAIR_STEPS(pairs)
    return {sEnd, dEnd};
}

// Groups 4 to 7: source pixel i drawn when parity + i is odd, to P + (parity + i)/2 or, mirrored,
// to P - 1 - (parity + i)/2. After an odd first pixel, every pair draws the same one of its two.
template <class F, bool Mirror>
BlitterSpan HalfRun(const uint8_t* src, uint8_t* dst, int32_t count, int32_t* parityInOut)
{
    ExpectRun(dst, count);
    int32_t parity = *parityInOut;
    SPRINDLE_EXPECT(parity == 0 || parity == 1);
    constexpr int kStep = Mirror ? -2 : 2;
    if (count & 1)
    {
        if (parity)
        {
            PixelStep<F>(src, Mirror ? dst - 2 : dst);
            dst += kStep;
        }
        parity ^= 1;
        src += 2;
    }
    const size_t pairs = PairsOf(count);
    const uint8_t* sEnd = src + 4 * pairs;
    const uint8_t* lastDrawn = sEnd - (parity ? 4 : 2);
    uint8_t* dEnd = dst + kStep * static_cast<ptrdiff_t>(pairs);
    auto step = [lastDrawn, dEnd](ptrdiff_t k)
    { PixelStep<F>(lastDrawn - 4 * (k - 1), Mirror ? dEnd - 2 + 2 * k : dEnd - 2 * k); };
    SPRINDLE_PAIR_STEPS(pairs)
    *parityInOut = parity;
    return {sEnd, dEnd};
}

} // namespace Sprindle
