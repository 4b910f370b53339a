/*
 * Checks how 32-bit pixels with alpha are packed into weighted runs and how those runs are blended
 * onto 16-bit pixels. A row is a string of codes: 0x80 plus n skips n pixels, a count from 1 to
 * 127 is followed by a weight byte and that many pixels, and a bare 0x80 ends the row. Images go
 * from plain 32-bit pixels through Encode, then ConvertTo a 16-bit format, and only then can they
 * be drawn. The expected blends come from a reference that works channel by channel, apart from
 * the blit functions under test.
 */
#include "Gfx/KGfxAlphaRuns.h"
#include "Gfx/KGfxImageAlphaTE.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace ImageTest;

namespace
{

// A 32-bit pixel of alpha a whose colour bytes tell pixels apart.
uint32_t Argb(uint32_t alpha, uint32_t colour)
{
    // The mask keeps stray high bits of the colour out of the alpha: alpha 40 with colour 3 gives
    // 0x28000003.
    return (alpha << 24) | (colour & 0xFFFFFF);
}

Bytes EncodeRow(const std::vector<uint32_t>& pixels)
{
    const uint32_t width = static_cast<uint32_t>(pixels.size());
    const auto* source = reinterpret_cast<const uint8_t*>(pixels.data());
    // The first call has no output buffer and only measures. The second writes into a buffer of
    // just that size and must report the same number.
    const uint32_t size = KGfxEncodeAlphaRuns(source, nullptr, width, 1, width * 4);
    Bytes out(size);
    EXPECT_EQ(KGfxEncodeAlphaRuns(source, out.data(), width, 1, width * 4), size);
    return out;
}

// Takes width times height pixels, row after row without gaps, and returns them run encoded, still
// as 32-bit pixels.
std::unique_ptr<KGfxImageAlphaTE> EncodedImage(uint16_t width, uint16_t height,
                                               const std::vector<uint32_t>& pixels)
{
    auto image = std::make_unique<KGfxImageAlphaTE>();
    EXPECT_TRUE(image->Create(PlainHeader(width, height, KGfxPixelFormatARGB32), nullptr, false,
                              nullptr, false));
    for (uint32_t y = 0; y < height; ++y)
    {
        // Rows are placed by the image's own pitch, which need not equal width times 4.
        std::memcpy(image->GetPixels() + y * image->GetHeader().pitch, &pixels[y * width],
                    width * 4);
    }
    EXPECT_TRUE(image->Encode());
    return image;
}

// The blend of one channel, in that channel's own bits: what weight w of eighths gives.
uint32_t ChannelBlend(uint32_t s, uint32_t d, uint32_t w)
{
    // Each shift drops its remainder separately, so the result can fall below the exact fraction.
    // With s 31, d 0 and weight 3 it is 7 + 3 = 10, where 31 * 3 / 8 would give 11. Equal colours
    // can darken too: 31 over 31 at weight 4 gives 15 + 15 = 30.
    switch (w)
    {
    case 1:
        return d - (d >> 3) + (s >> 3);
    case 2:
        return (s >> 2) + (d >> 1) + (d >> 2);
    case 3:
        return (s >> 2) + (s >> 3) + (d >> 1) + (d >> 3);
    case 4:
        return (s >> 1) + (d >> 1);
    case 5:
        return (s >> 1) + (s >> 3) + (d >> 2) + (d >> 3);
    case 6:
        return s - (s >> 2) + (d >> 2);
    case 7:
        return s - (s >> 3) + (d >> 3);
    default:
        // Weight 8 is a plain copy, and so is a weight outside 1 to 7, such as 0 or 9.
        return s;
    }
}

// One 16-bit pixel layout together with the blit function that blends onto it. Red and blue have 5
// bits in both layouts, so the width of green is enough to place red.
struct Layout
{
    const char* name;
    void (*blit)(const uint8_t*, uint8_t*, int32_t, int32_t);
    uint32_t greenBits;
    // The number of source values to try: 0x8000 for 5-5-5, which leaves the top bit clear, and
    // 0x10000 for 5-6-5.
    uint32_t pixelCount;
};

uint32_t Pack(const Layout& layout, uint32_t r, uint32_t g, uint32_t b)
{
    // Red starts above green, at bit 10 for 5-5-5 and bit 11 for 5-6-5. The channels are not
    // masked here, so they must already fit their widths.
    return (r << (5 + layout.greenBits)) | (g << 5) | b;
}

// Splits both pixels, blends each channel by itself and packs the results. Red is taken by a shift
// alone, so a 5-5-5 pixel must come with its top bit clear.
uint32_t ReferenceBlend(const Layout& layout, uint32_t s, uint32_t d, uint32_t w)
{
    const uint32_t greenMax = (1u << layout.greenBits) - 1;
    const uint32_t redShift = 5 + layout.greenBits;
    return Pack(layout, ChannelBlend(s >> redShift, d >> redShift, w),
                ChannelBlend((s >> 5) & greenMax, (d >> 5) & greenMax, w),
                ChannelBlend(s & 31, d & 31, w));
}

} // namespace

