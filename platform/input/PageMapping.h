#pragma once

#include "platform/input/InputBackend.h"

namespace platform::input
{

// Where the window shows the page (the display mode's picture), read from any thread: window
// coordinates as the window system reports them become page coordinates, which may lie outside
// the page; the window's client area is the page's rectangle.
class PageMapping
{
public:
    virtual ~PageMapping() = default;
    virtual Point WindowToPage(Point window) const = 0;
    // Width and height of the page.
    virtual Point PageSize() const = 0;
};

} // namespace platform::input
