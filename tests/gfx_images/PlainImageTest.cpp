/*
 * Puts plain, uncompressed images through creation, transparency lookup, clipping, drawing, format
 * conversion and copying from a surface, and compares the results with numbers worked out by hand.
 * Many tests let MakePlain create an image and write its pixels, call one operation, then read raw
 * pixels back with PixelOf or from the surface drawn on. MakeSurface hands out a locked surface
 * filled with a byte pattern, 0xEE unless the test passes another, so a pixel that still holds the
 * pattern was not drawn. Pixel values travel as the low bytes of a uint32_t, so the expected
 * numbers assume a little-endian machine.
 */
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxMemSurface.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Karvo;
using namespace ImageTest;

namespace
{

// A plain image whose pixels are filled with values from value(x, y).
template <class Value>
std::unique_ptr<KGfxImage> MakePlain(const KGfxImageHeader& header, Value value)
{
    // ASSERT_TRUE returns from the function without a value, which does not compile in one that
    // returns a pointer, hence EXPECT_TRUE. A failed Create is reported but does not stop the
    // caller.
    auto image = std::make_unique<KGfxImage>();
    EXPECT_TRUE(image->Create(header, nullptr, false, nullptr, false));
    const uint32_t bytes = image->GetBytesPerPixel();
    for (uint32_t y = 0; y < header.height; ++y)
    {
        for (uint32_t x = 0; x < header.width; ++x)
        {
            const uint32_t pixel = value(x, y);
            // Rows start one pitch apart, not width times pixel size, because padding may follow
            // the pixels: three 16-bit pixels use 6 bytes of a pitch of 8. The low bytes of the
            // value are stored, so 0x030201 in a 24-bit image lies in memory as 01 02 03.
            std::memcpy(image->GetPixels() + y * image->GetHeader().pitch + x * bytes, &pixel,
                        bytes);
        }
    }
    return image;
}

// Uses the header of PlainHeader unchanged. A test that needs a colour key, an offset or a flag
// has to edit the header first and call the overload above.
template <class Value>
std::unique_ptr<KGfxImage> MakePlain(uint16_t width, uint16_t height, uint16_t pixelFormat,
                                     Value value)
{
    return MakePlain(PlainHeader(width, height, pixelFormat), value);
}

// A key and two pixels of one format: the first matches the key, the second does not.
struct KeyCase
{
    uint16_t pixelFormat;
    // Read in two ways: the transparency test stores it in the header as a colour word, while the
    // keyed draw test passes it to Draw as raw pixel bits with bit 31 set to switch the key on.
    uint32_t key;
    // Raw bits as stored in the image, so this can differ from a key given as a colour word:
    // 0x0000FF there matches 0x7C00 in a 555 image.
    uint32_t matching;
    uint32_t other;
};

// The two pixels of c side by side in a 2 x 1 image.
std::unique_ptr<KGfxImage> MakeKeyPair(const KeyCase& c, uint32_t colourKey)
{
    KGfxImageHeader header = PlainHeader(2, 1, c.pixelFormat);
    // A parameter of its own, so that a test can leave the header's key at 0 and give c.key to
    // Draw instead.
    header.colourKey = colourKey;
    return MakePlain(header, [&](uint32_t x, uint32_t) { return x == 0 ? c.matching : c.other; });
}

uint32_t PixelOf(const KGfxImage& image, uint32_t x, uint32_t y)
{
    // Must start at zero: the copy fills 1 to 4 bytes, and for the smaller formats the upper bytes
    // would otherwise hold garbage and spoil the comparison.
    uint32_t pixel = 0;
    std::memcpy(&pixel,
                image.GetPixels() + y * image.GetHeader().pitch + x * image.GetBytesPerPixel(),
                image.GetBytesPerPixel());
    return pixel;
}

} // namespace