TEST(GfxImagesAlpha, EncoderTrimsTailsAndGroupsByLevel)
{
    // The two leading pixels of alpha 0 become the skip 0x82. The next two share weight 8 and so
    // one run, while alpha 40 has weight 2 and starts a new one. The faint alpha 10 and the alpha
    // 0 after it are the tail, and are dropped.
    const uint32_t p1 = Argb(255, 1), p2 = Argb(255, 2), p3 = Argb(40, 3);
    Bytes expected = {0x82, 0x02, 8};
    Put32(expected, p1);
    Put32(expected, p2);
    Append(expected, {0x01, 2});
    Put32(expected, p3);
    expected.push_back(0x80);
    EXPECT_EQ(EncodeRow({Argb(0, 9), Argb(0, 9), p1, p2, p3, Argb(10, 4), Argb(0, 5)}), expected);

    // Inside a row a faint pixel is kept: alpha 10 gets a run of weight 1 because an opaque pixel
    // follows it. Each change of weight costs a new count and weight byte.
    const uint32_t q1 = Argb(200, 1), q2 = Argb(10, 2), q3 = Argb(255, 3);
    Bytes faint = {0x01, 7};
    Put32(faint, q1);
    Append(faint, {0x01, 1});
    Put32(faint, q2);
    Append(faint, {0x01, 8});
    Put32(faint, q3);
    faint.push_back(0x80);
    EXPECT_EQ(EncodeRow({q1, q2, q3}), faint);

    // When no pixel is stronger than these faint ones, the whole row counts as tail and only the
    // end code is left.
    EXPECT_EQ(EncodeRow({Argb(30, 1), Argb(0, 1), Argb(12, 1)}), Bytes{0x80});
}

TEST(GfxImagesAlpha, EncoderLevelBoundaries)
{
    // The weight is the alpha divided by 32, rounded up: 32 gives 1, 33 gives 2, 224 gives 7 and
    // 255 gives 8.
    const std::pair<uint32_t, uint8_t> levels[] = {
        {1, 1},   {32, 1},  {33, 2},  {64, 2},  {65, 3},  {96, 3},  {97, 4},  {128, 4},
        {129, 5}, {160, 5}, {161, 6}, {192, 6}, {193, 7}, {224, 7}, {225, 8}, {255, 8}};
    for (const auto& [alpha, weight] : levels)
    {
        // The opaque second pixel keeps a faint first one from being trimmed as a tail. Byte 0 is
        // then the run's count and byte 1 its weight.
        const Bytes row = EncodeRow({Argb(alpha, 0x123456), Argb(255, 0)});
        ASSERT_GE(row.size(), 2u);
        EXPECT_EQ(row[1], weight) << alpha;
    }
}

TEST(GfxImagesAlpha, LongOpaqueStretchesSplitAt127)
{
    const Bytes row = EncodeRow(std::vector<uint32_t>(300, Argb(255, 7)));
    // 300 pixels split into runs of 127, 127 and 46, since a count above 127 would set the bit
    // that marks a skip. That makes three heads of 2 bytes, 1200 bytes of pixels and the end code.
    // The second head lies at byte 510 and the third at 1020.
    ASSERT_EQ(row.size(), 3 * 2 + 300 * 4 + 1u);
    EXPECT_EQ(row[0], 127);
    EXPECT_EQ(row[1], 8);
    EXPECT_EQ(row[2 + 127 * 4], 127);
    EXPECT_EQ(row[2 + 127 * 4 + 1], 8);
    EXPECT_EQ(row[4 + 254 * 4], 46);
    EXPECT_EQ(row[4 + 254 * 4 + 1], 8);
    EXPECT_EQ(row.back(), 0x80);
}

