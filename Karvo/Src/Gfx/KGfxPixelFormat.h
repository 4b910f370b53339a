#pragma once

#include <cstdint>

namespace Karvo
{

// Ids of the built-in layouts. They are stored in image files, so the numbering is fixed.
enum KGfxPixelFormatId : uint32_t
{
    KGfxPixelFormatNone = 0,
    KGfxPixelFormatIndex8 = 1,
    KGfxPixelFormat555 = 2,
    KGfxPixelFormat565 = 3,
    KGfxPixelFormatRGB24 = 4, // red in the high byte
    KGfxPixelFormatBGR24 = 5, // red in the low byte
    KGfxPixelFormatARGB32 = 6,
    KGfxPixelFormatABGR32 = 7,
    KGfxPixelFormatRGBA32 = 8,
    KGfxPixelFormatBGRA32 = 9,
    KGfxPixelFormat332 = 10,
    KGfxPixelFormat1555 = 11,
    KGfxPixelFormat4444 = 12,
    KGfxPixelFormatBuiltInCount = 13, // registered layouts get ids from here up
};

// A pixel layout as masks and shifts. A palette-indexed layout keeps its index in the blue channel.
struct KGfxPixelFormat
{
    uint32_t hasAlpha;
    uint32_t bitsPerPixel;
    uint32_t redMax;
    uint32_t greenMax;
    uint32_t blueMax;
    uint32_t alphaMax;
    uint32_t redShift;
    uint32_t redLoss;
    uint32_t greenShift;
    uint32_t greenLoss;
    uint32_t blueShift;
    uint32_t blueLoss;
    uint32_t alphaShift;
    uint32_t alphaLoss;

    bool operator==(const KGfxPixelFormat& other) const = default;

    uint32_t BytesPerPixel() const { return bitsPerPixel >> 3; }
    void GetMasks(uint32_t& red, uint32_t& green, uint32_t& blue, uint32_t& alpha) const;
    // Packs 8-bit channel values into a pixel of this layout.
    uint32_t PackColour(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) const;
};

// 0..12 are built in, 13 up registered; an id that is neither gives the descriptor of id 0.
const KGfxPixelFormat& KGfxGetPixelFormat(uint32_t id);
bool KGfxIsPixelFormatKnown(uint32_t id);
uint32_t KGfxGetRegisteredPixelFormatCount();

// The id of the layout with these channel masks; a layout not seen before is registered.
uint32_t KGfxFindPixelFormat(uint32_t hasAlpha, uint32_t bitsPerPixel, uint32_t redMask,
                             uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask);

// One channel of a layout, for code that moves pixels between layouts.
struct KGfxChannel
{
    uint32_t shift;
    uint32_t max;
    uint32_t loss;
    uint32_t wideShift; // channels wider than 8 bits keep their top 8 bits: value bits - 8

    KGfxChannel(uint32_t channelShift, uint32_t channelMax, uint32_t channelLoss);

    // The channel of a pixel as an 8-bit value; the low bits a narrower channel lacks are 0.
    uint32_t Widen(uint32_t pixel) const
    {
        uint32_t value = (pixel >> shift) & max;
        return ((value << loss) >> wideShift) & 0xFF;
    }
    // An 8-bit value placed into this channel of a pixel.
    uint32_t Narrow(uint32_t value) const
    {
        return ((((value & 0xFF) << wideShift) >> loss) & max) << shift;
    }
};

KGfxChannel KGfxRedChannel(const KGfxPixelFormat& format);
KGfxChannel KGfxGreenChannel(const KGfxPixelFormat& format);
KGfxChannel KGfxBlueChannel(const KGfxPixelFormat& format);
KGfxChannel KGfxAlphaChannel(const KGfxPixelFormat& format);

} // namespace Karvo
