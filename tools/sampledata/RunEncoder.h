#pragma once

// Turns a canvas into a run-encoded engine image file of the class "KGfxImageTE".

#include "Canvas.h"

#include <cstdint>
#include <vector>

namespace SampleData
{

using Bytes = std::vector<uint8_t>;

// The rows of the canvas's drawn pixels inside the rectangle (left, top, width, height): per row,
// skips of undrawn pixels (0x81 to 0xFF) and literal runs (0x01 to 0x7F and their pixels), both
// split at 127, and 0x80 at the end of every row, empty ones too. 0x00 is never written: the
// blitter ends a row on it.
Bytes EncodeRuns(const Canvas& canvas, int left, int top, int width, int height);

// A KIMG file of the canvas: the stored pixels are the smallest rectangle around what was
// drawn, placed by the image's origin inside a logical frame of the canvas's size.
Bytes EncodeRunImage(const Canvas& canvas);

} // namespace SampleData