TEST(GfxImagesAlpha, EncodeMakesRunRowsAndRefusesOthers)
{
    // The one coloured pixel has alpha 0, so its red does not count. Both rows shrink to a lone
    // end code, which makes 2 bytes of data, while the pitch stays at the unencoded 3 * 4.
    auto image = EncodedImage(3, 2, {0, 0, 0, 0x00FF0000, 0, 0}); // no alpha anywhere
    EXPECT_EQ(image->GetHeader().flags, KGfxImageHeader::FlagRunEncoded);
    EXPECT_EQ(image->GetHeader().dataSize, 2u);
    EXPECT_EQ(image->GetHeader().pitch, 12u);
    EXPECT_EQ(image->GetPixels()[0], 0x80);
    EXPECT_EQ(image->GetPixels()[1], 0x80);
    EXPECT_FALSE(image->Encode()); // already encoded

    KGfxImageAlphaTE palette;
    ASSERT_TRUE(
        palette.Create(PlainHeader(2, 2, KGfxPixelFormatIndex8), nullptr, false, nullptr, false));
    // Index pixels carry no alpha to take weights from. The refusal must leave the image plain.
    EXPECT_FALSE(palette.Encode());
    EXPECT_TRUE(palette.GetHeader().IsPlain());
}

TEST(GfxImagesAlpha, BlendValuesAtTheChannelExtremes)
{
    struct Case
    {
        void (*blit)(const uint8_t*, uint8_t*, int32_t, int32_t);
        uint8_t weight;
        uint16_t source;
        uint16_t destination;
        uint16_t result;
    };
    // White over black at weight 4 in 5-6-5 gives red 15, green 31 and blue 15, which packs to
    // 0x7BEF; at weight 1 it gives 3, 7 and 3, or 0x18E3. Weights 0 and 9 copy the source. The
    // last two cases set the top bit that 5-5-5 does not use for colour: a copy carries it over
    // from the source, and weight 1 keeps the destination's.
    const Case cases[] = {
        {KGfxAlphaRun565, 4, 0xFFFF, 0x0000, 0x7BEF}, {KGfxAlphaRun565, 8, 0xFFFF, 0x0000, 0xFFFF},
        {KGfxAlphaRun565, 1, 0xFFFF, 0x0000, 0x18E3}, {KGfxAlphaRun555, 7, 0x0000, 0x7FFF, 0x0C63},
        {KGfxAlphaRun565, 0, 0x1234, 0x4321, 0x1234}, {KGfxAlphaRun555, 9, 0x1234, 0x4321, 0x1234},
        {KGfxAlphaRun555, 8, 0x8001, 0x0000, 0x8001}, {KGfxAlphaRun555, 1, 0x0000, 0x8000, 0x8000},
    };
    for (const Case& c : cases)
    {
        // The smallest drawable row: one run of a single pixel and the end code.
        Bytes rows = {0x01, c.weight};
        Put16(rows, c.source);
        rows.push_back(0x80);
        Bytes destination;
        Put16(destination, c.destination);
        c.blit(rows.data(), destination.data(), 1, 2);
        EXPECT_EQ(Get16(destination.data()), c.result) << int(c.weight) << " " << c.source;
    }
}

TEST(GfxImagesAlpha, EveryWeightMatchesItsChannelFormulaExhaustively)
{
    const Layout layouts[] = {{"5-5-5", KGfxAlphaRun555, 5, 0x8000},
                              {"5-6-5", KGfxAlphaRun565, 6, 0x10000}};
    for (const Layout& layout : layouts)
    {
        for (uint8_t weight = 1; weight <= 8; ++weight)
        {
            // One row holding every source pixel in runs of 127.
            Bytes rows;
            // 65536 pixels make 516 full runs and one of 4; 32768 make 258 and one of 2. The
            // shorter last run keeps the row from going past the destination.
            for (uint32_t start = 0; start < layout.pixelCount; start += 127)
            {
                const uint32_t count = std::min<uint32_t>(127, layout.pixelCount - start);
                rows.push_back(static_cast<uint8_t>(count));
                rows.push_back(weight);
                for (uint32_t s = start; s < start + count; ++s)
                {
                    Put16(rows, s);
                }
            }
            rows.push_back(0x80);
            // Destinations cycle through every value of each channel.
            const uint32_t greenMax = (1u << layout.greenBits) - 1;
            // Over 64 rounds k takes each value from 0 to 63 once for a given source pixel, so
            // that pixel meets all 64 levels of a 6-bit green and the 32 levels of red twice.
            // Multiplying by the odd number 7 still reaches all 32 levels of blue, but out of step
            // with red.
            for (uint32_t round = 0; round < 64; ++round)
            {
                std::vector<uint16_t> destination(layout.pixelCount);
                for (uint32_t i = 0; i < layout.pixelCount; ++i)
                {
                    const uint32_t k = (round + i) & 63;
                    destination[i] =
                        static_cast<uint16_t>(Pack(layout, k & 31, k & greenMax, (k * 7) & 31));
                }
                // The blit overwrites its destination, and the reference needs the values from
                // before.
                const std::vector<uint16_t> before = destination;
                layout.blit(rows.data(), reinterpret_cast<uint8_t*>(destination.data()), 1, 0);
                for (uint32_t s = 0; s < layout.pixelCount; ++s)
                {
                    ASSERT_EQ(destination[s], ReferenceBlend(layout, s, before[s], weight))
                        << layout.name << " weight " << int(weight) << " s " << s << " d "
                        << before[s];
                }
            }
        }
    }
}

