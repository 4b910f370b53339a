/*
 * Checks the rectangle helpers and the banded region class, first with small cases worked out by
 * hand, then with random operations mirrored in a bitmap. RectsOf and BandsOf turn a region into
 * plain vectors: the first goes through BuildRectList and GetRect, the second walks the band list
 * and changes nothing. Their order matters, because asking for a coalesced list also merges the
 * bands stored in the region. The random cases apply each operation to a region and to a bitset
 * and hand both to ExpectRegionMatches. Rectangles are half open: right and bottom lie just
 * outside the pixels.
 */
#include "Gfx/KGfxRegion.h"
#include "Sys/KSysLog.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <string>
#include <vector>

namespace Karvo
{
namespace
{

// The list has to be built before it is read, since GetRect serves the list left by the last
// BuildRectList. The region is not const because a coalesced build rewrites its bands.
std::vector<KGfxRect> RectsOf(KGfxRegion& region, bool coalesce)
{
    std::vector<KGfxRect> rects(region.BuildRectList(coalesce));
    for (size_t index = 0; index < rects.size(); ++index)
        region.GetRect(static_cast<int32_t>(index), rects[index]);
    return rects;
}

// One band as plain values. It starts at row y and reaches down to the y of the next band, and xs
// holds left and right edges in turn, so {0, {0, 10}} followed by {10, {}} covers rows 0 to 9 and
// columns 0 to 9. An empty xs is a gap or the end of the region.
struct BandRow
{
    int16_t y;
    std::vector<int16_t> xs;
    bool operator==(const BandRow&) const = default;
};

std::vector<BandRow> BandsOf(const KGfxRegion& region)
{
    std::vector<BandRow> rows;
    for (const KGfxRegion::Band* band = region.GetBands(); band; band = band->next)
    {
        BandRow row{band->y, {}};
        for (const KGfxRegion::Span* span = band->spans; span; span = span->next)
            row.xs.push_back(span->x);
        rows.push_back(row);
    }
    return rows;
}

using Rects = std::vector<KGfxRect>;

TEST(Rect, IntersectAndUnion)
{
    KGfxRect result{1, 1, 1, 1};
    EXPECT_FALSE(KGfxIntersectRect(result, {0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_EQ(result, (KGfxRect{0, 0, 0, 0}));
    EXPECT_TRUE(KGfxIntersectRect(result, {0, 0, 10, 10}, {5, -5, 20, 5}));
    EXPECT_EQ(result, (KGfxRect{5, 0, 10, 5}));
    // A zero-width rectangle strictly inside the other's columns still intersects.
    EXPECT_TRUE(KGfxIntersectRect(result, {4, 2, 4, 8}, {0, 0, 10, 10}));
    EXPECT_EQ(result, (KGfxRect{4, 2, 4, 8}));
    KGfxRect a{2, 2, 4, 4};
    // The output is also the first input, so edges must be compared before they are overwritten:
    // max(2, 3) = 3 on the left, min(4, 9) = 4 on the right.
    EXPECT_TRUE(KGfxIntersectRect(a, a, {3, 3, 9, 9}));
    EXPECT_EQ(a, (KGfxRect{3, 3, 4, 4}));
    // A zero rectangle is not skipped as empty. Its corner at the origin still counts and pulls
    // left and top from 5 to 0.
    EXPECT_TRUE(KGfxUnionRect(result, {5, 5, 6, 6}, {0, 0, 0, 0}));
    EXPECT_EQ(result, (KGfxRect{0, 0, 6, 6}));
    EXPECT_TRUE(KGfxUnionRect(result, {5, 5, 6, 6}, {-1, 7, 2, 9}));
    EXPECT_EQ(result, (KGfxRect{-1, 5, 6, 9}));
}

TEST(Region, TypesOfNewRegions)
{
    KGfxRegion empty;
    EXPECT_EQ(empty.GetType(), KGfxRegionEmpty);
    EXPECT_FALSE(empty.IsCoalesced());
    KGfxRegion simple({1, 2, 3, 4});
    KGfxRect box;
    EXPECT_EQ(simple.GetBox(box), KGfxRegionSimple);
    EXPECT_EQ(box, (KGfxRect{1, 2, 3, 4}));
    KGfxRegion flat({1, 2, 3, 2});
    EXPECT_EQ(flat.GetType(), KGfxRegionEmpty);
    EXPECT_EQ(RectsOf(simple, false), (Rects{{1, 2, 3, 4}}));
    EXPECT_EQ(empty.BuildRectList(true), 0);
}

TEST(Region, UnionLeavesAGapBandBetweenSeparateRows)
{
    KGfxRegion region({0, 0, 10, 10});
    EXPECT_EQ(region.UnionRect({0, 20, 10, 30}, 0, 0), KGfxRegionComplex);
    // The band at 10 has no spans and ends the first rectangle, which would otherwise run on down
    // to row 20. The band at 30 ends the second in the same way.
    EXPECT_EQ(BandsOf(region),
              (std::vector<BandRow>{{0, {0, 10}}, {10, {}}, {20, {0, 10}}, {30, {}}}));
    EXPECT_EQ(RectsOf(region, true), (Rects{{0, 0, 10, 10}, {0, 20, 10, 30}}));
}

TEST(Region, TouchingSpansMerge)
{
    KGfxRegion region({0, 0, 10, 10});
    region.UnionRect({10, 0, 20, 10}, 0, 0);
    EXPECT_EQ(BandsOf(region), (std::vector<BandRow>{{0, {0, 20}}, {10, {}}}));
    KGfxRect box;
    region.GetBox(box);
    EXPECT_EQ(box, (KGfxRect{0, 0, 20, 10}));
}

TEST(Region, IntersectingTwoBoxesWithARectangle)
{
    KGfxRegion region({0, 0, 10, 10});
    region.UnionRect({20, 0, 30, 10}, 0, 0);
    EXPECT_EQ(region.IntersectRect({5, 5, 25, 20}), KGfxRegionComplex);
    EXPECT_EQ(BandsOf(region), (std::vector<BandRow>{{5, {5, 10, 20, 25}}, {10, {}}}));
    EXPECT_EQ(RectsOf(region, false), (Rects{{5, 5, 10, 10}, {20, 5, 25, 10}}));
    KGfxRect box;
    region.GetBox(box);
    EXPECT_EQ(box, (KGfxRect{5, 5, 25, 10}));
}

TEST(Region, IntersectingSimpleRegionsStaysSimple)
{
    KGfxRegion region({0, 0, 10, 10});
    EXPECT_EQ(region.IntersectRect({5, 5, 20, 20}), KGfxRegionSimple);
    KGfxRect box;
    region.GetBox(box);
    EXPECT_EQ(box, (KGfxRect{5, 5, 10, 10}));
    EXPECT_EQ(region.IntersectRect({30, 30, 40, 40}), KGfxRegionEmpty);
}

TEST(Region, SubtractKeepsTheRowsBelowAndTheOldTop)
{
    KGfxRegion region({0, 10, 10, 20});
    EXPECT_EQ(region.SubtractRect({0, 0, 10, 15}), KGfxRegionComplex);
    EXPECT_EQ(RectsOf(region, true), (Rects{{0, 15, 10, 20}}));
    KGfxRect box;
    region.GetBox(box);
    // The box is not shrunk to the pixels that remain. Its top is 0, the top of the subtracted
    // rectangle, while the first covered row is 15, so it can serve as a bound but not as an exact
    // extent.
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, 20);
}

TEST(Region, SubtractingEverythingEmptiesTheRegion)
{
    KGfxRegion region({0, 0, 10, 10});
    region.UnionRect({20, 0, 30, 10}, 0, 0);
    EXPECT_EQ(region.SubtractRect({-5, -5, 40, 40}), KGfxRegionEmpty);
    EXPECT_TRUE(region.IsCoalesced());
    KGfxRect box;
    region.GetBox(box);
    EXPECT_EQ(box, (KGfxRect{0, 0, 0, 0}));
    // The probe surrounds the origin, so the zeroed box lies strictly inside it. KGfxIntersectRect
    // can accept a rectangle without width in that position, so a test against the box alone would
    // not be enough to answer false.
    EXPECT_FALSE(region.RectInRegion({-1, -1, 1, 1}));
}

TEST(Region, SubtractLeavingOnlyEmptyBandsIsTheEmptyRegion)
{
    KGfxRegion region({0, 0, 10, 5});
    region.UnionRect({0, 8, 10, 12}, 0, 0);
    region.SubtractRect({0, 8, 10, 12});
    EXPECT_EQ(RectsOf(region, false), (Rects{{0, 0, 10, 5}}));
    // The other region ends above the remaining empty bands of this one.
    EXPECT_EQ(region.SubtractRect({0, 0, 10, 5}), KGfxRegionEmpty);
    EXPECT_EQ(region.GetBands(), nullptr);
    EXPECT_EQ(region.BuildRectList(false), 0);
}

TEST(Region, CoalesceMergesEqualBands)
{
    KGfxRegion region({0, 0, 10, 10});
    region.UnionRect({0, 10, 10, 20}, 0, 0);
    // The uncoalesced list has to be read first. Both bands have the edges 0 and 10, and the later
    // call with true joins them for good, removing the band at row 10 from the region itself.
    EXPECT_EQ(RectsOf(region, false), (Rects{{0, 0, 10, 10}, {0, 10, 10, 20}}));
    EXPECT_FALSE(region.IsCoalesced());
    EXPECT_EQ(RectsOf(region, true), (Rects{{0, 0, 10, 20}}));
    EXPECT_TRUE(region.IsCoalesced());
    EXPECT_EQ(BandsOf(region), (std::vector<BandRow>{{0, {0, 10}}, {20, {}}}));
}

TEST(Region, CoalesceKeepsSuccessiveEmptyBands)
{
    KGfxRegion region({0, 0, 10, 10});
    region.UnionRect({0, 20, 10, 30}, 0, 0);
    // The gap band at 10 is now followed by a second band without spans at 20, as the remaining
    // rectangle starts at 25. Coalescing must neither lose that start nor join the two rectangles.
    region.SubtractRect({0, 20, 10, 25});
    region.Coalesce();
    EXPECT_EQ(RectsOf(region, true), (Rects{{0, 0, 10, 10}, {0, 25, 10, 30}}));
}

TEST(Region, OffsetMovesEverythingAndLeavesEmptyRegionsAlone)
{
    KGfxRegion empty;
    EXPECT_EQ(empty.Offset(5, 5), KGfxRegionEmpty);
    KGfxRect box;
    empty.GetBox(box);
    EXPECT_EQ(box, (KGfxRect{0, 0, 0, 0}));

    KGfxRegion region({0, 0, 10, 10});
    region.UnionRect({20, 20, 30, 30}, 0, 0);
    EXPECT_EQ(region.Offset(-3, 4), KGfxRegionComplex);
    EXPECT_EQ(RectsOf(region, true), (Rects{{-3, 4, 7, 14}, {17, 24, 27, 34}}));
    region.GetBox(box);
    EXPECT_EQ(box, (KGfxRect{-3, 4, 27, 34}));
}

TEST(Region, UnionIntoAnEmptyRegionCopiesTheMovedOther)
{
    KGfxRegion source({0, 0, 4, 4});
    source.UnionRect({8, 0, 12, 4}, 0, 0);
    KGfxRegion copy;
    EXPECT_EQ(copy.Union(source, 1, 2), KGfxRegionComplex);
    EXPECT_EQ(RectsOf(copy, true), (Rects{{1, 2, 5, 6}, {9, 2, 13, 6}}));
    KGfxRect box;
    copy.GetBox(box);
    EXPECT_EQ(box, (KGfxRect{1, 2, 13, 6}));
    // The source is unchanged.
    EXPECT_EQ(RectsOf(source, true), (Rects{{0, 0, 4, 4}, {8, 0, 12, 4}}));
}

TEST(Region, ACopyOfEqualBandsStillCoalesces)
{
    KGfxRegion source({0, 0, 10, 10});
    source.UnionRect({0, 10, 10, 20}, 0, 0);
    KGfxRegion copy;
    copy.Union(source, 0, 0);
    EXPECT_FALSE(copy.IsCoalesced());
    EXPECT_EQ(RectsOf(copy, true), (Rects{{0, 0, 10, 20}}));
}

TEST(Region, OperationsWithItself)
{
    KGfxRegion region({0, 0, 4, 4});
    region.UnionRect({8, 0, 12, 4}, 0, 0);
    // The region is both operand and target, so its bands must stay readable until the result is
    // complete. Rows 0 to 3 moved down by 4 become rows 4 to 7, and coalescing joins them to the
    // originals.
    region.Union(region, 0, 4);
    EXPECT_EQ(RectsOf(region, true), (Rects{{0, 0, 4, 8}, {8, 0, 12, 8}}));
    region.Intersect(region);
    EXPECT_EQ(RectsOf(region, true), (Rects{{0, 0, 4, 8}, {8, 0, 12, 8}}));
    region.Subtract(region);
    EXPECT_EQ(region.GetType(), KGfxRegionEmpty);
}

TEST(Region, RectInRegionTestsCoveredPixelsOnly)
{
    KGfxRegion region({0, 0, 10, 10});
    region.UnionRect({20, 0, 30, 10}, 0, 0);
    EXPECT_TRUE(region.RectInRegion({9, 9, 11, 11}));
    EXPECT_FALSE(region.RectInRegion({10, 0, 20, 10}));
    EXPECT_TRUE(region.RectInRegion({19, 5, 21, 6}));
    EXPECT_FALSE(region.RectInRegion({0, 10, 30, 20}));
    // An empty rectangle covers no pixel.
    EXPECT_FALSE(region.RectInRegion({5, 2, 5, 8}));
    KGfxRegion empty;
    EXPECT_FALSE(empty.RectInRegion({-5, -5, 5, 5}));
}

TEST(Region, BuildRectListIsASnapshot)
{
    KGfxRegion region({0, 0, 10, 10});
    EXPECT_EQ(region.BuildRectList(false), 1);
    region.UnionRect({20, 0, 30, 10}, 0, 0);
    KGfxRect rect;
    // The union did not touch the list, which still holds the one rectangle found when it was
    // built. The second rectangle appears after the next BuildRectList.
    region.GetRect(0, rect);
    EXPECT_EQ(rect, (KGfxRect{0, 0, 10, 10}));
    EXPECT_EQ(region.BuildRectList(false), 2);
    region.GetRect(1, rect);
    EXPECT_EQ(rect, (KGfxRect{20, 0, 30, 10}));
    region.GetRect(0, rect);
    EXPECT_EQ(rect, (KGfxRect{0, 0, 10, 10}));
}

// CollectLog receives nothing but the text, so what it gathers lives in a global. It keeps growing
// until it is cleared, which has to happen just before the output of interest.
std::string g_logged;

void CollectLog(const char* text)
{
    g_logged += text;
}

TEST(Region, DumpWritesTheCoalescedRectanglesToTheLog)
{
    KSysLogAddSink(CollectLog);
    KGfxRegion region({0, 0, 10, 10});
    region.UnionRect({0, 10, 10, 20}, 0, 0);
    region.UnionRect({100, 5, 120, 7}, 0, 0);
    g_logged.clear();
    region.Dump();
    // The third rectangle splits the tall one at rows 5 and 7. The bands 7 to 10 and 10 to 20 have
    // equal edges and become one entry, while 5 to 7 has extra edges and stays separate.
    EXPECT_EQ(g_logged, "[0] (  0,   0,  10,   5)\n"
                        "[1] (  0,   5,  10,   7)\n"
                        "[2] (100,   5, 120,   7)\n"
                        "[3] (  0,   7,  10,  20)\n"
                        "---------------------\n");
    EXPECT_TRUE(region.IsCoalesced());
}

// A randomised comparison with a 64 x 64 bitmap. A complex region's box is only an upper bound,
// so pixels are compared, and the box only has to contain them.
constexpr int kSide = 64;
using Bitmap = std::bitset<kSide * kSide>;

// Pixel (x, y) is bit y * 64 + x, so (3, 2) is bit 131. The loops clip to the bitmap because an x
// of 64 would land on column 0 of the next row. A rectangle that is empty or wholly outside gives
// no bits.
Bitmap BitmapOf(const KGfxRect& rect)
{
    Bitmap bits;
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, kSide); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, kSide); ++x)
            bits.set(y * kSide + x);
    return bits;
}

// A failed assertion leaves only this function, so callers must look at HasFatalFailure before
// they go on. The random numbers come from the caller's generator, and drawing more or fewer of
// them here changes the operations that follow in the same run.
void ExpectRegionMatches(KGfxRegion& region, const Bitmap& expected, std::mt19937& random,
                         const std::string& what)
{
    // Band structure: rows strictly increasing, spans even and increasing, the last band empty.
    const std::vector<BandRow> bands = BandsOf(region);
    for (size_t index = 0; index < bands.size(); ++index)
    {
        ASSERT_EQ(bands[index].xs.size() % 2, 0u) << what;
        for (size_t x = 1; x < bands[index].xs.size(); ++x)
            ASSERT_LT(bands[index].xs[x - 1], bands[index].xs[x]) << what;
        if (index > 0)
        {
            ASSERT_LT(bands[index - 1].y, bands[index].y) << what;
        }
    }
    if (!bands.empty())
    {
        ASSERT_TRUE(bands.back().xs.empty()) << what;
    }

    Bitmap covered;
    KGfxRect box;
    region.GetBox(box);
    // About half of the lists are built coalesced. The region stays merged afterwards, so the
    // caller's next operation starts from either form.
    for (const KGfxRect& rect : RectsOf(region, random() % 2 == 0))
    {
        ASSERT_FALSE(rect.IsEmpty()) << what;
        // Inside the bitmap, so that no covered pixel escapes the comparison.
        ASSERT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= kSide && rect.bottom <= kSide)
            << what;
        const Bitmap bits = BitmapOf(rect);
        // Overlap has to be caught before the bits are joined, since the comparison with expected
        // cannot see a pixel covered twice.
        ASSERT_TRUE((covered & bits).none()) << what << ": rectangles overlap";
        covered |= bits;
        ASSERT_TRUE(rect.left >= box.left && rect.right <= box.right && rect.top >= box.top &&
                    rect.bottom <= box.bottom)
            << what << ": pixels outside the box";
    }
    ASSERT_EQ(covered, expected) << what;
    if (expected.none())
    {
        std::string dump;
        for (const BandRow& row : bands)
        {
            dump += " [" + std::to_string(row.y) + ":";
            for (int16_t x : row.xs)
                dump += " " + std::to_string(x);
            dump += "]";
        }
        EXPECT_EQ(region.GetType(), KGfxRegionEmpty) << what << dump;
    }

