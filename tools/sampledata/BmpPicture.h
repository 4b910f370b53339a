#pragma once

// Pictures of the sample tree written as BMP files by the engine's own BMP writer: 16-bit 5-6-5
// pixels, every pixel of the canvas (the undrawn ones black).

#include "Canvas.h"

#include <string>

namespace SampleData
{

// False when the file cannot be written.
bool WriteBmp(const std::string& path, const Canvas& canvas);

} // namespace SampleData
