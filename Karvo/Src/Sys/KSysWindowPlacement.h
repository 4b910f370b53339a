#pragma once

#include <cstdint>

namespace Karvo
{

// A window's rectangle in screen coordinates; right and bottom are exclusive.
struct KSysScreenRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Where a window stands, as the settings file keeps it: a 17-byte blob of a valid byte (1) and
// left, top, right, bottom as signed 32-bit little-endian integers.
struct KSysWindowPlacement
{
    static constexpr int kBlobSize = 17;

    uint8_t valid = 0;
    KSysScreenRect rect;

    void ToBlob(uint8_t (&blob)[kBlobSize]) const;
    static KSysWindowPlacement FromBlob(const uint8_t (&blob)[kBlobSize]);

    // A positive width and height, and some part on a screen of that size.
    bool FitsScreen(int32_t screenWidth, int32_t screenHeight) const;
};

} // namespace Karvo
