// The eight decoders without shearing: output row i comes from source row i, or at half size from
// source row 2i + 1 with every output row starting at parity 0.
#include "RowWalk.h"
#include "Sprindle.h"

using namespace Sprindle;

namespace
{

// Scale is 2 for the half-size decoders: each output row passes over one source row and draws the
// next from parity 0, and the clip window counts output pixels, two source pixels each.
template <class Walk, int Scale>
void DecodeRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch, RunOp runOp)
{
    ExpectDecode(dst, rows, pitch, runOp);
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    for (int32_t row = 0; row < rows; ++row)
    {
        at.src = SkipRows(at.src, Scale - 1);
        at.dst = RowStart(dst, row, pitch);
        parity = 0;
        DrawRow<Walk>(at, runOp);
    }
}

template <class Walk, int Scale>
void DecodeClippedRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                       int32_t clipLeft, int32_t clipWidth, RunOp runOp)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectClip(clipLeft, clipWidth);
    if (Scale == 2 && clipWidth == 0)
        return;
    const ClipWindow window = RowWindow(Scale * int64_t{clipLeft}, Scale * int64_t{clipWidth}, 0);
    for (int32_t row = 0; row < rows; ++row)
    {
        src = SkipRows(src, Scale - 1);
        src = DrawClippedRow<Walk>(src, RowStart(dst, row, pitch), window, runOp);
    }
}

} // namespace

extern "C"
{

    void DecodeByteBlit16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                          RunOp runOp)
    {
        DecodeRows<NormalWalk, 1>(src, dst, rows, pitch, runOp);
    }

    void DecodeByteBlitFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                              RunOp runOp)
    {
        DecodeRows<MirroredWalk, 1>(src, dst, rows, pitch, runOp);
    }

    void DecodeByteBlitScale16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                               RunOp runOp)
    {
        DecodeRows<HalfWalk<1>, 2>(src, dst, rows, pitch, runOp);
    }

    void DecodeByteBlitScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   RunOp runOp)
    {
        DecodeRows<HalfWalk<-1>, 2>(src, dst, rows, pitch, runOp);
    }

    void DecodeByteBlitClip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                              int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        DecodeClippedRows<NormalWalk, 1>(src, dst, rows, pitch, clipLeft, clipWidth, runOp);
    }

    void DecodeByteBlitClipFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                  int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        DecodeClippedRows<MirroredWalk, 1>(src, dst, rows, pitch, clipLeft, clipWidth, runOp);
    }

    void DecodeByteBlitClipScale16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        DecodeClippedRows<HalfWalk<1>, 2>(src, dst, rows, pitch, clipLeft, clipWidth, runOp);
    }

    void DecodeByteBlitClipScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                       int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                       RunOp runOp)
    {
        DecodeClippedRows<HalfWalk<-1>, 2>(src, dst, rows, pitch, clipLeft, clipWidth, runOp);
    }

} // extern "C"
