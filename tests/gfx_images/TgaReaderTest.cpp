/*
 * These tests build TGA files in memory and read them through the static reader, which fills an
 * image owned by the caller. They check row order, the format chosen for each depth, run-length
 * packets and the result codes: 0 for success, -2 for a file that ends too early and -3 for a kind
 * that is not supported. The last cases carry a read image on into conversion, encoding and
 * drawing.
 */
#include "Gfx/KGfxImageAlphaTE.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace ImageTest;

namespace
{

// Writes the 18-byte TGA header with little-endian 16-bit fields. The five values left at zero are
// the colour map's first entry, length and entry size, then the x and y origin.
Bytes TgaHeader(uint8_t idLength, uint8_t colourMapType, uint8_t imageType, uint16_t width,
                uint16_t height, uint8_t depth, uint8_t descriptor)
{
    Bytes bytes = {idLength, colourMapType, imageType};
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put8(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, width);
    Put16(bytes, height);
    Append(bytes, {depth, descriptor});
    return bytes;
}

int32_t ReadTga(const Bytes& bytes, KGfxImage& image)
{
    ByteFile file(bytes);
    return KGfxImageAlphaTE::ReadTGA(&image, file.get());
}

// Steps by the image's pitch but copies only the bytes asked for, so row padding stays out of the
// comparison.
Bytes Row(const KGfxImage& image, uint32_t row, uint32_t bytes)
{
    const uint8_t* start = image.GetPixels() + row * image.GetHeader().pitch;
    return Bytes(start, start + bytes);
}

} // namespace

// Bit 0x20 of the descriptor means the first row in the file is the top one. Without it the file
// runs from the bottom up, so the 0x11 row, stored first, must end up as image row 1.
TEST(GfxImagesTga, RowOrderFollowsTheDescriptor)
{
    for (uint8_t descriptor : {uint8_t{0}, uint8_t{0x20}})
    {
        Bytes file = TgaHeader(0, 0, 2, 2, 2, 32, descriptor);
        Append(file, Bytes(8, 0x11));
        Append(file, Bytes(8, 0x22));
        KGfxImageAlphaTE image;
        ASSERT_EQ(ReadTga(file, image), 0);
        EXPECT_EQ(image.GetHeader().pixelFormat, KGfxPixelFormatARGB32);
        EXPECT_TRUE(image.GetHeader().IsPlain());
        EXPECT_EQ(Row(image, 0, 8), Bytes(8, descriptor == 0 ? 0x22 : 0x11)) << int(descriptor);
        EXPECT_EQ(Row(image, 1, 8), Bytes(8, descriptor == 0 ? 0x11 : 0x22)) << int(descriptor);
    }
}

TEST(GfxImagesTga, DepthsChooseTheirFormats)
{
    struct Case
    {
        uint8_t depth;
        uint16_t pixelFormat;
        uint32_t bytesPerPixel;
    };
    const Case cases[] = {{8, KGfxPixelFormatIndex8, 1},
                          {15, KGfxPixelFormat555, 2},
                          {16, KGfxPixelFormat565, 2},
                          {24, KGfxPixelFormatRGB24, 3},
                          {32, KGfxPixelFormatARGB32, 4}};
    for (const Case& c : cases)
    {
        Bytes file = TgaHeader(0, 0, 2, 3, 1, c.depth, 0x20);
        for (uint32_t i = 0; i < 3 * c.bytesPerPixel; ++i)
        {
            // The bytes count up from 1, so the last pixel byte equals the number of bytes in the
            // row, for example 9 at 24 bits. This shows that the data is copied unchanged and to
            // its full length.
            file.push_back(static_cast<uint8_t>(i + 1));
        }
        KGfxImage image;
        ASSERT_EQ(ReadTga(file, image), 0) << int(c.depth);
        EXPECT_EQ(image.GetHeader().pixelFormat, c.pixelFormat) << int(c.depth);
        EXPECT_EQ(image.GetHeader().pitch, KGfxImage::DefaultPitch(c.bytesPerPixel * 8, 3));
        EXPECT_EQ(image.GetPixels()[3 * c.bytesPerPixel - 1], 3 * c.bytesPerPixel);
        EXPECT_EQ(image.GetPalette(), nullptr);
    }
}