TEST(GfxImagesPlain, CreateFillsPitchDataSizeAndLogicalSize)
{
    struct Case
    {
        uint16_t width;
        uint16_t pixelFormat;
        uint32_t pitch;
    };
    // The pitch is the row size rounded up to a multiple of 4 bytes. Three 565 pixels need 6 bytes
    // and get 8, five RGB24 pixels need 15 and get 16, ten index bytes get 12, and seven ARGB32
    // pixels fill 28 with no padding.
    const Case cases[] = {{3, KGfxPixelFormat565, 8},
                          {5, KGfxPixelFormatRGB24, 16},
                          {10, KGfxPixelFormatIndex8, 12},
                          {7, KGfxPixelFormatARGB32, 28}};
    for (const Case& c : cases)
    {
        KGfxImage image;
        ASSERT_TRUE(
            image.Create(PlainHeader(c.width, 4, c.pixelFormat), nullptr, false, nullptr, false));
        EXPECT_EQ(image.GetHeader().pitch, c.pitch) << c.width;
        EXPECT_EQ(image.GetHeader().dataSize, c.pitch * 4) << c.width;
        EXPECT_TRUE(image.OwnsPixels());
        EXPECT_NE(image.GetPixels(), nullptr);
        EXPECT_EQ(image.GetHeader().logicalWidth, c.width);
        EXPECT_EQ(image.GetHeader().logicalHeight, 4);
    }

    KGfxImageHeader header = PlainHeader(3, 4, KGfxPixelFormat565);
    // Giving one logical dimension turns off the filling of both: the width of 10 is kept and the
    // logical height stays 0 instead of becoming 4.
    header.logicalWidth = 10;
    KGfxImage image;
    ASSERT_TRUE(image.Create(header, nullptr, false, nullptr, false));
    EXPECT_EQ(image.GetHeader().logicalWidth, 10);
    EXPECT_EQ(image.GetHeader().logicalHeight, 0);
}

TEST(GfxImagesPlain, CreateRefusesSizesBeyondThirtyTwoBits)
{
    KGfxImageHeader header = PlainHeader(0xFFFF, 0xFFFF, KGfxPixelFormatARGB32);
    // The data size would be 0x10000000 * 0xFFFF, nearly 2^44. Cut to 32 bits it becomes
    // 0xF0000000, a plausible but far too small size, so Create has to notice the overflow before
    // it allocates.
    header.pitch = 0x10000000;
    KGfxImage image;
    EXPECT_FALSE(image.Create(header, nullptr, false, nullptr, false));
}

TEST(GfxImagesPlain, TransparencyLooksAtTheStoredPixelUnderTheOffsets)
{
    KGfxImageHeader header = PlainHeader(2, 2, KGfxPixelFormat565);
    header.offsetX = 4;
    header.offsetY = 2;
    header.colourKey = 0xFF00FF; // magenta as a colour word
    KGfxImage image;
    ASSERT_TRUE(image.Create(header, nullptr, false, nullptr, false));
    const uint16_t pixels[4] = {0xF81F, 0x001F, 0xF800, 0xF81F};
    for (int i = 0; i < 4; ++i)
    {
        // Two 16-bit pixels fill the pitch of 4 exactly, so i = 3 goes to row 1, column 1, at byte
        // 6.
        std::memcpy(image.GetPixels() + (i / 2) * 4 + (i % 2) * 2, &pixels[i], 2);
    }
    // The offsets are subtracted from the point first: (5, 3) less (4, 2) is stored pixel (1, 1),
    // which holds 0xF81F, magenta in 565. A point outside the stored 2 x 2 pixels counts as
    // transparent.
    EXPECT_TRUE(image.IsTransparentAt(4, 2));
    EXPECT_FALSE(image.IsTransparentAt(5, 2));
    EXPECT_FALSE(image.IsTransparentAt(4, 3));
    EXPECT_TRUE(image.IsTransparentAt(5, 3));
    EXPECT_TRUE(image.IsTransparentAt(3, 2)); // left of the stored pixels
    EXPECT_TRUE(image.IsTransparentAt(4, 1)); // above them
    EXPECT_TRUE(image.IsTransparentAt(6, 2)); // right of them
}

TEST(GfxImagesPlain, TransparencyComparesTheKeyByDepth)
{
    // The header key is a colour word with red in its low byte, converted to the pixel format
    // before comparing. 0x302010 means red 0x10, green 0x20, blue 0x30, which is 0x102030 in RGB24
    // but stays 0x302010 in BGR24. For Index8 the key is the palette index itself.
    const KeyCase cases[] = {
        {KGfxPixelFormatIndex8, 7, 7, 8},
        {KGfxPixelFormat555, 0x0000FF, 0x7C00, 0x7C01},
        {KGfxPixelFormatRGB24, 0x302010, 0x102030, 0x102031},
        {KGfxPixelFormatBGR24, 0x302010, 0x302010, 0x302011},
        {KGfxPixelFormatARGB32, 0x302010, 0x00102030, 0x01102030}, // alpha bits never match
    };
    for (const KeyCase& c : cases)
    {
        auto image = MakeKeyPair(c, c.key);
        EXPECT_TRUE(image->IsTransparentAt(0, 0)) << c.pixelFormat;
        EXPECT_FALSE(image->IsTransparentAt(1, 0)) << c.pixelFormat;
    }
}

