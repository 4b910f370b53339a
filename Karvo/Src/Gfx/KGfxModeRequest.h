#pragma once

#include "platform/display/Display.h"

#include <cstdint>

namespace Karvo
{

class KGfxDevice;

// A request for a display mode, and the head of every mode a device lists.
struct KGfxModeRequest
{
    // Everything cleared, then 2 pages and the 3D depth buffer asked for.
    KGfxModeRequest();

    KGfxDevice* device;    // request: null for the first device of the first driver
    uint32_t width;        // request: 0 for any
    uint32_t height;       // request: 0 for any
    uint32_t bitsPerPixel; // request: 0 for the desktop's depth (windowed) or any (full screen)
    uint32_t pitch;        // mode: the pitch reported
    uint32_t pixelFormat;  // mode: the pixel-format id
    uint32_t pages;        // request: display pages; 0 in a listed mode
    bool fullScreen;       // listed modes: true
    bool systemMemory;     // keep the display pages in system memory
    bool anySize;          // windowed: width and height from the request, not from the mode
    bool use3D;            // make a depth buffer on a 3D device
    uint8_t depthBits;     // required depth-buffer bits, 0 for no requirement
    uint8_t stencilBits;   // required stencil bits, 0 for no requirement
};

// A mode as a device lists it: the head, then the mode as the display reported it.
struct KGfxModeRecord : KGfxModeRequest
{
    platform::display::SurfaceDesc desc;
};

} // namespace Karvo
