/*
 * Translates pixel layouts, capability bits and surface descriptions between the display layer and
 * the engine. Capabilities go both ways through one table, whose entries also say whether a bit is
 * reported back. A surface description is translated field by field under the display's flags; its
 * pixel format comes first because the colour keys are unpacked with it. The functions keep no
 * state of their own, but looking up a display layout may register a new engine format.
 */
#include "Gfx/KGfxDX6Convert.h"

#include "Gfx/KGfxPixelFormat.h"

namespace Karvo
{

namespace pd = platform::display;

namespace
{

// One row serves both directions: KGfxCapsToDD uses every row, KGfxCapsFromDD just those with
// readBack set.
struct CapsEntry
{
    uint32_t engine;
    // Selects the display word that dd belongs to, as the same bit value can mean different things
    // in the two words.
    uint8_t word; // 1 or 2
    uint32_t dd;
    // False for a bit that is passed to the display but left out when its capabilities are turned
    // into engine caps.
    bool readBack;
};

// Each engine bit and the display capability it stands for.
constexpr CapsEntry kCapsTable[] = {
    {KGfxCapsAlpha, 1, pd::kCapsAlpha, true},
    {KGfxCapsBackBuffer, 1, pd::kCapsBackBuffer, false},
    {KGfxCapsComplex, 1, pd::kCapsComplex, false},
    {KGfxCapsFlip, 1, pd::kCapsFlip, false},
    {KGfxCapsFrontBuffer, 1, pd::kCapsFrontBuffer, false},
    {KGfxCapsOffscreenPlain, 1, pd::kCapsOffscreenPlain, true},
    {KGfxCapsOverlay, 1, pd::kCapsOverlay, false},
    {KGfxCapsPalette, 1, pd::kCapsPalette, true},
    {KGfxCapsPrimarySurface, 1, pd::kCapsPrimarySurface, false},
    {KGfxCapsReserved200, 1, pd::kCapsPrimaryLeft, false},
    {KGfxCapsSystemMemory, 1, pd::kCapsSystemMemory, true},
    {KGfxCapsTexture, 1, pd::kCapsTexture, true},
    {KGfxCaps3DDevice, 1, pd::kCaps3DDevice, true},
    {KGfxCapsVideoMemory, 1, pd::kCapsVideoMemory, true},
    {KGfxCapsVisible, 1, pd::kCapsVisible, false},
    {KGfxCapsWriteOnly, 1, pd::kCapsWriteOnly, true},
    {KGfxCapsDepthBuffer, 1, pd::kCapsDepthBuffer, true},
    {KGfxCapsOwnDC, 1, pd::kCapsOwnDC, false},
    {KGfxCapsLiveVideo, 1, pd::kCapsLiveVideo, true},
    {KGfxCapsHardwareCodec, 1, pd::kCapsHardwareCodec, true},
    {KGfxCapsMipMap, 1, pd::kCapsMipMap, true},
    {KGfxCapsAllocOnLoad, 1, pd::kCapsAllocOnLoad, true},
    {KGfxCapsVideoPort, 1, pd::kCapsVideoPort, false},
    {KGfxCapsLocalVideoMemory, 1, pd::kCapsLocalVideoMemory, true},
    {KGfxCapsNonLocalVideoMemory, 1, pd::kCapsNonLocalVideoMemory, true},
    {KGfxCapsOptimized, 1, pd::kCapsOptimized, false},
    {KGfxCapsHardwareDeinterlace, 2, pd::kCaps2HardwareDeinterlace, true},
    {KGfxCapsHintDynamic, 2, pd::kCaps2HintDynamic, true},
    {KGfxCapsHintStatic, 2, pd::kCaps2HintStatic, true},
    {KGfxCapsTextureManage, 2, pd::kCaps2TextureManage, true},
    {KGfxCapsReserved40000000, 2, pd::kCaps2Reserved80, true},
    {KGfxCapsHintAntiAlias, 2, pd::kCaps2HintAntiAlias, true},
};

} // namespace

uint32_t KGfxPixelFormatFromDD(const pd::PixelFormat& format)
{
    // Tested before RGB because an indexed layout can carry both flags, as the one
    // KGfxPixelFormatToDD writes does; the other order would look it up by its colour masks.
    if (format.flags & pd::kPixelPalette8)
        return KGfxPixelFormatIndex8;
    if (format.flags & pd::kPixelRgb)
    {
        // The alpha mask counts only when the flag is set; otherwise 0 is passed, so leftover bits
        // there cannot select a different format.
        const bool alpha = (format.flags & pd::kPixelAlpha) != 0;
        return KGfxFindPixelFormat(alpha ? 1 : 0, format.bitCount, format.redMask, format.greenMask,
                                   format.blueMask, alpha ? format.alphaMask : 0);
    }
    if (format.flags & pd::kPixelDepth)
    {
        // Depth mask in green, stencil mask in blue.
        if (format.flags & pd::kPixelStencil)
            return KGfxFindPixelFormat(0, format.bitCount + format.redMask, 0, format.greenMask,
                                       format.blueMask, 0);
        return KGfxFindPixelFormat(0, format.bitCount, 0, format.greenMask, 0, 0);
    }
    // Layouts that are neither indexed, RGB nor depth have no engine id.
    return KGfxPixelFormatNone;
}

uint32_t KGfxPixelFormatFromDDSD(const pd::SurfaceDesc& desc)
{
    return KGfxPixelFormatFromDD(desc.pixelFormat);
}

// Overwrites format completely. Whether the result is a depth layout is decided by the caps and
// not by the pixel format, so a caller has to set the depth-buffer bit in the description for one.
void KGfxPixelFormatToDD(const KGfxSurfaceDesc& desc, pd::PixelFormat& format)
{
    format = {};
    const KGfxPixelFormat& engine = KGfxGetPixelFormat(desc.GetPixelFormat());
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    uint32_t alpha = 0;
    engine.GetMasks(red, green, blue, alpha);
    if (desc.GetCaps() & KGfxCapsDepthBuffer)
    {
        format.flags = pd::kPixelDepth;
        format.bitCount = engine.bitsPerPixel;
    }
    else if (desc.GetPixelFormat() == KGfxPixelFormatIndex8)
    {
        format.flags = pd::kPixelPalette8 | pd::kPixelRgb;
        format.bitCount = 8;
        // Indexed pixels have no channel masks, so the masks stay at the zero set by the clearing
        // above.
        return;
    }
    else
    {
        format.flags = pd::kPixelRgb | (engine.hasAlpha ? pd::kPixelAlpha : 0);
        format.bitCount = engine.bitsPerPixel;
    }
    format.redMask = red;
    format.greenMask = green;
    format.blueMask = blue;
    format.alphaMask = alpha;
}

void KGfxCapsToDD(uint32_t caps, uint32_t& ddCaps, uint32_t& ddCaps2)
{
    ddCaps = 0;
    ddCaps2 = 0;
    // caps is a local copy, so dropping the system memory bit does not reach the caller. It must
    // happen before the loop, which would otherwise pass both memory kinds on.
    if (caps & KGfxCapsVideoMemory)
        caps &= ~KGfxCapsSystemMemory;
    // Engine bits without a row in the table are dropped silently.
    for (const CapsEntry& entry : kCapsTable)
    {
        if (caps & entry.engine)
            (entry.word == 1 ? ddCaps : ddCaps2) |= entry.dd;
    }
}

// Not an exact inverse of KGfxCapsToDD: KGfxCapsFlip, for one, is sent to the display but never
// comes back. Code that needs such a bit has to keep the caps it asked for.
uint32_t KGfxCapsFromDD(uint32_t ddCaps, uint32_t ddCaps2)
{
    uint32_t caps = 0;
    for (const CapsEntry& entry : kCapsTable)
    {
        if (entry.readBack && ((entry.word == 1 ? ddCaps : ddCaps2) & entry.dd))
            caps |= entry.engine;
    }
    return caps;
}

uint32_t KGfxUnpackColourWord(uint32_t pixelFormatId, uint32_t pixel)
{
    const KGfxPixelFormat& format = KGfxGetPixelFormat(pixelFormatId);
    // Moves the channel down, masks it and scales it up to 8 bits by its loss. A 5-bit red at
    // shift 11 with maximum 31 and loss 3 turns pixel 0xF800 into 31, then 248; the low bits stay
    // zero, so full intensity is not 255. The & 31 keeps both shift counts below the word size,
    // where a larger count would be undefined, and & 0xFF stops a channel from spilling into its
    // neighbour. A channel whose maximum is 0 yields 0.
    const auto channel = [pixel](uint32_t shift, uint32_t max, uint32_t loss)
    { return ((((pixel >> (shift & 31)) & max) << (loss & 31)) & 0xFF); };
    return channel(format.redShift, format.redMax, format.redLoss) |
           channel(format.greenShift, format.greenMax, format.greenLoss) << 8 |
           channel(format.blueShift, format.blueMax, format.blueLoss) << 16 |
           channel(format.alphaShift, format.alphaMax, format.alphaLoss) << 24;
}

// Starts from an empty description, so nothing of the caller's earlier contents survives. Apart
// from the caps, an engine flag is set only for a field the display supplied.
void KGfxSurfaceDescFromDD(const pd::SurfaceDesc& dd, KGfxSurfaceDesc& desc)
{
    desc = {};
    // Set even when the display gave no caps; the caps then keep their default value.
    desc.flags = KGfxDescCaps;
    // Has to run before the colour keys below, which read the format id from desc. Without a
    // format from the display they are unpacked with the default id.
    if (dd.flags & pd::kDescPixelFormat)
    {
        desc.pixelFormat = KGfxPixelFormatFromDDSD(dd);
        desc.flags |= KGfxDescPixelFormat;
    }
    if (dd.flags & pd::kDescAlphaBitDepth)
    {
        // The engine field is one byte wide, so a larger value would lose its high bits; the mip
        // map count and texture stage are narrowed in the same way.
        desc.alphaBitDepth = static_cast<uint8_t>(dd.alphaBitDepth);
        desc.flags |= KGfxDescAlphaBitDepth;
    }
    if (dd.flags & pd::kDescCaps)
        desc.caps = KGfxCapsFromDD(dd.caps, dd.caps2);
    if (dd.flags & pd::kDescDestKey)
    {
        // Only the low end of the display's key range is carried over, as the engine keeps a
        // single key colour.
        desc.destColourKey = KGfxUnpackColourWord(desc.GetPixelFormat(), dd.destKeyLow);
        desc.flags |= KGfxDescDestColourKey;
    }
    if (dd.flags & pd::kDescSourceKey)
    {
        desc.sourceColourKey = KGfxUnpackColourWord(desc.GetPixelFormat(), dd.sourceKeyLow);
        desc.flags |= KGfxDescSourceColourKey;
    }
    if (dd.flags & pd::kDescHeight)
    {
        desc.height = dd.height;
        desc.flags |= KGfxDescHeight;
    }
    // A null pointer counts as not given, so KGfxDescPixels promises a non-null address. The
    // pointer alone is copied, and the pixels stay where the display put them.
    if ((dd.flags & pd::kDescPixels) && dd.pixels)
    {
        desc.pixels = static_cast<uint8_t*>(dd.pixels);
        desc.flags |= KGfxDescPixels;
    }
    if (dd.flags & pd::kDescMipMapCount)
    {
        desc.mipMapCount = static_cast<uint8_t>(dd.mipMapCount);
        desc.flags |= KGfxDescMipMapCount;
    }
    if (dd.flags & pd::kDescPitch)
    {
        desc.pitch = dd.pitch;
        desc.flags |= KGfxDescPitch;
    }
    if (dd.flags & pd::kDescTextureStage)
    {
        desc.textureStage = static_cast<uint8_t>(dd.textureStage);
        desc.flags |= KGfxDescTextureStage;
    }
    if (dd.flags & pd::kDescWidth)
    {
        desc.width = dd.width;
        desc.flags |= KGfxDescWidth;
    }
}

} // namespace Karvo