TEST(GfxImagesPlain, ClipStepTable)
{
    auto surface = MakeSurface(640, 480, KGfxPixelFormat565);
    KGfxImage image;
    ASSERT_TRUE(
        image.Create(PlainHeader(10, 6, KGfxPixelFormat565), nullptr, false, nullptr, false));
    // The areas list x, y, width, height, source x and source y. The out and clipped members are
    // compared only when draws is true, so refused cases leave them empty.
    struct Case
    {
        const char* name;
        KGfxImageDrawArea in;
        bool draws;
        KGfxImageDrawArea out;
        bool clipped;
    };
    // A size of -1 asks for what remains of the image after the source point: from (3, 2) in a 10
    // x 6 image that is 7 x 4. Cutting at the left or top moves the source point by the same
    // amount, so x = -5 becomes x = 0, width 5, source x 5. An image that merely touches an edge,
    // such as y = -6 with height 6, draws nothing.
    const Case cases[] = {
        {"inside", {0, 0, -1, -1, 0, 0}, true, {0, 0, 10, 6, 0, 0}, false},
        {"left edge", {-5, 0, -1, -1, 0, 0}, true, {0, 0, 5, 6, 5, 0}, true},
        {"top edge", {3, -2, -1, -1, 0, 0}, true, {3, 0, 10, 4, 0, 2}, true},
        {"right edge", {636, 1, -1, -1, 0, 0}, true, {636, 1, 4, 6, 0, 0}, true},
        {"bottom edge", {0, 477, -1, -1, 0, 0}, true, {0, 477, 10, 3, 0, 0}, true},
        {"narrower", {0, 0, 4, -1, 0, 0}, true, {0, 0, 4, 6, 0, 0}, true},
        {"wider is clamped", {0, 0, 50, 60, 0, 0}, true, {0, 0, 10, 6, 0, 0}, true},
        {"source point clamps", {0, 0, -1, -1, 3, 2}, true, {0, 0, 7, 4, 3, 2}, true},
        {"bottom meets the top", {0, -6, -1, -1, 0, 0}, false, {}, false},
        {"wholly left", {-11, 0, -1, -1, 0, 0}, false, {}, false},
        {"past the right", {640, 0, -1, -1, 0, 0}, false, {}, false},
        {"negative source x", {0, 0, -1, -1, -1, 0}, false, {}, false},
        {"negative source y", {0, 0, -1, -1, 0, -1}, false, {}, false},
        {"source x at the width", {0, 0, -1, -1, 10, 0}, false, {}, false},
        {"source y at the height", {0, 0, -1, -1, 0, 6}, false, {}, false},
        {"zero width", {0, 0, 0, -1, 0, 0}, false, {}, false},
    };
    for (const Case& c : cases)
    {
        // Clip rewrites the area it is given, so each case works on a copy and its input stays
        // intact.
        KGfxImageDrawArea area = c.in;
        bool clipped = false;
        ASSERT_EQ(image.Clip(*surface, area, clipped), c.draws) << c.name;
        if (!c.draws)
        {
            continue;
        }
        EXPECT_EQ(clipped, c.clipped) << c.name;
        EXPECT_EQ(area.x, c.out.x) << c.name;
        EXPECT_EQ(area.y, c.out.y) << c.name;
        EXPECT_EQ(area.width, c.out.width) << c.name;
        EXPECT_EQ(area.height, c.out.height) << c.name;
        EXPECT_EQ(area.sourceX, c.out.sourceX) << c.name;
        EXPECT_EQ(area.sourceY, c.out.sourceY) << c.name;
    }
}

