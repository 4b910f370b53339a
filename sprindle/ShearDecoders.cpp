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

template <class Walk, bool Mirror>
void DecodeShearRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch, RunOp runOp,
                     int32_t srcRowsPerRow, int32_t shear)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectShear(srcRowsPerRow);
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    for (int32_t row = 0; row < rows; ++row)
    {
        at.dst = RowStart(dst, row, pitch);
        Walk::Skip(at, RowOffset<Mirror>(row, rows, shear));
        DrawRow<Walk>(at, runOp);
        at.src = SkipRows(at.src, srcRowsPerRow - 1);
    }
}

// The parity is set once and carries from one output row into the next row's offset.
template <bool Mirror>
void DecodeShearHalfRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch, RunOp runOp,
                         int32_t srcRowsPerRow, int32_t shear)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectShear(srcRowsPerRow);
    SPRINDLE_EXPECT(shear >= 0 || rows == 1);
    using Walk = HalfWalk<Mirror ? -1 : 1>;
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    for (int32_t row = 0; row < rows; ++row)
    {
        at.dst = RowStart(dst, row, pitch);
        Walk::Skip(at, RowOffset<Mirror>(row, rows, shear));
        DrawRow<Walk>(at, runOp);
        at.src = SkipRows(at.src, 2 * int64_t{srcRowsPerRow} - 1);
    }
}

template <class Walk, bool Mirror>
void DecodeShearClippedRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                            int32_t clipLeft, int32_t clipWidth, RunOp runOp, int32_t srcRowsPerRow,
                            int32_t shear)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectClip(clipLeft, clipWidth);
    ExpectShear(srcRowsPerRow);
    for (int32_t row = 0; row < rows; ++row)
    {
        const ClipWindow window =
            RowWindow(clipLeft, clipWidth, RowOffset<Mirror>(row, rows, shear));
        src = DrawClippedRow<Walk>(src, RowStart(dst, row, pitch), window, runOp);
        src = SkipRows(src, srcRowsPerRow - 1);
    }
}

// The window counts output pixels, two source pixels each; every row starts at parity 0.
template <bool Mirror>
void DecodeShearClippedHalfRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                int32_t clipLeft, int32_t clipWidth, RunOp runOp,
                                int32_t srcRowsPerRow, int32_t shear)
{
    ExpectDecode(dst, rows, pitch, runOp);
    ExpectClip(clipLeft, clipWidth);
    ExpectShear(srcRowsPerRow);
    if (clipWidth == 0)
        return;
    using Walk = HalfWalk<Mirror ? -1 : 1>;
    for (int32_t row = 0; row < rows; ++row)
    {
        const ClipWindow window = RowWindow(2 * int64_t{clipLeft}, 2 * int64_t{clipWidth},
                                            RowOffset<Mirror>(row, rows, shear));
        src = DrawClippedRow<Walk>(src, RowStart(dst, row, pitch), window, runOp);
        src = SkipRows(src, 2 * int64_t{srcRowsPerRow} - 1);
    }
}

} // namespace

extern "C"
{

    void DecodeByteShearBlit16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                               RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearRows<NormalWalk, false>(src, dst, rows, pitch, runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearRows<MirroredWalk, true>(src, dst, rows, pitch, runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitScale16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                    RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearHalfRows<false>(src, dst, rows, pitch, runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                        int32_t pitch, RunOp runOp, int32_t srcRowsPerRow,
                                        int32_t shear)
    {
        DecodeShearHalfRows<true>(src, dst, rows, pitch, runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitClip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   int32_t clipLeft, int32_t clipWidth, RunOp runOp,
                                   int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearClippedRows<NormalWalk, false>(src, dst, rows, pitch, clipLeft, clipWidth, runOp,
                                                  srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitClipFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                       int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                       RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearClippedRows<MirroredWalk, true>(src, dst, rows, pitch, clipLeft, clipWidth,
                                                   runOp, srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitClipScale16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                        int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                        RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearClippedHalfRows<false>(src, dst, rows, pitch, clipLeft, clipWidth, runOp,
                                          srcRowsPerRow, shear);
    }

    void DecodeByteShearBlitClipScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                            int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                            RunOp runOp, int32_t srcRowsPerRow, int32_t shear)
    {
        DecodeShearClippedHalfRows<true>(src, dst, rows, pitch, clipLeft, clipWidth, runOp,
                                         srcRowsPerRow, shear);
    }

} // extern "C"
