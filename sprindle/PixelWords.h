// Words of 1, 2, 4, (with SSE2) 8 and (with AVX2) 16 pixels, the units a run is drawn in: how each
// is loaded and stored at any 2-byte or byte address, how its pixels are put in reverse order, and
// the masked shift that divides every field of every pixel in it. The first pixel is in the lowest
// lane.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(SPRINDLE_PORTABLE)
#define SPRINDLE_SSE2 1
#include <emmintrin.h>
#endif

// x86-64 processors with AVX2 draw long runs in words of 16 pixels, in functions built for AVX2
// that the library calls only once it has found the processor able to run them (Cpu.h).
// SPRINDLE_SSE2_ONLY builds the library without them, for testing the SSE2 path on any processor.
#if defined(SPRINDLE_SSE2) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&  \
    !defined(SPRINDLE_SSE2_ONLY)
#define SPRINDLE_AVX2 1
#define SPRINDLE_AVX2_TARGET __attribute__((target("avx2")))
#endif

// The pieces of a run's drawing are small and meant to melt into the loop that calls them.
#if defined(__GNUC__) || defined(__clang__)
#define SPRINDLE_INLINE inline __attribute__((always_inline))
#else
#define SPRINDLE_INLINE inline
#endif

namespace Sprindle
{

struct Layout555
{
    static constexpr uint16_t kMask[5] = {0, 0x3DEF, 0x1CE7, 0x0C63, 0x0421};
};

struct Layout565
{
    static constexpr uint16_t kMask[5] = {0, 0x7BEF, 0x39E7, 0x18E3, 0x0861};
};

// Each field of every pixel of x divided by 2^K: the mask, repeated in every pixel, clears the
// bits the shift moves in from the field above, from bit 15 in 5-5-5 and from the next pixel.
template <class Layout, int K> inline uint32_t Div(uint32_t x)
{
    return (x >> K) & (uint32_t{Layout::kMask[K]} * 0x00010001u);
}

template <class Layout, int K> inline uint64_t Div(uint64_t x)
{
    return (x >> K) & (uint64_t{Layout::kMask[K]} * 0x0001000100010001u);
}

template <class T> inline T LoadBytes(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T> inline void StoreBytes(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

template <int Pixels> struct Word;

template <> struct Word<1>
{
    using Type = uint32_t;
    static Type Load(const uint8_t* at) { return LoadBytes<uint16_t>(at); }
    static void Store(uint8_t* at, Type w) { StoreBytes(at, static_cast<uint16_t>(w)); }
    static Type Reverse(Type w) { return w; }
};

template <> struct Word<2>
{
    using Type = uint32_t;
    static Type Load(const uint8_t* at) { return LoadBytes<uint32_t>(at); }
    static void Store(uint8_t* at, Type w) { StoreBytes(at, w); }
    static Type Reverse(Type w) { return (w >> 16) | (w << 16); }
};

template <> struct Word<4>
{
    using Type = uint64_t;
    static Type Load(const uint8_t* at) { return LoadBytes<uint64_t>(at); }
    static void Store(uint8_t* at, Type w) { StoreBytes(at, w); }
    static Type Reverse(Type w)
    {
        w = (w >> 32) | (w << 32);
        return ((w >> 16) & 0x0000FFFF0000FFFFu) | ((w & 0x0000FFFF0000FFFFu) << 16);
    }
};

#if defined(SPRINDLE_SSE2)

// Eight pixels in 16-bit lanes; additions and subtractions lane by lane, like the plain words'
// (no field ever carries or borrows, so the two agree).
struct Pixels8
{
    __m128i v;
};

inline Pixels8 operator+(Pixels8 a, Pixels8 b)
{
    return {_mm_add_epi16(a.v, b.v)};
}

inline Pixels8 operator-(Pixels8 a, Pixels8 b)
{
    return {_mm_sub_epi16(a.v, b.v)};
}

template <class Layout, int K> inline Pixels8 Div(Pixels8 x)
{
    return {_mm_and_si128(_mm_srli_epi16(x.v, K),
                          _mm_set1_epi16(static_cast<short>(Layout::kMask[K])))};
}

template <> struct Word<8>
{
    using Type = Pixels8;
    static Type Load(const uint8_t* at)
    {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))};
    }
    static void Store(uint8_t* at, Type w)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), w.v);
    }
    static Type Reverse(Type w)
    {
        const __m128i quads = _mm_shuffle_epi32(w.v, _MM_SHUFFLE(0, 1, 2, 3));
        return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(quads, _MM_SHUFFLE(2, 3, 0, 1)),
                                    _MM_SHUFFLE(2, 3, 0, 1))};
    }
};

// The widest word of code built for SSE2 only.
constexpr int kWidestWord = 8;

#else

constexpr int kWidestWord = 4;

#endif

#if defined(SPRINDLE_AVX2)

// Sixteen pixels in 16-bit lanes. The lanes are the compiler's own vector type, not AVX2
// intrinsics, so that the pixel functions and the run geometries need no target of their own: a
// word of 16 pixels is only ever drawn inside a function built for AVX2, which they melt into.
using Lanes16 = uint16_t __attribute__((vector_size(32)));

struct Pixels16
{
    Lanes16 v;
};

SPRINDLE_INLINE Pixels16 operator+(Pixels16 a, Pixels16 b)
{
    return {a.v + b.v};
}

SPRINDLE_INLINE Pixels16 operator-(Pixels16 a, Pixels16 b)
{
    return {a.v - b.v};
}

template <class Layout, int K> SPRINDLE_INLINE Pixels16 Div(Pixels16 x)
{
    return {(x.v >> K) & Layout::kMask[K]};
}

template <> struct Word<16>
{
    using Type = Pixels16;
    static SPRINDLE_INLINE Type Load(const uint8_t* at)
    {
        Type w;
        std::memcpy(&w.v, at, sizeof w.v);
        return w;
    }
    static SPRINDLE_INLINE void Store(uint8_t* at, Type w) { std::memcpy(at, &w.v, sizeof w.v); }
    static SPRINDLE_INLINE Type Reverse(Type w)
    {
        return {__builtin_shufflevector(w.v, w.v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1,
                                        0)};
    }
};

// The widest word of code built for AVX2.
constexpr int kWidestAvx2Word = 16;

#endif

} // namespace Sprindle
