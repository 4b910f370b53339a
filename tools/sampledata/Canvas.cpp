/*
 * Rasterises simple shapes into a 5-6-5 pixel array and a matching mask. The shape methods end in
 * Plot, which clips to the canvas and updates both arrays together, so shapes may hang over the
 * edges and later ones cover earlier ones.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SampleData
{

// Keeps the top 5, 6 and 5 bits: {250, 215, 40} gives 31, 53 and 5, packed as 0xFEA5.
uint16_t Colour::To565() const
{
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// A channel of 200 becomes 120 at 60 percent and 200 + 55 * 40 / 100 = 222 at 140 percent.
Colour Colour::Shaded(int percent) const
{
    const auto scale = [percent](uint8_t channel)
    {
        const int scaled = percent <= 100 ? channel * percent / 100
                                          : channel + (255 - channel) * (percent - 100) / 100;
        return static_cast<uint8_t>(std::clamp(scaled, 0, 255));
    };
    return {scale(red), scale(green), scale(blue)};
}

// The mask is separate because drawn black also has the pixel value 0.
Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width * height), 0),
      m_drawn(static_cast<size_t>(width * height), false)
{
}

// Off-canvas points count as undrawn, which lets Outline probe the neighbours of border pixels.
bool Canvas::IsDrawn(int x, int y) const
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height &&
           m_drawn[static_cast<size_t>(y * m_width + x)];
}

// Unlike IsDrawn, this needs x and y inside the canvas.
uint16_t Canvas::PixelAt(int x, int y) const
{
    return m_pixels[static_cast<size_t>(y * m_width + x)];
}

void Canvas::Plot(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    {
        return;
    }
    const size_t at = static_cast<size_t>(y * m_width + x);
    m_pixels[at] = colour.To565();
    m_drawn[at] = true;
}

void Canvas::FillRect(int left, int top, int right, int bottom, Colour colour)
{
    for (int y = std::min(top, bottom); y <= std::max(top, bottom); ++y)
    {
        for (int x = std::min(left, right); x <= std::max(left, right); ++x)
        {
            Plot(x, y, colour);
        }
    }
}

void Canvas::FillEllipse(int centreX, int centreY, int radiusX, int radiusY, Colour colour)
{
    // A radius below 1 is raised to 1, so a shape is still drawn.
    const int rx = std::max(radiusX, 1);
    const int ry = std::max(radiusY, 1);
    for (int dy = -ry; dy <= ry; ++dy)
    {
        for (int dx = -rx; dx <= rx; ++dx)
        {
            // Integer test of (dx/rx)^2 + (dy/ry)^2 <= 1, with a little slack for round edges.
            if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry + rx * ry)
            {
                Plot(centreX + dx, centreY + dy, colour);
            }
        }
    }
}

// A pixel is left out only when it lies on different sides of two edges. Corners may come in
// either winding order, and pixels exactly on an edge (0) are included.
void Canvas::FillTriangle(Point a, Point b, Point c, Colour colour)
{
    const int left = std::min({a.x, b.x, c.x});
    const int right = std::max({a.x, b.x, c.x});
    const int top = std::min({a.y, b.y, c.y});
    const int bottom = std::max({a.y, b.y, c.y});
    const auto side = [](Point p, Point q, int x, int y)
    { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    for (int y = top; y <= bottom; ++y)
    {
        for (int x = left; x <= right; ++x)
        {
            const int d1 = side(a, b, x, y);
            const int d2 = side(b, c, x, y);
            const int d3 = side(c, a, x, y);
            const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
            const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(negative && positive))
            {
                Plot(x, y, colour);
            }
        }
    }
}

// Steps along the longer axis so the line has no gaps, stamping a square at each step. Thickness 3
// covers x - 1 to x + 1, thickness 4 covers x - 2 to x + 1.
void Canvas::Line(Point from, Point to, int thickness, Colour colour)
{
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const int half = thickness / 2;
    for (int step = 0; step <= steps; ++step)
    {
        // Equal end points give zero steps: the loop runs once and the division is skipped.
        const int x = steps == 0 ? from.x : from.x + (to.x - from.x) * step / steps;
        const int y = steps == 0 ? from.y : from.y + (to.y - from.y) * step / steps;
        FillRect(x - half, y - half, x - half + thickness - 1, y - half + thickness - 1, colour);
    }
}

void Canvas::Outline(Colour colour)
{
    // The edge is collected before it is drawn; plotting during the scan would make new edge
    // pixels count as drawn and spread the outline.
    std::vector<Point> edge;
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            if (!IsDrawn(x, y) &&
                (IsDrawn(x - 1, y) || IsDrawn(x + 1, y) || IsDrawn(x, y - 1) || IsDrawn(x, y + 1)))
            {
                edge.push_back({x, y});
            }
        }
    }
    for (const Point& point : edge)
    {
        Plot(point.x, point.y, colour);
    }
}

} // namespace SampleData
