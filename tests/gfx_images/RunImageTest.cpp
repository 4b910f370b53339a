/*
 * These tests drive the run-encoded image class through transparency queries, format conversion,
 * byte swapping, drawing and row skipping. Each run-encoded case builds its rows by hand as bytes,
 * loads them into an image, calls one operation, then compares the stored bytes or the surface
 * pixels with worked values. In a row, a code byte with the high bit set skips that many pixels, a
 * code without it is followed by that many literal pixels, and 0x80 ends the row. Rows have no
 * fixed length, so the header holds a total data size and a pitch of 0.
 */
#include "Gfx/KGfxImageTE.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace ImageTest;

namespace
{

// Create must come before FillRows, since the rows go into the buffer that Create sizes from
// rows.size(). The extra flags are added to those set by RunHeader. EXPECT_TRUE is used because
// the ASSERT macros of gtest work only in functions that return void.
std::unique_ptr<KGfxImageTE> MakeRunImage(uint16_t width, uint16_t height, uint16_t pixelFormat,
                                          const Bytes& rows, uint8_t extraFlags = 0)
{
    auto image = std::make_unique<KGfxImageTE>();
    KGfxImageHeader header =
        RunHeader(width, height, pixelFormat, static_cast<uint32_t>(rows.size()));
    header.flags |= extraFlags;
    EXPECT_TRUE(image->Create(header, nullptr, false, nullptr, false));
    FillRows(*image, rows);
    return image;
}

// Takes dataSize bytes, so a comparison also catches a wrong stored size after a conversion.
Bytes ImageRows(const KGfxImage& image)
{
    return Bytes(image.GetPixels(), image.GetPixels() + image.GetHeader().dataSize);
}

// Two rows: a skip, two pixels and the end; then one pixel after an empty literal code.
Bytes TwoRows16(uint16_t a, uint16_t b, uint16_t c)
{
    Bytes rows = {0x83, 0x02};
    Append(rows, Pixels16({a, b}));
    Append(rows, {0x80, 0x00, 0x81, 0x01});
    Append(rows, Pixels16({c}));
    rows.push_back(0x80);
    return rows;
}

} // namespace

TEST(GfxImagesRunEncoded, TransparencyFollowsTheRuns)
{
    Bytes rows = {0x83, 0x02};
    Append(rows, Pixels16({0x1234, 0x5678}));
    rows.push_back(0x80);
    auto image = MakeRunImage(8, 1, KGfxPixelFormat565, rows);
    // 0x83 skips pixels 0 to 2, 0x02 covers pixels 3 and 4, and pixels 5 to 7 after the row end
    // count as transparent too.
    const bool expected[8] = {true, true, true, false, false, true, true, true};
    for (int32_t x = 0; x < 8; ++x)
    {
        EXPECT_EQ(image->IsTransparentAt(x, 0), expected[x]) << x;
    }
    EXPECT_FALSE(image->IsTransparentAt(8, 0)); // outside the stored rectangle
    EXPECT_FALSE(image->IsTransparentAt(-1, 0));
    EXPECT_FALSE(image->IsTransparentAt(0, 1));
}

TEST(GfxImagesRunEncoded, TransparencyOfLaterRowsAndEmptyCodes)
{
    // The lookup must step over the whole first row to reach row 1. There the empty code 0x00
    // covers no pixels and does not end the row, 0x81 skips pixel 0, and the literal is pixel 1.
    auto image = MakeRunImage(4, 2, KGfxPixelFormat565, TwoRows16(1, 2, 3));
    EXPECT_TRUE(image->IsTransparentAt(0, 1));
    EXPECT_FALSE(image->IsTransparentAt(1, 1));
    EXPECT_TRUE(image->IsTransparentAt(2, 1));
}

