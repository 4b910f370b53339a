/*
 * Describes pixel layouts as a maximum, shift and loss per channel and gives each layout a numeric
 * id. Ids below 13 index a constant table. KGfxFindPixelFormat turns channel masks into a
 * descriptor, compares it with the known ones and appends it to a list if it is new, so a
 * registered id is a position in that list. Channel objects made from a descriptor do the bit work
 * of packing and unpacking 8-bit values.
 */
#include "Gfx/KGfxPixelFormat.h"

#include "Sys/KSysList.h"

#include <bit>

namespace Karvo
{

namespace
{

// clang-format off
constexpr KGfxPixelFormat kBuiltInFormats[KGfxPixelFormatBuiltInCount] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 16, 31, 31, 31, 0, 10, 3, 5, 3, 0, 3, 0, 0},
    {0, 16, 31, 63, 31, 0, 11, 3, 5, 2, 0, 3, 0, 0},
    {0, 24, 255, 255, 255, 0, 16, 0, 8, 0, 0, 0, 0, 0},
    {0, 24, 255, 255, 255, 0, 0, 0, 8, 0, 16, 0, 0, 0},
    {1, 32, 255, 255, 255, 255, 16, 0, 8, 0, 0, 0, 24, 0},
    {1, 32, 255, 255, 255, 255, 0, 0, 8, 0, 16, 0, 24, 0},
    {1, 32, 255, 255, 255, 255, 24, 0, 16, 0, 8, 0, 0, 0},
    {1, 32, 255, 255, 255, 255, 8, 0, 16, 0, 24, 0, 0, 0},
    {0, 8, 7, 7, 3, 0, 5, 5, 2, 5, 0, 6, 0, 0},
    {1, 16, 31, 31, 31, 1, 10, 3, 5, 3, 0, 3, 15, 7},
    {1, 16, 15, 15, 15, 15, 8, 4, 4, 4, 0, 4, 12, 4},
};
// clang-format on

using FormatList = KSysListOf<KGfxPixelFormat>;

// Registered layouts in registration order, one full copy per node; nodes never move.
FormatList& RegisteredFormats()
{
    static FormatList formats;
    return formats;
}

// Rebuilds the mask of one channel: 565 red with max 31, shift 11 and loss 3 gives 31 << 11 =
// 0xF800. Both counts are cut to 0..31 because shifting a 32-bit value by 32 or more is undefined.
uint32_t ChannelMaskPart(uint32_t max, uint32_t shift, uint32_t loss)
{
    return (max & (0xFFFFFFFFu >> (loss & 31))) << (shift & 31);
}

struct ChannelLayout
{
    uint32_t max = 0;
    uint32_t shift = 0;
    uint32_t loss = 0;
};

// Splits a mask into shift, max and loss: 0x07E0 has 5 zero bits at the bottom, then max 63 with a
// run of 6 ones, so loss is 8 - 6 = 2.
ChannelLayout LayoutOfMask(uint32_t mask)
{
    ChannelLayout layout;
    // countr_zero of 0 is 32, and a shift by 32 is undefined, so an absent channel stays all zero.
    if (mask == 0)
        return layout;
    layout.shift = static_cast<uint32_t>(std::countr_zero(mask));
    layout.max = mask >> layout.shift;
    // A channel wider than 8 bits loses nothing.
    const uint32_t run = static_cast<uint32_t>(std::countr_one(layout.max));
    layout.loss = run >= 8 ? 0 : 8 - run;
    return layout;
}

KGfxPixelFormat DescribeMasks(uint32_t hasAlpha, uint32_t bitsPerPixel, uint32_t redMask,
                              uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask)
{
    const ChannelLayout red = LayoutOfMask(redMask);
    const ChannelLayout green = LayoutOfMask(greenMask);
    const ChannelLayout blue = LayoutOfMask(blueMask);
    const ChannelLayout alpha = LayoutOfMask(alphaMask);
    return {hasAlpha, bitsPerPixel, red.max,    green.max,  blue.max,  alpha.max,   red.shift,
            red.loss, green.shift,  green.loss, blue.shift, blue.loss, alpha.shift, alpha.loss};
}

} // namespace

