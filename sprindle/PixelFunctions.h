// The pixel functions of the run operations, on a word of any number of pixels (PixelWords.h).
// Every field is divided by masked shifts and no partial sum or difference leaves its field, so a
// word of several pixels gives exactly what each of its pixels gives alone.
#pragma once

#include "PixelWords.h"

namespace Sprindle
{

struct Copy
{
    static constexpr bool kReadsSource = true;
    static constexpr bool kReadsDest = false;
    template <class W> static SPRINDLE_INLINE W Apply(W s, W) { return s; }
};

struct Black
{
    static constexpr bool kReadsSource = false;
    static constexpr bool kReadsDest = false;
    template <class W> static SPRINDLE_INLINE W Apply(W, W) { return W{}; }
};

// Operations 2, 3 and 4: a quarter, a half and three quarters of the source over the destination.
template <class Layout, int Op> struct Blend
{
    static constexpr bool kReadsSource = true;
    static constexpr bool kReadsDest = true;
    template <class W> static SPRINDLE_INLINE W Apply(W s, W d)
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
    template <class W> static SPRINDLE_INLINE W Apply(W s, W)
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
    template <class W> static SPRINDLE_INLINE W Apply(W, W d)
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