TEST(GfxImagesPlain, ClipMapsLogicalToSurfaceCoordinatesWithOffsets)
{
    auto surface = MakeSurface(200, 100, KGfxPixelFormat565);
    ASSERT_TRUE(surface->SetOrigin(50, 20));
    ASSERT_TRUE(surface->SetViewport({10, 10, 100, 60}));
    KGfxImageHeader header = PlainHeader(8, 8, KGfxPixelFormat565);
    header.offsetX = 3;
    header.offsetY = 4;
    KGfxImage image;
    ASSERT_TRUE(image.Create(header, nullptr, false, nullptr, false));
    // Order matters: the image offset is added, the viewport cuts, and the surface origin comes
    // last. (5, 5) becomes (8, 9), which loses 2 columns and 1 row at (10, 10), leaving 6 x 7.
    // Were the origin added before the cut, (58, 29) would lie inside the viewport and nothing
    // would be lost.
    KGfxImageDrawArea area{5, 5, -1, -1, 0, 0};
    bool clipped = false;
    ASSERT_TRUE(image.Clip(*surface, area, clipped));
    // Logical (8, 9) clips at the viewport's corner (10, 10), surface (60, 30).
    EXPECT_TRUE(clipped);
    EXPECT_EQ(area.x, 60);
    EXPECT_EQ(area.y, 30);
    EXPECT_EQ(area.width, 6);
    EXPECT_EQ(area.height, 7);
    EXPECT_EQ(area.sourceX, 2);
    EXPECT_EQ(area.sourceY, 1);
}

TEST(GfxImagesPlain, DrawCopiesTheClippedPixels)
{
    auto surface = MakeSurface(16, 4, KGfxPixelFormat565);
    auto image =
        MakePlain(10, 2, KGfxPixelFormat565, [](uint32_t x, uint32_t y) { return 0x100 * y + x; });
    // With x = -5 the image columns 5 to 9 land on surface columns 0 to 4, and rows 0 and 1 land
    // on rows 1 and 2. Surface pixel (2, 2) therefore receives 0x100 + 7, or 0x107.
    image->Draw(surface.get(), -5, 1, -1, -1, 0, 0, 0, 0);
    // Runs one column past the five drawn, and looks at the rows above and below, so that a copy
    // that is too wide or too tall shows up as a lost 0xEEEE.
    for (int32_t x = 0; x < 6; ++x)
    {
        EXPECT_EQ(Pixel16(*surface, x, 1), x < 5 ? 5 + x : 0xEEEE) << x;
        EXPECT_EQ(Pixel16(*surface, x, 2), x < 5 ? 0x105 + x : 0xEEEE) << x;
        EXPECT_EQ(Pixel16(*surface, x, 0), 0xEEEE);
        EXPECT_EQ(Pixel16(*surface, x, 3), 0xEEEE);
    }
}

TEST(GfxImagesPlain, KeyedDrawSkipsKeyPixelsByDepth)
{
    // Here the key is compared with the stored bits, not converted from a colour word: 0x80123456
    // matches the RGB24 pixel 0x123456. In ARGB32 the alpha bits count as well, so 0x01000000
    // differs from the key and is drawn.
    const KeyCase cases[] = {
        {KGfxPixelFormatIndex8, 0x80000005, 0x05, 0x06},
        {KGfxPixelFormat565, 0x8000F81F, 0xF81F, 0xF81E},
        {KGfxPixelFormatRGB24, 0x80123456, 0x123456, 0x123457},
        {KGfxPixelFormatARGB32, 0x80000000, 0x00000000, 0x01000000}, // whole 32-bit value
    };
    for (const KeyCase& c : cases)
    {
        auto surface = MakeSurface(4, 1, c.pixelFormat, 0x77);
        // The header's key is 0, so the skipping seen below has to come from the key passed to
        // Draw.
        auto image = MakeKeyPair(c, 0);
        image->Draw(surface.get(), 0, 0, -1, -1, 0, 0, c.key & 0xFF000000, c.key);
        const uint32_t bytes = image->GetBytesPerPixel();
        uint32_t first = 0;
        uint32_t second = 0;
        std::memcpy(&first, surface->GetDesc().GetPixels(), bytes);
        std::memcpy(&second, surface->GetDesc().GetPixels() + bytes, bytes);
        // Trims the fill pattern to one pixel: 3 bytes give a shift of 8 and 0x777777. With 1 to 4
        // bytes the shift stays between 0 and 24, within the range allowed for a 32-bit value.
        const uint32_t untouched = 0x77777777u >> (32 - 8 * bytes);
        EXPECT_EQ(first, untouched) << c.pixelFormat;
        EXPECT_EQ(second, c.other) << c.pixelFormat;

        // Without bit 31 the same key is a plain copy.
        image->Draw(surface.get(), 0, 0, -1, -1, 0, 0, 0, c.key & 0xFFFFFF);
        // The first pixel still held the fill pattern after the keyed draw, so finding the
        // matching value now proves that this second call wrote it.
        std::memcpy(&first, surface->GetDesc().GetPixels(), bytes);
        EXPECT_EQ(first, c.matching) << c.pixelFormat;
    }
}

