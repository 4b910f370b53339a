/*
 * Copies the whole root window into m_pixels through a display connection opened and closed within
 * Read, so At works later without a connection. A failed Read leaves the size and pixels of the
 * one before.
 */
#include "DesktopScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop
{

bool DesktopScreen::Read()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        XCloseDisplay(display);
        return false;
    }
    m_width = attributes.width;
    m_height = attributes.height;
    m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            m_pixels[static_cast<size_t>(y) * m_width + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

Colour DesktopScreen::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    // Rows lie one after another. 0x3A7BD5 gives red 58, green 123 and blue 213; red needs no mask
    // because Read kept only the low 24 bits.
    const uint32_t pixel = m_pixels[static_cast<size_t>(y) * m_width + x];
    return {static_cast<int>(pixel >> 16), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>(pixel & 0xFF)};
}

} // namespace desktop