TEST(GfxImagesAlpha, TransparencyOfWeightedRuns)
{
    // This encodes as a skip of one, a run of weight 1, a run of weight 8 and the end code. The
    // opaque pixel behind it keeps alpha 20 from being trimmed.
    auto image =
        EncodedImage(5, 1, {Argb(0, 0), Argb(20, 1), Argb(255, 2), Argb(0, 0), Argb(0, 0)});
    EXPECT_TRUE(image->IsTransparentAt(0, 0));
    EXPECT_FALSE(image->IsTransparentAt(1, 0)); // weight 1 is still a literal
    EXPECT_FALSE(image->IsTransparentAt(2, 0));
    EXPECT_TRUE(image->IsTransparentAt(3, 0));  // past the row's last run
    EXPECT_FALSE(image->IsTransparentAt(5, 0)); // outside the stored rectangle
    EXPECT_FALSE(image->IsTransparentAt(0, -1));
}

TEST(GfxImagesAlpha, ConversionKeepsWeightBytes)
{
    // Alpha 100 becomes weight 4 and alpha 255 weight 8. The trailing pixels of alpha 0 leave no
    // code in either row.
    auto image = EncodedImage(4, 2,
                              {Argb(0, 0), Argb(255, 0xFFFFFF), Argb(100, 0xFF0000), Argb(0, 0),
                               Argb(255, 0x0000FF), Argb(255, 0x0000FF), Argb(0, 0), Argb(0, 0)});
    const Bytes before(image->GetPixels(), image->GetPixels() + image->GetHeader().dataSize);
    // Pixels shrink from 4 bytes to 2, so the runs move closer together while counts, weights and
    // end codes are carried over unchanged. The 16-bit pixel has no room for alpha, which now
    // lives only in the weight byte.
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat565, 0, nullptr));
    // Codes: 0x81, two literal codes, end; one literal code, end. Pixels: 2 + 2.
    EXPECT_EQ(image->GetHeader().dataSize, 6u + 3u + 4u * 2u);
    Bytes expected = {0x81, 0x01, 8};
    Put16(expected, 0xFFFF);
    Append(expected, {0x01, 4});
    Put16(expected, 0xF800);
    Append(expected, {0x80, 0x02, 8});
    Append(expected, Pixels16({0x001F, 0x001F}));
    expected.push_back(0x80);
    EXPECT_EQ(Bytes(image->GetPixels(), image->GetPixels() + image->GetHeader().dataSize),
              expected);
    EXPECT_FALSE(image->ConvertTo(KGfxPixelFormatIndex8, 0, nullptr));

    const uint8_t* buffer = image->GetPixels();
    // Both formats take 2 bytes, so the conversion works in the same buffer. Byte 2 is the first
    // run's weight and bytes 3 and 4 its white pixel, which goes from 0xFFFF to 0x7FFF, low byte
    // first.
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat555, 0, nullptr));
    EXPECT_EQ(image->GetPixels(), buffer);
    EXPECT_EQ(image->GetPixels()[3], 0xFF);
    EXPECT_EQ(image->GetPixels()[4], 0x7F);
    EXPECT_EQ(image->GetPixels()[2], 8);
}

