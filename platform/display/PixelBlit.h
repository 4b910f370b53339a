#pragma once

// Fills and copies between areas of pixel memory: the blits of the in-memory display. Callers
// check rectangles against their surfaces first; these touch exactly the rectangles given.

#include <cstdint>

namespace platform::display
{

struct PixelArea
{
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    uint32_t bytesPerPixel = 0;
};

struct AreaRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A range of source values that a keyed copy skips: low <= v <= high.
struct KeyRange
{
    bool enabled = false;
    uint32_t low = 0;
    uint32_t high = 0;
};

void FillPixels(const PixelArea& area, const AreaRect& rect, uint32_t value);

// Copies source's rectangle into destination's; when the sizes differ, each destination pixel
// takes the nearest source pixel (16.16 steps from the top-left corner). Both areas have the
// same pixel size and do not overlap.
void CopyPixels(const PixelArea& destination, const AreaRect& destinationRect,
                const PixelArea& source, const AreaRect& sourceRect, const KeyRange& key);

} // namespace platform::display
