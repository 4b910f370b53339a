/*
 * Converts a window placement to and from its fixed-size settings blob and tests whether its
 * rectangle would show on a screen of a given size.
 */
#include "Sys/KSysWindowPlacement.h"

namespace Karvo
{

namespace
{

// Shifting the value instead of copying its memory gives the same byte order on every host: 258 is
// written as 2, 1, 0, 0.
void PutInt(uint8_t* bytes, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int index = 0; index < 4; ++index)
        bytes[index] = static_cast<uint8_t>(bits >> (8 * index));
}

int32_t GetInt(const uint8_t* bytes)
{
    uint32_t bits = 0;
    for (int index = 0; index < 4; ++index)
        bits |= static_cast<uint32_t>(bytes[index]) << (8 * index);
    return static_cast<int32_t>(bits);
}

} // namespace

void KSysWindowPlacement::ToBlob(uint8_t (&blob)[kBlobSize]) const
{
    // The integers follow the valid byte without padding, at the unaligned offsets 1, 5, 9 and 13.
    // FromBlob must use the same offsets.
    blob[0] = valid;
    PutInt(blob + 1, rect.left);
    PutInt(blob + 5, rect.top);
    PutInt(blob + 9, rect.right);
    PutInt(blob + 13, rect.bottom);
}

KSysWindowPlacement KSysWindowPlacement::FromBlob(const uint8_t (&blob)[kBlobSize])
{
    KSysWindowPlacement placement;
    placement.valid = blob[0];
    placement.rect.left = GetInt(blob + 1);
    placement.rect.top = GetInt(blob + 5);
    placement.rect.right = GetInt(blob + 9);
    placement.rect.bottom = GetInt(blob + 13);
    return placement;
}

bool KSysWindowPlacement::FitsScreen(int32_t screenWidth, int32_t screenHeight) const
{
    // Touching an edge is not enough: with exclusive right and bottom, a window whose right is 0
    // or whose left equals the screen width shows no pixel.
    const bool hasArea = rect.right > rect.left && rect.bottom > rect.top;
    const bool overlaps =
        rect.right > 0 && rect.bottom > 0 && rect.left < screenWidth && rect.top < screenHeight;
    return hasArea && overlaps;
}

} // namespace Karvo
