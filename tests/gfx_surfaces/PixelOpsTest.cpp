/*
 * Checks the software pixel operations and the nesting of a software surface lock at 8, 16, 24 and
 * 32 bits per pixel. Most tests set a colour, call one operation through a surface's Ops() table,
 * then hand a lambda to ExpectPixels, which compares the whole surface with that model. The models
 * expect 0 where nothing was drawn, so they depend on a new CanarySurface starting out zeroed.
 * State such as colour and raster op belongs to the surface and has to be set before the operation
 * runs.
 */
#include "SurfaceFixture.h"

#include "Gfx/KGfxPixelOps.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Karvo
{
namespace
{

using Test::CanarySurface;

// Distinct bytes in colour make a swapped or dropped byte visible. pixelMask cuts patterns down to
// what a pixel can store; without it the model could hold bits that GetPixel cannot return.
struct DepthCase
{
    uint32_t formatId;
    uint32_t bytes;
    uint32_t colour;    // a pixel with distinct bytes
    uint32_t fillValue; // what SetColour derives from it
    uint32_t pixelMask; // the bits one pixel holds
};

// Narrow colours repeat to fill 32 bits: 0xAB becomes 0xABABABAB (four pixels) and 0x1234 becomes
// 0x12341234 (two). Three bytes do not divide a 32-bit word evenly, so the 24-bit value stays as
// it is, like the 32-bit one.
const DepthCase kDepths[] = {
    {1, 1, 0xAB, 0xABABABAB, 0xFF},
    {3, 2, 0x1234, 0x12341234, 0xFFFF},
    {4, 3, 0x123456, 0x123456, 0xFFFFFF},
    {6, 4, 0x89ABCDEF, 0x89ABCDEF, 0xFFFFFFFF},
};

std::string Name(const DepthCase& depth)
{
    return "depth " + std::to_string(depth.bytes * 8);
}

// Writes the bytes directly, lowest first, so that test pictures do not depend on the operations
// under test or on the surface's colour and raster op. At 24 bits 0x123456 is stored as 56 34 12.
// Nothing is clipped: the caller keeps x and y inside the surface.
void StorePixel(KGfxSurface& surface, int32_t x, int32_t y, uint32_t value)
{
    const uint32_t bytes = surface.GetPixelFormat().BytesPerPixel();
    // bytes is unsigned, so x * bytes is too; a negative x would turn into a huge offset instead
    // of a small step back.
    uint8_t* address = surface.GetPixels() + y * surface.GetPitch() + x * bytes;
    for (uint32_t index = 0; index < bytes; ++index)
        address[index] = static_cast<uint8_t>(value >> (8 * index));
}

// Every pixel read back through GetPixel equals the model, and nothing outside the rows changed.
void ExpectPixels(CanarySurface& surface, int32_t width, int32_t height,
                  const std::function<uint32_t(int32_t, int32_t)>& expected,
                  const std::string& what)
{
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            // ASSERT_EQ returns from this helper only. One bad pixel is reported per call, the
            // canary check is then skipped, and the calling test carries on with its next case.
            ASSERT_EQ(surface.Pixel(x, y), expected(x, y))
                << what << " at (" << x << ", " << y << ")";
        }
    }
    EXPECT_TRUE(surface.CanariesIntact()) << what;
}

// Gives a value that depends on the position, so a copy shifted by a pixel or a row shows up. The
// products are unsigned and wrap by design. At (0, 0) only the last constant is left, which gives
// 0x5A at 8 bits.
uint32_t Pattern(const DepthCase& depth, int32_t x, int32_t y)
{
    return ((x * 0x9E3779B1u) ^ (y * 0x85EBCA77u) ^ 0x5A5A5A5Au) & depth.pixelMask;
}

