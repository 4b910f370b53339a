/*
 * Draws run-encoded rows into a surface of the same pixel format by copying their literal pixels
 * unchanged. The public functions differ only in bytes per pixel and in whether they draw whole
 * rows or a window, and they forward to one of two templates. Those templates pass CopyRun to the
 * shared row walks, which read the codes, move the destination past skipped pixels and call
 * CopyRun for literal runs.
 */
#include "Gfx/KGfxRunDecoders.h"

#include "Gfx/KGfxRunWalk.h"

#include <cstring>

namespace Karvo
{

namespace
{

// The unnamed argument is the per-run data, which these rows lack, as the walks are instantiated
// with CodeBytes 0. count can be 0, for instance when a run ends exactly at the window's left
// edge; nothing is copied then.
template <size_t B> struct CopyRun
{
    void operator()(uint8_t* d, const uint8_t*, const uint8_t* pixels, size_t count) const
    {
        std::memcpy(d, pixels, count * B);
    }
};

template <size_t B>
void DecodeRows(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch)
{
    KGfxWalkRunRows<B, 0>(rows, destination, rowCount, pitch, CopyRun<B>{});
}

template <size_t B>
void DecodeRowsClipped(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                       int32_t width, int32_t rowCount, int32_t pitch)
{
    // Encoded rows vary in length, so the first visible row is found only by reading through the
    // ones above it.
    for (int32_t row = 0; row < skipRows; ++row)
    {
        rows = KGfxDrainRunRow<B, 0>(rows);
    }
    // destination is where image pixel (skipX, skipRows) lands, not the image's origin.
    KGfxWalkRunWindow<B, 0>(rows, destination, skipX, width, rowCount, pitch, CopyRun<B>{});
}

} // namespace

void KGfxDecodeRun8(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch)
{
    DecodeRows<1>(rows, destination, rowCount, pitch);
}

void KGfxDecodeRun16(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch)
{
    DecodeRows<2>(rows, destination, rowCount, pitch);
}

void KGfxDecodeRun24(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch)
{
    DecodeRows<3>(rows, destination, rowCount, pitch);
}

void KGfxDecodeRun32(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch)
{
    DecodeRows<4>(rows, destination, rowCount, pitch);
}

void KGfxDecodeRunClip8(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                        int32_t width, int32_t rowCount, int32_t pitch)
{
    DecodeRowsClipped<1>(rows, destination, skipX, skipRows, width, rowCount, pitch);
}

void KGfxDecodeRunClip16(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                         int32_t width, int32_t rowCount, int32_t pitch)
{
    DecodeRowsClipped<2>(rows, destination, skipX, skipRows, width, rowCount, pitch);
}

void KGfxDecodeRunClip24(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                         int32_t width, int32_t rowCount, int32_t pitch)
{
    DecodeRowsClipped<3>(rows, destination, skipX, skipRows, width, rowCount, pitch);
}

void KGfxDecodeRunClip32(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                         int32_t width, int32_t rowCount, int32_t pitch)
{
    DecodeRowsClipped<4>(rows, destination, skipX, skipRows, width, rowCount, pitch);
}

} // namespace Karvo