TEST(GfxImagesRunEncoded, Convert565To555RewritesLiteralsInPlace)
{
    const Bytes rows = TwoRows16(0xFFFF, 0xF81F, 0x07E0);
    auto image = MakeRunImage(4, 2, KGfxPixelFormat565, rows);
    const uint8_t* buffer = image->GetPixels();
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat555, 0, nullptr));
    // Both formats use two bytes per pixel, so the rows keep their length and the buffer pointer
    // must not change.
    EXPECT_EQ(image->GetPixels(), buffer);
    EXPECT_EQ(image->GetHeader().pixelFormat, KGfxPixelFormat555);
    EXPECT_EQ(ImageRows(*image), TwoRows16(0x7FFF, 0x7C1F, 0x03E0));
}

// Runs of three and four pixels check that an odd pixel left over from a run is converted like the
// others. Green loses its lowest bit: 0x8421 has green 33, which becomes 16 and gives 0x4201,
// while 0x0020 has green 1, which becomes 0. The 1555 result is the same because 565 has no alpha
// and the top bit stays 0.
TEST(GfxImagesRunEncoded, OddAndEvenRunsConvertPixelByPixel)
{
    for (uint16_t id : {KGfxPixelFormat555, KGfxPixelFormat1555})
    {
        Bytes rows = {0x03};
        Append(rows, Pixels16({0xFFFF, 0x8421, 0xF81F}));
        rows.push_back(0x04);
        Append(rows, Pixels16({0x0001, 0x0020, 0x0800, 0xFFDF}));
        rows.push_back(0x80);
        auto image = MakeRunImage(7, 1, KGfxPixelFormat565, rows);
        ASSERT_TRUE(image->ConvertTo(id, 0, nullptr));
        Bytes expected = {0x03};
        Append(expected, Pixels16({0x7FFF, 0x4201, 0x7C1F}));
        expected.push_back(0x04);
        Append(expected, Pixels16({0x0001, 0x0000, 0x0400, 0x7FFF}));
        expected.push_back(0x80);
        EXPECT_EQ(ImageRows(*image), expected) << id;
    }
}

TEST(GfxImagesRunEncoded, WideningConversionKeepsTheCodes)
{
    auto image = MakeRunImage(4, 2, KGfxPixelFormat565, TwoRows16(0xFFFF, 0x0000, 0xF800));
    const uint32_t oldSize = image->GetHeader().dataSize;
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormatARGB32, 0, nullptr));
    // Only the three literal pixels grow, from two bytes to four, so 13 bytes become 19. The code
    // bytes are copied as they are.
    EXPECT_EQ(image->GetHeader().dataSize, oldSize - 3 * 2 + 3 * 4);
    Bytes expected = {0x83, 0x02};
    Put32(expected, 0x00F8FCF8);
    Put32(expected, 0x00000000);
    Append(expected, {0x80, 0x00, 0x81, 0x01});
    Put32(expected, 0x00F80000);
    expected.push_back(0x80);
    EXPECT_EQ(ImageRows(*image), expected);
    EXPECT_EQ(image->GetHeader().pixelFormat, KGfxPixelFormatARGB32);
}

TEST(GfxImagesRunEncoded, ConvertingToTheCurrentFormatChangesNothing)
{
    const Bytes rows = TwoRows16(1, 2, 3);
    auto image = MakeRunImage(4, 2, KGfxPixelFormat565, rows);
    // The pitch of 1234 must be ignored here, as the last check shows.
    EXPECT_TRUE(image->ConvertTo(KGfxPixelFormat565, 1234, nullptr));
    EXPECT_EQ(ImageRows(*image), rows);
    EXPECT_EQ(image->GetHeader().pitch, 0u);
}

TEST(GfxImagesRunEncoded, PaletteIndicesAreRefused)
{
    auto image = MakeRunImage(4, 2, KGfxPixelFormat565, TwoRows16(1, 2, 3));
    uint8_t palette[1024] = {};
    // The call fails even with a palette supplied, and the image keeps its old format.
    EXPECT_FALSE(image->ConvertTo(KGfxPixelFormatIndex8, 0, palette));
    EXPECT_EQ(image->GetHeader().pixelFormat, KGfxPixelFormat565);
}

