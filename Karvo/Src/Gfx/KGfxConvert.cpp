/*
 * Turns rows of pixels from one packed layout into another, replaces palette indices by table
 * entries, and matches colours to a palette. The two row conversions share a pattern: a public
 * function checks the sizes or the mode, picks a template instance from a constant table, and that
 * instance walks the rows, so the pixel loop needs no run-time test of the pixel size. Direct
 * conversion passes through 8-bit channels, which are widened from the source pixel and then
 * narrowed to the output layout or, for 24-bit output, stored as they are. No state is kept
 * between calls.
 */
#include "Gfx/KGfxConvert.h"

#include <cstdlib>
#include <cstring>

namespace Karvo
{

namespace
{

// Puts the byte at the lowest address in the low bits, so the result does not depend on the
// machine's byte order and the address needs no alignment: bytes 0x34 0x12 give 0x1234. The fourth
// byte is cast before its shift because a value of 0x80 or more would otherwise run into the sign
// bit of an int.
template <int Bytes> uint32_t ReadPixel(const uint8_t* address)
{
    if constexpr (Bytes == 1)
        return address[0];
    else if constexpr (Bytes == 2)
        return address[0] | (address[1] << 8);
    else if constexpr (Bytes == 3)
        return address[0] | (address[1] << 8) | (address[2] << 16);
    else
        return address[0] | (address[1] << 8) | (address[2] << 16) |
               (static_cast<uint32_t>(address[3]) << 24);
}

// The inverse of ReadPixel: 0x1234 written as two bytes stores 0x34, then 0x12. Bits above the
// written bytes are lost.
template <int Bytes> void WritePixel(uint8_t* address, uint32_t pixel)
{
    for (int index = 0; index < Bytes; ++index)
        address[index] = static_cast<uint8_t>(pixel >> (8 * index));
}

// The channels of one layout, taken from the format once per call rather than once per pixel.
struct ChannelSet
{
    KGfxChannel red;
    KGfxChannel green;
    KGfxChannel blue;
    KGfxChannel alpha;

