// The eight sheared decoders: output row k comes from source row k * N (k * 2N at half size) and
// is shifted by an offset that acts as a transparent run ahead of the row's first code. After each
// drawn row the following N - 1 (2N - 1) source rows are walked, the last drawn row included.
#include "RowWalk.h"
#include "Sprindle.h"

using namespace Sprindle;

namespace
{

// The mirrored forms give the top row the largest offset and the bottom row none.
template <bool Mirror> int64_t RowOffset(int32_t row, int32_t rows, int32_t shear)
{
    return int64_t{Mirror ? rows - 1 - row : row} * shear;
}

void ExpectShear([[maybe_unused]] int32_t srcRowsPerRow)
{
    SPRINDLE_EXPECT(srcRowsPerRow >= 1);
}

// Scale is 2 for the half-size forms: each output row takes 2N source rows, and the clip window
// counts two source pixels per output pixel. The unclipped half-size forms set the parity once and
// carry it from one output row into the next row's offset.
template <class Walk, bool Mirror, int Scale>
void DecodeShearRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch, RunOp runOp,
                     int32_t srcRowsPerRow, int32_t shear)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectShear(srcRowsPerRow);
    SPRINDLE_EXPECT(Scale == 1 || shear >= 0 || rows == 1);
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    for (int32_t row = 0; row < rows; ++row)
    {
        at.dst = RowStart(dst, row, pitch);
        Walk::Skip(at, RowOffset<Mirror>(row, rows, shear));
        DrawRow<Walk>(at, CalledRun{runOp});
        at.src = SkipRows(at.src, Scale * int64_t{srcRowsPerRow} - 1);
    }
}

// Every row starts at parity 0; the half-size forms draw nothing when the window is empty.
template <class Walk, bool Mirror, int Scale>
void DecodeShearClippedRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                            int32_t clipLeft, int32_t clipWidth, RunOp runOp, int32_t srcRowsPerRow,
                            int32_t shear)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectClip(clipLeft, clipWidth);
    ExpectShear(srcRowsPerRow);
    if (Scale == 2 && clipWidth == 0)
        return;
    for (int32_t row = 0; row < rows; ++row)
    {
        const ClipWindow window = RowWindow(Scale * int64_t{clipLeft}, Scale * int64_t{clipWidth},
                                            RowOffset<Mirror>(row, rows, shear));
        src = DrawClippedRow<Walk>(src, RowStart(dst, row, pitch), window, CalledRun{runOp});
        src = SkipRows(src, Scale * int64_t{srcRowsPerRow} - 1);
    }
}

} // namespace

extern "C"
{

    void DecodeByteShearBlit16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                               RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearRows<NormalWalk, false, 1>(src, dst, rows, pitch, runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearRows<MirroredWalk, true, 1>(src, dst, rows, pitch, runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitScale16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                    RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearRows<HalfWalk<1>, false, 2>(src, dst, rows, pitch, runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                        int32_t pitch, RunOp runOp, int32_t srcRowsPerRow,
                                        int32_t shear)
    {
        DecodeShearRows<HalfWalk<-1>, true, 2>(src, dst, rows, pitch, runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitClip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   int32_t clipLeft, int32_t clipWidth, RunOp runOp,
                                   int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearClippedRows<NormalWalk, false, 1>(src, dst, rows, pitch, clipLeft, clipWidth,
                                                     runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitClipFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                       int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                       RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearClippedRows<MirroredWalk, true, 1>(src, dst, rows, pitch, clipLeft, clipWidth,
                                                      runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitClipScale16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                        int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                        RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearClippedRows<HalfWalk<1>, false, 2>(src, dst, rows, pitch, clipLeft, clipWidth,
                                                      runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitClipScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                            int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                            RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearClippedRows<HalfWalk<-1>, true, 2>(src, dst, rows, pitch, clipLeft, clipWidth,
                                                      runOp, srcRowsPerRow, shear);
    }

} // extern "C"
