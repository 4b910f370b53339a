#pragma once

#include "Gfx/KGfxRunRows.h"

#include <cstddef>
#include <cstdint>

namespace Karvo
{

// The row walks of the run decoders and the alpha blits. B is the pixel size, CodeBytes the
// per-run data after a literal code (the alpha weight). emit(destination, codeData, pixels, count)
// draws count pixels of a literal run. The walks trust the rows: callers have clipped.

template <size_t B, size_t CodeBytes> const uint8_t* KGfxDrainRunRow(const uint8_t* src)
{
    for (;;)
    {
        const uint8_t code = *src++;
        if (code == KGfxRunRowEnd)
        {
            return src;
        }
        if (code > 0 && code < KGfxRunRowEnd)
        {
            src += CodeBytes + code * B;
        }
    }
}

template <size_t B, size_t CodeBytes, typename Emit>
void KGfxWalkRunRows(const uint8_t* src, uint8_t* destination, int32_t rowCount, int32_t pitch,
                     Emit&& emit)
{
    uint8_t* rowStart = destination;
    uint8_t* d = destination;
    while (rowCount > 0)
    {
        const uint8_t code = *src++;
        if (code > KGfxRunRowEnd)
        {
            d += (code & 0x7F) * B;
        }
        else if (code == KGfxRunRowEnd)
        {
            rowStart += pitch;
            d = rowStart;
            --rowCount;
        }
        else if (code > 0)
        {
            const uint8_t* codeData = src;
            src += CodeBytes;
            emit(d, codeData, src, static_cast<size_t>(code));
            d += code * B;
            src += code * B;
        }
    }
}

// Steps d over count transparent pixels inside the window, where left pixels remain; false when
// that fills the window.
template <size_t B> bool KGfxSkipInRunWindow(uint8_t*& d, int32_t count, int32_t& left)
{
    d += static_cast<ptrdiff_t>(count) * static_cast<ptrdiff_t>(B);
    left -= count;
    return left > 0;
}

// Draws the count pixels at src of a literal run inside the window, where left pixels remain to be
// drawn; a run reaching past the window is cut at its edge. False when the window is full and
// the rest of the row is to be drained from src.
template <size_t B, typename Emit>
bool KGfxEmitInRunWindow(uint8_t*& d, const uint8_t* codeData, const uint8_t*& src, int32_t count,
                         int32_t& left, Emit& emit)
{
    left -= count;
    if (left < 0)
    {
        emit(d, codeData, src, static_cast<size_t>(count + left));
        src += count * B;
        return false;
    }
    emit(d, codeData, src, static_cast<size_t>(count));
    d += count * B;
    src += count * B;
    return true;
}

// Draws image columns skipX .. skipX + width - 1 of one row at d; returns the next row's start.
template <size_t B, size_t CodeBytes, typename Emit>
const uint8_t* KGfxWalkRunRowWindow(const uint8_t* src, uint8_t* d, int32_t skipX, int32_t width,
                                    Emit&& emit)
{
    int32_t left = width;
    int32_t remainingSkip = skipX;
    while (remainingSkip > 0)
    {
        const uint8_t code = *src++;
        if (code == KGfxRunRowEnd)
        {
            return src;
        }
        if (code > KGfxRunRowEnd)
        {
            remainingSkip -= code & 0x7F;
            if (remainingSkip <= 0)
            {
                // The skip reaches -remainingSkip pixels into the window.
                const int32_t inside = -remainingSkip;
                remainingSkip = 0;
                if (!KGfxSkipInRunWindow<B>(d, inside, left))
                {
                    return KGfxDrainRunRow<B, CodeBytes>(src);
                }
            }
            continue;
        }
        if (code == 0)
        {
            continue;
        }
        const uint8_t* codeData = src;
        src += CodeBytes;
        if (code < remainingSkip)
        {
            src += code * B;
            remainingSkip -= code;
            continue;
        }
        // The run straddles the left edge: its first remainingSkip pixels stay outside.
        src += remainingSkip * B;
        const int32_t inside = code - remainingSkip;
        remainingSkip = 0;
        if (!KGfxEmitInRunWindow<B>(d, codeData, src, inside, left, emit))
        {
            return KGfxDrainRunRow<B, CodeBytes>(src);
        }
    }
    for (;;)
    {
        const uint8_t code = *src++;
        if (code == KGfxRunRowEnd)
        {
            return src;
        }
        if (code > KGfxRunRowEnd)
        {
            if (!KGfxSkipInRunWindow<B>(d, code & 0x7F, left))
            {
                return KGfxDrainRunRow<B, CodeBytes>(src);
            }
            continue;
        }
        if (code == 0)
        {
            continue;
        }
        const uint8_t* codeData = src;
        src += CodeBytes;
        if (!KGfxEmitInRunWindow<B>(d, codeData, src, code, left, emit))
        {
            return KGfxDrainRunRow<B, CodeBytes>(src);
        }
    }
}

template <size_t B, size_t CodeBytes, typename Emit>
void KGfxWalkRunWindow(const uint8_t* src, uint8_t* destination, int32_t skipX, int32_t width,
                       int32_t rowCount, int32_t pitch, Emit&& emit)
{
    for (int32_t row = 0; row < rowCount; ++row)
    {
        src = KGfxWalkRunRowWindow<B, CodeBytes>(src, destination, skipX, width, emit);
        destination += pitch;
    }
}

} // namespace Karvo
