// Between the display layer's records and the engine's, and the default palette.
#include "Gfx/KGfxDX6Convert.h"
#include "Gfx/KGfxDefaultPalette.h"
#include "Gfx/KGfxPixelFormat.h"
#include "platform/display/MemoryDisplay.h"

#include <gtest/gtest.h>

namespace
{

using namespace Karvo;
namespace pd = platform::display;

// The expected id stands beside the layout it comes from; the name labels a failure in the trace.
struct FromCase
{
    const char* name;
    pd::PixelFormat format;
    uint32_t id;
};

TEST(DisplayConvert, DisplayLayoutsBecomeTheEnginesIds)
{
    // The flags decide before the masks do. The same masks give 1555 with the alpha flag and 555
    // without it, and 565 masks with no flag at all give no format.
    const FromCase cases[] = {
        {"565", pd::kFormat565, KGfxPixelFormat565},
        {"555", pd::kFormat555, KGfxPixelFormat555},
        {"1555",
         {pd::kPixelRgb | pd::kPixelAlpha, 16, 0x7C00, 0x03E0, 0x1F, 0x8000},
         KGfxPixelFormat1555},
        {"alpha mask without its flag",
         {pd::kPixelRgb, 16, 0x7C00, 0x03E0, 0x1F, 0x8000},
         KGfxPixelFormat555},
        {"ARGB",
         {pd::kPixelRgb | pd::kPixelAlpha, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         KGfxPixelFormatARGB32},
        {"palette", pd::kFormatIndex8, KGfxPixelFormatIndex8},
        {"nothing known", {0, 16, 0xF800, 0x07E0, 0x1F, 0}, KGfxPixelFormatNone},
    };
    for (const FromCase& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(KGfxPixelFormatFromDD(entry.format), entry.id);
        // The route through a surface description has to agree with the direct one, so every case
        // runs through both.
        pd::SurfaceDesc desc;
        desc.pixelFormat = entry.format;
        EXPECT_EQ(KGfxPixelFormatFromDDSD(desc), entry.id);
    }
}

// Depth layouts reuse the mask fields: after the bit count come the stencil bits, the depth mask
// and the stencil mask. The engine has no built-in id for them and registers a new one on first
// sight, at or above the built-in count. Asking again with the same layout must return that id
// rather than add another entry. With a stencil the two bit counts are added, 24 + 8 = 32.
TEST(DisplayConvert, DepthLayoutsAreRegisteredWithTheirDepthAndStencilBits)
{
    const uint32_t depth = KGfxPixelFormatFromDD({pd::kPixelDepth, 16, 0, 0xFFFF, 0, 0});
    EXPECT_GE(depth, uint32_t{KGfxPixelFormatBuiltInCount});
    EXPECT_EQ(KGfxGetPixelFormat(depth).bitsPerPixel, 16u);
    EXPECT_EQ(KGfxPixelFormatFromDD({pd::kPixelDepth, 16, 0, 0xFFFF, 0, 0}), depth);
    const uint32_t withStencil =
        KGfxPixelFormatFromDD({pd::kPixelDepth | pd::kPixelStencil, 24, 8, 0xFFFFFF00, 0xFF, 0});
    EXPECT_NE(withStencil, depth);
    EXPECT_EQ(KGfxGetPixelFormat(withStencil).bitsPerPixel, 32u) << "depth plus stencil bits";
    EXPECT_EQ(KGfxGetPixelFormat(withStencil).blueMax, 0xFFu) << "the stencil mask is blue";
}

TEST(DisplayConvert, EngineLayoutsBecomeDisplayLayouts)
{
    // The depth capability changes the kind of layout but not its masks: a 565 description marked
    // as a depth buffer comes out with the depth flag, 16 bits and the 565 masks.
    const struct
    {
        uint32_t id;
        uint32_t caps;
        pd::PixelFormat expected;
    } cases[] = {
        {KGfxPixelFormat565, 0, pd::kFormat565},
        {KGfxPixelFormatARGB32,
         0,
         {pd::kPixelRgb | pd::kPixelAlpha, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {KGfxPixelFormatIndex8, 0, {pd::kPixelPalette8 | pd::kPixelRgb, 8, 0, 0, 0, 0}},
        {KGfxPixelFormat565, KGfxCapsDepthBuffer, {pd::kPixelDepth, 16, 0xF800, 0x07E0, 0x1F, 0}},
    };
    for (const auto& entry : cases)
    {
        KGfxSurfaceDesc desc;
        desc.Set(4, 4, entry.id, 0, nullptr);
        desc.caps = entry.caps;
        pd::PixelFormat format;
        // Starts with stray flags set, so the comparison fails if the conversion adds to the old
        // flags instead of replacing them.
        format.flags = 0xFFFF;
        KGfxPixelFormatToDD(desc, format);
        EXPECT_EQ(format, entry.expected) << entry.id << " caps " << entry.caps;
    }
}

TEST(DisplayConvert, CapsGoToTheDisplayAndOnlySomeComeBack)
{
    // These capabilities reach the display but are not reported when its words are converted back,
    // so the round trip is compared with the remaining bits.
    const uint32_t readBack =
        0xFFFFFFFFu & ~(KGfxCapsBackBuffer | KGfxCapsComplex | KGfxCapsFlip | KGfxCapsFrontBuffer |
                        KGfxCapsOverlay | KGfxCapsPrimarySurface | KGfxCapsReserved200 |
                        KGfxCapsVisible | KGfxCapsOwnDC | KGfxCapsVideoPort | KGfxCapsOptimized);
    for (int bit = 0; bit < 32; ++bit)
    {
        const uint32_t caps = 1u << bit;
        uint32_t dd = 0;
        uint32_t dd2 = 0;
        KGfxCapsToDD(caps, dd, dd2);
        // Counts how many of the two words are non-zero: a capability must land in one of them,
        // neither be lost nor appear in both.
        EXPECT_EQ((dd != 0) + (dd2 != 0), 1) << "bit " << bit << " has one display bit";
        EXPECT_EQ(KGfxCapsFromDD(dd, dd2), caps & readBack) << "bit " << bit;
    }
    uint32_t dd = 0;
    uint32_t dd2 = 0;
    // Single bits cannot show a conflict, so the two memory kinds are asked for together here. The
    // next call reuses the same variables and still expects one exact value, so each call must
    // overwrite its outputs.
    KGfxCapsToDD(KGfxCapsOffscreenPlain | KGfxCapsVideoMemory | KGfxCapsSystemMemory, dd, dd2);
    EXPECT_EQ(dd, pd::kCapsOffscreenPlain | pd::kCapsVideoMemory) << "video wins over system";
    KGfxCapsToDD(KGfxCapsSystemMemory, dd, dd2);
    EXPECT_EQ(dd, pd::kCapsSystemMemory);
    KGfxCapsToDD(KGfxCapsTextureManage, dd, dd2);
    EXPECT_EQ(dd2, pd::kCaps2TextureManage);
}

TEST(DisplayConvert, ADisplayDescriptionBecomesAnEngineDescription)
{
    uint8_t pixels[4] = {};
    pd::SurfaceDesc dd;
    dd.flags = pd::kDescCaps | pd::kDescWidth | pd::kDescHeight | pd::kDescPitch |
               pd::kDescPixelFormat | pd::kDescPixels | pd::kDescSourceKey | pd::kDescDestKey |
               pd::kDescMipMapCount | pd::kDescTextureStage | pd::kDescAlphaBitDepth;
    dd.width = 320;
    dd.height = 200;
    dd.pitch = 640;
    dd.pixelFormat = pd::kFormat565;
    dd.pixels = pixels;
    dd.sourceKeyLow = 0xF800;
    dd.destKeyLow = 0x07E0;
    dd.mipMapCount = 3;
    dd.textureStage = 1;
    dd.alphaBitDepth = 4;
    dd.caps = pd::kCapsOffscreenPlain | pd::kCapsSystemMemory | pd::kCapsPrimarySurface;

    KGfxSurfaceDesc desc;
    KGfxSurfaceDescFromDD(dd, desc);
    EXPECT_EQ(desc.GetWidth(), 320u);
    EXPECT_EQ(desc.GetHeight(), 200u);
    EXPECT_EQ(desc.GetPitch(), 640);
    EXPECT_EQ(desc.GetPixelFormat(), uint32_t{KGfxPixelFormat565});
    EXPECT_EQ(desc.GetPixels(), pixels);
    // Keys are unpacked from the display's 565 into a colour word with red in the lowest byte.
    // Five red bits, 31, shift up by 3 to 0xF8; six green bits, 63, shift up by 2 to 0xFC in the
    // second byte. The low bits stay zero, so full intensity does not come back as 0xFF.
    EXPECT_EQ(desc.sourceColourKey, 0x0000F8u) << "red, as a colour word";
    EXPECT_EQ(desc.destColourKey, 0x00FC00u) << "green, as a colour word";
    EXPECT_EQ(desc.mipMapCount, 3);
    EXPECT_EQ(desc.textureStage, 1);
    EXPECT_EQ(desc.alphaBitDepth, 4);
    // The primary surface capability was set on the display side and is dropped on the way.
    EXPECT_EQ(desc.GetCaps(), uint32_t{KGfxCapsOffscreenPlain | KGfxCapsSystemMemory});

    dd.pixels = nullptr;
    KGfxSurfaceDescFromDD(dd, desc);
    EXPECT_FALSE(desc.flags & KGfxDescPixels) << "no address, no pixels flag";
    // The fields still hold their values, but without flags none of them may be taken over. The
    // caps flag is set regardless, with caps of zero.
    dd.flags = 0;
    KGfxSurfaceDescFromDD(dd, desc);
    EXPECT_EQ(desc.flags, uint32_t{KGfxDescCaps});
    EXPECT_EQ(desc.GetCaps(), 0u);
}

// Colour words hold red lowest and blue in the third byte, the reverse of the pixel layouts. Blue
// 0x1F becomes 31 * 8 = 0xF8 in the third byte, and 0x80112233 swaps its red 0x11 and blue 0x33
// while alpha stays on top. An unknown format gives 0.
TEST(DisplayConvert, PixelsUnpackIntoColourWords)
{
    EXPECT_EQ(KGfxUnpackColourWord(KGfxPixelFormat565, 0x001F), 0xF80000u);
    EXPECT_EQ(KGfxUnpackColourWord(KGfxPixelFormatARGB32, 0x80112233), 0x80332211u);
    EXPECT_EQ(KGfxUnpackColourWord(KGfxPixelFormatNone, 0x1234), 0u);
}

struct PaletteCase
{
    int index;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// An entry takes four bytes, of which the first three are red, green and blue; the fourth is not
// checked. The cases sample the 16 base colours, both ends of the grey ramp and the hue circle,
// whose corners lie four entries apart from 32 to 52.
TEST(DefaultPalette, HoldsTheEgaColoursGreysAndHueRamps)
{
    const PaletteCase cases[] = {
        {0, 0, 0, 0},      {1, 0, 0, 168},      {6, 168, 84, 0},     {7, 168, 168, 168},
        {8, 84, 84, 84},   {15, 252, 252, 252}, {16, 0, 0, 0},       {31, 252, 252, 252},
        {32, 0, 0, 252},   {36, 252, 0, 252},   {40, 252, 0, 0},     {44, 252, 252, 0},
        {48, 0, 252, 0},   {52, 0, 252, 252},   {56, 124, 124, 252}, {104, 0, 0, 112},
        {247, 44, 48, 64},
    };
    for (const PaletteCase& entry : cases)
    {
        SCOPED_TRACE(entry.index);
        const uint8_t* colour = KGfxDefaultPalette.data() + entry.index * 4;
        EXPECT_EQ(colour[0], entry.red);
        EXPECT_EQ(colour[1], entry.green);
        EXPECT_EQ(colour[2], entry.blue);
    }
    for (int index = 0; index < 256; ++index)
    {
        const uint8_t* colour = KGfxDefaultPalette.data() + index * 4;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(colour[channel] % 4, 0) << "six-bit values times four, entry " << index;
        // The last eight entries repeat entries 8 to 15: index 248 is compared with 248 - 240 = 8,
        // and 255 with 15.
        if (index >= 248)
        {
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_EQ(colour[channel], KGfxDefaultPalette[(index - 240) * 4 + channel]);
        }
    }
}

} // namespace
