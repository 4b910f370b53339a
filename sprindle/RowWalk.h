// Walking the run-encoded rows: a control byte whose low seven bits are 0 ends the row, one with
// the top bit set skips that many transparent pixels, any other is followed by a literal run that
// goes to the run operation. The walks differ only in how a skip moves the destination, and in
// whether a literal run is drawn through the table entry or with its operation inlined.
#pragma once

#include "Contract.h"
#include "RunOperations.h"
#include "Sprindle.h"

#include <cstddef>
#include <cstdint>

namespace Sprindle
{

constexpr uint8_t kCountMask = 0x7F;
constexpr uint8_t kSkipBit = 0x80;

// Where a decoder is in its row. The parity lives outside, for the run operations to update.
struct Cursor
{
    const uint8_t* src;
    uint8_t* dst;
    int32_t* parity;
};

struct NormalWalk
{
    static uint8_t* Moved(uint8_t* dst, int64_t pixels) { return dst + 2 * pixels; }
    static void Skip(Cursor& at, int64_t pixels) { at.dst = Moved(at.dst, pixels); }
};

struct MirroredWalk
{
    static uint8_t* Moved(uint8_t* dst, int64_t pixels) { return dst - 2 * pixels; }
    static void Skip(Cursor& at, int64_t pixels) { at.dst = Moved(at.dst, pixels); }
};

// Half size: a skip moves by whole output pixels and keeps the half pixel in the parity.
template <int Direction> struct HalfWalk
{
    static void Skip(Cursor& at, int64_t pixels)
    {
        SPRINDLE_EXPECT(pixels >= 0);
        at.dst += Direction * 2 * ((*at.parity + pixels) >> 1);
        *at.parity = static_cast<int32_t>((*at.parity + pixels) & 1);
    }
};

inline uint8_t* RowStart(uint8_t* dst, int32_t row, int32_t pitch)
{
    return dst + static_cast<ptrdiff_t>(row) * pitch;
}

inline const uint8_t* SkipRows(const uint8_t* src, int64_t count)
{
    for (; count > 0; --count)
    {
        for (;;)
        {
            const uint8_t code = *src++;
            const int32_t pixels = code & kCountMask;
            if (pixels == 0)
                break;
            if (!(code & kSkipBit))
                src += 2 * pixels;
        }
    }
    return src;
}

// Draws a literal run through the table entry the caller passed.
struct CalledRun
{
    RunOp op;
    uint8_t* operator()(const uint8_t* src, uint8_t* dst, uint32_t pixels, int32_t* parity) const
    {
        return op(src, dst, static_cast<int32_t>(pixels), parity).dst;
    }
};

// Draws a literal run with the full-size operation of pixel function F inlined, in words of up to
// Wide pixels (more than the build's own widest only inside a function built for AVX2).
template <class F, bool Mirror, int Wide> struct InlinedRun
{
    static constexpr int kWide = Wide;
    SPRINDLE_INLINE uint8_t* operator()(const uint8_t* src, uint8_t* dst, uint32_t pixels,
                                        int32_t*) const
    {
        return DrawFullRun<F, Mirror, Wide>(src, dst, pixels);
    }
};

// The next code's address comes from the count alone, so reading it does not wait for the run.
template <class Run> SPRINDLE_INLINE void Literal(Cursor& at, uint32_t pixels, const Run& run)
{
    const uint8_t* past = at.src + 2 * size_t{pixels};
    at.dst = run(at.src, at.dst, pixels, at.parity);
    at.src = past;
}

// Draws one whole row from at.src; leaves at.src just past the row's end code.
template <class Walk, class Run> inline void DrawRow(Cursor& at, const Run& run)
{
    for (;;)
    {
        const uint32_t code = *at.src++;
        if ((code & kCountMask) == 0)
            return;
        // A literal's code is its count: taking it unmasked keeps the mask out of the chain
        // from one code's load to the next code's address.
        if (code & kSkipBit)
            Walk::Skip(at, code & kCountMask);
        else
            Literal(at, code, run);
    }
}

// Sanitizer builds read the codes with plain loads, which they can see.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SPRINDLE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SPRINDLE_SANITIZED 1
#endif
#endif

// The byte Offset bytes past the `pixels` pixels that follow the code at `code`. On x86-64 the
// address is formed inside the load itself, so that the next code is one load away from the count
// that locates it, with no address arithmetic between them ("memory" keeps the compiler from
// moving the load ahead of the test that guards it).
template <int Offset> SPRINDLE_INLINE uint32_t ByteAfterPixels(const uint8_t* code, uint32_t pixels)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(SPRINDLE_PORTABLE) && !defined(SPRINDLE_SANITIZED)
    uint32_t value;
    __asm__("movzbl %c3(%1,%2,2), %0"
            : "=r"(value)
            : "r"(code), "r"(uint64_t{pixels}), "i"(Offset)
            : "memory");
    return value;
#else
    return code[2 * size_t{pixels} + Offset];
#endif
}

