#pragma once

#include <atomic>
#include <cstdint>

namespace platform::window
{

// A rectangle of window (or renderer) pixels.
struct PageRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const PageRect&) const = default;
};

// Where a page is shown in an area: its aspect kept, at a whole-number scale when the page fits
// at least once, else at the largest scale that fits; centred, with black bars around it. An
// empty area or page gives the page at its own size at (0, 0).
PageRect FitPage(int32_t areaWidth, int32_t areaHeight, int32_t pageWidth, int32_t pageHeight);

// The one mapping between the window and the page (the display mode's size): the window back end
// keeps the window's client size, the display sets the page size when it makes its primary
// surface. Any thread may read it; the sizes are kept in one atomic word, so a reader never sees
// half of an update.
class PageMapping
{
public:
    void SetWindowSize(int32_t width, int32_t height);
    void SetPageSize(int32_t width, int32_t height);
    void GetWindowSize(int32_t& width, int32_t& height) const;
    void GetPageSize(int32_t& width, int32_t& height) const;

    // Where the page lies in the window.
    PageRect Placement() const;
    // A window point as a page point. Nothing is clamped: a point over the bars or off the window
    // falls outside (0, 0, page width, page height). Without a page size the window's
    // coordinates are the page's.
    void WindowToPage(int32_t x, int32_t y, int32_t& pageX, int32_t& pageY) const;

private:
    struct Sizes
    {
        int32_t windowWidth;
        int32_t windowHeight;
        int32_t pageWidth;
        int32_t pageHeight;
    };
    Sizes Load() const;
    void Store(const Sizes& sizes);

    // Window width, window height, page width, page height: 16 bits each, from the low end.
    std::atomic<uint64_t> m_sizes{0};
};

} // namespace platform::window