TEST(PixelOps, SoftwareTablesByDepth)
{
    // The argument is a number of bits, not a format id. A depth without a table, such as 15,
    // gives null and is not rounded up to 16.
    EXPECT_EQ(KGfxGetSoftOps(8), &KGfxSoftOps8);
    EXPECT_EQ(KGfxGetSoftOps(16), &KGfxSoftOps16);
    EXPECT_EQ(KGfxGetSoftOps(24), &KGfxSoftOps24);
    EXPECT_EQ(KGfxGetSoftOps(32), &KGfxSoftOps32);
    EXPECT_EQ(KGfxGetSoftOps(15), nullptr);
    EXPECT_EQ(KGfxGetSoftOps(0), nullptr);
}

TEST(PixelOps, SetColourDerivesTheFillValue)
{
    for (const DepthCase& depth : kDepths)
    {
        CanarySurface surface(4, 4, depth.formatId);
        // SetColour hands back the colour as passed, not the widened value; only GetFillValue
        // shows the repetition.
        EXPECT_EQ(surface->SetColour(depth.colour), depth.colour) << Name(depth);
        EXPECT_EQ(surface->GetColour(), depth.colour) << Name(depth);
        EXPECT_EQ(surface->GetFillValue(), depth.fillValue) << Name(depth);
    }
}

// The right and bottom edges are exclusive: rows 1 to 3 are filled and rows 0 and 4 must stay 0.
// Left edges 0 to 3 move the start through every byte offset within a 32-bit word at 8, 16 (with
// misalign) and 24 bits.
TEST(PixelOps, FillRectFillsExactlyTheRectangleAtEveryWidthAndAlignment)
{
    constexpr int32_t kWidth = 24;
    constexpr int32_t kHeight = 5;
    for (const DepthCase& depth : kDepths)
    {
        for (int32_t misalign = 0; misalign < 2; ++misalign)
        {
            for (int32_t left = 0; left < 4; ++left)
            {
                // Width 0 is included and must write nothing. The furthest right edge is 3 + 19 =
                // 22, so at least two columns of the 24 remain to show an overrun within the row.
                for (int32_t width = 0; width <= 19; ++width)
                {
                    CanarySurface surface(kWidth, kHeight, depth.formatId, misalign);
                    surface->SetColour(depth.colour);
                    const int32_t right = left + width;
                    surface->Ops().FillRect(&surface.Surface(), left, 1, right, 4);
                    ExpectPixels(
                        surface, kWidth, kHeight,
                        [&](int32_t x, int32_t y)
                        { return (x >= left && x < right && y >= 1 && y < 4) ? depth.colour : 0; },
                        Name(depth) + " fill from " + std::to_string(left) + " width " +
                            std::to_string(width) + " misalign " + std::to_string(misalign));
                }
            }
        }
    }
}

TEST(PixelOps, LongAndJoinedRowsFillExactly)
{
    for (const DepthCase& depth : kDepths)
    {
        // Long rows, at an odd address, inside canaries.
        CanarySurface surface(1100, 3, depth.formatId, 1);
        surface->SetColour(depth.colour);
        // Fills 1034 pixels in rows 1 and 2. The three columns before and the 63 after them stay
        // 0, so a long store that starts early or ends late is caught inside the row as well.
        surface->Ops().FillRect(&surface.Surface(), 3, 1, 1037, 3);
        ExpectPixels(
            surface, 1100, 3,
            [&](int32_t x, int32_t y) { return (x >= 3 && x < 1037 && y >= 1) ? depth.colour : 0; },
            Name(depth) + " long rows");

        // Rows without a gap between them, filled as one block.
        constexpr int32_t kWidth = 300;
        constexpr int32_t kRows = 5;
        // A pitch of exactly width times bytes leaves no gap between rows, for example 900 bytes
        // at 24 bits.
        const int32_t pitch = kWidth * static_cast<int32_t>(depth.bytes);
        // The surface draws straight into this vector, with 32 guard bytes of 0xA5 on either side.
        // The vector is declared before the surface and so outlives it.
        std::vector<uint8_t> memory(static_cast<size_t>(pitch) * kRows + 64, 0xA5);
        for (size_t index = 32; index < memory.size() - 32; ++index)
            memory[index] = 0;
        KGfxSurfaceDesc desc;
        desc.Set(kWidth, kRows, depth.formatId, pitch, memory.data() + 32);
        KGfxMemSurface joined;
        ASSERT_EQ(joined.Create(desc), 0);
        joined.SetColour(depth.colour);
        // Leaves out the first and the last row, so a block fill of the wrong total length runs
        // into a row that must stay 0.
        joined.Ops().FillRect(&joined, 0, 1, kWidth, 4);
        for (int32_t y = 0; y < kRows; ++y)
        {
            for (int32_t x = 0; x < kWidth; ++x)
            {
                ASSERT_EQ(joined.Ops().GetPixel(&joined, x, y),
                          (y >= 1 && y < 4) ? depth.colour : 0u)
                    << Name(depth) << " joined at " << x << "," << y;
            }
        }
        for (size_t index = 0; index < 32; ++index)
        {
            EXPECT_EQ(memory[index], 0xA5);
            EXPECT_EQ(memory[memory.size() - 1 - index], 0xA5);
        }
    }
}