TEST(GfxImagesPlain, DrawNeedsALockedSurfaceOfTheSameDepth)
{
    auto image = MakePlain(2, 2, KGfxPixelFormat565, [](uint32_t, uint32_t) { return 0x1234; });
    auto wide = MakeSurface(4, 4, KGfxPixelFormatARGB32);
    // A 16-bit image on a 32-bit surface is ignored by both draw calls instead of being converted.
    // The surface is locked, so the differing depth is the sole reason.
    image->Draw(wide.get(), 0, 0, -1, -1, 0, 0, 0, 0);
    image->DrawUnclipped(wide.get(), 0, 0, 0, 0);
    EXPECT_EQ(Get32(wide->GetDesc().GetPixels()), 0xEEEEEEEEu);

    auto surface = MakeSurface(4, 4, KGfxPixelFormat565);
    surface->Unlock();
    image->Draw(surface.get(), 0, 0, -1, -1, 0, 0, 0, 0);
    // Locked again before the check because the pixels are read through the surface, and because
    // DrawUnclipped below needs the lock too.
    surface->Lock();
    EXPECT_EQ(Pixel16(*surface, 0, 0), 0xEEEE);
    // The 2 x 2 image covers (1, 1) to (2, 2). Checking both corners and (0, 0) shows that the
    // position is honoured and the pixel before it is left alone.
    image->DrawUnclipped(surface.get(), 1, 1, 0, 0);
    EXPECT_EQ(Pixel16(*surface, 1, 1), 0x1234);
    EXPECT_EQ(Pixel16(*surface, 2, 2), 0x1234);
    EXPECT_EQ(Pixel16(*surface, 0, 0), 0xEEEE);
}

TEST(GfxImagesPlain, Convert565To555KeepsTheBufferAndPitch)
{
    auto image = MakePlain(3, 2, KGfxPixelFormat565,
                           [](uint32_t x, uint32_t) { return x == 0 ? 0xFFFF : 0xF81F; });
    const uint8_t* buffer = image->GetPixels();
    // Both formats use 2 bytes, so the pixels are rewritten in place. Green loses its lowest bit
    // and red moves down by one: 0xF81F becomes 0x7C1F and white 0xFFFF becomes 0x7FFF. The checks
    // read row 1 to prove that the conversion steps by the pitch of 8, not by the 6 bytes of
    // pixels.
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat555, 0, nullptr));
    EXPECT_EQ(image->GetPixels(), buffer);
    EXPECT_EQ(image->GetHeader().pitch, 8u);
    EXPECT_EQ(image->GetHeader().pixelFormat, KGfxPixelFormat555);
    EXPECT_EQ(PixelOf(*image, 0, 1), 0x7FFFu);
    EXPECT_EQ(PixelOf(*image, 2, 1), 0x7C1Fu);

    auto same = MakePlain(3, 2, KGfxPixelFormat565, [](uint32_t, uint32_t) { return 0xABCD; });
    const uint8_t* sameBuffer = same->GetPixels();
    // Converting to the format the image already has succeeds and leaves buffer and pixels as they
    // were.
    ASSERT_TRUE(same->ConvertTo(KGfxPixelFormat565, 0, nullptr));
    EXPECT_EQ(same->GetPixels(), sameBuffer);
    EXPECT_EQ(PixelOf(*same, 1, 1), 0xABCDu);
}

