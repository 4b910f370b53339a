/*
 * Overlap and bounding box of two rectangles with exclusive right and bottom edges, so rectangles
 * that merely touch do not overlap.
 */
#include "Gfx/KGfxRect.h"

#include <algorithm>

namespace Karvo
{

bool KGfxIntersectRect(KGfxRect& result, const KGfxRect& a, const KGfxRect& b)
{
    if (!(a.left < b.right && a.right > b.left) || a.top >= b.bottom || a.bottom <= b.top)
    {
        result = {0, 0, 0, 0};
        return false;
    }
    // The new value is complete before it is assigned, so result can be a or b.
    result = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    return true;
}

bool KGfxUnionRect(KGfxRect& result, const KGfxRect& a, const KGfxRect& b)
{
    result = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
    return true;
}

} // namespace Karvo