// Two XOR fills would bring the pixels back to 0, while a single one over zeroes would look just
// like a plain fill. That is why the same fill runs twice.
TEST(PixelOps, FillRectIgnoresTheRasterOpAndEmptyRectanglesWriteNothing)
{
    for (const DepthCase& depth : kDepths)
    {
        CanarySurface surface(8, 4, depth.formatId);
        surface->SetColour(depth.colour);
        surface->SetRasterOp(KGfxRopXor);
        surface->Ops().FillRect(&surface.Surface(), 0, 0, 8, 4);
        surface->Ops().FillRect(&surface.Surface(), 0, 0, 8, 4);
        ExpectPixels(
            surface, 8, 4, [&](int32_t, int32_t) { return depth.colour; }, Name(depth));
        // The surface now holds the old colour everywhere, so any pixel written with 0 stands out.
        // The first rectangle has equal left and right edges, the second equal top and bottom
        // edges.
        surface->SetColour(0);
        surface->Ops().FillRect(&surface.Surface(), 3, 0, 3, 4);
        surface->Ops().FillRect(&surface.Surface(), 0, 2, 8, 2);
        ExpectPixels(
            surface, 8, 4, [&](int32_t, int32_t) { return depth.colour; }, Name(depth) + " empty");
    }
}

TEST(PixelOps, SixteenBitFillsStorePairsOfTheFillValue)
{
    // A colour above 16 bits shows which half of the fill value reaches which pixel: pairs take
    // both halves, a last odd pixel and rows under 8 pixels the low half.
    const uint32_t colour = 0xABCD1234;
    const uint32_t low = 0x1234;
    // Repeating a colour that is too wide ORs its own high half into the copy: 0x12340000 |
    // 0xABCD1234 is 0xBBFD1234, so high is 0xBBFD and not 0xABCD.
    const uint32_t high = ((colour << 16) | colour) >> 16;
    // The widest rows go through the string stores.
    for (const int32_t width : {5, 8, 9, 10, 601, 1024})
    {
        // The first pitch joins the rows; the second leaves a gap of three pixels between them.
        for (const int32_t pitch : {width * 2, width * 2 + 6})
        {
            std::vector<uint8_t> memory(static_cast<size_t>(pitch) * 3, 0);
            KGfxSurfaceDesc desc;
            desc.Set(width, 3, 3, pitch, memory.data());
            KGfxMemSurface surface;
            ASSERT_EQ(surface.Create(desc), 0);
            surface.SetColour(colour);
            surface.Ops().FillRect(&surface, 0, 0, width, 3);
            for (int32_t y = 0; y < 3; ++y)
            {
                for (int32_t x = 0; x < width; ++x)
                {
                    // Pairing starts afresh in each row, even when rows are joined. At width 9 and
                    // pitch 18 the last pixel of row 0 (x = 8) is low, and so is the first pixel
                    // of row 1, although the two are neighbours in memory.
                    const bool pairHigh = width >= 8 && x % 2 == 1;
                    ASSERT_EQ(surface.Ops().GetPixel(&surface, x, y), pairHigh ? high : low)
                        << "width " << width << " pitch " << pitch << " at " << x << "," << y;
                }
            }
        }
    }
    // HLine already stores pairs at length 5, where FillRect at width 5 uses only the low half.
    CanarySurface line(8, 1, 3);
    line->SetColour(colour);
    line->Ops().HLine(&line.Surface(), 0, 0, 5);
    const uint32_t expected[8] = {low, high, low, high, low, 0, 0, 0};
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(line.Pixel(x, 0), expected[x]) << x;
}

