#pragma once

#include <cstdint>

namespace Karvo
{

// The header every image carries; image files store it as 29 packed little-endian bytes.
struct KGfxImageHeader
{
    static constexpr uint32_t StoredSize = 29;

    static constexpr uint8_t FlagPlain = 0x01;       // rows of pitch bytes
    static constexpr uint8_t FlagRunEncoded = 0x02;  // run-encoded rows
    static constexpr uint8_t FlagByteSwapped = 0x80; // pixel bytes in the opposite byte order

    uint16_t width;
    uint16_t height;
    uint16_t pixelFormat;
    uint16_t paletteCount;
    uint8_t flags;
    uint32_t pitch;
    uint16_t logicalWidth;
    uint16_t logicalHeight;
    uint16_t offsetX;
    uint16_t offsetY;
    uint32_t colourKey;
    uint32_t dataSize;

    bool IsPlain() const { return (flags & FlagPlain) != 0; }

    void Read(const uint8_t (&bytes)[StoredSize]);
    void Write(uint8_t (&bytes)[StoredSize]) const;
};

} // namespace Karvo