TEST(GfxImagesRunEncoded, PaletteRowsConvertThroughThePalette)
{
    const Bytes rows = {0x81, 0x03, 0, 1, 5, 0x80};
    auto image = MakeRunImage(4, 1, KGfxPixelFormatIndex8, rows);
    EXPECT_FALSE(image->ConvertTo(KGfxPixelFormat565, 0, nullptr)); // no palette yet
    // Two entries of four bytes with red first: white, then red. Index 5 lies past the palette and
    // converts to 0x0000.
    uint8_t palette[8] = {255, 255, 255, 0, 255, 0, 0, 0};
    image->SetPalette(2, palette, true);
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat565, 0, nullptr));
    Bytes expected = {0x81, 0x03};
    Append(expected, Pixels16({0xFFFF, 0xF800, 0x0000}));
    expected.push_back(0x80);
    EXPECT_EQ(ImageRows(*image), expected);
    // Once the pixels hold colours instead of indices, the palette is dropped.
    EXPECT_EQ(image->GetPalette(), nullptr);
}

// The codes 0x85 and 0x01 must stay in place, since swapping them with their neighbours would
// break the row. Single-byte pixels have nothing to swap, so for them only the flag is cleared.
TEST(GfxImagesRunEncoded, SwapByteOrderTouchesOnlyLiteralPixels)
{
    Bytes rows = {0x85, 0x01, 0x12, 0x34, 0x80};
    auto image = MakeRunImage(6, 1, KGfxPixelFormat565, rows, KGfxImageHeader::FlagByteSwapped);
    image->SwapByteOrder();
    EXPECT_EQ(ImageRows(*image), (Bytes{0x85, 0x01, 0x34, 0x12, 0x80}));
    EXPECT_EQ(image->GetHeader().flags, KGfxImageHeader::FlagRunEncoded);

    Bytes rows8 = {0x85, 0x01, 0x12, 0x80};
    auto image8 =
        MakeRunImage(6, 1, KGfxPixelFormatIndex8, rows8, KGfxImageHeader::FlagByteSwapped);
    image8->SwapByteOrder();
    EXPECT_EQ(ImageRows(*image8), rows8);
    EXPECT_EQ(image8->GetHeader().flags, KGfxImageHeader::FlagRunEncoded);
}

