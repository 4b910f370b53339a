#pragma once

#include "Gfx/KGfxPixelFormat.h"

#include <cstdint>

namespace Karvo
{

// Converts height rows of width pixels between two mask-and-shift layouts. Bytes per pixel are
// 1 to 4; an output of 0 bytes per pixel writes nothing. Output and source may be the same memory
// when both have the same bytes per pixel and pitch.
void KGfxConvertPixels(const KGfxPixelFormat& outFormat, uint8_t* out, int32_t outPitch,
                       int32_t width, int32_t height, const uint8_t* src, int32_t srcPitch,
                       const KGfxPixelFormat& srcFormat, int32_t srcBytesPerPixel,
                       int32_t outBytesPerPixel);

// Maps one-byte palette indices through a table. Mode 0: 256 one-byte entries, one output byte
// each; modes 1 to 4: 256 entries of 4 bytes, each output pixel the low 1 to 4 bytes of its entry.
void KGfxConvertByTable(const KGfxPixelFormat& outFormat, uint8_t* out, int32_t outPitch,
                        int32_t width, int32_t height, const uint8_t* src, int32_t srcPitch,
                        const void* table, int32_t mode);

// For each 4-byte colour {red, green, blue, -}, the index of the palette entry nearest by the sum
// of channel distances; ties go to the lowest index.
void KGfxFindNearestColours(uint8_t* outIndices, int32_t count, const uint8_t* colours,
                            int32_t paletteCount, const uint8_t* palette);

} // namespace Karvo
