#pragma once

// A known picture for the display's round trip: drawn into a page, presented, read back from the
// renderer and compared. Its channels are all 0 or full; the renderer's widening of 5- and 6-bit
// channels may leave a full one a few steps short of 255, which the comparison allows, while a
// wrong colour or a misplaced pixel is off by the whole range.

#include "Gfx/KGfxSurface.h"
#include "platform/window/PageMapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Karvo::Test
{

// The colour of page pixel (x, y) as red, green and blue bits: eight vertical bars, a
// checkerboard in the top-left corner and one white pixel at the bottom right.
inline uint32_t GoldenColour(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    if (x == width - 1 && y == height - 1)
        return 7;
    if (x < 16 && y < 16)
        return ((x + y) % 2) ? 7 : 0;
    return (x * 8 / width) & 7;
}

inline uint32_t GoldenPixel(const KGfxPixelFormat& format, uint32_t colour)
{
    const uint32_t full = 255;
    return format.PackColour((colour & 4) ? full : 0, (colour & 2) ? full : 0,
                             (colour & 1) ? full : 0, 0);
}

inline uint32_t GoldenArgb(uint32_t colour)
{
    return 0xFF000000u | ((colour & 4) ? 0xFF0000u : 0) | ((colour & 2) ? 0xFF00u : 0) |
           ((colour & 1) ? 0xFFu : 0);
}

// Draws the picture into a page through a lock.
inline void DrawGolden(KGfxSurface* page)
{
    ASSERT_TRUE(page->Lock());
    const uint32_t width = page->GetWidth();
    const uint32_t height = page->GetHeight();
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            page->Ops().SetColour(
                page, GoldenPixel(page->GetPixelFormat(), GoldenColour(x, y, width, height)));
            page->Ops().PutPixel(page, static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
    page->Unlock();
}

// Compares what the renderer shows with the picture scaled into the output as the window shows
// pages; the bars around it are black. Gives the number of pixels that differ.
// Whether two 0xAARRGGBB words are the same colour, allowing the renderer's widening.
inline bool SameColour(uint32_t actual, uint32_t expected)
{
    constexpr int kTolerance = 8;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > kTolerance || e - a > kTolerance)
            return false;
    }
    return true;
}

inline int CompareGolden(const std::vector<uint32_t>& shown, int outputWidth, int outputHeight,
                         uint32_t pageWidth, uint32_t pageHeight)
{
    const platform::window::PageRect placed =
        platform::window::FitPage(outputWidth, outputHeight, static_cast<int32_t>(pageWidth),
                                  static_cast<int32_t>(pageHeight));
    int wrong = 0;
    for (int y = 0; y < outputHeight; ++y)
    {
        for (int x = 0; x < outputWidth; ++x)
        {
            uint32_t expected = 0xFF000000u;
            if (x >= placed.x && x < placed.x + placed.width && y >= placed.y &&
                y < placed.y + placed.height)
            {
                const uint32_t pageX = static_cast<uint32_t>(
                    (x - placed.x) * static_cast<int64_t>(pageWidth) / placed.width);
                const uint32_t pageY = static_cast<uint32_t>(
                    (y - placed.y) * static_cast<int64_t>(pageHeight) / placed.height);
                expected = GoldenArgb(GoldenColour(pageX, pageY, pageWidth, pageHeight));
            }
            const uint32_t actual = shown[static_cast<size_t>(y) * outputWidth + x];
            if (!SameColour(actual, expected))
            {
                if (wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << actual
                                  << " instead of " << expected;
                ++wrong;
            }
        }
    }
    return wrong;
}

} // namespace Karvo::Test
