/*
 * These tests check the pixel conversion routines against values worked out by hand. Direct
 * conversion takes each channel out of the source, widens it to eight bits and narrows it to the
 * output layout, while table conversion looks up each 8-bit index in a caller's table. The
 * nearest-colour search goes the other way, from colours to palette indices. Formats are named by
 * id, and byte counts are passed separately from the formats.
 */
#include "Gfx/KGfxConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Karvo
{
namespace
{

// Converts a single pixel by passing a 1 by 1 picture. Both buffers are four zeroed bytes, so a
// narrower result comes back with its upper bytes at 0. This relies on a little-endian machine,
// where the low bytes of a pixel come first. KGfxConvertPixels takes the source byte count before
// the output one.
uint32_t ConvertOne(uint32_t pixel, uint32_t fromId, int32_t fromBytes, uint32_t toId,
                    int32_t toBytes)
{
    uint8_t src[4] = {};
    std::memcpy(src, &pixel, 4);
    uint8_t out[4] = {};
    KGfxConvertPixels(KGfxGetPixelFormat(toId), out, 4, 1, 1, src, 4, KGfxGetPixelFormat(fromId),
                      fromBytes, toBytes);
    uint32_t result = 0;
    std::memcpy(&result, out, 4);
    return result;
}

// Widening shifts left without filling the low bits, so 5-bit white is 248 and not 255. Narrowing
// drops low bits without rounding. For 0x80FF8040 to 565, red 255 becomes 31, green 128 becomes 32
// and blue 64 becomes 8, which packs to 0xFC08.
TEST(ConvertPixels, ChannelsWidenWithZeroLowBitsAndNarrowByTruncation)
{
    const struct
    {
        uint32_t pixel, fromId;
        int32_t fromBytes;
        uint32_t toId;
        int32_t toBytes;
        uint32_t expected;
    } cases[] = {
        {0xFFFF, 3, 2, 6, 4, 0x00F8FCF8},   // 565 white: 248, 252, 248, alpha 0
        {0x7FFF, 2, 2, 3, 2, 0xFFDF},       // 555 white to 565: green 248 narrows to 62
        {0x80FF8040, 6, 4, 3, 2, 0xFC08},   // alpha is lost
        {0xF81F, 3, 2, 2, 2, 0x7C1F},       // magenta 565 to 555
        {0x8000, 11, 2, 6, 4, 0x80000000},  // 1-bit alpha widens to 128
        {0x00FF00, 6, 4, 10, 1, 0x1C},      // green to 3-3-2
        {0xE0, 10, 1, 3, 2, 0xE000},        // 3-3-2 red 224 to 565
        {0x123456, 4, 3, 6, 4, 0x00123456}, // 24-bit read as three bytes
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ConvertOne(c.pixel, c.fromId, c.fromBytes, c.toId, c.toBytes), c.expected)
            << std::hex << c.pixel << " from " << c.fromId << " to " << c.toId;
    }
}

TEST(ConvertPixels, TwentyFourBitOutputOrdersBytesByTheRedShift)
{
    // 565 pure red, green 0, pure blue mixed: red 248, green 4, blue 8.
    const uint32_t pixel = (31u << 11) | (1u << 5) | 1u;
    uint8_t src[2];
    std::memcpy(src, &pixel, 2);
    uint8_t out[3];
    // Format 4 has red in the top byte of the 24-bit value, so blue is written first. Format 5 has
    // red in the low byte, so the same pixel comes out in the opposite order.
    KGfxConvertPixels(KGfxGetPixelFormat(4), out, 3, 1, 1, src, 2, KGfxGetPixelFormat(3), 2, 3);
    EXPECT_EQ(out[0], 8);   // blue
    EXPECT_EQ(out[1], 4);   // green
    EXPECT_EQ(out[2], 248); // red
    KGfxConvertPixels(KGfxGetPixelFormat(5), out, 3, 1, 1, src, 2, KGfxGetPixelFormat(3), 2, 3);
    EXPECT_EQ(out[0], 248);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 8);
}

