/*
 * Checks the run decoders for 1 to 4 bytes per pixel, first on short rows written by hand and then
 * on random images whose pixels are known. In a row, a code from 0x81 to 0xFF skips as many pixels
 * as its low seven bits say, 0x01 to 0x7F is followed by that many literal pixels, 0x00 is an
 * empty literal and 0x80 ends the row. Decoders write into a canvas filled with kCanary, so
 * skipped pixels and stray writes can both be seen. The clipped decoders show a window of the
 * image and must agree with the unclipped ones when that window covers everything.
 */
#include "Gfx/KGfxRunDecoders.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace Karvo;
using namespace ImageTest;

namespace
{

// Marks bytes that no decoder has written; a 16-bit pixel of them reads as 0xEEEE, which is
// kCanary * 0x101.
constexpr uint8_t kCanary = 0xEE;

using Unclipped = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t);
using Clipped = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t);

// Both functions take the rows, the destination, then numbers. Unclipped expects row count and
// pitch; clipped expects pixels to skip on the left, rows to skip, window width, row count and
// pitch. The pitch is in bytes, the widths in pixels.
struct DecoderPair
{
    uint32_t bytesPerPixel;
    Unclipped unclipped;
    Clipped clipped;
};

const DecoderPair kDecoders[] = {
    {1, KGfxDecodeRun8, KGfxDecodeRunClip8},
    {2, KGfxDecodeRun16, KGfxDecodeRunClip16},
    {3, KGfxDecodeRun24, KGfxDecodeRunClip24},
    {4, KGfxDecodeRun32, KGfxDecodeRunClip32},
};

// The row 0x82, literal A B C, 0x80 of the decoder cases.
const uint16_t kA = 0x1111;
// The three values differ from one another and from 0xEEEE, so a shifted copy cannot pass for a
// correct one.
const uint16_t kB = 0x2222;
const uint16_t kC = 0x3333;

// Five pixels wide: 0 and 1 are transparent, 2 to 4 hold A, B and C. The window cases below count
// from these positions.
Bytes SampleRow()
{
    Bytes row = {0x82, 0x03};
    Append(row, Pixels16({kA, kB, kC}));
    row.push_back(0x80);
    return row;
}

Bytes Canvas(size_t bytes)
{
    return Bytes(bytes, kCanary);
}

uint16_t At16(const Bytes& canvas, size_t pixel)
{
    return Get16(canvas.data() + pixel * 2);
}

} // namespace

TEST(GfxImagesDecoders, UnclippedRowSkipsThenCopies)
{
    const Bytes row = SampleRow();
    Bytes canvas = Canvas(16);
    // The canvas holds 8 pixels and the row covers 5. The unclipped decoder is told no width, so
    // the 0x80 code is what keeps it off the last three.
    KGfxDecodeRun16(row.data(), canvas.data(), 1, 16);
    const uint16_t canary = kCanary * 0x101;
    const uint16_t expected[8] = {canary, canary, kA, kB, kC, canary, canary, canary};
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(At16(canvas, i), expected[i]) << "pixel " << i;
    }
}

TEST(GfxImagesDecoders, ClippedWindowCases)
{
    const uint16_t canary = kCanary * 0x101;
    struct Case
    {
        int32_t skipX;
        int32_t width;
        uint16_t expected[4];
    };
    // Window pixel i shows row pixel skipX + i. With skipX 1 and width 2 that is pixel 1,
    // transparent, and pixel 2, which is A.
    const Case cases[] = {
        {3, 2, {kB, kC, canary, canary}},        // a literal split at the left edge
        {1, 2, {canary, kA, canary, canary}},    // the skip reaches one pixel into the window
        {0, 3, {canary, canary, kA, canary}},    // the literal is cut at the right edge
        {2, 4, {kA, kB, kC, canary}},            // the skip ends exactly at the edge
        {4, 1, {kC, canary, canary, canary}},    // one pixel from the middle of the run
        {0, 2, {canary, canary, canary, canary}} // only the skip is visible
    };
    const Bytes row = SampleRow();
    for (const Case& c : cases)
    {
        // Four pixels of canvas, so a window narrower than that leaves canary pixels on its right
        // to catch a literal that is not cut.
        Bytes canvas = Canvas(8);
        KGfxDecodeRunClip16(row.data(), canvas.data(), c.skipX, 0, c.width, 1, 8);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(At16(canvas, i), c.expected[i])
                << "skip x " << c.skipX << " width " << c.width << " pixel " << i;
        }
    }
}

