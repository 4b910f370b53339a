// The eight decoders without shearing: output row i comes from source row i, or at half size from
// source row 2i + 1 with every output row starting at parity 0.
#include "RowWalk.h"
#include "Sprindle.h"

using namespace Sprindle;

namespace
{

template <class Walk>
void DecodeRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch, RunOp runOp)
{
    ExpectDecode(dst, rows, pitch, runOp);
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    for (int32_t row = 0; row < rows; ++row)
    {
        at.dst = RowStart(dst, row, pitch);
        DrawRow<Walk>(at, runOp);
    }
}

template <int Direction>
void DecodeHalfRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch, RunOp runOp)
{
    ExpectDecode(dst, rows, pitch, runOp);
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    for (int32_t row = 0; row < rows; ++row)
    {
        at.src = SkipRows(at.src, 1);
        at.dst = RowStart(dst, row, pitch);
        parity = 0;
        DrawRow<HalfWalk<Direction>>(at, runOp);
    }
}

template <class Walk>
void DecodeClippedRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                       int32_t clipLeft, int32_t clipWidth, RunOp runOp)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectClip(clipLeft, clipWidth);
    const ClipWindow window = RowWindow(clipLeft, clipWidth, 0);
    for (int32_t row = 0; row < rows; ++row)
        src = DrawClippedRow<Walk>(src, RowStart(dst, row, pitch), window, runOp);
}

// The window counts output pixels, two source pixels each.
template <int Direction>
void DecodeClippedHalfRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                           int32_t clipLeft, int32_t clipWidth, RunOp runOp)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectClip(clipLeft, clipWidth);
    if (clipWidth == 0)
        return;
    const ClipWindow window = RowWindow(2 * int64_t{clipLeft}, 2 * int64_t{clipWidth}, 0);
    for (int32_t row = 0; row < rows; ++row)
    {
        src = SkipRows(src, 1);
        src = DrawClippedRow<HalfWalk<Direction>>(src, RowStart(dst, row, pitch), window, runOp);
    }
}

} // namespace

extern "C"
{

    void DecodeByteBlit16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                          RunOp runOp)
    {
        DecodeRows<NormalWalk>(src, dst, rows, pitch, runOp);
    }

    void DecodeByteBlitFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                              RunOp runOp)
    {
        DecodeRows<MirroredWalk>(src, dst, rows, pitch, runOp);
    }

    void DecodeByteBlitScale16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                               RunOp runOp)
    {
        DecodeHalfRows<1>(src, dst, rows, pitch, runOp);
    }

    void DecodeByteBlitScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   RunOp runOp)
    {
        DecodeHalfRows<-1>(src, dst, rows, pitch, runOp);
    }

    void DecodeByteBlitClip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                              int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        DecodeClippedRows<NormalWalk>(src, dst, rows, pitch, clipLeft, clipWidth, runOp);
    }

    void DecodeByteBlitClipFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                  int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        DecodeClippedRows<MirroredWalk>(src, dst, rows, pitch, clipLeft, clipWidth, runOp);
    }

    void DecodeByteBlitClipScale16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        DecodeClippedHalfRows<1>(src, dst, rows, pitch, clipLeft, clipWidth, runOp);
    }

    void DecodeByteBlitClipScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                       int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                       RunOp runOp)
    {
        DecodeClippedHalfRows<-1>(src, dst, rows, pitch, clipLeft, clipWidth, runOp);
    }

} // extern "C"