TEST(ConvertPixels, RowsAdvanceByTheirOwnPitchesAndConvertInPlace)
{
    // Two rows of two 565 pixels, source pitch 6 (a pad pixel), output pitch 10 (32-bit).
    const uint16_t source[6] = {0xF800, 0x07E0, 0xAAAA, 0x001F, 0xFFFF, 0xAAAA};
    uint32_t out[6];
    std::memset(out, 0xEE, sizeof(out));
    // The output pitch passed is 12 bytes, three 32-bit words for two pixels. Words 2 and 5 are
    // therefore padding and must keep their 0xEE fill. The source pad value 0xAAAA must not appear
    // in the output.
    KGfxConvertPixels(KGfxGetPixelFormat(6), reinterpret_cast<uint8_t*>(out), 12, 2, 2,
                      reinterpret_cast<const uint8_t*>(source), 6, KGfxGetPixelFormat(3), 2, 4);
    EXPECT_EQ(out[0], 0x00F80000u);
    EXPECT_EQ(out[1], 0x0000FC00u);
    EXPECT_EQ(out[2], 0xEEEEEEEEu);
    EXPECT_EQ(out[3], 0x000000F8u);
    EXPECT_EQ(out[4], 0x00F8FCF8u);
    EXPECT_EQ(out[5], 0xEEEEEEEEu);

    uint16_t inPlace[3] = {0xF81F, 0xFFFF, 0x07E0};
    auto* bytes = reinterpret_cast<uint8_t*>(inPlace);
    // Source and output are the same buffer. This works here because both formats use two bytes,
    // so each pixel is written over the one just read.
    KGfxConvertPixels(KGfxGetPixelFormat(2), bytes, 6, 3, 1, bytes, 6, KGfxGetPixelFormat(3), 2, 2);
    EXPECT_EQ(inPlace[0], 0x7C1F);
    EXPECT_EQ(inPlace[1], 0x7FFF);
    EXPECT_EQ(inPlace[2], 0x03E0);
}

