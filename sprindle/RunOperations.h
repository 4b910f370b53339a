// The four run geometries. The full-size ones (normal and mirrored) draw a run in the widest words
// that fit it (eight pixels with SSE2, sixteen with AVX2 where the processor has it, four without
// SSE2). The half-size ones draw one pixel of every pair: an odd first pixel alone, then the pairs
// through one straight sequence of 63 pair steps entered by a jump table at the step that leaves
// exactly the pairs to do; each step addresses its pair at a constant distance from the run's end,
// so the steps need no pointer updates.
#pragma once

#include "Contract.h"
#include "Cpu.h"
#include "PixelFunctions.h"
#include "Sprindle.h"

#include <cstddef>
#include <cstdint>

namespace Sprindle
{

inline void ExpectRun([[maybe_unused]] const uint8_t* dst, [[maybe_unused]] int32_t count)
{
    SPRINDLE_EXPECT(count >= 0 && count <= 127);
    SPRINDLE_EXPECT((reinterpret_cast<uintptr_t>(dst) & 1) == 0);
}

// The full-size geometries draw a whole run in words of several pixels. Destination pixel
// `left` + j (`left` being the leftmost destination pixel of the run) takes run pixel j, or
// mirrored n - 1 - j, which comes from s + 2 times its index. A word of Pixels pixels is loaded,
// reversed when mirrored, and drawn at its place; only the words a pixel function uses are read.
template <class F, bool Mirror> struct FullRun
{
    const uint8_t* s;
    uint8_t* left;
    size_t n;

    // The word whose leftmost destination byte is `left` + at.
    template <int Pixels> SPRINDLE_INLINE void DrawAt(size_t at) const
    {
        using W = Word<Pixels>;
        typename W::Type source{};
        typename W::Type dest{};
        const uint8_t* from = s + (Mirror ? 2 * n - 2 * Pixels - at : at);
        if constexpr (F::kReadsSource)
            source = Mirror ? W::Reverse(W::Load(from)) : W::Load(from);
        if constexpr (F::kReadsDest)
            dest = W::Load(left + at);
        W::Store(left + at, F::Apply(source, dest));
    }

    // The word whose leftmost destination pixel is `left` + j.
    template <int Pixels> SPRINDLE_INLINE void Draw(size_t j) const { DrawAt<Pixels>(2 * j); }
};

// A run of more than 16 pixels, for pixel functions that do not read the destination: a word of
// Wide pixels at each end of the run, and between them words whose destination starts on a
// multiple of their own size, so that none of them spans two cache lines (the destination is
// 2-byte aligned as the contract has it; any other address only loses the alignment).
template <int Wide, class F, bool Mirror>
SPRINDLE_INLINE void DrawAligned(const FullRun<F, Mirror>& run)
{
    constexpr size_t kWordBytes = 2 * Wide;
    const size_t last = 2 * run.n - kWordBytes;
    size_t at = kWordBytes - (reinterpret_cast<uintptr_t>(run.left) & (kWordBytes - 2));
    run.template DrawAt<Wide>(0);
    for (; at + kWordBytes < last; at += 2 * kWordBytes)
    {
        run.template DrawAt<Wide>(at);
        run.template DrawAt<Wide>(at + kWordBytes);
    }
    if (at < last)
        run.template DrawAt<Wide>(at);
    run.template DrawAt<Wide>(last);
}

// A pixel function that does not read the destination gives the same pixel however often it is
// drawn, so a run is covered by words that may overlap inside it, with few stores and few tests of
// the length: below four pixels, three single pixels (the first, the second or the first again,
// the last); up to eight, two words of four pixels, from the start and from the end; up to
// sixteen, four of them (from 0, 4, 8 or as far as fits, and the end); longer runs, words of Wide
// pixels placed by DrawAligned.
template <int Wide, class F, bool Mirror>
SPRINDLE_INLINE void DrawOverlapping(const FullRun<F, Mirror>& run)
{
    static_assert(Wide <= 16, "runs of more than 16 pixels are drawn in words of Wide pixels");
    const size_t n = run.n;
    if (Wide == 16 && n > 16)
    {
        DrawAligned<Wide>(run);
        return;
    }
    // The order of the tests sets the order of the code: the common short runs come first.
    if (n >= 4)
    {
        if (n <= 8)
        {
            run.template Draw<4>(0);
            run.template Draw<4>(n - 4);
            return;
        }
        if (n <= 16)
        {
            run.template Draw<4>(0);
            run.template Draw<4>(4);
            run.template Draw<4>(n < 12 ? n - 4 : 8);
            run.template Draw<4>(n - 4);
            return;
        }
    }
    else
    {
        if (n == 0)
            return;
        run.template Draw<1>(0);
        run.template Draw<1>(n > 1 ? 1 : 0);
        run.template Draw<1>(n - 1);
        return;
    }
    DrawAligned<Wide>(run);
}

// Blends and darkenings read the destination, so each pixel is drawn exactly once: whole words of
// Wide pixels, then one word of each smaller width that the rest of the length holds.
template <int Wide, class F, bool Mirror>
SPRINDLE_INLINE void DrawExact(const FullRun<F, Mirror>& run)
{
    const size_t n = run.n;
    size_t j = 0;
    for (; j + Wide <= n; j += Wide)
        run.template Draw<Wide>(j);
    if constexpr (Wide > 8)
    {
        if (n & 8)
        {
            run.template Draw<8>(j);
            j += 8;
        }
    }
    if constexpr (Wide > 4)
    {
        if (n & 4)
        {
            run.template Draw<4>(j);
            j += 4;
        }
    }
    if (n & 2)
    {
        run.template Draw<2>(j);
        j += 2;
    }
    if (n & 1)
        run.template Draw<1>(j);
}

// Draws the n pixels of a full-size run from src in words of up to Wide pixels; dst is the
// destination position the run operation takes (mirrored: just right of the first pixel). Returns
// the position past the run.
template <class F, bool Mirror, int Wide>
SPRINDLE_INLINE uint8_t* DrawFullRun(const uint8_t* src, uint8_t* dst, size_t n)
{
    uint8_t* past = Mirror ? dst - 2 * n : dst + 2 * n;
    const FullRun<F, Mirror> run{src, Mirror ? past : dst, n};
    if constexpr (F::kReadsDest)
        DrawExact<Wide>(run);
    else
        DrawOverlapping<Wide>(run);
    return past;
}

#if defined(SPRINDLE_AVX2)

// Runs longer than this are worth the words of 16 pixels; shorter ones are drawn alike either way.
constexpr size_t kLongRun = 16;

template <class F, bool Mirror>
SPRINDLE_AVX2_TARGET uint8_t* DrawLongRunAvx2(const uint8_t* src, uint8_t* dst, size_t n)
{
    return DrawFullRun<F, Mirror, kWidestAvx2Word>(src, dst, n);
}

#endif

// Groups 0 to 3: source pixel i to P + i, or mirrored to P - 1 - i.
template <class F, bool Mirror>
BlitterSpan FullSizeRun(const uint8_t* src, uint8_t* dst, int32_t count, int32_t*)
{
    ExpectRun(dst, count);
    const size_t n = static_cast<uint32_t>(count);
#if defined(SPRINDLE_AVX2)
    if (n > kLongRun && Avx2Usable())
        return {src + 2 * n, DrawLongRunAvx2<F, Mirror>(src, dst, n)};
#endif
    return {src + 2 * n, DrawFullRun<F, Mirror, kWidestWord>(src, dst, n)};
}

inline uint32_t Load16(const uint8_t* at)
{
    return Word<1>::Load(at);
}

inline void Store16(uint8_t* at, uint32_t pixel)
{
    Word<1>::Store(at, pixel);
}

// One pixel: source at s, destination at d.
template <class F> inline void PixelStep(const uint8_t* s, uint8_t* d)
{
    const uint32_t source = F::kReadsSource ? Load16(s) : 0;
    const uint32_t dest = F::kReadsDest ? Load16(d) : 0;
    Store16(d, F::Apply(source, dest));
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

// The pairs after an odd first pixel; at most 63 within the contract.
inline size_t PairsOf(int32_t count)
{
    return static_cast<uint32_t>(count) >> 1;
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
