#pragma once

// The sample tree's one typeface: capitals, small letters, digits and punctuation of 5 x 7
// pixels, drawn into canvases at any whole scale. The fonts of the dialogs and the title cards of
// the movies are made from it.

#include "Canvas.h"

#include <string>

namespace SampleData
{

class PixelFont
{
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    // Columns between two characters, at scale 1.
    static constexpr int kSpacing = 1;

    // The rows of a character's glyph, bit 4 the left column; characters without a glyph of their
    // own get a hollow box.
    static const uint8_t* Glyph(unsigned char character);

    // The width of text at scale: every character kGlyphWidth + kSpacing wide.
    static int TextWidth(const std::string& text, int scale);

    // Draws text with its top-left corner at (x, y).
    static void DrawText(Canvas& canvas, const std::string& text, int x, int y, int scale,
                         Colour colour);
    // Text centred on x.
    static void DrawCentred(Canvas& canvas, const std::string& text, int centreX, int y, int scale,
                            Colour colour);
};

} // namespace SampleData