// Byte counts from 1 to 4 are valid on both sides. An output count of 0 and source counts of 5 and
// 0 must each leave the output untouched.
TEST(ConvertPixels, OutOfRangeByteCountsWriteNothing)
{
    uint8_t src[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t out[8] = {};
    KGfxConvertPixels(KGfxGetPixelFormat(6), out, 4, 2, 1, src, 4, KGfxGetPixelFormat(6), 4, 0);
    KGfxConvertPixels(KGfxGetPixelFormat(6), out, 4, 2, 1, src, 4, KGfxGetPixelFormat(6), 5, 4);
    KGfxConvertPixels(KGfxGetPixelFormat(6), out, 4, 2, 1, src, 4, KGfxGetPixelFormat(6), 0, 4);
    for (uint8_t byte : out)
        EXPECT_EQ(byte, 0);
}

TEST(ConvertPixels, WideChannelsConvertThroughTheirTopEightBits)
{
    const uint32_t wide =
        KGfxFindPixelFormat(1, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000);
    // 10-bit red 0x3FF, green 0x200, blue 0x0FF to 565.
    const uint32_t pixel = (0x3FFu << 20) | (0x200u << 10) | 0x0FFu;
    // Each 10-bit channel first loses its low two bits: green 0x200 becomes 128 and then 32 in
    // 565, and blue 0x0FF becomes 63 and then 7.
    EXPECT_EQ(ConvertOne(pixel, wide, 4, 3, 2), (31u << 11) | (32u << 5) | 7u);
    // And back: 565 white lands in the top 8 bits of each 10-bit channel.
    EXPECT_EQ(ConvertOne(0xFFFF, 3, 2, wide, 4), (0x3E0u << 20) | (0x3F0u << 10) | 0x3E0u);
}

// Modes 1 to 4 read 32-bit entries and write that many low bytes of each. Mode 0 reads a table of
// single bytes instead, so the table's type must match the mode. Any other mode, such as 5 or -1,
// writes nothing.
TEST(ConvertByTable, ModesPickTheLowBytesOfEachEntry)
{
    uint32_t entries[256];
    for (uint32_t index = 0; index < 256; ++index)
        entries[index] = 0x01020300u + index;
    entries[5] = 0x1234ABCD;
    const uint8_t indices[2] = {5, 200};
    const auto& format = KGfxGetPixelFormat(0);

    uint16_t out16[2] = {};
    KGfxConvertByTable(format, reinterpret_cast<uint8_t*>(out16), 4, 2, 1, indices, 2, entries, 2);
    EXPECT_EQ(out16[0], 0xABCD);
    EXPECT_EQ(out16[1], 0x03C8);

    uint8_t out8[2] = {};
    KGfxConvertByTable(format, out8, 2, 2, 1, indices, 2, entries, 1);
    EXPECT_EQ(out8[0], 0xCD);
    // The seventh byte is a guard. Two 3-byte pixels fill six bytes, and a four-byte write for the
    // second would reach it.
    uint8_t out24[7] = {};
    KGfxConvertByTable(format, out24, 6, 2, 1, indices, 2, entries, 3);
    EXPECT_EQ(out24[0], 0xCD);
    EXPECT_EQ(out24[1], 0xAB);
    EXPECT_EQ(out24[2], 0x34);
    EXPECT_EQ(out24[6], 0);
    uint32_t out32[2] = {};
    KGfxConvertByTable(format, reinterpret_cast<uint8_t*>(out32), 8, 2, 1, indices, 2, entries, 4);
    EXPECT_EQ(out32[0], 0x1234ABCDu);

    uint8_t bytes[256];
    for (int index = 0; index < 256; ++index)
        bytes[index] = static_cast<uint8_t>(255 - index);
    KGfxConvertByTable(format, out8, 2, 2, 1, indices, 2, bytes, 0);
    EXPECT_EQ(out8[0], 250);
    EXPECT_EQ(out8[1], 55);

    uint8_t untouched[2] = {9, 9};
    for (const int32_t mode : {5, -1})
    {
        KGfxConvertByTable(format, untouched, 2, 2, 1, indices, 2, entries, mode);
        EXPECT_EQ(untouched[0], 9) << mode;
    }
}

TEST(ConvertByTable, RowsAdvanceByTheirOwnPitches)
{
    uint8_t table[256];
    for (int index = 0; index < 256; ++index)
        table[index] = static_cast<uint8_t>(index + 1);
    // The index 99 is padding in a source pitch of 3. If it were converted, 100 would appear where
    // the output must keep 0xEE.
    const uint8_t indices[6] = {1, 2, 99, 3, 4, 99};
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof(out));
    KGfxConvertByTable(KGfxGetPixelFormat(1), out, 4, 2, 2, indices, 3, table, 0);
    const uint8_t expected[8] = {2, 3, 0xEE, 0xEE, 4, 5, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
}

// The distance is the sum of the absolute channel differences. The colour 64, 64, 64 is 192 away
// from both black and the grey, so the lower index 0 wins. The colour 100, 100, 100 is 300 from
// black, 465 from white and 84 from grey, so it gets index 2.
TEST(FindNearestColours, SumOfChannelDistancesWithTiesToTheLowestIndex)
{
    const uint8_t blackGrey[8] = {0, 0, 0, 0, 128, 128, 128, 0};
    const uint8_t blackWhiteGrey[12] = {0, 0, 0, 0, 255, 255, 255, 0, 128, 128, 128, 0};
    const uint8_t colours[8] = {64, 64, 64, 77, 100, 100, 100, 0};
    uint8_t out[2] = {9, 9};
    KGfxFindNearestColours(out, 1, colours, 2, blackGrey);
    EXPECT_EQ(out[0], 0);
    KGfxFindNearestColours(out, 2, colours, 3, blackWhiteGrey);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
    // An empty palette gives index 0 for each colour, while a colour count of zero or less writes
    // nothing. That is why out[0] is set back to 9 before the last calls.
    KGfxFindNearestColours(out, 2, colours, 0, blackGrey);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    out[0] = 9;
    KGfxFindNearestColours(out, 0, colours, 2, blackGrey);
    KGfxFindNearestColours(out, -1, colours, 2, blackGrey);
    EXPECT_EQ(out[0], 9);
}

TEST(FindNearestColours, IndicesKeepTheirLowEightBits)
{
    // Only entry 299 is black, so it is the nearest. The output is one byte per colour, so the
    // index is stored as 299 - 256 = 43.
    std::vector<uint8_t> palette(300 * 4, 255);
    palette[299 * 4] = palette[299 * 4 + 1] = palette[299 * 4 + 2] = 0;
    const uint8_t black[4] = {0, 0, 0, 0};
    uint8_t out = 0;
    KGfxFindNearestColours(&out, 1, black, 300, palette.data());
    EXPECT_EQ(out, 299 & 0xFF);
}

} // namespace
} // namespace Karvo