TEST(GfxImagesAlpha, SwapByteOrderReversesSixteenAndThirtyTwoBitPixelsOnly)
{
    struct Case
    {
        uint16_t pixelFormat;
        Bytes pixel;
        Bytes swapped;
    };
    const Case cases[] = {{KGfxPixelFormat565, {0x12, 0x34}, {0x34, 0x12}},
                          {KGfxPixelFormatRGB24, {1, 2, 3}, {1, 2, 3}},
                          {KGfxPixelFormatARGB32, {1, 2, 3, 4}, {4, 3, 2, 1}}};
    for (const Case& c : cases)
    {
        // A skip of 5 and a run of one pixel fill the width of 6. The code and weight bytes around
        // the pixel must stay where they are.
        Bytes rows = {0x85, 0x01, 5};
        Append(rows, c.pixel);
        rows.push_back(0x80);
        KGfxImageHeader header = RunHeader(6, 1, c.pixelFormat, static_cast<uint32_t>(rows.size()));
        // The swap has to clear this flag, leaving only the run flag, even for 24-bit pixels whose
        // bytes do not move.
        header.flags |= KGfxImageHeader::FlagByteSwapped;
        KGfxImageAlphaTE image;
        ASSERT_TRUE(image.Create(header, nullptr, false, nullptr, false));
        FillRows(image, rows);
        image.SwapByteOrder();
        Bytes expected = {0x85, 0x01, 5};
        Append(expected, c.swapped);
        expected.push_back(0x80);
        EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + rows.size()), expected)
            << c.pixelFormat;
        EXPECT_EQ(image.GetHeader().flags, KGfxImageHeader::FlagRunEncoded) << c.pixelFormat;
    }
}

TEST(GfxImagesAlpha, ClippedDrawBlendsOnlyTheVisiblePartOfARun)
{
    std::vector<uint32_t> pixels(6, Argb(150, 0xFFFFFF)); // weight 5
    pixels[0] = Argb(0, 0);
    auto image = EncodedImage(6, 2,
                              [&]
                              {
                                  std::vector<uint32_t> both = pixels;
                                  both.insert(both.end(), pixels.begin(), pixels.end());
                                  return both;
                              }());
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat565, 0, nullptr));
    auto surface = MakeSurface(4, 2, KGfxPixelFormat565, 0x00);
    // At x -3 image columns 3 to 5 land on surface columns 0 to 2, so the run, which starts at
    // column 1, is entered in its middle. At y 1 only the image's first row meets the surface of
    // two rows.
    image->Draw(surface.get(), -3, 1, -1, -1, 0, 0, 0, 0);
    // White over black at weight 5 gives 15 + 3 = 18 for red and blue and 31 + 7 = 38 for green,
    // which packs to 0x94D2.
    const uint16_t blended =
        static_cast<uint16_t>(ReferenceBlend({"", nullptr, 6, 0}, 0xFFFF, 0, 5));
    for (int32_t x = 0; x < 4; ++x)
    {
        EXPECT_EQ(Pixel16(*surface, x, 0), 0) << x;
        EXPECT_EQ(Pixel16(*surface, x, 1), x < 3 ? blended : 0) << x;
    }

    auto whole = MakeSurface(8, 2, KGfxPixelFormat565, 0x00);
    image->Draw(whole.get(), 1, 0, -1, -1, 0, 0, 0, 0);
    // The second draw blends over the result of the first, so the expected value takes the first
    // blend as its destination. Column 1 falls under the skipped pixel and column 7 lies past the
    // image, so both stay black.
    image->DrawUnclipped(whole.get(), 1, 0, 0, 0);
    const uint16_t twice =
        static_cast<uint16_t>(ReferenceBlend({"", nullptr, 6, 0}, 0xFFFF, blended, 5));
    EXPECT_EQ(Pixel16(*whole, 1, 0), 0);
    EXPECT_EQ(Pixel16(*whole, 2, 1), twice);
    EXPECT_EQ(Pixel16(*whole, 6, 1), twice);
    EXPECT_EQ(Pixel16(*whole, 7, 1), 0);
}

TEST(GfxImagesAlpha, DrawsOnlyAfterConversionToSixteenBits)
{
    auto image = EncodedImage(1, 1, {Argb(255, 0xFFFFFF)});
    auto surface32 = MakeSurface(2, 1, KGfxPixelFormatARGB32, 0x00);
    // The image still holds 32-bit pixels here, and drawing it must leave even a 32-bit surface
    // untouched.
    image->Draw(surface32.get(), 0, 0, -1, -1, 0, 0, 0, 0);
    EXPECT_EQ(Get32(surface32->GetDesc().GetPixels()), 0u);
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat1555, 0, nullptr));
    auto surface = MakeSurface(2, 1, KGfxPixelFormat1555, 0x00);
    image->Draw(surface.get(), 0, 0, -1, -1, 0, 0, 0, 0);
    EXPECT_EQ(Pixel16(*surface, 0, 0), 0xFFFF); // the opaque alpha became the top bit
}
