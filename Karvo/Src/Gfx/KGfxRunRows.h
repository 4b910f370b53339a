#pragma once

#include <cstdint>

namespace Karvo
{

// Run-encoded rows: 0x80 ends a row, 0x81..0xFF skip (c & 0x7F) pixels, 0x01..0x7F are a literal
// run of c pixels that follow the code (after codeBytes of per-run data, the weight byte of alpha
// rows), 0x00 is an empty literal run without data.
constexpr uint8_t KGfxRunRowEnd = 0x80;

// The start of row n, walking from row 0; n of 0 or less returns rows unchanged.
const uint8_t* KGfxSkipRunRows(const uint8_t* rows, int32_t n, uint32_t pixelBytes,
                               uint32_t codeBytes);

// True when size bytes hold at least height complete rows, none covering more than width pixels.
bool KGfxCheckRunRows(const uint8_t* rows, uint32_t size, uint32_t height, uint32_t width,
                      uint32_t pixelBytes, uint32_t codeBytes);

// Bytes of control codes (row ends included), per-run data and literal pixels of height rows.
struct KGfxRunRowCounts
{
    uint32_t codes;
    uint32_t literalCodes;
    uint32_t literalPixels;
};
KGfxRunRowCounts KGfxCountRunRows(const uint8_t* rows, uint32_t height, uint32_t pixelBytes,
                                  uint32_t codeBytes);

// Answers for a point of a row: inside a skip or past the last run it is transparent.
bool KGfxIsRunRowTransparentAt(const uint8_t* row, int32_t x, uint32_t pixelBytes,
                               uint32_t codeBytes);

// Calls visit(pixels, count) for every literal run of height rows, in order.
template <typename Visit>
void KGfxForEachLiteralRun(uint8_t* rows, uint32_t height, uint32_t pixelBytes, uint32_t codeBytes,
                           Visit&& visit)
{
    for (uint32_t row = 0; row < height; ++row)
    {
        for (;;)
        {
            const uint8_t code = *rows++;
            if (code == KGfxRunRowEnd)
            {
                break;
            }
            if (code > 0 && code < KGfxRunRowEnd)
            {
                rows += codeBytes;
                visit(rows, static_cast<uint32_t>(code));
                rows += code * pixelBytes;
            }
        }
    }
}

// Copies height rows from src to out, control bytes and per-run data unchanged; each literal run
// goes through convert(out, src, count), which turns count pixels of sourceBytes into as many of
// targetBytes.
template <typename Convert>
void KGfxCopyRunRows(const uint8_t* src, uint8_t* out, uint32_t height, uint32_t sourceBytes,
                     uint32_t targetBytes, uint32_t codeBytes, Convert&& convert)
{
    for (uint32_t row = 0; row < height; ++row)
    {
        for (;;)
        {
            const uint8_t code = *src++;
            *out++ = code;
            if (code == KGfxRunRowEnd)
            {
                break;
            }
            if (code == 0 || code > KGfxRunRowEnd)
            {
                continue;
            }
            for (uint32_t i = 0; i < codeBytes; ++i)
            {
                *out++ = *src++;
            }
            convert(out, src, static_cast<uint32_t>(code));
            src += code * sourceBytes;
            out += code * targetBytes;
        }
    }
}

// Every literal pixel of height rows from 5-6-5 to 5-5-5, in place.
void KGfxConvertRunRows565To555(uint8_t* rows, uint32_t height, uint32_t codeBytes);

} // namespace Karvo