TEST(GfxImagesRunEncoded, DrawsWholeOrClippedAtTheViewport)
{
    Bytes rows = {0x81, 0x02};
    Append(rows, Pixels16({0x1111, 0x2222}));
    Append(rows, {0x80, 0x03});
    Append(rows, Pixels16({0x3333, 0x4444, 0x5555}));
    rows.push_back(0x80);
    auto image = MakeRunImage(3, 2, KGfxPixelFormat565, rows);
    struct Case
    {
        int32_t x;
        uint16_t expected[2][4];
    };
    const uint16_t e = 0xEEEE;
    const Case cases[] = {
        {0, {{e, 0x1111, 0x2222, e}, {0x3333, 0x4444, 0x5555, e}}},
        {-1, {{0x1111, 0x2222, e, e}, {0x4444, 0x5555, e, e}}},
        {2, {{e, e, e, 0x1111}, {e, e, 0x3333, 0x4444}}},
    };
    for (const Case& c : cases)
    {
        auto surface = MakeSurface(4, 2, KGfxPixelFormat565);
        image->Draw(surface.get(), c.x, 0, -1, -1, 0, 0, 0, 0);
        for (int32_t y = 0; y < 2; ++y)
        {
            for (int32_t x = 0; x < 4; ++x)
            {
                EXPECT_EQ(Pixel16(*surface, x, y), c.expected[y][x])
                    << c.x << ": " << x << "," << y;
            }
        }
    }

    auto surface = MakeSurface(4, 2, KGfxPixelFormat565);
    // Draws a window of 2 by 1 pixels from source point (1, 1). The second row starts with 0x3333,
    // so the first pixel drawn is 0x4444.
    image->Draw(surface.get(), 0, 0, 2, 1, 1, 1, 0, 0); // a window from the source point
    EXPECT_EQ(Pixel16(*surface, 0, 0), 0x4444);
    EXPECT_EQ(Pixel16(*surface, 1, 0), 0x5555);
    EXPECT_EQ(Pixel16(*surface, 0, 1), 0xEEEE);

    auto unclipped = MakeSurface(4, 2, KGfxPixelFormat565);
    // At x = 1 the three-pixel image just fits the four-pixel surface, as an unclipped draw needs.
    image->DrawUnclipped(unclipped.get(), 1, 0, 0, 0);
    EXPECT_EQ(Pixel16(*unclipped, 2, 0), 0x1111);
    EXPECT_EQ(Pixel16(*unclipped, 1, 1), 0x3333);
    EXPECT_EQ(Pixel16(*unclipped, 1, 0), 0xEEEE);

    // Neither draw converts pixels, so a 565 image leaves a 32-bit surface untouched. The check
    // reads pixel 1, where the first literal would have landed.
    auto wide = MakeSurface(4, 2, KGfxPixelFormatARGB32);
    image->Draw(wide.get(), 0, 0, -1, -1, 0, 0, 0, 0);
    image->DrawUnclipped(wide.get(), 0, 0, 0, 0);
    EXPECT_EQ(Get32(wide->GetDesc().GetPixels() + 4), 0xEEEEEEEEu);
}

// Without the run-encoded flag the same class follows the plain rules: the colour key decides
// transparency, a point outside the pixels is transparent instead of opaque, and the pitch is
// real, here two pixels of two bytes.
TEST(GfxImagesRunEncoded, PlainFlagMakesItAPlainImage)
{
    auto image = std::make_unique<KGfxImageTE>();
    KGfxImageHeader header = PlainHeader(2, 1, KGfxPixelFormat565);
    header.colourKey = 0xFF00FF;
    ASSERT_TRUE(image->Create(header, nullptr, false, nullptr, false));
    const uint16_t pixels[2] = {0xF81F, 0x1234};
    std::memcpy(image->GetPixels(), pixels, 4);
    EXPECT_TRUE(image->IsTransparentAt(0, 0));
    EXPECT_TRUE(image->IsTransparentAt(2, 0)); // the plain rule outside the pixels
    auto surface = MakeSurface(2, 1, KGfxPixelFormat565);
    image->Draw(surface.get(), 0, 0, -1, -1, 0, 0, 0x80000000, 0xF81F);
    EXPECT_EQ(Pixel16(*surface, 0, 0), 0xEEEE);
    EXPECT_EQ(Pixel16(*surface, 1, 0), 0x1234);
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat555, 0, nullptr));
    EXPECT_EQ(image->GetHeader().pitch, 4u);
}

TEST(GfxImagesRunEncoded, SkipRowsStepsByThePixelSize)
{
    // With three-byte pixels, the code 0x02 is followed by six data bytes, so the first row ends
    // after 1 + 6 + 1 = 8 bytes. The second is an empty code and a row end, which brings the
    // offset to 10. A count of zero or less returns the start.
    const Bytes rows = {0x02, 1, 2, 3, 4, 5, 6, 0x80, 0x00, 0x80, 0x7A};
    EXPECT_EQ(KGfxImageTE::SkipRows(rows.data(), 1, 3), rows.data() + 8);
    EXPECT_EQ(KGfxImageTE::SkipRows(rows.data(), 2, 3), rows.data() + 10);
    EXPECT_EQ(KGfxImageTE::SkipRows(rows.data(), 0, 3), rows.data());
    EXPECT_EQ(KGfxImageTE::SkipRows(rows.data(), -2, 3), rows.data());
}
