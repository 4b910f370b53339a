#pragma once

#include "Gfx/KGfxRect.h"

#include <cstdint>

namespace Karvo
{

// Where the image and surface elements put a picture of width x height when they tile or centre.

// Calls draw(x, y) at every grid point of the viewport, rows outer and columns inner: the grid
// starts at the viewport's left and top taken down to a multiple of the picture's size (unsigned
// division). Nothing for an empty picture.
template <class Draw>
void KGfxForEachTile(const KGfxRect& viewport, int32_t width, int32_t height, Draw draw)
{
    if (width <= 0 || height <= 0)
    {
        return;
    }
    const auto start = [](int32_t edge, int32_t step)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(edge) / static_cast<uint32_t>(step) *
                                    static_cast<uint32_t>(step));
    };
    for (int64_t y = start(viewport.top, height); y < viewport.bottom; y += height)
    {
        for (int64_t x = start(viewport.left, width); x < viewport.right; x += width)
        {
            draw(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
}

// The centring offset in the clip rectangle, halved as an unsigned 32-bit difference: a picture
// larger than the rectangle lands far outside it.
inline int32_t KGfxCentredOffset(int32_t low, int32_t high, int32_t size)
{
    const uint32_t difference =
        static_cast<uint32_t>(high) - static_cast<uint32_t>(size) - static_cast<uint32_t>(low);
    return static_cast<int32_t>(difference / 2);
}

} // namespace Karvo
