/*
 * These tests check the table of pixel layouts, which is searched by depth and channel masks and
 * answers with an id. Ids 0 to 12 are built in, and a layout that is not found is registered under
 * the next free id from 13 up. The registry is shared by the whole program and outlasts each test,
 * so the ids of new layouts depend on what ran before. Other cases read a layout back by id and
 * check its masks, colour packing and channel widening.
 */
#include "Gfx/KGfxPixelFormat.h"

#include <gtest/gtest.h>

namespace Karvo
{
namespace
{

// The fields follow the argument order of KGfxFindPixelFormat, with the expected id last. The
// table is filled by position, so this order must be kept.
struct FindCase
{
    uint32_t hasAlpha, bitsPerPixel, red, green, blue, alpha;
    uint32_t id;
};

TEST(PixelFormat, FindsBuiltInLayoutsByMasks)
{
    const FindCase cases[] = {
        {0, 16, 0xF800, 0x07E0, 0x001F, 0, 3},
        {0, 16, 0x7C00, 0x03E0, 0x001F, 0, 2},
        {1, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 11},
        {1, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 12},
        {0, 24, 0xFF0000, 0xFF00, 0xFF, 0, 4},
        {0, 24, 0xFF, 0xFF00, 0xFF0000, 0, 5},
        {1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 6},
        {1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 7},
        {1, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, 8},
        {1, 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, 9},
        {0, 8, 0xE0, 0x1C, 0x03, 0, 10},
        // All-zero masks name the first built-in layout of the depth.
        {0, 8, 0, 0, 0, 0, 1},
        {0, 16, 0, 0, 0, 0, 2},
        {0, 24, 0, 0, 0, 0, 4},
        {1, 32, 0, 0, 0, 0, 6},
    };
    for (const FindCase& c : cases)
    {
        EXPECT_EQ(KGfxFindPixelFormat(c.hasAlpha, c.bitsPerPixel, c.red, c.green, c.blue, c.alpha),
                  c.id)
            << std::hex << c.red << " " << c.green << " " << c.blue << " " << c.alpha;
    }
}

TEST(PixelFormat, RegistersNewLayoutsOnceFromId13)
{
    // Earlier tests may already have registered layouts, so the expected ids are counted from
    // here. The two layouts below must not have been registered before in the same run, or the
    // search would return their old ids.
    const uint32_t before = KGfxGetRegisteredPixelFormatCount();
    // 32-bit without alpha and 16-bit 4-4-4 without alpha are not built in.
    const uint32_t first = KGfxFindPixelFormat(0, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    const uint32_t second = KGfxFindPixelFormat(0, 16, 0x0F00, 0x00F0, 0x000F, 0);
    EXPECT_EQ(first, 13 + before);
    EXPECT_EQ(second, 14 + before);
    // A second search for the same layout returns the first id, and the count shows that no
    // duplicate was added.
    EXPECT_EQ(KGfxFindPixelFormat(0, 32, 0xFF0000, 0xFF00, 0xFF, 0), first);
    EXPECT_EQ(KGfxGetRegisteredPixelFormatCount(), before + 2);

    const KGfxPixelFormat& format = KGfxGetPixelFormat(first);
    EXPECT_EQ(format.bitsPerPixel, 32u);
    EXPECT_EQ(format.hasAlpha, 0u);
    EXPECT_EQ(format.redShift, 16u);
    EXPECT_EQ(format.alphaMax, 0u);
    EXPECT_TRUE(KGfxIsPixelFormatKnown(second));
    EXPECT_FALSE(KGfxIsPixelFormatKnown(second + 1));
}

TEST(PixelFormat, AllZeroMasksOfAnUnknownDepthRegisterAnEmptyLayout)
{
    const uint32_t id = KGfxFindPixelFormat(0, 12, 0, 0, 0, 0);
    // No built-in layout has 12 bits, so a new one is registered. Its exact id depends on earlier
    // registrations, so only the lower bound is checked.
    EXPECT_GE(id, 13u);
    const KGfxPixelFormat& format = KGfxGetPixelFormat(id);
    EXPECT_EQ(format.bitsPerPixel, 12u);
    EXPECT_EQ(format.redMax | format.greenMax | format.blueMax | format.alphaMax, 0u);
}

TEST(PixelFormat, EqualityComparesEveryField)
{
    KGfxPixelFormat a = KGfxGetPixelFormat(3);
    KGfxPixelFormat b = a;
    EXPECT_TRUE(a == b);
    // Changing one derived field is enough to make two layouts differ, even though the masks are
    // built from other fields.
    b.alphaLoss = 1;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(KGfxGetPixelFormat(2) == KGfxGetPixelFormat(11));
}

TEST(PixelFormat, MasksOfBuiltInLayouts)
{
    struct MaskCase
    {
        uint32_t id, red, green, blue, alpha;
    };
    const MaskCase cases[] = {
        {2, 0x7C00, 0x03E0, 0x001F, 0},
        {3, 0xF800, 0x07E0, 0x001F, 0},
        {6, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {8, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
        {10, 0xE0, 0x1C, 0x03, 0},
        {11, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {12, 0x0F00, 0x00F0, 0x000F, 0xF000},
    };
    for (const MaskCase& c : cases)
    {
        uint32_t red, green, blue, alpha;
        // The masks come back through reference parameters, rebuilt from the stored layout. They
        // must match those used to find the same ids.
        KGfxGetPixelFormat(c.id).GetMasks(red, green, blue, alpha);
        EXPECT_EQ(red, c.red) << c.id;
        EXPECT_EQ(green, c.green) << c.id;
        EXPECT_EQ(blue, c.blue) << c.id;
        EXPECT_EQ(alpha, c.alpha) << c.id;
    }
}

TEST(PixelFormat, PacksColours)
{
    EXPECT_EQ(KGfxGetPixelFormat(3).PackColour(255, 255, 255, 0), 0xFFFFu);
    EXPECT_EQ(KGfxGetPixelFormat(2).PackColour(255, 0, 0, 0), 0x7C00u);
    EXPECT_EQ(KGfxGetPixelFormat(3).PackColour(0, 255, 0, 0), 0x07E0u);
    EXPECT_EQ(KGfxGetPixelFormat(6).PackColour(0x12, 0x34, 0x56, 0x78), 0x78123456u);
    EXPECT_EQ(KGfxGetPixelFormat(11).PackColour(0, 0, 0, 255), 0x8000u);
    // Values are taken modulo 256 and lose their low bits.
    EXPECT_EQ(KGfxGetPixelFormat(3).PackColour(0x107, 0, 0x0F, 0), 0x0001u);
}

TEST(PixelFormat, ChannelsWiderThanEightBitsLoseNothingAndKeepTheirTopBits)
{
    // 10-10-10-2 and a full 32-bit channel.
    const uint32_t id = KGfxFindPixelFormat(1, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000);
    const KGfxPixelFormat& format = KGfxGetPixelFormat(id);
    // Loss is the number of bits dropped from an 8-bit value. A 10-bit channel drops none, so its
    // loss is 0 and not -2, while the 2-bit alpha drops six.
    EXPECT_EQ(format.redLoss, 0u);
    EXPECT_EQ(format.redMax, 1023u);
    EXPECT_EQ(format.alphaLoss, 6u);
    uint32_t red, green, blue, alpha;
    format.GetMasks(red, green, blue, alpha);
    EXPECT_EQ(red, 0x3FF00000u);
    EXPECT_EQ(green, 0x000FFC00u);
    EXPECT_EQ(blue, 0x000003FFu);
    EXPECT_EQ(alpha, 0xC0000000u);
    // 8-bit values land in the channel's top 8 bits.
    EXPECT_EQ(format.PackColour(0xFF, 0, 0x80, 0), 0x3FC00000u | 0x200u);
    EXPECT_EQ(KGfxRedChannel(format).Widen(0x3FF00000), 0xFFu);
    EXPECT_EQ(KGfxBlueChannel(format).Widen(0x204), 0x81u);

    // A channel that fills all 32 bits is the limit case, since shifting a 32-bit value by 32 is
    // undefined in C++. The mask must still come back whole, and Widen must take the top byte.
    const uint32_t wide = KGfxFindPixelFormat(0, 32, 0xFFFFFFFF, 0, 0, 0);
    const KGfxPixelFormat& whole = KGfxGetPixelFormat(wide);
    EXPECT_EQ(whole.redLoss, 0u);
    EXPECT_EQ(whole.redShift, 0u);
    whole.GetMasks(red, green, blue, alpha);
    EXPECT_EQ(red, 0xFFFFFFFFu);
    EXPECT_EQ(KGfxRedChannel(whole).Widen(0xAB000000), 0xABu);
}

TEST(PixelFormat, UnknownIdGivesTheEmptyLayout)
{
    // The id is far above those registered here. The lookup then gives the same layout as id 0, so
    // callers still get a usable reference.
    const KGfxPixelFormat& format = KGfxGetPixelFormat(100000);
    EXPECT_TRUE(format == KGfxGetPixelFormat(0));
}

} // namespace
} // namespace Karvo