TEST(PixelOps, HLineAndVLineSetTheFillValue)
{
    for (const DepthCase& depth : kDepths)
    {
        for (int32_t length = 0; length <= 13; ++length)
        {
            CanarySurface surface(16, 16, depth.formatId, 1);
            surface->SetColour(depth.colour);
            // AND over a zeroed surface would leave 0, so the lines appear only if both calls
            // ignore the raster op.
            surface->SetRasterOp(KGfxRopAnd);
            // The last argument is a length, not an end coordinate. At length 13 this line covers
            // columns 1 to 13 and so stops just short of the vertical line in column 14.
            surface->Ops().HLine(&surface.Surface(), 1, 2, length);
            surface->Ops().VLine(&surface.Surface(), 14, 1, length);
            ExpectPixels(
                surface, 16, 16,
                [&](int32_t x, int32_t y)
                {
                    const bool onH = y == 2 && x >= 1 && x < 1 + length;
                    const bool onV = x == 14 && y >= 1 && y < 1 + length;
                    return (onH || onV) ? depth.colour : 0u;
                },
                Name(depth) + " length " + std::to_string(length));
        }
    }
}

TEST(PixelOps, PutPixelCombinesUnderTheRasterOp)
{
    for (const DepthCase& depth : kDepths)
    {
        // At 8 bits the destination is 0xF0 and the colour 0xAB, which gives 0x5B for XOR, 0xFB
        // for OR and 0xA0 for AND. The four results differ, so a mixed-up operation cannot pass.
        // The undefined operation 7 must leave the pixel alone.
        const uint32_t destination = 0x5A3C96F0u & depth.pixelMask;
        const uint32_t colour = depth.colour;
        const struct
        {
            uint32_t rasterOp;
            uint32_t expected;
        } cases[] = {
            {KGfxRopCopy, colour},
            {KGfxRopXor, destination ^ colour},
            {KGfxRopOr, destination | colour},
            {KGfxRopAnd, destination & colour},
            {7, destination},
        };
        for (const auto& c : cases)
        {
            CanarySurface surface(3, 3, depth.formatId);
            StorePixel(surface.Surface(), 1, 1, destination);
            surface->SetColour(colour);
            surface->SetRasterOp(c.rasterOp);
            surface->Ops().PutPixel(&surface.Surface(), 1, 1);
            ExpectPixels(
                surface, 3, 3,
                [&](int32_t x, int32_t y) { return (x == 1 && y == 1) ? c.expected : 0u; },
                Name(depth) + " rop " + std::to_string(c.rasterOp));
        }
    }
}

