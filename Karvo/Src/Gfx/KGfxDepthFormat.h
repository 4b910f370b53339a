#pragma once

#include "platform/display/Display.h"

#include <cstdint>

namespace Karvo
{

// A depth-buffer layout a 3D device offers.
struct KGfxDepthFormat
{
    uint8_t depthBits = 0;   // its depth bits when it is a depth buffer, else 0
    uint8_t stencilBits = 0; // its stencil bits when it has a stencil buffer, else 0
    platform::display::PixelFormat format;

    static KGfxDepthFormat FromDD(const platform::display::PixelFormat& format)
    {
        KGfxDepthFormat made;
        if (format.flags & platform::display::kPixelDepth)
            made.depthBits = static_cast<uint8_t>(format.bitCount);
        if (format.flags & platform::display::kPixelStencil)
            made.stencilBits = static_cast<uint8_t>(format.redMask);
        made.format = format;
        return made;
    }
};

} // namespace Karvo