TEST(GfxImagesDecoders, SkipEndingAtTheWindowStartsDrawingAtTheDestination)
{
    Bytes row = {0x85, 0x01};
    Append(row, Pixels16({kA}));
    row.push_back(0x80);
    Bytes canvas = Canvas(4);
    // The skip of 5 is used up exactly at the window's left edge, leaving 0 transparent pixels
    // inside it. A must land on the first destination pixel, not one further.
    KGfxDecodeRunClip16(row.data(), canvas.data(), 5, 0, 1, 1, 4);
    EXPECT_EQ(At16(canvas, 0), kA);
    EXPECT_EQ(At16(canvas, 1), kCanary * 0x101);
}

TEST(GfxImagesDecoders, EmptyRowsDrawNothingAndAdvanceOnePitch)
{
    // The first row consists of its end code alone, the second of one literal pixel. A pitch of 8
    // bytes is 4 pixels, so A belongs at canvas pixel 4.
    Bytes rows = {0x80, 0x01};
    Append(rows, Pixels16({kA}));
    rows.push_back(0x80);
    for (bool clipped : {false, true})
    {
        Bytes canvas = Canvas(16);
        if (clipped)
        {
            KGfxDecodeRunClip16(rows.data(), canvas.data(), 0, 0, 4, 2, 8);
        }
        else
        {
            KGfxDecodeRun16(rows.data(), canvas.data(), 2, 8);
        }
        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ(At16(canvas, i), i == 4 ? kA : kCanary * 0x101) << clipped << " " << i;
        }
    }
}

TEST(GfxImagesDecoders, LiteralsCopyWholePixelsAtEveryDepth)
{
    for (const DecoderPair& decoder : kDecoders)
    {
        const uint32_t b = decoder.bytesPerPixel;
        Bytes row = {0x02};
        for (uint32_t i = 0; i < 2 * b; ++i)
        {
            // Counts up from 1, so a byte that is lost, repeated or swapped within a pixel changes
            // the result. For 3 bytes per pixel the literals are 1 to 6 and the canary fills bytes
            // 6 to 8.
            row.push_back(static_cast<uint8_t>(i + 1));
        }
        row.push_back(0x80);
        Bytes canvas = Canvas(3 * b);
        decoder.unclipped(row.data(), canvas.data(), 1, static_cast<int32_t>(3 * b));
        for (uint32_t i = 0; i < 3 * b; ++i)
        {
            EXPECT_EQ(canvas[i], i < 2 * b ? i + 1 : kCanary) << b << " bytes, byte " << i;
        }
    }
}

TEST(GfxImagesDecoders, EmptyLiteralCodesChangeNothing)
{
    // Empty literals stand before the skip, between skip and literal, after the literal and before
    // the end code. Reading 0x00 as a row end or as a large count would break the comparison. The
    // extra 0x81 skips one pixel past C and draws nothing.
    Bytes with = {0x00, 0x82, 0x00, 0x03};
    Append(with, Pixels16({kA, kB, kC}));
    Append(with, {0x00, 0x81, 0x00, 0x80});
    const Bytes without = SampleRow();
    // The window of 5 starts inside the skip, at its end or inside the literal, and from skipX 1
    // on it reaches past the last literal pixel.
    for (int32_t skipX : {0, 1, 2, 3})
    {
        Bytes expected = Canvas(16);
        Bytes actual = Canvas(16);
        KGfxDecodeRunClip16(without.data(), expected.data(), skipX, 0, 5, 1, 16);
        KGfxDecodeRunClip16(with.data(), actual.data(), skipX, 0, 5, 1, 16);
        EXPECT_EQ(actual, expected) << "skip x " << skipX;
    }
    Bytes expected = Canvas(16);
    Bytes actual = Canvas(16);
    KGfxDecodeRun16(without.data(), expected.data(), 1, 16);
    KGfxDecodeRun16(with.data(), actual.data(), 1, 16);
    EXPECT_EQ(actual, expected);
}

TEST(GfxImagesDecoders, SkipRowsStepsOverEmptyAndLiteralRows)
{
    // Skipping a row means walking its codes: 0x7F announces 127 pixels, so 254 bytes have to be
    // jumped. A search for the next 0x80 byte would stop at the first pixel and take the rest for
    // further rows.
    Bytes rows = {0x80, 0x7F};
    for (int i = 0; i < 127; ++i)
    {
        Put16(rows, 0x8080); // pixel bytes that look like row ends
    }
    Append(rows, {0x80, 0x01});
    Append(rows, Pixels16({kB}));
    rows.push_back(0x80);
    Bytes canvas = Canvas(4);
    KGfxDecodeRunClip16(rows.data(), canvas.data(), 0, 2, 1, 1, 4);
    EXPECT_EQ(At16(canvas, 0), kB);
    EXPECT_EQ(At16(canvas, 1), kCanary * 0x101);
}

