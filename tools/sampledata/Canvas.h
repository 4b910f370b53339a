#pragma once

// A picture drawn in code: 16-bit 5-6-5 pixels with a mask of the pixels that were drawn.

#include <cstdint>
#include <vector>

namespace SampleData
{

struct Colour
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;

    uint16_t To565() const;
    // Each channel scaled by percent (0 to 100 darkens, above lightens towards white).
    Colour Shaded(int percent) const;
};

struct Point
{
    int x;
    int y;
};

class Canvas
{
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsDrawn(int x, int y) const;
    uint16_t PixelAt(int x, int y) const;

    // Points outside the canvas are left out.
    void Plot(int x, int y, Colour colour);
    // Both corners included.
    void FillRect(int left, int top, int right, int bottom, Colour colour);
    void FillEllipse(int centreX, int centreY, int radiusX, int radiusY, Colour colour);
    void FillTriangle(Point a, Point b, Point c, Colour colour);
    void Line(Point from, Point to, int thickness, Colour colour);
    // Draws colour on every undrawn pixel next to a drawn one: a clear edge around the shapes.
    void Outline(Colour colour);

private:
    int m_width;
    int m_height;
    std::vector<uint16_t> m_pixels;
    std::vector<bool> m_drawn;
};

} // namespace SampleData