TEST(GfxImagesPlain, PaletteImagesConvertThroughTheirRealPalette)
{
    auto image = MakePlain(3, 1, KGfxPixelFormatIndex8, [](uint32_t x, uint32_t) { return x; });
    // Entries are four bytes: red, green, blue and one spare. Two entries for pixels 0, 1 and 2
    // leave the last index without a colour on purpose.
    uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 255, 0}; // white, blue
    image->SetPalette(2, palette, true);
    const uint8_t* buffer = image->GetPixels();
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormat565, 0, nullptr));
    // Pixels grow from 1 to 2 bytes, so a new buffer is needed, with a pitch of 6 rounded up to 8.
    // The old pointer is merely compared here; it must not be read after the conversion.
    EXPECT_NE(image->GetPixels(), buffer);
    EXPECT_EQ(image->GetHeader().pitch, 8u);
    EXPECT_EQ(image->GetHeader().dataSize, 8u);
    EXPECT_EQ(image->GetHeader().paletteCount, 0);
    EXPECT_EQ(image->GetPalette(), nullptr);
    EXPECT_EQ(PixelOf(*image, 0, 0), 0xFFFFu);
    EXPECT_EQ(PixelOf(*image, 1, 0), 0x001Fu);
    EXPECT_EQ(PixelOf(*image, 2, 0), 0x0000u); // beyond the palette: black
}

TEST(GfxImagesPlain, PaletteConversionsFailWithoutAPalette)
{
    auto image = MakePlain(3, 1, KGfxPixelFormatIndex8, [](uint32_t x, uint32_t) { return x; });
    // Without a palette of its own the image has no colours to convert from.
    EXPECT_FALSE(image->ConvertTo(KGfxPixelFormat565, 0, nullptr));
    uint8_t own[4] = {1, 2, 3, 0};
    image->SetPalette(1, own, true);
    // Now the image has its colours but the target palette is null, so there is nothing to map to.
    // The failure leaves the format unchanged.
    EXPECT_FALSE(image->ConvertTo(KGfxPixelFormatIndex8, 8, nullptr));
    EXPECT_EQ(image->GetHeader().pixelFormat, KGfxPixelFormatIndex8);
}

TEST(GfxImagesPlain, PaletteToPaletteRemapsToTheNearestEntries)
{
    auto image = MakePlain(3, 1, KGfxPixelFormatIndex8, [](uint32_t x, uint32_t) { return x; });
    uint8_t own[8] = {250, 250, 250, 0, 10, 0, 0, 0}; // near white, near black
    image->SetPalette(2, own, true);
    uint8_t target[256 * 4] = {};
    for (int i = 0; i < 256; ++i)
    {
        // Grey instead of zero, because a zeroed entry is black and would tie with entry 4 for the
        // dark pixels.
        target[i * 4] = target[i * 4 + 1] = target[i * 4 + 2] = 100; // far from everything
    }
    const uint8_t white[4] = {255, 255, 255, 0};
    const uint8_t black[4] = {0, 0, 0, 0};
    std::memcpy(target + 9 * 4, white, 4);
    std::memcpy(target + 4 * 4, black, 4);
    // 250, 250, 250 is 5 away from white per channel and 150 away from the grey, so index 0
    // becomes 9; 10, 0, 0 is nearest to black and becomes 4. The second argument comes back as the
    // pitch of 8, where three index bytes alone would need 4.
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormatIndex8, 8, target));
    EXPECT_EQ(image->GetHeader().pitch, 8u);
    EXPECT_EQ(image->GetPixels()[0], 9);
    EXPECT_EQ(image->GetPixels()[1], 4);
    EXPECT_EQ(image->GetPixels()[2], 4);           // index 2 lies beyond the palette: black
    EXPECT_EQ(image->GetHeader().paletteCount, 2); // the image keeps its own palette
}

TEST(GfxImagesPlain, TrueColourQuantizesToAPaletteOfItsColours)
{
    auto image =
        MakePlain(4, 1, KGfxPixelFormatARGB32,
                  [](uint32_t x, uint32_t) { return x % 2 == 0 ? 0x00FF0000u : 0x000000FFu; });
    // Unlike an image that already has a palette, a true-colour image accepts a null target: it
    // builds a palette from its own colours and owns it. The count is 256 even though two colours
    // occur.
    ASSERT_TRUE(image->ConvertTo(KGfxPixelFormatIndex8, 0, nullptr));
    EXPECT_EQ(image->GetHeader().paletteCount, 256);
    EXPECT_TRUE(image->OwnsPalette());
    EXPECT_EQ(image->GetHeader().pitch, 4u);
    const uint8_t* palette = image->GetPalette();
    for (uint32_t x = 0; x < 4; ++x)
    {
        // Looks the colour up through the stored index, since the place a colour gets in the new
        // palette is not part of the contract.
        const uint8_t* entry = palette + image->GetPixels()[x] * 4;
        EXPECT_EQ(entry[0], x % 2 == 0 ? 255 : 0) << x;
        EXPECT_EQ(entry[2], x % 2 == 0 ? 0 : 255) << x;
    }
}

