#include "Gfx/KGfxImageHeader.h"

namespace Karvo
{

namespace
{

uint16_t Get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t Get32(const uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t{at[3]} << 24);
}

void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

void KGfxImageHeader::Read(const uint8_t (&bytes)[StoredSize])
{
    width = Get16(bytes + 0);
    height = Get16(bytes + 2);
    pixelFormat = Get16(bytes + 4);
    paletteCount = Get16(bytes + 6);
    flags = bytes[8];
    pitch = Get32(bytes + 9);
    logicalWidth = Get16(bytes + 13);
    logicalHeight = Get16(bytes + 15);
    offsetX = Get16(bytes + 17);
    offsetY = Get16(bytes + 19);
    colourKey = Get32(bytes + 21);
    dataSize = Get32(bytes + 25);
}

void KGfxImageHeader::Write(uint8_t (&bytes)[StoredSize]) const
{
    Put16(bytes + 0, width);
    Put16(bytes + 2, height);
    Put16(bytes + 4, pixelFormat);
    Put16(bytes + 6, paletteCount);
    bytes[8] = flags;
    Put32(bytes + 9, pitch);
    Put16(bytes + 13, logicalWidth);
    Put16(bytes + 15, logicalHeight);
    Put16(bytes + 17, offsetX);
    Put16(bytes + 19, offsetY);
    Put32(bytes + 21, colourKey);
    Put32(bytes + 25, dataSize);
}

} // namespace Karvo
