/*
 * Fills a surface description and flags the fields that hold a value, since the getters return
 * zero for a field whose flag is clear.
 */
#include "Gfx/KGfxSurfaceDesc.h"

namespace Karvo
{

void KGfxSurfaceDesc::Set(uint32_t newWidth, uint32_t newHeight, uint32_t pixelFormatId,
                          int32_t newPitch, uint8_t* newPixels)
{
    *this = {};
    // The caps field stays 0 from the reset.
    flags = KGfxDescCaps | KGfxDescHeight | KGfxDescWidth | KGfxDescPixelFormat;
    width = newWidth;
    height = newHeight;
    pixelFormat = pixelFormatId;
    if (newPitch != 0)
    {
        pitch = newPitch;
        flags |= KGfxDescPitch;
    }
    if (newPixels != nullptr)
    {
        pixels = newPixels;
        flags |= KGfxDescPixels;
    }
}

} // namespace Karvo
