#pragma once

// Turns a canvas into a plain engine image file of the class "KGfxImage": 5-6-5 pixels in rows
// of exactly twice the width in bytes, every pixel stored (undrawn ones black). Floor tiles are
// such images, which the draw list copies as they are.

#include "Canvas.h"
#include "RunEncoder.h"

namespace SampleData
{

Bytes EncodePlainImage(const Canvas& canvas);

} // namespace SampleData
