/*
 * Sends an already loaded image through clipped draws, a draw without clipping and transparency
 * queries, all on one locked 48 by 48 surface. No result is compared, so the calls count only for
 * the memory they touch. An image of an undrawable depth, or one whose surface fails, is skipped
 * silently.
 */
#pragma once

// Shared by the image reader fuzzers: draws what a reader made onto a small surface of the
// image's own depth, clipped at every edge and unclipped where it fits.

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxMemSurface.h"

#include <cstdint>

inline void DrawEverywhere(Karvo::KGfxImage& image)
{
    using namespace Karvo;
    constexpr int32_t kSize = 48;
    if (!KGfxImage::IsDrawableDepth(image.GetPixelFormat().bitsPerPixel))
    {
        return;
    }
    KGfxMemSurface surface;
    KGfxSurfaceDesc desc{};
    desc.Set(kSize, kSize, image.GetHeader().pixelFormat, 0, nullptr);
    if (surface.Create(desc) != 0)
    {
        return;
    }
    surface.Lock();
    const KGfxImageHeader& header = image.GetHeader();
    const int32_t width = header.width;
    const int32_t height = header.height;
    // With no offset, a 20 pixel wide image starts at 0, -10 and 38, the last reaching 58; the
    // fourth entry cancels the header's offset.
    const int32_t positions[][2] = {{0, 0},
                                    {-width / 2, -height / 2},
                                    {kSize - width / 2, kSize - height / 2},
                                    {3 - header.offsetX, 5 - header.offsetY}};
    for (const auto& position : positions)
    {
        image.Draw(&surface, position[0], position[1], -1, -1, 0, 0, 0x80000000u, 0);
        image.Draw(&surface, position[0], position[1], width / 2 + 1, height / 2 + 1, width / 3,
                   height / 3, 0, 0);
    }
    if (header.offsetX + width <= kSize && header.offsetY + height <= kSize)
    {
        image.DrawUnclipped(&surface, 0, 0, 0, 0);
    }
    // Height 8 gives step 3 and rows -1, 2, 5, 8, so both outside edges are asked.
    for (int32_t y = -1; y <= height; y += 1 + height / 4)
    {
        for (int32_t x = -1; x <= width; x += 1 + width / 4)
        {
            image.IsTransparentAt(x + header.offsetX, y + header.offsetY);
        }
    }
    surface.Unlock();
}
