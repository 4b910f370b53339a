#pragma once

// Between the display layer's records and the engine's: pixel layouts, surface descriptions and
// capability words.

#include "Gfx/KGfxSurfaceDesc.h"
#include "platform/display/Display.h"

#include <cstdint>

namespace Karvo
{

// The pixel-format id of a display layout (registered when new); 0 for one the engine has no
// id for.
uint32_t KGfxPixelFormatFromDD(const platform::display::PixelFormat& format);
uint32_t KGfxPixelFormatFromDDSD(const platform::display::SurfaceDesc& desc);
// The display layout of an engine description's pixel format (a depth buffer when its caps say
// so).
void KGfxPixelFormatToDD(const KGfxSurfaceDesc& desc, platform::display::PixelFormat& format);
// The engine description of a display description: every field the display gave, the caps
// turned back into engine bits where they mean something to the engine.
void KGfxSurfaceDescFromDD(const platform::display::SurfaceDesc& dd, KGfxSurfaceDesc& desc);

// Engine caps as the display's two capability words. Video memory wins over system memory when
// both are asked for.
void KGfxCapsToDD(uint32_t caps, uint32_t& ddCaps, uint32_t& ddCaps2);
// The display's capability words as engine caps (only the bits that are read back).
uint32_t KGfxCapsFromDD(uint32_t ddCaps, uint32_t ddCaps2);

// A packed pixel of a layout as a colour word: red in bits 0-7, green 8-15, blue 16-23, alpha
// 24-31.
uint32_t KGfxUnpackColourWord(uint32_t pixelFormatId, uint32_t pixel);

} // namespace Karvo
