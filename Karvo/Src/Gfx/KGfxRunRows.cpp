/*
 * Walks run-encoded rows to skip, validate, measure, hit-test or convert them. A row stores no
 * length, so its end is found by reading code after code, jumping over the data behind literal
 * codes. Only KGfxCheckRunRows takes a buffer size; the others stop at end codes alone and need
 * complete rows, with pixelBytes and codeBytes matching the encoding.
 */
#include "Gfx/KGfxRunRows.h"

#include <cstring>

namespace Karvo
{

namespace
{

bool IsLiteral(uint8_t code)
{
    return code > 0 && code < KGfxRunRowEnd;
}

const uint8_t* SkipRow(const uint8_t* row, uint32_t pixelBytes, uint32_t codeBytes)
{
    for (;;)
    {
        const uint8_t code = *row++;
        if (code == KGfxRunRowEnd)
        {
            return row;
        }
        if (IsLiteral(code))
        {
            // A literal code of 3 with 2-byte pixels and 1 byte of per-run data moves on by 7
            // bytes; skip codes have no data to jump.
            row += codeBytes + code * pixelBytes;
        }
    }
}

// Two pixels at a time with 32-bit masks; an odd run converts its first pixel alone.
void ConvertRun565To555(uint8_t* pixels, uint32_t count)
{
    if ((count & 1) != 0)
    {
        uint16_t pixel = 0;
        std::memcpy(&pixel, pixels, 2);
        // Blue stays in place while red and green move down one bit, losing green's lowest: 0x07E0
        // becomes 0x03E0. The mask keeps that lost bit out of blue.
        pixel = static_cast<uint16_t>((pixel & 0x001F) | ((pixel >> 1) & 0x7FE0));
        std::memcpy(pixels, &pixel, 2);
        pixels += 2;
    }
    for (uint32_t pair = 0; pair < count / 2; ++pair, pixels += 4)
    {
        uint32_t two = 0;
        std::memcpy(&two, pixels, 4);
        // The mask also clears bit 15, into which the shift moves the upper pixel's lowest blue
        // bit.
        two = (two & 0x001F001Fu) | ((two >> 1) & 0x7FE07FE0u);
        std::memcpy(pixels, &two, 4);
    }
}

} // namespace

const uint8_t* KGfxSkipRunRows(const uint8_t* rows, int32_t n, uint32_t pixelBytes,
                               uint32_t codeBytes)
{
    for (int32_t row = 0; row < n; ++row)
    {
        rows = SkipRow(rows, pixelBytes, codeBytes);
    }
    return rows;
}

bool KGfxCheckRunRows(const uint8_t* rows, uint32_t size, uint32_t height, uint32_t width,
                      uint32_t pixelBytes, uint32_t codeBytes)
{
    // 64-bit, so that adding a run's length cannot wrap before the comparison with size.
    uint64_t at = 0;
    for (uint32_t row = 0; row < height; ++row)
    {
        uint64_t covered = 0;
        for (;;)
        {
            if (at >= size)
            {
                return false;
            }
            const uint8_t code = rows[at++];
            if (code == KGfxRunRowEnd)
            {
                break;
            }
            if (code > KGfxRunRowEnd)
            {
                covered += code & 0x7F;
            }
            else if (code > 0)
            {
                covered += code;
                at += codeBytes + uint64_t{code} * pixelBytes;
                // Ending exactly at size passes here, but the next code read then fails because
                // the row still lacks its end code.
                if (at > size)
                {
                    return false;
                }
            }
            if (covered > width)
            {
                return false;
            }
        }
    }
    return true;
}

// The encoded size follows as codes + literalCodes * codeBytes + literalPixels * pixelBytes.
KGfxRunRowCounts KGfxCountRunRows(const uint8_t* rows, uint32_t height, uint32_t pixelBytes,
                                  uint32_t codeBytes)
{
    KGfxRunRowCounts counts{0, 0, 0};
    for (uint32_t row = 0; row < height; ++row)
    {
        for (;;)
        {
            const uint8_t code = *rows++;
            ++counts.codes;
            if (code == KGfxRunRowEnd)
            {
                break;
            }
            if (IsLiteral(code))
            {
                ++counts.literalCodes;
                counts.literalPixels += code;
                rows += codeBytes + code * pixelBytes;
            }
        }
    }
    return counts;
}

// x counts down to the run that holds it: for x = 4, a skip of 3 leaves 1, and a literal run of 2
// then makes it -1, so the pixel is opaque.
bool KGfxIsRunRowTransparentAt(const uint8_t* row, int32_t x, uint32_t pixelBytes,
                               uint32_t codeBytes)
{
    for (;;)
    {
        const uint8_t code = *row++;
        if (code == KGfxRunRowEnd)
        {
            return true;
        }
        if (code > KGfxRunRowEnd)
        {
            x -= code & 0x7F;
            if (x < 0)
            {
                return true;
            }
        }
        else if (code > 0)
        {
            x -= code;
            if (x < 0)
            {
                return false;
            }
            row += codeBytes + code * pixelBytes;
        }
    }
}

// Must run only once on the same rows, since a second pass would shift the converted pixels again.
void KGfxConvertRunRows565To555(uint8_t* rows, uint32_t height, uint32_t codeBytes)
{
    KGfxForEachLiteralRun(rows, height, 2, codeBytes, ConvertRun565To555);
}

} // namespace Karvo