TEST(PixelOps, PutPixelWithXorTwiceRestoresThePixel)
{
    for (const DepthCase& depth : kDepths)
    {
        CanarySurface surface(2, 2, depth.formatId);
        StorePixel(surface.Surface(), 0, 1, 0x13579BDFu & depth.pixelMask);
        surface->SetColour(depth.colour);
        surface->SetRasterOp(KGfxRopXor);
        surface->Ops().PutPixel(&surface.Surface(), 0, 1);
        // Without this check a PutPixel that did nothing would pass the test. At 8 bits the first
        // call turns 0xDF into 0x74.
        EXPECT_NE(surface.Pixel(0, 1), 0x13579BDFu & depth.pixelMask);
        surface->Ops().PutPixel(&surface.Surface(), 0, 1);
        EXPECT_EQ(surface.Pixel(0, 1), 0x13579BDFu & depth.pixelMask) << Name(depth);
    }
}

TEST(PixelOps, GetPixelReadsLittleEndianBytes)
{
    CanarySurface surface(2, 1, 4);
    // Pixel 1 of a 24-bit row starts at byte 3. The bytes are set by hand so that GetPixel is
    // checked against memory and not against StorePixel's idea of the order.
    uint8_t* pixel = surface->GetPixels() + 3;
    pixel[0] = 0x11;
    pixel[1] = 0x22;
    pixel[2] = 0x33;
    EXPECT_EQ(surface.Pixel(1, 0), 0x332211u);
}

// Copies columns 2 to 2 + width - 1 of rows 1..4 of a patterned source onto a patterned
// destination at (1, 0), plain and keyed.
void CheckBlt(const DepthCase& depth, bool keyed, uint32_t key, int32_t misalign, int32_t width)
{
    // Leaves columns on both sides of the copied area: two before and two after it in the source,
    // one before and three after it in the target.
    const int32_t surfaceWidth = width + 4;
    constexpr int32_t kHeight = 6;
    CanarySurface source(surfaceWidth, kHeight, depth.formatId, misalign);
    // Takes the opposite alignment to the source, so the copy cannot count on both addresses being
    // aligned alike.
    CanarySurface target(surfaceWidth, kHeight, depth.formatId, 1 - misalign);
    const auto sourcePixel = [&](int32_t x, int32_t y)
    {
        // Every third pixel is the key colour.
        return (x + y) % 3 == 0 ? key & depth.pixelMask : Pattern(depth, x, y);
    };
    for (int32_t y = 0; y < kHeight; ++y)
    {
        for (int32_t x = 0; x < surfaceWidth; ++x)
        {
            StorePixel(source.Surface(), x, y, sourcePixel(x, y));
            // The target starts as the inverted pattern, so a pixel that was kept differs from the
            // patterned source value at the same position.
            StorePixel(target.Surface(), x, y, ~Pattern(depth, x, y) & depth.pixelMask);
        }
    }
    // A plain copy still passes the key bits, only without the flag, and they must have no effect.
    const uint32_t bltKey = keyed ? (key | KGfxBltKeyed) : key;
    target->Ops().Blt(&target.Surface(), 1, 0, &source.Surface(), 2, 1, width, 4, bltKey);
    // Decides by value and not by position, because at 8 bits a patterned pixel could happen to
    // equal the key and is then skipped too.
    const auto skipped = [&](uint32_t value)
    {
        if (!keyed)
            return false;
        // At 32 bits the whole pixel is compared with a 24-bit key, so a pixel with a non-zero top
        // byte is copied even if its colour matches.
        if (depth.bytes == 4)
            return value == (key & 0xFFFFFF);
        return value == (key & depth.pixelMask);
    };
    ExpectPixels(
        target, surfaceWidth, kHeight,
        [&](int32_t x, int32_t y)
        {
            const uint32_t old = ~Pattern(depth, x, y) & depth.pixelMask;
            if (x < 1 || x >= 1 + width || y >= 4)
                return old;
            // The source starts at (2, 1) and the target at (1, 0), hence one column and one row
            // further on. Target (1, 0) takes source (2, 1), where 2 + 1 divides by 3: a key
            // pixel, which the keyed copy leaves out.
            const uint32_t value = sourcePixel(x + 1, y + 1);
            return skipped(value) ? old : value;
        },
        Name(depth) + (keyed ? " keyed" : " plain") + " misalign " + std::to_string(misalign) +
            " width " + std::to_string(width));
}

