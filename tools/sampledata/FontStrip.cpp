/*
 * Draws each character into a cell of its own, outlines it there and copies the drawn pixels into
 * one wide strip, so that an outline cannot spill into the next glyph. The strip's size and each
 * glyph's place follow from the cell measures of the style.
 */
#include "FontStrip.h"

#include "PixelFont.h"

#include <string>

namespace SampleData
{

namespace
{

// A glyph cell: the face with room for its outline on every side.
int CellWidth(const FontStyle& style)
{
    return (PixelFont::kGlyphWidth + PixelFont::kSpacing) * style.scale + 2;
}

int CellHeight(const FontStyle& style)
{
    return PixelFont::kGlyphHeight * style.scale + 2;
}

} // namespace

Canvas MakeFontStrip(const FontStyle& style)
{
    const int cellWidth = CellWidth(style);
    const int height = 1 + CellHeight(style);
    // Column 0, then each glyph's cell followed by one marker column.
    const int width = 1 + kFontCharCount * (cellWidth + 1);
    Canvas strip(width, height);
    strip.FillRect(0, 0, width - 1, height - 1, kFontTransparent);
    strip.Plot(0, 0, kFontMarker);
    for (int index = 0; index < kFontCharCount; ++index)
    {
        // With a cell width of 14, glyphs start at columns 1, 16 and 31, and their markers stand
        // at 15, 30 and 45.
        const int left = 1 + index * (cellWidth + 1);
        Canvas cell(cellWidth, CellHeight(style));
        PixelFont::DrawText(cell, std::string(1, static_cast<char>(kFontFirstChar + index)), 1, 1,
                            style.scale, style.face);
        cell.Outline(style.outline);
        for (int y = 0; y < cell.Height(); ++y)
        {
            for (int x = 0; x < cell.Width(); ++x)
            {
                if (cell.IsDrawn(x, y))
                {
                    // PixelAt gives a 565 value, so the face colour is compared in that form.
                    const bool face = cell.PixelAt(x, y) == style.face.To565();
                    strip.Plot(left + x, 1 + y, face ? style.face : style.outline);
                }
            }
        }
        strip.Plot(left + cellWidth, 0, kFontMarker);
    }
    return strip;
}

} // namespace SampleData