    for (int probe = 0; probe < 20; ++probe)
    {
        const int left = random() % kSide;
        const int top = random() % kSide;
        // Probes are 1 to 12 pixels wide and high and may reach past the bitmap, up to 63 + 12 =
        // 75. Clipping them in BitmapOf is harmless, as the region was just found to cover nothing
        // out there.
        const KGfxRect rect = {left, top, left + 1 + static_cast<int>(random() % 12),
                               top + 1 + static_cast<int>(random() % 12)};
        ASSERT_EQ(region.RectInRegion(rect), (BitmapOf(rect) & expected).any())
            << what << " probe " << rect.left << "," << rect.top << "," << rect.right << ","
            << rect.bottom;
    }
}

KGfxRect RandomRect(std::mt19937& random)
{
    const int left = random() % (kSide - 1);
    const int top = random() % (kSide - 1);
    // Left is at most 62, and adding 1 plus a remainder below 64 - left gives a right edge from
    // left + 1 to 64. For left = 62 that is 63 or 64, so the rectangle is never empty.
    const int right = left + 1 + static_cast<int>(random() % (kSide - left));
    const int bottom = top + 1 + static_cast<int>(random() % (kSide - top));
    return {left, top, std::min(right, kSide), std::min(bottom, kSide)};
}

TEST(Region, RandomOperationsMatchABitmap)
{
    std::mt19937 random(12345);
    for (int trial = 0; trial < 300; ++trial)
    {
        KGfxRegion region;
        Bitmap model;
        for (int step = 0; step < 12; ++step)
        {
            // The operand is a rectangle or a small region of its own.
            KGfxRegion operand(RandomRect(random));
            Bitmap operandBits;
            {
                // The box equals the pixels only while the operand is a single rectangle, so it is
                // read before the unions and subtractions below.
                KGfxRect box;
                operand.GetBox(box);
                operandBits = BitmapOf(box);
            }
            const int extra = random() % 3;
            for (int index = 0; index < extra; ++index)
            {
                const KGfxRect rect = RandomRect(random);
                if (random() % 2)
                {
                    operand.UnionRect(rect, 0, 0);
                    operandBits |= BitmapOf(rect);
                }
                else
                {
                    operand.SubtractRect(rect);
                    operandBits &= ~BitmapOf(rect);
                }
            }
            // Two of the four values mean union, the one operation here that can add pixels;
            // intersection and subtraction can only remove them.
            const int op = random() % 4;
            std::string what = "trial " + std::to_string(trial) + " step " + std::to_string(step) +
                               " op " + std::to_string(op);
            switch (op)
            {
            case 0:
            case 1:
                region.Union(operand, 0, 0);
                model |= operandBits;
                break;
            case 2:
                region.Intersect(operand);
                model &= operandBits;
                break;
            default:
                region.Subtract(operand);
                model &= ~operandBits;
                break;
            }
            ExpectRegionMatches(region, model, random, what);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(Region, RandomMovedUnionsMatchABitmap)
{
    std::mt19937 random(777);
    for (int trial = 0; trial < 200; ++trial)
    {
        KGfxRegion region;
        Bitmap model;
        for (int step = 0; step < 8; ++step)
        {
            // A remainder from 0 to 16 less 8 gives a shift from -8 to 8. With the limits 8 and 52
            // below, the right edge reaches at most 52 + 4 + 8 = 64 and the left at least 8 - 8 =
            // 0, so nothing leaves the bitmap.
            const int dx = static_cast<int>(random() % 17) - 8;
            const int dy = static_cast<int>(random() % 17) - 8;
            KGfxRect rect = RandomRect(random);
            // The operand reaches 4 columns right and 3 rows below the rectangle, moved by up to 8.
            rect = {std::max(rect.left, 8), std::max(rect.top, 8), std::min(rect.right, 52),
                    std::min(rect.bottom, 52)};
            // The limits can turn a rectangle inside out, for instance when a left edge of 55
            // meets a right edge cut to 52.
            if (rect.IsEmpty())
                continue;
            KGfxRegion operand(rect);
            operand.UnionRect({rect.left, rect.bottom - 1, rect.right + 4, rect.bottom + 3}, 0, 0);
            region.Union(operand, dx, dy);
            model |= BitmapOf({rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy});
            model |= BitmapOf(
                {rect.left + dx, rect.bottom - 1 + dy, rect.right + 4 + dx, rect.bottom + 3 + dy});
            ExpectRegionMatches(region, model, random, "moved union " + std::to_string(trial));
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

} // namespace
} // namespace Karvo