TEST(PixelOps, BltCopiesRowsPlainAndKeyedAtEveryDepth)
{
    for (const DepthCase& depth : kDepths)
    {
        for (int32_t misalign = 0; misalign < 2; ++misalign)
        {
            // Widths ending in each part of the wide loops: blocks of 16, of 8, single pixels.
            for (const int32_t width : {1, 7, 8, 16, 17, 27, 40})
            {
                // Width 27 passes through all three parts, 16 + 8 + 3, while 16 and 40 leave no
                // single pixels over.
                CheckBlt(depth, false, 0x00C0FFEE, misalign, width);
                CheckBlt(depth, true, 0x00C0FFEE, misalign, width);
                CheckBlt(depth, true, 0, misalign, width);
            }
        }
    }
}

TEST(PixelOps, KeyedBltWithKeyZeroSkipsExactlyTheZeroPixelsAt16Bits)
{
    CanarySurface source(9, 1, 3);
    CanarySurface target(9, 1, 3);
    // 0x8000 and 0x0001 each have one zero byte and must still be copied, so the test for zero has
    // to cover the full 16 bits. The ninth pixel lies beyond a block of eight.
    const uint16_t row[9] = {0, 1, 0, 0xFFFF, 0x8000, 0, 0x0001, 0, 7};
    for (int32_t x = 0; x < 9; ++x)
    {
        StorePixel(source.Surface(), x, 0, row[x]);
        StorePixel(target.Surface(), x, 0, 0xBEEF);
    }
    // The argument holds only the keyed flag, with key 0 below it. A key of zero is therefore a
    // real key and does not mean that no key was given.
    target->Ops().Blt(&target.Surface(), 0, 0, &source.Surface(), 0, 0, 9, 1, 0x80000000);
    for (int32_t x = 0; x < 9; ++x)
        EXPECT_EQ(target.Pixel(x, 0), row[x] == 0 ? 0xBEEFu : row[x]) << x;
}

TEST(PixelOps, KeyedBltComparesWhatEachDepthTakesOfTheKey)
{
    // Each source row: the key pixel, pixels that differ from it only where the depth looks,
    // and pixels that differ only where it does not.
    const struct
    {
        uint32_t formatId;
        uint32_t key;
        uint32_t source[3];
        uint32_t expected[3]; // 0 where the destination is kept
    } cases[] = {
        // 8 bits: the low byte of the key.
        {1, 0x123456, {0x56, 0x57, 0x34}, {0, 0x57, 0x34}},
        // 16 bits: the low 16 bits.
        {3, 0xAB3456, {0x3456, 0x3457, 0xAB56}, {0, 0x3457, 0xAB56}},
        // 24 bits: all three low bytes, the top byte of the key ignored.
        {4, 0xFF123456, {0x123456, 0x123457, 0x003456}, {0, 0x123457, 0x003456}},
        // 32 bits: the whole word against a 24-bit key, so a non-zero top byte never matches.
        {6, 0xFF123456, {0x00123456, 0xFF123456, 0x00654321}, {0, 0xFF123456, 0x00654321}},
    };
    for (const auto& c : cases)
    {
        CanarySurface source(3, 1, c.formatId);
        CanarySurface target(3, 1, c.formatId);
        for (int32_t x = 0; x < 3; ++x)
            StorePixel(source.Surface(), x, 0, c.source[x]);
        // The target is left zeroed, so an expected 0 means the pixel was skipped; none of the
        // pixels to be copied is 0 itself.
        target->Ops().Blt(&target.Surface(), 0, 0, &source.Surface(), 0, 0, 3, 1,
                          c.key | KGfxBltKeyed);
        ExpectPixels(
            target, 3, 1, [&](int32_t x, int32_t) { return c.expected[x]; },
            "format " + std::to_string(c.formatId));
    }
}