TEST(GfxImagesTga, FixturesReadAsStored)
{
    KGfxImage plain;
    ASSERT_EQ(ReadTga(ReadFixture("bottomup24.tga"), plain), 0);
    // Two 24-bit pixels take 6 bytes and the pitch rounds that up to 8. The row stored first, 1 to
    // 6, ends up at the bottom.
    EXPECT_EQ(plain.GetHeader().pitch, 8u);
    EXPECT_EQ(Row(plain, 0, 6), (Bytes{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(Row(plain, 1, 6), (Bytes{1, 2, 3, 4, 5, 6}));

    // The ID "hello" is skipped; a repeat packet of five runs on into the second row.
    KGfxImageAlphaTE runs;
    ASSERT_EQ(ReadTga(ReadFixture("rle32_topdown.tga"), runs), 0);
    Bytes first;
    Bytes second;
    for (int i = 0; i < 3; ++i)
    {
        Put32(first, 0x80112233);
    }
    Put32(second, 0x80112233);
    Put32(second, 0x80112233);
    Put32(second, 0xFF445566);
    EXPECT_EQ(Row(runs, 0, 12), first);
    EXPECT_EQ(Row(runs, 1, 12), second);
}

TEST(GfxImagesTga, RunLengthPacketsRepeatAndCopy)
{
    Bytes file = TgaHeader(0, 0, 10, 6, 1, 16, 0);
    // In a packet header the low seven bits hold the count minus one, unlike the counts in
    // run-encoded image rows. 0x83 repeats one pixel four times and 0x01 copies two, which fills
    // the six-pixel row.
    file.push_back(0x83);
    Put16(file, 0xAAAA);
    file.push_back(0x01);
    Put16(file, 0xBBBB);
    Put16(file, 0xCCCC);
    KGfxImage image;
    ASSERT_EQ(ReadTga(file, image), 0);
    EXPECT_EQ(Row(image, 0, 12), Pixels16({0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xBBBB, 0xCCCC}));
}

TEST(GfxImagesTga, PacketsStopAtTheLastPixel)
{
    // A literal packet that crosses the row end, then a repeat of 128 in an image of 4 pixels.
    Bytes file = TgaHeader(0, 0, 9, 2, 2, 8, 0x20);
    // 0x02 copies three pixels, two into row 0 and one into row 1. 0xFF asks for 128 repeats, but
    // only one pixel is left, so 9 is written once.
    Append(file, {0x02, 1, 2, 3, 0xFF, 9});
    KGfxImage image;
    ASSERT_EQ(ReadTga(file, image), 0);
    EXPECT_EQ(Row(image, 0, 2), (Bytes{1, 2}));
    EXPECT_EQ(Row(image, 1, 2), (Bytes{3, 9}));
}

// Each whole file is read first to prove that it is valid, then every shorter prefix must give -2.
// The cuts fall in the header, the ID text, the raw pixels, and on or inside packets. The packet
// file holds exactly four pixels, a repeat of two and a copy of two, so its last byte is needed as
// well.
TEST(GfxImagesTga, CutShortFilesAreErrors)
{
    Bytes uncompressed = TgaHeader(3, 0, 2, 2, 2, 16, 0);
    Append(uncompressed, {'I', 'D', '!'});
    Append(uncompressed, Bytes(8, 0x44));
    Bytes runs = TgaHeader(0, 0, 10, 2, 2, 16, 0);
    Append(runs, {0x81, 1, 2, 0x01, 3, 4, 5, 6});
    for (const Bytes& whole : {uncompressed, runs})
    {
        KGfxImage image;
        ASSERT_EQ(ReadTga(whole, image), 0);
        for (size_t length = 0; length < whole.size(); ++length)
        {
            KGfxImage cut;
            EXPECT_EQ(ReadTga(Bytes(whole.begin(), whole.begin() + length), cut), -2) << length;
        }
    }
}

TEST(GfxImagesTga, KindsOutsideTheTablesAreRefused)
{
    struct Case
    {
        const char* name;
        Bytes header;
    };
    const Case cases[] = {
        {"depth 12", TgaHeader(0, 0, 2, 1, 1, 12, 0)},
        {"depth 0", TgaHeader(0, 0, 2, 1, 1, 0, 0)},
        {"type 0", TgaHeader(0, 0, 0, 1, 1, 8, 0)},
        {"type 32", TgaHeader(0, 0, 32, 1, 1, 8, 0)},
        {"colour map", TgaHeader(0, 1, 1, 1, 1, 8, 0)},
        {"too large", TgaHeader(0, 0, 2, 0xFFFF, 0xFFFF, 32, 0)},
    };
    for (const Case& c : cases)
    {
        Bytes file = c.header;
        // Sixteen bytes are more than enough for any of the 1 by 1 pictures, so those cases cannot
        // fail for being cut short.
        Append(file, Bytes(16, 0));
        KGfxImage image;
        EXPECT_EQ(ReadTga(file, image), -3) << c.name;
        EXPECT_EQ(image.GetPixels(), nullptr) << c.name;
    }
}

// An 8-bit picture is read as palette indices but brings no palette, so its pixels have no colours
// to convert or encode until one is set.
TEST(GfxImagesTga, EightBitPicturesCannotBeConvertedWithoutAPalette)
{
    Bytes file = TgaHeader(0, 0, 3, 2, 1, 8, 0);
    Append(file, {5, 6});
    KGfxImageAlphaTE image;
    ASSERT_EQ(ReadTga(file, image), 0);
    EXPECT_FALSE(image.ConvertTo(KGfxPixelFormat565, 0, nullptr));
    EXPECT_FALSE(image.Encode());
}

TEST(GfxImagesTga, ReadThenEncodeThenDraw)
{
    Bytes file = TgaHeader(0, 0, 2, 2, 1, 32, 0);
    Put32(file, 0x00000000);
    Put32(file, 0xFFFFFFFF);
    KGfxImageAlphaTE image;
    ASSERT_EQ(ReadTga(file, image), 0);
    // Encode must run before the conversion, because it needs the alpha values and 565 has no room
    // for them. The conversion then works on the encoded rows.
    ASSERT_TRUE(image.Encode());
    ASSERT_TRUE(image.ConvertTo(KGfxPixelFormat565, 0, nullptr));
    auto surface = MakeSurface(2, 1, KGfxPixelFormat565, 0);
    image.Draw(surface.get(), 0, 0, -1, -1, 0, 0, 0, 0);
    EXPECT_EQ(Pixel16(*surface, 0, 0), 0x0000);
    EXPECT_EQ(Pixel16(*surface, 1, 0), 0xFFFF);
}