void KGfxPixelFormat::GetMasks(uint32_t& red, uint32_t& green, uint32_t& blue,
                               uint32_t& alpha) const
{
    red = ChannelMaskPart(redMax, redShift, redLoss);
    green = ChannelMaskPart(greenMax, greenShift, greenLoss);
    blue = ChannelMaskPart(blueMax, blueShift, blueLoss);
    alpha = ChannelMaskPart(alphaMax, alphaShift, alphaLoss);
}

uint32_t KGfxPixelFormat::PackColour(uint32_t red, uint32_t green, uint32_t blue,
                                     uint32_t alpha) const
{
    // A channel the layout lacks has max 0 and adds no bits.
    return KGfxRedChannel(*this).Narrow(red) | KGfxGreenChannel(*this).Narrow(green) |
           KGfxBlueChannel(*this).Narrow(blue) | KGfxAlphaChannel(*this).Narrow(alpha);
}

KGfxChannel::KGfxChannel(uint32_t channelShift, uint32_t channelMax, uint32_t channelLoss)
    : shift(channelShift & 31), max(channelMax), loss(channelLoss & 31), wideShift(0)
{
    // A 10-bit channel with max 1023 gets wideShift 2: Widen drops its 2 low bits and Narrow
    // leaves them 0.
    const uint32_t bits = static_cast<uint32_t>(std::bit_width(channelMax));
    if (bits > 8)
        wideShift = bits - 8;
}

KGfxChannel KGfxRedChannel(const KGfxPixelFormat& format)
{
    return KGfxChannel(format.redShift, format.redMax, format.redLoss);
}

KGfxChannel KGfxGreenChannel(const KGfxPixelFormat& format)
{
    return KGfxChannel(format.greenShift, format.greenMax, format.greenLoss);
}

KGfxChannel KGfxBlueChannel(const KGfxPixelFormat& format)
{
    return KGfxChannel(format.blueShift, format.blueMax, format.blueLoss);
}

KGfxChannel KGfxAlphaChannel(const KGfxPixelFormat& format)
{
    return KGfxChannel(format.alphaShift, format.alphaMax, format.alphaLoss);
}

bool KGfxIsPixelFormatKnown(uint32_t id)
{
    return id < KGfxPixelFormatBuiltInCount + KGfxGetRegisteredPixelFormatCount();
}

uint32_t KGfxGetRegisteredPixelFormatCount()
{
    return static_cast<uint32_t>(RegisteredFormats().GetCount());
}

const KGfxPixelFormat& KGfxGetPixelFormat(uint32_t id)
{
    if (id < KGfxPixelFormatBuiltInCount)
        return kBuiltInFormats[id];
    uint32_t registeredId = KGfxPixelFormatBuiltInCount;
    for (const FormatList::Node* node = RegisteredFormats().GetHead(); node;
         node = node->next, ++registeredId)
    {
        if (registeredId == id)
            return node->value;
    }
    return kBuiltInFormats[KGfxPixelFormatNone];
}

uint32_t KGfxFindPixelFormat(uint32_t hasAlpha, uint32_t bitsPerPixel, uint32_t redMask,
                             uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask)
{
    // Without masks the depth alone decides and hasAlpha is ignored: 16 bits give id 2 and 32 bits
    // give id 6, the first rows of those depths.
    if ((redMask | greenMask | blueMask | alphaMask) == 0)
    {
        for (uint32_t id = 1; id < KGfxPixelFormatBuiltInCount; ++id)
        {
            if (kBuiltInFormats[id].bitsPerPixel == bitsPerPixel)
                return id;
        }
    }
    // The comparison covers hasAlpha too, so the ARGB32 masks with hasAlpha 0 do not match id 6
    // and get an id of their own.
    const KGfxPixelFormat wanted =
        DescribeMasks(hasAlpha, bitsPerPixel, redMask, greenMask, blueMask, alphaMask);
    for (uint32_t id = 1; id < KGfxPixelFormatBuiltInCount; ++id)
    {
        if (kBuiltInFormats[id] == wanted)
            return id;
    }
    FormatList& registered = RegisteredFormats();
    uint32_t id = KGfxPixelFormatBuiltInCount;
    for (const FormatList::Node* node = registered.GetHead(); node; node = node->next, ++id)
    {
        if (node->value == wanted)
            return id;
    }
    // id has counted past the last node, so it is already the position that the new tail takes.
    registered.AddTail(wanted);
    return id;
}

} // namespace Karvo