TEST(PixelOps, BltOfNothingOrBetweenDepthsWritesNothing)
{
    for (const DepthCase& depth : kDepths)
    {
        CanarySurface source(4, 4, depth.formatId);
        CanarySurface target(4, 4, depth.formatId);
        // A source filled with a non-zero colour makes any write onto the zeroed target visible.
        source->SetColour(depth.colour);
        source->Ops().FillRect(&source.Surface(), 0, 0, 4, 4);
        target->Ops().Blt(&target.Surface(), 0, 0, &source.Surface(), 0, 0, 0, 4, 0);
        target->Ops().Blt(&target.Surface(), 0, 0, &source.Surface(), 0, 0, 4, 0, 0);
        // A negative width counts as empty, just like zero.
        target->Ops().Blt(&target.Surface(), 0, 0, &source.Surface(), 0, 0, -2, 4, 0);
        ExpectPixels(
            target, 4, 4, [](int32_t, int32_t) { return 0u; }, Name(depth));
    }
    // A 32-bit source onto a 16-bit surface would read rows of the wrong length.
    CanarySurface wide(4, 4, 6);
    CanarySurface narrow(4, 4, 3);
    wide->SetColour(0xFFFFFFFF);
    wide->Ops().FillRect(&wide.Surface(), 0, 0, 4, 4);
    narrow->Ops().Blt(&narrow.Surface(), 0, 0, &wide.Surface(), 0, 0, 4, 4, 0);
    narrow->Ops().Blt(&narrow.Surface(), 0, 0, &wide.Surface(), 0, 0, 4, 4, KGfxBltKeyed);
    ExpectPixels(
        narrow, 4, 4, [](int32_t, int32_t) { return 0u; }, "16 from 32");
    // The other direction relies on the state left above: narrow is still all 0 and wide all ones,
    // so any pixel copied across would show.
    wide->Ops().Blt(&wide.Surface(), 0, 0, &narrow.Surface(), 0, 0, 4, 4, 0);
    ExpectPixels(
        wide, 4, 4, [](int32_t, int32_t) { return 0xFFFFFFFFu; }, "32 from 16");
}

// Stretches one row into a buffer with a guard pixel at each end and returns the guards too, so
// the expected vectors begin and end with 0x5A bytes. Pixel must have the size that the ops table
// works on; 24-bit pixels have no such integer type and are tested separately with byte arrays.
template <class Pixel>
std::vector<Pixel> StretchRow(const KGfxPixelOps& ops, const std::vector<Pixel>& source,
                              int32_t width)
{
    std::vector<Pixel> out(width + 2, static_cast<Pixel>(0x5A5A5A5A));
    ops.Stretch(reinterpret_cast<uint8_t*>(out.data() + 1), width, 1,
                static_cast<int32_t>(width * sizeof(Pixel)),
                reinterpret_cast<const uint8_t*>(source.data()),
                static_cast<int32_t>(source.size()), 1,
                static_cast<int32_t>(source.size() * sizeof(Pixel)));
    return out;
}

// Destination pixel i takes source pixel i * sourceWidth / width, rounded down. From 8 to 4, pixel
// 3 takes 3 * 8 / 4 = 6; from 3 to 6, pixel 3 takes 3 * 3 / 6 = 1, whose value is 2.
TEST(PixelOps, StretchTakesNearestSourcePixels)
{
    const std::vector<uint16_t> four = {10, 20, 30, 40};
    EXPECT_EQ(StretchRow(KGfxSoftOps16, four, 8),
              (std::vector<uint16_t>{0x5A5A, 10, 10, 20, 20, 30, 30, 40, 40, 0x5A5A}));
    const std::vector<uint32_t> eight = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(StretchRow(KGfxSoftOps32, eight, 4),
              (std::vector<uint32_t>{0x5A5A5A5A, 0, 2, 4, 6, 0x5A5A5A5A}));
    const std::vector<uint8_t> three = {1, 2, 3};
    EXPECT_EQ(StretchRow(KGfxSoftOps8, three, 6),
              (std::vector<uint8_t>{0x5A, 1, 1, 2, 2, 3, 3, 0x5A}));
}