// Draws all rows but the last of an unclipped full-size decoder as one stream of codes, from the
// code `code` at src; leaves src at the last row's first code and rowStart at its start. The two
// bytes past a literal run's pixels are both addressed from the run's own code: the next code and,
// should that be a skip or a row's end, the code after it, which is there to read since another
// row follows. So the walk from one literal run to the next waits for one load, and a row's end is
// taken like a skip that moves the destination to the next row's start, without leaving the loop.
template <class Walk, class Run>
SPRINDLE_INLINE void DrawRowsButLast(const uint8_t*& src, uint8_t*& rowStart, int32_t rows,
                                     int32_t pitch, uint32_t code, const Run& run)
{
    int32_t parity = 0; // for a run operation called through its pointer, which ignores it
    const uint8_t* p = src;
    uint8_t* dst = rowStart;
    for (int32_t rowsLeft = rows; rowsLeft > 1;)
    {
        if (code > kSkipBit)
        {
            dst = Walk::Moved(dst, code & kCountMask);
            code = *++p;
        }
        if (code - 1 < kCountMask)
        {
            const uint32_t next = ByteAfterPixels<1>(p, code);
            const uint32_t following = ByteAfterPixels<2>(p, code);
            dst = run(p + 1, dst, code, &parity);
            p += 2 * size_t{code} + 1;
            if (next - 1 < kCountMask)
            {
                code = next;
                continue;
            }
            const bool end = (next & kCountMask) == 0;
            uint8_t* const nextRow = rowStart + pitch;
            uint8_t* const skipped = Walk::Moved(dst, next & kCountMask);
            rowStart = end ? nextRow : rowStart;
            dst = end ? nextRow : skipped;
            rowsLeft -= end ? 1 : 0;
            code = following;
            ++p;
            continue;
        }
        if ((code & kCountMask) == 0)
        {
            // The end of an empty row, or of one that ends with a skip.
            rowStart += pitch;
            dst = rowStart;
            --rowsLeft;
            code = *++p;
        }
        // Otherwise a skip after a skip: the loop takes it.
    }
    src = p;
}

// The visible window of a clipped row, counted in source pixels.
struct ClipWindow
{
    int64_t margin; // hidden pixels at the row's start
    int64_t lead;   // transparent pixels ahead of the row's first code, inside the window
    int64_t width;  // visible pixels
};

// The window of a row whose first code lies `offset` transparent pixels right of its start. A
// negative clip left counts as 0, so that the margin never steps the source backwards.
inline ClipWindow RowWindow(int64_t clipLeft, int64_t clipWidth, int64_t offset)
{
    clipLeft = clipLeft < 0 ? 0 : clipLeft;
    if (offset <= clipLeft)
        return {clipLeft - offset, 0, clipWidth};
    return {0, offset - clipLeft, clipWidth};
}

// A piece of the row inside the window; false once the window is full.
template <class Walk> inline bool WindowSkip(Cursor& at, int64_t pixels, int64_t& width)
{
    Walk::Skip(at, pixels);
    width -= pixels;
    return width > 0;
}

template <class Run>
inline bool WindowLiteral(Cursor& at, int32_t pixels, int64_t& width, const Run& run)
{
    if (pixels < width)
    {
        Literal(at, static_cast<uint32_t>(pixels), run);
        width -= pixels;
        return true;
    }
    const int32_t visible = static_cast<int32_t>(width);
    Literal(at, static_cast<uint32_t>(visible), run);
    at.src += 2 * (pixels - visible);
    return false;
}

// Passes the hidden margin; returns the row's first code beyond it (split at the margin's end)
// through `code` and `pixels`, or false when the row ended inside the margin.
inline bool PassMargin(Cursor& at, int64_t margin, uint8_t& code, int32_t& pixels)
{
    for (;;)
    {
        code = *at.src++;
        pixels = code & kCountMask;
        if (pixels == 0)
            return false;
        if (margin < pixels)
        {
            if (!(code & kSkipBit))
                at.src += 2 * margin;
            pixels -= static_cast<int32_t>(margin);
            return true;
        }
        if (!(code & kSkipBit))
            at.src += 2 * pixels;
        margin -= pixels;
    }
}

// Draws the window of one row starting at src with parity 0 (the margin, counted from the row's
// start, leaves the parity at 0 in half size as it is even); returns the position past the row.
template <class Walk, class Run>
inline const uint8_t* DrawClippedRow(const uint8_t* src, uint8_t* dst, ClipWindow window,
                                     const Run& run)
{
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    int64_t width = window.width;
    if (width <= 0 || (window.lead > 0 && !WindowSkip<Walk>(at, window.lead, width)))
        return SkipRows(at.src, 1);
    uint8_t code;
    int32_t pixels;
    if (!PassMargin(at, window.margin, code, pixels))
        return at.src;
    for (;;)
    {
        const bool open = (code & kSkipBit) ? WindowSkip<Walk>(at, pixels, width)
                                            : WindowLiteral(at, pixels, width, run);
        if (!open)
            return SkipRows(at.src, 1);
        code = *at.src++;
        pixels = code & kCountMask;
        if (pixels == 0)
            return at.src;
    }
}

inline void ExpectDecode([[maybe_unused]] const uint8_t* dst, [[maybe_unused]] int32_t rows,
                         [[maybe_unused]] int32_t pitch, [[maybe_unused]] RunOp runOp)
{
    SPRINDLE_EXPECT(rows >= 1);
    SPRINDLE_EXPECT((reinterpret_cast<uintptr_t>(dst) & 1) == 0);
    SPRINDLE_EXPECT((pitch & 1) == 0);
    SPRINDLE_EXPECT(runOp != nullptr);
}

inline void ExpectClip([[maybe_unused]] int32_t clipLeft, [[maybe_unused]] int32_t clipWidth)
{
    SPRINDLE_EXPECT(clipLeft >= 0);
    SPRINDLE_EXPECT(clipWidth >= 0);
}

} // namespace Sprindle
