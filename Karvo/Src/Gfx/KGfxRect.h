#pragma once

#include <cstdint>

namespace Karvo
{

// Right and bottom are exclusive.
struct KGfxRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    bool operator==(const KGfxRect& other) const = default;

    bool IsEmpty() const { return bottom <= top || right <= left; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// False, with an all-zero result, when the rectangles do not overlap. The result may be an input.
bool KGfxIntersectRect(KGfxRect& result, const KGfxRect& a, const KGfxRect& b);
// Empty inputs take part too: a union with {0, 0, 0, 0} stretches to the origin. Always true.
bool KGfxUnionRect(KGfxRect& result, const KGfxRect& a, const KGfxRect& b);

} // namespace Karvo