namespace
{

// A random image of rows: each pixel either transparent or a literal value.
struct RandomImage
{
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerPixel;
    Bytes rows;
    // Indexed by row, then column; an empty optional is a transparent pixel. This is the expected
    // picture, built alongside rows without using a decoder.
    std::vector<std::vector<std::optional<Bytes>>> pixels;
};

RandomImage MakeRandomImage(std::mt19937& random, uint32_t bytesPerPixel)
{
    // Widths up to 300 exceed the 127 pixels one code can hold, so wide images need several codes
    // per row.
    RandomImage image{static_cast<uint32_t>(1 + random() % 300),
                      static_cast<uint32_t>(1 + random() % 6),
                      bytesPerPixel,
                      {},
                      {}};
    for (uint32_t y = 0; y < image.height; ++y)
    {
        std::vector<std::optional<Bytes>> line(image.width);
        uint32_t x = 0;
        while (x < image.width)
        {
            if (random() % 5 == 0)
            {
                image.rows.push_back(0x00);
            }
            if (random() % 8 == 0)
            {
                break; // the rest of the row stays transparent
            }
            // Limited to what is left of the row, because the unclipped decoder knows no width and
            // would write past a canvas of exactly that size. At least 1 pixel remains here, so a
            // skip code cannot turn into 0x80, the row end.
            const uint32_t count = std::min<uint32_t>(1 + random() % 127, image.width - x);
            if (random() % 2 == 0)
            {
                image.rows.push_back(static_cast<uint8_t>(0x80 | count));
            }
            else
            {
                image.rows.push_back(static_cast<uint8_t>(count));
                for (uint32_t i = 0; i < count; ++i)
                {
                    Bytes pixel(bytesPerPixel);
                    for (uint8_t& byte : pixel)
                    {
                        byte = static_cast<uint8_t>(random());
                    }
                    Append(image.rows, pixel);
                    line[x + i] = pixel;
                }
            }
            x += count;
        }
        image.rows.push_back(0x80);
        image.pixels.push_back(line);
    }
    return image;
}

} // namespace

TEST(GfxImagesDecoders, RandomWindowsMatchThePixelsOfTheRows)
{
    // A fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (const DecoderPair& decoder : kDecoders)
    {
        const uint32_t b = decoder.bytesPerPixel;
        for (int round = 0; round < 200; ++round)
        {
            const RandomImage image = MakeRandomImage(random, b);
            const uint32_t skipX = random() % image.width;
            // Keeps the window inside the image and at least one pixel wide: with width 10 and
            // skipX 7 it is 1 to 3 pixels. The rows below follow the same rule.
            const uint32_t width = 1 + random() % (image.width - skipX);
            const uint32_t skipRows = random() % image.height;
            const uint32_t rowCount = 1 + random() % (image.height - skipRows);
            // One spare pixel on either side of the window. The decoder starts at canvas + b and
            // the expected pixels are shifted by x + 1 to match, so a write across the left or
            // right edge changes a canary.
            const uint32_t pitch = (width + 2) * b;
            Bytes canvas = Canvas(pitch * rowCount);
            decoder.clipped(image.rows.data(), canvas.data() + b, static_cast<int32_t>(skipX),
                            static_cast<int32_t>(skipRows), static_cast<int32_t>(width),
                            static_cast<int32_t>(rowCount), static_cast<int32_t>(pitch));
            Bytes expected = Canvas(pitch * rowCount);
            for (uint32_t y = 0; y < rowCount; ++y)
            {
                for (uint32_t x = 0; x < width; ++x)
                {
                    const auto& pixel = image.pixels[skipRows + y][skipX + x];
                    if (pixel)
                    {
                        std::copy(pixel->begin(), pixel->end(),
                                  expected.begin() + y * pitch + (x + 1) * b);
                    }
                }
            }
            ASSERT_EQ(canvas, expected) << b << " bytes, round " << round;

            // The whole image unclipped is the window that covers everything.
            const uint32_t fullPitch = image.width * b;
            // No spare pixels here: the rows lie back to back. Transparent pixels stay canary in
            // both canvases, so the comparison also covers what must not be drawn.
            Bytes whole = Canvas(fullPitch * image.height);
            Bytes window = Canvas(fullPitch * image.height);
            decoder.unclipped(image.rows.data(), whole.data(), static_cast<int32_t>(image.height),
                              static_cast<int32_t>(fullPitch));
            decoder.clipped(image.rows.data(), window.data(), 0, 0,
                            static_cast<int32_t>(image.width), static_cast<int32_t>(image.height),
                            static_cast<int32_t>(fullPitch));
            ASSERT_EQ(whole, window) << b << " bytes, round " << round;
        }
    }
}
