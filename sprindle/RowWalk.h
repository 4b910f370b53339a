// Walking the run-encoded rows: a control byte whose low seven bits are 0 ends the row, one with
// the top bit set skips that many transparent pixels, any other is followed by a literal run that
// goes to the run operation. The walks differ only in how a skip moves the destination.
#pragma once

#include "Contract.h"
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
    static void Skip(Cursor& at, int64_t pixels) { at.dst += 2 * pixels; }
};

struct MirroredWalk
{
    static void Skip(Cursor& at, int64_t pixels) { at.dst -= 2 * pixels; }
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

// The next code's address comes from the count alone, so reading it does not wait for the call.
inline void Literal(Cursor& at, uint32_t pixels, RunOp runOp)
{
    const uint8_t* past = at.src + 2 * size_t{pixels};
    at.dst = runOp(at.src, at.dst, static_cast<int32_t>(pixels), at.parity).dst;
    at.src = past;
}

// Draws one whole row from at.src; leaves at.src just past the row's end code.
template <class Walk> inline void DrawRow(Cursor& at, RunOp runOp)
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
            Literal(at, code, runOp);
    }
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

inline bool WindowLiteral(Cursor& at, int32_t pixels, int64_t& width, RunOp runOp)
{
    if (pixels < width)
    {
        Literal(at, static_cast<uint32_t>(pixels), runOp);
        width -= pixels;
        return true;
    }
    const int32_t visible = static_cast<int32_t>(width);
    Literal(at, static_cast<uint32_t>(visible), runOp);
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
template <class Walk>
inline const uint8_t* DrawClippedRow(const uint8_t* src, uint8_t* dst, ClipWindow window,
                                     RunOp runOp)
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
                                            : WindowLiteral(at, pixels, width, runOp);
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
