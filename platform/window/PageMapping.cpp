/*
 * Fits a page into a window area with integer arithmetic and turns window points into page points
 * by the same fit. The four sizes are packed in one 64-bit atomic: a setter loads the word,
 * changes two fields and stores it back, and a reader takes one snapshot and works from that
 * alone. The placement is not cached but computed anew from each snapshot.
 */
#include "platform/window/PageMapping.h"

#include <algorithm>

namespace platform::window
{

namespace
{

// The largest value that a 16-bit field of the packed word can hold.
constexpr int32_t kMaxSize = 0xFFFF;

// A size of -5 becomes 0 and 70000 becomes 65535, so that no size spills into the neighbouring
// field when Store shifts it.
int32_t ClampSize(int32_t size)
{
    return std::clamp(size, 0, kMaxSize);
}

// a / b rounded towards minus infinity (b > 0).
int64_t FloorDivide(int64_t a, int64_t b)
{
    // Division in C++ cuts towards zero: -1 / 2 gives 0 with remainder -1, so one is taken off to
    // reach -1.
    const int64_t quotient = a / b;
    return (a % b != 0 && a < 0) ? quotient - 1 : quotient;
}

} // namespace

PageRect FitPage(int32_t areaWidth, int32_t areaHeight, int32_t pageWidth, int32_t pageHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || pageWidth <= 0 || pageHeight <= 0)
        return {0, 0, std::max(pageWidth, 0), std::max(pageHeight, 0)};
    int64_t width = 0;
    int64_t height = 0;
    // A 640 x 480 page in a 1920 x 1080 area gives min(3, 2) = 2: 1280 x 960 at (320, 60). Zero
    // means the page is larger than the area in some direction.
    const int64_t scale = std::min(areaWidth / pageWidth, areaHeight / pageHeight);
    if (scale >= 1)
    {
        width = int64_t{pageWidth} * scale;
        height = int64_t{pageHeight} * scale;
    }
    else if (int64_t{areaWidth} * pageHeight <= int64_t{areaHeight} * pageWidth)
    {
        // The width is the tighter limit: a 640 x 480 page in a 500 x 400 area becomes 500 x 375.
        // The minimum of 1 keeps a very flat page from vanishing.
        width = areaWidth;
        height = std::max<int64_t>(1, int64_t{pageHeight} * areaWidth / pageWidth);
    }
    else
    {
        height = areaHeight;
        width = std::max<int64_t>(1, int64_t{pageWidth} * areaHeight / pageHeight);
    }
    return {static_cast<int32_t>((areaWidth - width) / 2),
            static_cast<int32_t>((areaHeight - height) / 2), static_cast<int32_t>(width),
            static_cast<int32_t>(height)};
}

PageMapping::Sizes PageMapping::Load() const
{
    const uint64_t word = m_sizes.load(std::memory_order_acquire);
    return {static_cast<int32_t>(word & 0xFFFF), static_cast<int32_t>((word >> 16) & 0xFFFF),
            static_cast<int32_t>((word >> 32) & 0xFFFF),
            static_cast<int32_t>((word >> 48) & 0xFFFF)};
}

void PageMapping::Store(const Sizes& sizes)
{
    const uint64_t word = static_cast<uint64_t>(ClampSize(sizes.windowWidth)) |
                          static_cast<uint64_t>(ClampSize(sizes.windowHeight)) << 16 |
                          static_cast<uint64_t>(ClampSize(sizes.pageWidth)) << 32 |
                          static_cast<uint64_t>(ClampSize(sizes.pageHeight)) << 48;
    m_sizes.store(word, std::memory_order_release);
}

void PageMapping::SetWindowSize(int32_t width, int32_t height)
{
    // Only the main thread writes, so a load and a store make a consistent update.
    Sizes sizes = Load();
    sizes.windowWidth = width;
    sizes.windowHeight = height;
    Store(sizes);
}

void PageMapping::SetPageSize(int32_t width, int32_t height)
{
    Sizes sizes = Load();
    sizes.pageWidth = width;
    sizes.pageHeight = height;
    Store(sizes);
}

void PageMapping::GetWindowSize(int32_t& width, int32_t& height) const
{
    const Sizes sizes = Load();
    width = sizes.windowWidth;
    height = sizes.windowHeight;
}

void PageMapping::GetPageSize(int32_t& width, int32_t& height) const
{
    const Sizes sizes = Load();
    width = sizes.pageWidth;
    height = sizes.pageHeight;
}

PageRect PageMapping::Placement() const
{
    const Sizes sizes = Load();
    return FitPage(sizes.windowWidth, sizes.windowHeight, sizes.pageWidth, sizes.pageHeight);
}

void PageMapping::WindowToPage(int32_t x, int32_t y, int32_t& pageX, int32_t& pageY) const
{
    const Sizes sizes = Load();
    const PageRect placed =
        FitPage(sizes.windowWidth, sizes.windowHeight, sizes.pageWidth, sizes.pageHeight);
    // Without a page size the placed rectangle has a zero side, which the divisions below could
    // not take.
    if (sizes.pageWidth <= 0 || sizes.pageHeight <= 0 || placed.width <= 0 || placed.height <= 0)
    {
        pageX = x;
        pageY = y;
        return;
    }
    // Flooring keeps the bars outside the page: with the left edge at 320 and scale 2, x = 319
    // gives -1, where plain division would give 0, a point on the page.
    pageX =
        static_cast<int32_t>(FloorDivide((int64_t{x} - placed.x) * sizes.pageWidth, placed.width));
    pageY = static_cast<int32_t>(
        FloorDivide((int64_t{y} - placed.y) * sizes.pageHeight, placed.height));
}

} // namespace platform::window
