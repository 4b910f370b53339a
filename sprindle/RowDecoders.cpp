// The eight decoders without shearing: output row i comes from source row i, or at half size from
// source row 2i + 1 with every output row starting at parity 0. The full-size decoders recognise
// the entries of their own groups in the library's table and then draw with that operation
// inlined: the choice is made once per call, outside the row loop.
#include "BlitterTable.h"
#include "RowWalk.h"
#include "Sprindle.h"

#include <utility>

using namespace Sprindle;

namespace
{

#if defined(SPRINDLE_AVX2)

// Calls body with run inside a function built for AVX2: everything body calls melts into it.
template <class Body, class Run>
SPRINDLE_AVX2_TARGET __attribute__((flatten)) void CallBuiltForAvx2(const Body& body,
                                                                    const Run& run)
{
    body(run);
}

#endif

// Calls body with the inlined drawer of entry First + found, in words of up to Wide pixels, if
// found is one of I.
template <int First, int Wide, class Body, std::size_t... I>
bool DrawInlined(int found, const Body& body, std::index_sequence<I...>)
{
    auto draw = [&body](const auto& run)
    {
#if defined(SPRINDLE_AVX2)
        if constexpr (Wide > kWidestWord)
        {
            CallBuiltForAvx2(body, run);
            return;
        }
#endif
        body(run);
    };
    return ((found == static_cast<int>(I) &&
             (draw(InlinedRun<typename Entry<First + static_cast<int>(I)>::Function,
                              Entry<First + static_cast<int>(I)>::kMirrored, Wide>{}),
              true)) ||
            ...);
}

// Calls body with the drawer of runOp's literal runs: inlined for an entry of the two full-size
// groups of the geometry, with AVX2 where the processor has it, and through the pointer for
// anything else.
template <bool Mirror, class Body> void WithRun(RunOp runOp, const Body& body)
{
    constexpr int kGroup = Mirror ? SPRINDLE_GROUP_MIRRORED_555 : SPRINDLE_GROUP_NORMAL_555;
    constexpr int kFirst = kGroup * static_cast<int>(SPRINDLE_OPS_PER_GROUP);
    constexpr int kEntries = 2 * SPRINDLE_OPS_PER_GROUP;
    constexpr auto kIndices = std::make_index_sequence<kEntries>();
    int found = -1;
    for (int i = 0; i < kEntries && found < 0; ++i)
        found = BlitterTable[static_cast<std::size_t>(kFirst + i)] == runOp ? i : -1;
    if (found < 0)
    {
        body(CalledRun{runOp});
        return;
    }
#if defined(SPRINDLE_AVX2)
    if (Avx2Usable())
    {
        DrawInlined<kFirst, kWidestAvx2Word>(found, body, kIndices);
        return;
    }
#endif
    DrawInlined<kFirst, kWidestWord>(found, body, kIndices);
}

// The unclipped full-size decoders: all rows but the last as one stream, then the last row, read
// no further than its end code.
template <class Walk, class Run>
void DecodeRowsAhead(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch, const Run& run)
{
    if (rows <= 0)
        return;
    DrawRowsButLast<Walk>(src, dst, rows, pitch, *src, run);
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    DrawRow<Walk>(at, run);
}

// Scale is 2 for the half-size decoders: each output row passes over one source row and draws the
// next from parity 0, and the clip window counts output pixels, two source pixels each.
template <class Walk, int Scale, class Run>
void DecodeRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch, const Run& run)
{
    int32_t parity = 0;
    Cursor at{src, dst, &parity};
    for (int32_t row = 0; row < rows; ++row)
    {
        at.src = SkipRows(at.src, Scale - 1);
        at.dst = RowStart(dst, row, pitch);
        parity = 0;
        DrawRow<Walk>(at, run);
    }
}

template <class Walk, int Scale, class Run>
void DecodeClippedRows(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                       int32_t clipLeft, int32_t clipWidth, const Run& run)
{
    if (Scale == 2 && clipWidth == 0)
        return;
    const ClipWindow window = RowWindow(Scale * int64_t{clipLeft}, Scale * int64_t{clipWidth}, 0);
    for (int32_t row = 0; row < rows; ++row)
    {
        src = SkipRows(src, Scale - 1);
        src = DrawClippedRow<Walk>(src, RowStart(dst, row, pitch), window, run);
    }
}

} // namespace

extern "C"
{

    void DecodeByteBlit16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                          RunOp runOp)
    {
        ExpectDecode(dst, rows, pitch, runOp);
        WithRun<false>(runOp, [&](const auto& run)
                       { DecodeRowsAhead<NormalWalk>(src, dst, rows, pitch, run); });
    }

    void DecodeByteBlitFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                              RunOp runOp)
    {
        ExpectDecode(dst, rows, pitch, runOp);
        WithRun<true>(runOp, [&](const auto& run)
                      { DecodeRowsAhead<MirroredWalk>(src, dst, rows, pitch, run); });
    }

    void DecodeByteBlitScale16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                               RunOp runOp)
    {
        ExpectDecode(dst, rows, pitch, runOp);
        DecodeRows<HalfWalk<1>, 2>(src, dst, rows, pitch, CalledRun{runOp});
    }

    void DecodeByteBlitScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   RunOp runOp)
    {
        ExpectDecode(dst, rows, pitch, runOp);
        DecodeRows<HalfWalk<-1>, 2>(src, dst, rows, pitch, CalledRun{runOp});
    }

    void DecodeByteBlitClip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                              int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        ExpectDecode(dst, rows, pitch, runOp);
        ExpectClip(clipLeft, clipWidth);
        WithRun<false>(
            runOp, [&](const auto& run)
            { DecodeClippedRows<NormalWalk, 1>(src, dst, rows, pitch, clipLeft, clipWidth, run); });
    }

    void DecodeByteBlitClipFlip16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                  int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        ExpectDecode(dst, rows, pitch, runOp);
        ExpectClip(clipLeft, clipWidth);
        WithRun<true>(runOp,
                      [&](const auto& run) {
                          DecodeClippedRows<MirroredWalk, 1>(src, dst, rows, pitch, clipLeft,
                                                             clipWidth, run);
                      });
    }

    void DecodeByteBlitClipScale16(const uint8_t* src, uint8_t* dst, int32_t rows, int32_t pitch,
                                   int32_t clipLeft, int32_t clipWidth, RunOp runOp)
    {
        ExpectDecode(dst, rows, pitch, runOp);
        ExpectClip(clipLeft, clipWidth);
        DecodeClippedRows<HalfWalk<1>, 2>(src, dst, rows, pitch, clipLeft, clipWidth,
                                          CalledRun{runOp});
    }

    void DecodeByteBlitClipScaleFlip16(const uint8_t* src, uint8_t* dst, int32_t rows,
                                       int32_t pitch, int32_t clipLeft, int32_t clipWidth,
                                       RunOp runOp)
    {
        ExpectDecode(dst, rows, pitch, runOp);
        ExpectClip(clipLeft, clipWidth);
        DecodeClippedRows<HalfWalk<-1>, 2>(src, dst, rows, pitch, clipLeft, clipWidth,
                                           CalledRun{runOp});
    }

} // extern "C"