TEST(GfxImagesPlain, SwapByteOrderReversesPixelsOnceAndClearsTheFlag)
{
    KGfxImageHeader header = PlainHeader(2, 2, KGfxPixelFormatRGB24);
    header.flags |= KGfxImageHeader::FlagByteSwapped;
    auto image = MakePlain(header, [](uint32_t, uint32_t) { return 0x030201; });
    image->SwapByteOrder();
    EXPECT_EQ(image->GetHeader().flags & KGfxImageHeader::FlagByteSwapped, 0);
    EXPECT_EQ(PixelOf(*image, 1, 1), 0x010203u);
    // The first call cleared the flag, so this one has nothing to do. Without that, a second call
    // would turn the pixel back into 0x030201.
    image->SwapByteOrder();
    EXPECT_EQ(PixelOf(*image, 1, 1), 0x010203u);
}

// A surface that cannot lock, or whose rows run backwards, gives no image: the copy would read
// memory the surface does not have.
TEST(GfxImagesPlain, CreateFromSurfaceRefusesSurfacesItCannotCopy)
{
    KGfxSurfaceDesc refused;
    refused.Set(4, 4, KGfxPixelFormat565, 0, nullptr);
    refused.caps = KGfxCapsTexture;
    KGfxMemSurface failed;
    // Create reports success as 0 and failure as nonzero, the reverse of the bool results of the
    // image.
    ASSERT_EQ(failed.Create(refused), 1);
    KGfxImage image;
    EXPECT_FALSE(image.CreateFromSurface(&failed));
    EXPECT_EQ(image.GetPixels(), nullptr);

    // Rows from the bottom up: a negative pitch over caller memory, first row last. Read as
    // unsigned, one row of it would ask for a copy of 4 GiB.
    for (uint32_t rows : {1u, 4u})
    {
        SCOPED_TRACE(rows);
        std::vector<uint8_t> memory(rows * 8, 0x11);
        KGfxSurfaceDesc upward;
        // The pixel pointer names the first row, which lies last in memory: with 4 rows it starts
        // at byte 24 and steps back to 0. The one-row case matters because no step back is ever
        // taken, yet the negative pitch must still be refused.
        upward.Set(4, rows, KGfxPixelFormat565, -8, memory.data() + (rows - 1) * 8);
        KGfxMemSurface bottomUp;
        ASSERT_EQ(bottomUp.Create(upward), 0);
        EXPECT_FALSE(image.CreateFromSurface(&bottomUp));
        EXPECT_EQ(image.GetPixels(), nullptr);
        // A refusal must not leave the surface locked.
        EXPECT_EQ(bottomUp.GetLockCount(), 0);
    }
}

TEST(GfxImagesPlain, CreateFromSurfaceCopiesPixelsAndPalette)
{
    auto surface = MakeSurface(3, 2, KGfxPixelFormatIndex8, 0x42);
    uint8_t entries[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    surface->SetPalette(2, entries, true);
    // CreateFromSurface takes its own lock and gives it back, so the count is 0 before the call
    // and 0 after it.
    surface->Unlock();
    KGfxImage image;
    ASSERT_TRUE(image.CreateFromSurface(surface.get()));
    EXPECT_EQ(surface->GetLockCount(), 0);
    EXPECT_EQ(image.GetHeader().width, 3);
    EXPECT_EQ(image.GetHeader().height, 2);
    EXPECT_EQ(image.GetHeader().pitch, 4u);
    EXPECT_EQ(image.GetHeader().dataSize, 8u);
    EXPECT_EQ(image.GetHeader().flags, KGfxImageHeader::FlagPlain);
    // Byte 7 is the padding of the second row: three index bytes plus one make the pitch of 4.
    // Finding 0x42 there shows that whole rows are copied.
    EXPECT_EQ(image.GetPixels()[7], 0x42);
    // The image receives a full palette although two entries were set. Byte 4 is the red of entry
    // 1, and byte 8 belongs to entry 2, which was not set and reads as 0.
    EXPECT_EQ(image.GetHeader().paletteCount, 256);
    EXPECT_EQ(image.GetPalette()[4], 4);
    EXPECT_EQ(image.GetPalette()[8], 0);
}
