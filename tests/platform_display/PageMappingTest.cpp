/*
 * Checks how a page of fixed size is placed in a window and how window points are turned back into
 * page points. FitPage is tested on its own with a table of areas. PageMapping is then given a
 * window size and a page size, and its placement and point conversion must agree with the same
 * fitting rule. Points outside the page are expected to come back outside its range, so callers
 * have to test for that themselves.
 */
#include "platform/window/PageMapping.h"

#include <gtest/gtest.h>

using namespace platform::window;

namespace
{

// One window area and where the 640 x 480 page must land in it, as left, top, width and height.
struct FitCase
{
    int32_t areaWidth;
    int32_t areaHeight;
    PageRect expected;
};

TEST(PageMapping, PageIsFittedWithItsAspectAtAWholeScaleWhereOneFits)
{
    // For 1920 x 1080 the height allows 2.25 times, so the scale is 2 and the bars are (1920 -
    // 1280) / 2 = 320 and (1080 - 960) / 2 = 60. Odd remainders round down: (1279 - 640) / 2 gives
    // 319. Only below the page's own size is the scale a fraction, as in 400 / 640 = 0.625.
    const FitCase cases[] = {
        {640, 480, {0, 0, 640, 480}},       // exactly
        {1280, 960, {0, 0, 1280, 960}},     // twice
        {1920, 1080, {320, 60, 1280, 960}}, // twice, bars on all sides
        {1000, 1000, {180, 260, 640, 480}}, // once, centred
        {1279, 959, {319, 239, 640, 480}},  // just below twice: once
        {320, 240, {0, 0, 320, 240}},       // smaller: the largest scale that fits
        {400, 600, {0, 150, 400, 300}},     // narrower: bars above and below
        {800, 300, {200, 0, 400, 300}},     // lower: bars left and right
        {0, 0, {0, 0, 640, 480}},           // no area: the page as it is
    };
    for (const FitCase& fit : cases)
    {
        SCOPED_TRACE(testing::Message() << fit.areaWidth << "x" << fit.areaHeight);
        EXPECT_EQ(FitPage(fit.areaWidth, fit.areaHeight, 640, 480), fit.expected);
    }
    // An empty page gives an empty rectangle; no scale can be worked out from a size of 0.
    EXPECT_EQ(FitPage(640, 480, 0, 0), (PageRect{0, 0, 0, 0}));
}

struct PointCase
{
    int32_t x;
    int32_t y;
    int32_t pageX;
    int32_t pageY;
};

TEST(PageMapping, WindowPointsMapToPagePointsWithoutClamping)
{
    PageMapping mapping;
    mapping.SetWindowSize(1920, 1080);
    mapping.SetPageSize(640, 480);
    EXPECT_EQ(mapping.Placement(), (PageRect{320, 60, 1280, 960}));
    // The scale is 2, so x 322 gives (322 - 320) / 2 = 1. Left of the page the division rounds
    // down and not towards zero: 319 gives -1, which keeps the bar's last column apart from page
    // column 0.
    const PointCase cases[] = {
        {320, 60, 0, 0},        {321, 61, 0, 0},        {322, 62, 1, 1},
        {1599, 1019, 639, 479}, {1600, 1020, 640, 480}, // past the page: outside
        {319, 59, -1, -1},      {0, 0, -160, -30},      // on the bars
        {-10, 2000, -165, 970},                         // off the window
    };
    for (const PointCase& point : cases)
    {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        int32_t pageX = 0;
        int32_t pageY = 0;
        mapping.WindowToPage(point.x, point.y, pageX, pageY);
        EXPECT_EQ(pageX, point.pageX);
        EXPECT_EQ(pageY, point.pageY);
    }
}

TEST(PageMapping, AShrunkPageMapsBackOverTheWholePage)
{
    PageMapping mapping;
    mapping.SetWindowSize(320, 240);
    mapping.SetPageSize(640, 480);
    int32_t x = 0;
    int32_t y = 0;
    // At half scale a window step is two page pixels: 319 * 2 = 638 and 239 * 2 = 478.
    mapping.WindowToPage(319, 239, x, y);
    EXPECT_EQ(x, 638);
    EXPECT_EQ(y, 478);
}

TEST(PageMapping, WithoutAPageSizeWindowPointsAreLeftAsTheyAre)
{
    PageMapping mapping;
    mapping.SetWindowSize(800, 600);
    int32_t x = 0;
    int32_t y = 0;
    // Without a page there is no scale or offset to apply, and even a point outside the window
    // passes through unchanged.
    mapping.WindowToPage(-5, 700, x, y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 700);
}

} // namespace
