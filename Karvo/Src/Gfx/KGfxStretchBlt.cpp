/*
 * Scales a rectangle of one surface onto another by picking one source pixel for each target
 * pixel. The horizontal choice is worked out once, as addresses in the source's first row, and
 * each target row then only adds the byte offset of its source row.
 */
#include "Gfx/KGfxStretchBlt.h"

#include "Gfx/KGfxSurface.h"

#include <cstring>
#include <vector>

namespace Karvo
{

namespace
{

KGfxRect Bounds(const KGfxSurface& surface)
{
    return {0, 0, static_cast<int32_t>(surface.GetWidth()),
            static_cast<int32_t>(surface.GetHeight())};
}

} // namespace

bool KGfxStretchBlt(KGfxSurface& target, const KGfxRect& destination, const KGfxSurface& source,
                    const KGfxRect& sourceRect)
{
    const uint32_t bytes = target.GetPixelFormat().BytesPerPixel();
    KGfxRect from;
    KGfxRect to;
    // The source rectangle has to lie wholly inside its surface, while the destination may hang
    // over. Pixels are copied unconverted, and only their byte size is compared.
    if (!target.GetPixels() || !source.GetPixels() || bytes == 0 ||
        bytes != source.GetPixelFormat().BytesPerPixel() || destination.IsEmpty() ||
        !KGfxIntersectRect(from, sourceRect, Bounds(source)) || !(from == sourceRect) ||
        !KGfxIntersectRect(to, destination, Bounds(target)) || to.IsEmpty())
    {
        return false;
    }
    const int64_t destinationWidth = destination.Width();
    const int64_t destinationHeight = destination.Height();
    std::vector<const uint8_t*> columns(static_cast<size_t>(to.Width()));
    for (int32_t x = to.left; x < to.right; ++x)
    {
        // Measured from the uncut edge, so clipping does not shift the picture: source columns 0
        // to 3 stretched over 8 pixels from x = -2 give column (0 + 2) * 4 / 8 = 1 at x = 0.
        const int64_t sourceX =
            from.left + (x - destination.left) * from.Width() / destinationWidth;
        columns[static_cast<size_t>(x - to.left)] = source.GetPixels() + sourceX * bytes;
    }
    for (int32_t y = to.top; y < to.bottom; ++y)
    {
        const int64_t sourceY =
            from.top + (y - destination.top) * from.Height() / destinationHeight;
        const ptrdiff_t sourceRow = static_cast<ptrdiff_t>(sourceY) * source.GetPitch();
        uint8_t* row = target.GetPixels() + static_cast<ptrdiff_t>(y) * target.GetPitch() +
                       static_cast<ptrdiff_t>(to.left) * bytes;
        for (const uint8_t* column : columns)
        {
            std::memcpy(row, column + sourceRow, bytes);
            row += bytes;
        }
    }
    return true;
}

} // namespace Karvo
