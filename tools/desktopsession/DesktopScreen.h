#pragma once

// What the X display shows: the root window read back, 0xRRGGBB a pixel.

#include <cstdint>
#include <vector>

namespace desktop
{

struct Colour
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

class DesktopScreen
{
public:
    // Reads the root window of DISPLAY; false without a display.
    bool Read();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Black outside the screen.
    Colour At(int x, int y) const;
    // How many pixels of the rectangle hold a colour for which test is true.
    template <class Test> int Count(int left, int top, int width, int height, Test test) const
    {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                count += test(At(x, y)) ? 1 : 0;
        return count;
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

} // namespace desktop
