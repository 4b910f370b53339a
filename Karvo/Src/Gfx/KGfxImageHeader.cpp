/*
 * Converts the image header between its struct and the packed bytes of image files. Read and Write
 * use the same offsets and have to be changed together.
 */
#include "Gfx/KGfxImageHeader.h"

#include "Gfx/KGfxImageFile.h"

namespace Karvo
{

void KGfxImageHeader::Read(const uint8_t (&bytes)[StoredSize])
{
    width = KGfxGet16(bytes + 0);
    height = KGfxGet16(bytes + 2);
    pixelFormat = KGfxGet16(bytes + 4);
    paletteCount = KGfxGet16(bytes + 6);
    flags = bytes[8];
    // The single flags byte puts the pitch at the odd offset 9, while the struct in memory is
    // normally padded there, so the fields are copied one by one.
    pitch = KGfxGet32(bytes + 9);
    logicalWidth = KGfxGet16(bytes + 13);
    logicalHeight = KGfxGet16(bytes + 15);
    offsetX = KGfxGet16(bytes + 17);
    offsetY = KGfxGet16(bytes + 19);
    colourKey = KGfxGet32(bytes + 21);
    dataSize = KGfxGet32(bytes + 25);
}

void KGfxImageHeader::Write(uint8_t (&bytes)[StoredSize]) const
{
    KGfxPut16(bytes + 0, width);
    KGfxPut16(bytes + 2, height);
    KGfxPut16(bytes + 4, pixelFormat);
    KGfxPut16(bytes + 6, paletteCount);
    bytes[8] = flags;
    KGfxPut32(bytes + 9, pitch);
    KGfxPut16(bytes + 13, logicalWidth);
    KGfxPut16(bytes + 15, logicalHeight);
    KGfxPut16(bytes + 17, offsetX);
    KGfxPut16(bytes + 19, offsetY);
    KGfxPut32(bytes + 21, colourKey);
    KGfxPut32(bytes + 25, dataSize);
}

} // namespace Karvo
