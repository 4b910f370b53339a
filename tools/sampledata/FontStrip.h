#pragma once

// Bitmap fonts of the engine's glyph-strip form, made from the pixel font: row 0 is the marker
// row (its first pixel the marker colour, and a marker pixel after each glyph's columns), the
// first pixel of row 1 is the transparent colour, and the glyphs stand side by side in the
// engine's character order (32 to 223).

#include "Canvas.h"

namespace SampleData
{

struct FontStyle
{
    int scale;
    Colour face;
    Colour outline;
};

inline constexpr Colour kFontMarker{0, 255, 255};
inline constexpr Colour kFontTransparent{255, 0, 255};
// The characters of a strip, in order.
inline constexpr int kFontFirstChar = 32;
inline constexpr int kFontCharCount = 192;

// The strip of the style: every glyph its face in the face colour, with a one-pixel outline.
Canvas MakeFontStrip(const FontStyle& style);

} // namespace SampleData