TEST(PixelOps, StretchScalesRowsAndKeepsTheDestinationPitch)
{
    // 2 x 2 24-bit source to 4 x 3: rows 0, 0, 1 (steps of 2/3 of a row).
    const uint8_t source[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    // Each row has 12 bytes of pixels and 2 bytes of gap. The gap must keep 0xEE, which shows that
    // the pitch is used for stepping only and not filled.
    uint8_t out[3][14];
    std::memset(out, 0xEE, sizeof(out));
    KGfxSoftOps24.Stretch(&out[0][0], 4, 3, 14, &source[0][0], 2, 2, 6);
    const uint8_t expected[3][12] = {{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6},
                                     {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6},
                                     {7, 8, 9, 7, 8, 9, 10, 11, 12, 10, 11, 12}};
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_EQ(std::memcmp(out[row], expected[row], 12), 0) << row;
        EXPECT_EQ(out[row][12], 0xEE);
        EXPECT_EQ(out[row][13], 0xEE);
    }
}

// Sets one size to zero per call: destination width, destination height, source width, source
// height. No source value is 9, so any pixel written would show.
TEST(PixelOps, StretchWithAnEmptySideDrawsNothing)
{
    const uint16_t source[4] = {1, 2, 3, 4};
    uint16_t out[4] = {9, 9, 9, 9};
    const auto* src = reinterpret_cast<const uint8_t*>(source);
    auto* dst = reinterpret_cast<uint8_t*>(out);
    KGfxSoftOps16.Stretch(dst, 0, 1, 8, src, 4, 1, 8);
    KGfxSoftOps16.Stretch(dst, 4, 0, 8, src, 4, 1, 8);
    KGfxSoftOps16.Stretch(dst, 4, 1, 8, src, 0, 1, 8);
    KGfxSoftOps16.Stretch(dst, 4, 1, 8, src, 4, 0, 8);
    for (uint16_t pixel : out)
        EXPECT_EQ(pixel, 9);
}

TEST(PixelOps, SoftwareLockNestsAndLeavesTheDisplayCountAlone)
{
    KGfxSurfaceDesc desc;
    // Neither pitch nor memory is given, so the surface has to provide its own pixels, and the
    // descriptor does not show them until the surface is locked.
    desc.Set(4, 4, 3, 0, nullptr);
    KGfxMemSurface surface;
    ASSERT_EQ(surface.Create(desc), 0);
    // The count is global, so it is compared with its value at the start and not with 0.
    const int32_t displayLocks = KGfxLockedSurfaceCount;
    EXPECT_EQ(surface.GetDesc().flags & KGfxDescPixels, 0u);
    EXPECT_TRUE(surface.Lock());
    EXPECT_TRUE(surface.Lock());
    EXPECT_EQ(surface.GetLockCount(), 2);
    EXPECT_EQ(surface.GetDesc().pixels, surface.GetOwnPixels());
    EXPECT_NE(surface.GetDesc().flags & KGfxDescPixels, 0u);
    EXPECT_TRUE(surface.Unlock());
    // One lock is still held after the first Unlock, so the pointer has to stay valid. Only the
    // last Unlock clears both the pointer and the flag.
    EXPECT_EQ(surface.GetDesc().pixels, surface.GetOwnPixels());
    EXPECT_TRUE(surface.Unlock());
    EXPECT_EQ(surface.GetLockCount(), 0);
    EXPECT_EQ(surface.GetDesc().pixels, nullptr);
    EXPECT_EQ(surface.GetDesc().flags & KGfxDescPixels, 0u);
    EXPECT_EQ(KGfxLockedSurfaceCount, displayLocks);
}

} // namespace
} // namespace Karvo
