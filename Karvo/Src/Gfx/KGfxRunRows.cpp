#include "Gfx/KGfxRunRows.h"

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
            row += codeBytes + code * pixelBytes;
        }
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

} // namespace Karvo
