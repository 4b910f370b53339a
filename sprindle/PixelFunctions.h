// The pixel functions of the run operations, on one pixel or on a pair of pixels in a 32-bit
// word (first pixel in the low half). Every field is divided by masked shifts: the mask, repeated
// in both halves, clears the bits a shift moves in from the field above, from bit 15 in 5-5-5 and
// from the other pixel of the pair, and no partial sum or difference leaves its field, so pairs
// give exactly what two single pixels give.
#pragma once

#include <cstdint>

namespace Sprindle
{

struct Layout555
{
    static constexpr uint32_t kMask[5] = {0, 0x3DEF, 0x1CE7, 0x0C63, 0x0421};
};

struct Layout565
{
    static constexpr uint32_t kMask[5] = {0, 0x7BEF, 0x39E7, 0x18E3, 0x0861};
};

// Each field of x divided by 2^K, for both pixels of the word.
template <class Layout, int K> constexpr uint32_t Div(uint32_t x)
{
    return (x >> K) & (Layout::kMask[K] * 0x00010001u);
}

struct Copy
{
    static constexpr bool kReadsSource = true;
    static constexpr bool kReadsDest = false;
    static constexpr uint32_t Apply(uint32_t s, uint32_t) { return s; }
};

struct Black
{
    static constexpr bool kReadsSource = false;
    static constexpr bool kReadsDest = false;
    static constexpr uint32_t Apply(uint32_t, uint32_t) { return 0; }
};

// Operations 2, 3 and 4: a quarter, a half and three quarters of the source over the destination.
template <class Layout, int Op> struct Blend
{
    static constexpr bool kReadsSource = true;
    static constexpr bool kReadsDest = true;
    static constexpr uint32_t Apply(uint32_t s, uint32_t d)
    {
        if constexpr (Op == 2)
            return Div<Layout, 1>(d) + Div<Layout, 2>(d) + Div<Layout, 2>(s);
        else if constexpr (Op == 3)
            return Div<Layout, 1>(d) + Div<Layout, 1>(s);
        else
            return Div<Layout, 1>(s) + Div<Layout, 2>(s) + Div<Layout, 2>(d);
    }
};

// Shade step K (operation 4 + K): each source field scaled to about (16 - K)/16. Steps 1 to 6
// subtract from the source and so keep its bit 15 in 5-5-5; steps 7 to 15 clear it.
template <class Layout, int K> struct Shade
{
    static constexpr bool kReadsSource = true;
    static constexpr bool kReadsDest = false;
    static constexpr uint32_t Apply(uint32_t s, uint32_t)
    {
        if constexpr (K == 1)
            return s - Div<Layout, 4>(s);
        else if constexpr (K == 2)
            return s - Div<Layout, 3>(s);
        else if constexpr (K == 3)
            return s - Div<Layout, 3>(s) - Div<Layout, 4>(s);
        else if constexpr (K == 4)
            return s - Div<Layout, 2>(s);
        else if constexpr (K == 5)
            return s - Div<Layout, 2>(s) - Div<Layout, 4>(s);
        else if constexpr (K == 6)
            return s - Div<Layout, 2>(s) - Div<Layout, 3>(s);
        else if constexpr (K == 7)
            return Div<Layout, 1>(s) + Div<Layout, 4>(s);
        else if constexpr (K == 8)
            return Div<Layout, 1>(s);
        else if constexpr (K == 9)
            return Div<Layout, 1>(s) - Div<Layout, 4>(s);
        else if constexpr (K == 10)
            return Div<Layout, 1>(s) - Div<Layout, 3>(s);
        else if constexpr (K == 11)
            return Div<Layout, 2>(s) + Div<Layout, 4>(s);
        else if constexpr (K == 12)
            return Div<Layout, 2>(s);
        else if constexpr (K == 13)
            return Div<Layout, 2>(s) - Div<Layout, 4>(s);
        else if constexpr (K == 14)
            return Div<Layout, 2>(s) - Div<Layout, 3>(s);
        else
            return Div<Layout, 4>(s);
    }
};

// Operations 20, 21 and 22: the destination darkened to 3/4, 1/2 and 3/8; the source is a shape.
template <class Layout, int Op> struct Darken
{
    static constexpr bool kReadsSource = false;
    static constexpr bool kReadsDest = true;
    static constexpr uint32_t Apply(uint32_t, uint32_t d)
    {
        if constexpr (Op == 20)
            return Div<Layout, 1>(d) + Div<Layout, 2>(d);
        else if constexpr (Op == 21)
            return Div<Layout, 1>(d);
        else
            return Div<Layout, 2>(d) + Div<Layout, 3>(d);
    }
};

} // namespace Sprindle
