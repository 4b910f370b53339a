/*
 * Gives every field of the request a value, so callers set only what matters.
 */
#include "Gfx/KGfxModeRequest.h"

namespace Karvo
{

KGfxModeRequest::KGfxModeRequest()
    : device(nullptr), width(0), height(0), bitsPerPixel(0), pitch(0), pixelFormat(0), pages(2),
      fullScreen(false), systemMemory(false), anySize(false), use3D(true), depthBits(0),
      stencilBits(0)
{
}

} // namespace Karvo