    explicit ChannelSet(const KGfxPixelFormat& format)
        : red(KGfxRedChannel(format)), green(KGfxGreenChannel(format)),
          blue(KGfxBlueChannel(format)), alpha(KGfxAlphaChannel(format))
    {
    }
};

// outRedLow matters to 3-byte output alone, where it decides whether red or blue takes the first
// byte; the other sizes pack through out.
template <int SrcBytes, int OutBytes>
void ConvertRows(const ChannelSet& out, bool outRedLow, uint8_t* outRow, int32_t outPitch,
                 int32_t width, int32_t height, const uint8_t* srcRow, int32_t srcPitch,
                 const ChannelSet& src)
{
    // A pitch is the byte step between row starts and may exceed the bytes of the pixels; padding
    // is neither read nor written.
    for (int32_t row = 0; row < height; ++row, outRow += outPitch, srcRow += srcPitch)
    {
        for (int32_t column = 0; column < width; ++column)
        {
            // The whole pixel is in a local before its target is written, which makes conversion
            // in place work for equal pixel sizes. A wider output would overwrite source pixels
            // not yet read.
            const uint32_t pixel = ReadPixel<SrcBytes>(srcRow + column * SrcBytes);
            const uint32_t red = src.red.Widen(pixel);
            const uint32_t green = src.green.Widen(pixel);
            const uint32_t blue = src.blue.Widen(pixel);
            uint8_t* target = outRow + column * OutBytes;
            if constexpr (OutBytes == 3)
            {
                // 24-bit output keeps the 8-bit channels themselves; alpha is dropped.
                target[0] = static_cast<uint8_t>(outRedLow ? red : blue);
                target[1] = static_cast<uint8_t>(green);
                target[2] = static_cast<uint8_t>(outRedLow ? blue : red);
            }
            else
            {
                const uint32_t alpha = src.alpha.Widen(pixel);
                WritePixel<OutBytes>(target, out.red.Narrow(red) | out.green.Narrow(green) |
                                                 out.blue.Narrow(blue) | out.alpha.Narrow(alpha));
            }
        }
    }
}

using RowConverter = void (*)(const ChannelSet& out, bool outRedLow, uint8_t* outRow,
                              int32_t outPitch, int32_t width, int32_t height,
                              const uint8_t* srcRow, int32_t srcPitch, const ChannelSet& src);

// By source and output bytes per pixel, 1 to 4.
constexpr RowConverter kRowConverters[4][4] = {
    {ConvertRows<1, 1>, ConvertRows<1, 2>, ConvertRows<1, 3>, ConvertRows<1, 4>},
    {ConvertRows<2, 1>, ConvertRows<2, 2>, ConvertRows<2, 3>, ConvertRows<2, 4>},
    {ConvertRows<3, 1>, ConvertRows<3, 2>, ConvertRows<3, 3>, ConvertRows<3, 4>},
    {ConvertRows<4, 1>, ConvertRows<4, 2>, ConvertRows<4, 3>, ConvertRows<4, 4>},
};

// Guards the lookup in kRowConverters, which is indexed by size minus one: a size of 0 or 5 would
// reach outside the table.
bool IsPixelSize(int32_t bytes)
{
    return bytes >= 1 && bytes <= 4;
}

// Each output pixel is the first Bytes bytes of the table entry its index names; entries are
// EntryBytes apart.
template <int Bytes, int EntryBytes>
void TableRows(uint8_t* outRow, int32_t outPitch, int32_t width, int32_t height,
               const uint8_t* srcRow, int32_t srcPitch, const uint8_t* entries)
{
    for (int32_t row = 0; row < height; ++row, outRow += outPitch, srcRow += srcPitch)
    {
        for (int32_t column = 0; column < width; ++column)
            std::memcpy(outRow + column * Bytes, entries + srcRow[column] * EntryBytes, Bytes);
    }
}

using TableConverter = void (*)(uint8_t* outRow, int32_t outPitch, int32_t width, int32_t height,
                                const uint8_t* srcRow, int32_t srcPitch, const uint8_t* entries);

// By mode: 0 a table of bytes, 1 to 4 the low bytes of 4-byte entries.
constexpr TableConverter kTableConverters[5] = {TableRows<1, 1>, TableRows<1, 4>, TableRows<2, 4>,
                                                TableRows<3, 4>, TableRows<4, 4>};

} // namespace

void KGfxConvertPixels(const KGfxPixelFormat& outFormat, uint8_t* out, int32_t outPitch,
                       int32_t width, int32_t height, const uint8_t* src, int32_t srcPitch,
                       const KGfxPixelFormat& srcFormat, int32_t srcBytesPerPixel,
                       int32_t outBytesPerPixel)
{
    if (!IsPixelSize(srcBytesPerPixel) || !IsPixelSize(outBytesPerPixel))
        return;
    const ChannelSet outChannels(outFormat);
    const ChannelSet srcChannels(srcFormat);
    const RowConverter convert = kRowConverters[srcBytesPerPixel - 1][outBytesPerPixel - 1];
    // Red at shift 0 comes first in memory in 24-bit output; with any other shift blue comes
    // first.
    convert(outChannels, outFormat.redShift == 0, out, outPitch, width, height, src, srcPitch,
            srcChannels);
}

// The format plays no part: entries must already be in the output layout, since their bytes are
// copied unchanged. For index 5, mode 0 reads byte 5 of the table and mode 2 reads bytes 20 and
// 21.
void KGfxConvertByTable(const KGfxPixelFormat&, uint8_t* out, int32_t outPitch, int32_t width,
                        int32_t height, const uint8_t* src, int32_t srcPitch, const void* table,
                        int32_t mode)
{
    if (mode < 0 || mode > 4)
        return;
    kTableConverters[mode](out, outPitch, width, height, src, srcPitch,
                           static_cast<const uint8_t*>(table));
}

// Compares each colour with the whole palette. The palette may have at most 256 entries for an
// index to fit its output byte; an empty palette gives index 0.
void KGfxFindNearestColours(uint8_t* outIndices, int32_t count, const uint8_t* colours,
                            int32_t paletteCount, const uint8_t* palette)
{
    for (int32_t colour = 0; colour < count; ++colour, colours += 4)
    {
        // Above the largest possible distance, 3 * 255 = 765, so the first entry always replaces
        // it.
        int32_t bestDistance = 0x7FFF;
        int32_t bestIndex = 0;
        for (int32_t index = 0; index < paletteCount; ++index)
        {
            const uint8_t* entry = palette + index * 4;
            const int32_t distance = std::abs(colours[0] - entry[0]) +
                                     std::abs(colours[1] - entry[1]) +
                                     std::abs(colours[2] - entry[2]);
            // Strictly less keeps the earlier entry on a tie: for {10, 20, 30}, the entries {12,
            // 20, 30} and {10, 18, 30} are both 2 away and the first one stays.
            if (distance < bestDistance)
            {
                bestDistance = distance;
                bestIndex = index;
            }
        }
        outIndices[colour] = static_cast<uint8_t>(bestIndex);
    }
}

} // namespace Karvo
