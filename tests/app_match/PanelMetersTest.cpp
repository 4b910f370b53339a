// The side panels' meters at their ends and in between, and the loading bar's widths and splats.

#include "app/match/PanelMeters.h"
#include "app/match/LoadBar.h"

#include <gtest/gtest.h>

namespace
{

struct EnemyCase
{
    int32_t hits;
    int32_t maxHits;
    int32_t width;
};

TEST(PanelMetersTest, TheEnemyMeterRunsFromEmptyToFullWithinItsPixels)
{
    const EnemyCase cases[] = {
        {0, 5, 0},
        {5, 5, 34},
        {2, 3, 22},
        {1, 3, 11},
        {4, 5, 27},
        // More hits than the maximum stay at the full width, fewer than none at the empty one.
        {7, 5, 34},
        {-1, 5, 0},
        // A maximum below 1 counts as 1: no division by zero.
        {0, 0, 0},
        {1, 0, 34},
        {3, -2, 34},
    };
    for (const EnemyCase& item : cases)
    {
        EXPECT_EQ(PanelMeters::EnemyMeter(item.hits, item.maxHits), item.width)
            << item.hits << " of " << item.maxHits;
    }
}

TEST(PanelMetersTest, ThePaintMeterHidesAllAtNoPaintAndNothingAtFullPaint)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 91}, {50, 0}, {25, 45}, {1, 89}, {49, 1}, {60, 0}, {-10, 91},
    };
    for (const auto& [paint, hidden] : cases)
    {
        EXPECT_EQ(PanelMeters::PaintMeterHidden(paint), hidden) << paint;
    }
}

struct BarCase
{
    int32_t step;
    int32_t total;
    int32_t width; // of a 394-pixel bar
    int32_t splats;
};

TEST(LoadBarTest, TheBarAndItsSplatsFollowTheStep)
{
    const BarCase cases[] = {
        {0, 10, 0, 0},
        {1, 10, 39, 1},
        {2, 10, 78, 1},
        {3, 10, 118, 2},
        {5, 10, 197, 3},
        {7, 10, 275, 4},
        {9, 10, 354, 5},
        // A step at the total counts as the one before it, and so does one beyond it.
        {10, 10, 354, 5},
        {25, 10, 354, 5},
        // The bar never quite reaches its full width.
        {99, 100, 390, 5},
        {0, 1, 0, 0},
        {-3, 10, 0, 0},
        // No total draws nothing.
        {0, 0, 0, 0},
        {4, -1, 0, 0},
    };
    for (const BarCase& item : cases)
    {
        EXPECT_EQ(LoadBar::BarWidth(item.step, item.total, 394), item.width)
            << item.step << " of " << item.total;
        EXPECT_EQ(LoadBar::SplatsShown(item.step, item.total), item.splats)
            << item.step << " of " << item.total;
    }
}

} // namespace
