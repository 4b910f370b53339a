#include "Gfx/KGfxOctreeQuantizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>
#include <vector>

namespace Karvo
{
namespace
{

struct Rgb
{
    uint8_t red, green, blue;
};

// Quantizes a one-row 32-bit (format 6) picture; the palette's fourth bytes start as 0x77.
std::vector<uint8_t> Quantize(const std::vector<Rgb>& pixels, uint8_t (&palette)[1024])
{
    std::vector<uint8_t> source(pixels.size() * 4);
    for (size_t index = 0; index < pixels.size(); ++index)
    {
        source[index * 4] = pixels[index].blue;
        source[index * 4 + 1] = pixels[index].green;
        source[index * 4 + 2] = pixels[index].red;
        source[index * 4 + 3] = 0xFF;
    }
    std::memset(palette, 0x77, sizeof(palette));
    std::vector<uint8_t> out(pixels.size(), 0xEE);
    const int32_t width = static_cast<int32_t>(pixels.size());
    EXPECT_TRUE(KGfxQuantizeToPalette(KGfxGetPixelFormat(1), out.data(), width, palette, 256,
                                      KGfxGetPixelFormat(6), source.data(), width * 4, 4, width,
                                      1));
    return out;
}

TEST(Quantizer, FewColoursGetExactEntriesInOctreeOrder)
{
    uint8_t palette[1024];
    const std::vector<Rgb> pixels = {{255, 255, 255}, {0, 0, 255}, {0, 0, 0}, {0, 0, 255}};
    const std::vector<uint8_t> indices = Quantize(pixels, palette);
    // Black, then pure blue, then white.
    const uint8_t expected[12] = {0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0};
    EXPECT_EQ(std::memcmp(palette, expected, 12), 0);
    EXPECT_EQ(indices, (std::vector<uint8_t>{2, 1, 0, 1}));
    // Unused entries are black with their fourth bytes untouched.
    EXPECT_EQ(palette[12], 0);
    EXPECT_EQ(palette[15], 0x77);
    EXPECT_EQ(palette[1023], 0x77);
}

TEST(Quantizer, OneColourFillsIndexZero)
{
    uint8_t palette[1024];
    const std::vector<uint8_t> indices = Quantize({{10, 20, 30}, {10, 20, 30}}, palette);
    EXPECT_EQ(palette[0], 10);
    EXPECT_EQ(palette[1], 20);
    EXPECT_EQ(palette[2], 30);
    EXPECT_EQ(palette[3], 0);
    for (int index = 1; index < 256; ++index)
    {
        EXPECT_EQ(palette[index * 4] | palette[index * 4 + 1] | palette[index * 4 + 2], 0);
        EXPECT_EQ(palette[index * 4 + 3], 0x77);
    }
    EXPECT_EQ(indices, (std::vector<uint8_t>{0, 0}));
}

TEST(Quantizer, TwoHundredFiftySixColoursAreNeverReduced)
{
    std::vector<Rgb> pixels;
    for (int index = 0; index < 256; ++index)
        pixels.push_back({static_cast<uint8_t>(index), static_cast<uint8_t>(255 - index), 7});
    uint8_t palette[1024];
    const std::vector<uint8_t> indices = Quantize(pixels, palette);
    std::set<int> used;
    for (size_t index = 0; index < pixels.size(); ++index)
    {
        const uint8_t* entry = palette + indices[index] * 4;
        EXPECT_EQ(entry[0], pixels[index].red);
        EXPECT_EQ(entry[1], pixels[index].green);
        EXPECT_EQ(entry[2], pixels[index].blue);
        used.insert(indices[index]);
    }
    EXPECT_EQ(used.size(), 256u);
}

TEST(Quantizer, The257thColourFoldsTheLeastUsedLevelSevenNode)
{
    uint8_t palette[1024];
    KGfxOctreeQuantizer quantizer(palette);
    // 128 pairs of colours that differ only in bit 0 of red, each pair under one level-7 node.
    // Pair 5 is added once per colour, every other pair twice, so pair 5 has the fewest pixels.
    const auto colourOf = [](int pair, int low) -> Rgb {
        return {static_cast<uint8_t>((pair & 0x7F) << 1 | low), static_cast<uint8_t>(pair), 3};
    };
    for (int pair = 0; pair < 128; ++pair)
    {
        for (int low = 0; low < 2; ++low)
        {
            const Rgb colour = colourOf(pair, low);
            for (int times = 0; times < (pair == 5 ? 1 : 2); ++times)
                quantizer.AddColour(colour.red, colour.green, colour.blue);
        }
    }
    EXPECT_EQ(quantizer.GetLeafCount(), 256u);
    quantizer.AddColour(200, 1, 250); // a new branch: 257 leaves
    EXPECT_EQ(quantizer.GetLeafCount(), 257u);
    quantizer.Reduce();
    EXPECT_EQ(quantizer.GetLeafCount(), 256u);
    EXPECT_EQ(quantizer.GetDepthLimit(), 8);
    quantizer.BuildPalette();
    const Rgb low = colourOf(5, 0);
    const Rgb high = colourOf(5, 1);
    const uint8_t folded = quantizer.FindIndex(low.red, low.green, low.blue);
    EXPECT_EQ(quantizer.FindIndex(high.red, high.green, high.blue), folded);
    // The average of red 10 and 11 truncates to 10.
    EXPECT_EQ(palette[folded * 4], 10);
    EXPECT_EQ(palette[folded * 4 + 1], 5);
    EXPECT_EQ(palette[folded * 4 + 2], 3);
    const Rgb other = colourOf(6, 1);
    const uint8_t kept = quantizer.FindIndex(other.red, other.green, other.blue);
    EXPECT_EQ(palette[kept * 4], other.red);
}

// Among level-7 nodes of equal pixel counts, the one listed most recently (nearest the front of
// its list) folds first, then the one listed before it.
TEST(Quantizer, EqualCountsFoldTheMostRecentlyListedNodeFirst)
{
    uint8_t palette[1024];
    KGfxOctreeQuantizer quantizer(palette);
    // Three pairs that differ only in bit 0 of red, one level-7 node each, listed in the order
    // 10, 20, 30 as each pair's second colour arrives; every colour twice.
    const int pairs[] = {10, 20, 30};
    for (const int pair : pairs)
    {
        for (int low = 0; low < 2; ++low)
        {
            for (int times = 0; times < 2; ++times)
            {
                quantizer.AddColour(static_cast<uint8_t>(pair * 2 + low),
                                    static_cast<uint8_t>(pair), 3);
            }
        }
    }
    const auto folded = [&](int pair)
    {
        quantizer.BuildPalette();
        const auto red = static_cast<uint8_t>(pair * 2);
        return quantizer.FindIndex(red, static_cast<uint8_t>(pair), 3) ==
               quantizer.FindIndex(red + 1, static_cast<uint8_t>(pair), 3);
    };
    EXPECT_EQ(quantizer.GetLeafCount(), 6u);
    quantizer.Reduce();
    EXPECT_EQ(quantizer.GetLeafCount(), 5u);
    EXPECT_TRUE(folded(30));
    EXPECT_FALSE(folded(20));
    EXPECT_FALSE(folded(10));
    quantizer.Reduce();
    EXPECT_TRUE(folded(20));
    EXPECT_FALSE(folded(10));
}

TEST(Quantizer, ReducingAtLevelSixLowersTheDepthLimit)
{
    uint8_t palette[1024];
    KGfxOctreeQuantizer quantizer(palette);
    // Two colours that part at level 6 (bit 1 of blue) and share one level-7 node each.
    quantizer.AddColour(0, 0, 0);
    quantizer.AddColour(0, 0, 2);
    EXPECT_EQ(quantizer.GetLeafCount(), 2u);
    quantizer.Reduce();
    EXPECT_EQ(quantizer.GetDepthLimit(), 7);
    EXPECT_EQ(quantizer.GetLeafCount(), 1u);
    // The reduced node at level 6 is now a leaf: more colours below it add no leaves.
    quantizer.AddColour(0, 0, 3);
    EXPECT_EQ(quantizer.GetLeafCount(), 1u);
    // A colour on a new level-7 node stops there as a leaf; the same node again adds none.
    quantizer.AddColour(0, 0, 4);
    EXPECT_EQ(quantizer.GetLeafCount(), 2u);
    quantizer.AddColour(0, 0, 5);
    EXPECT_EQ(quantizer.GetLeafCount(), 2u);
    quantizer.BuildPalette();
    EXPECT_EQ(quantizer.FindIndex(0, 0, 2), 0);
    EXPECT_EQ(quantizer.FindIndex(0, 0, 5), 1);
    EXPECT_EQ(palette[2], (0 + 2 + 3) / 3);
    EXPECT_EQ(palette[6], (4 + 5) / 2);
}

TEST(Quantizer, ManyColoursStayWithin256EntriesAndMapNearby)
{
    std::vector<Rgb> pixels;
    for (int red = 0; red < 256; red += 9)
        for (int green = 0; green < 256; green += 17)
            for (int blue = 0; blue < 256; blue += 33)
                pixels.push_back({static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                  static_cast<uint8_t>(blue)});
    ASSERT_GT(pixels.size(), 256u);
    uint8_t palette[1024];
    const std::vector<uint8_t> indices = Quantize(pixels, palette);
    // Entries are built from index 0 up, each with its fourth byte set to 0; the rest keep 0x77.
    uint32_t built = 0;
    while (built < 256 && palette[built * 4 + 3] == 0)
        ++built;
    for (uint32_t entry = built; entry < 256; ++entry)
        ASSERT_EQ(palette[entry * 4 + 3], 0x77) << entry;
    ASSERT_GT(built, 1u);
    for (size_t index = 0; index < pixels.size(); ++index)
    {
        ASSERT_LT(indices[index], built) << index;
        const uint8_t* entry = palette + indices[index] * 4;
        // Every entry is the average of colours sharing a branch with this one.
        EXPECT_LE(std::abs(entry[0] - pixels[index].red), 64) << index;
        EXPECT_LE(std::abs(entry[1] - pixels[index].green), 64) << index;
        EXPECT_LE(std::abs(entry[2] - pixels[index].blue), 64) << index;
    }
}

TEST(Quantizer, OneBytePixelsAreQuantizedInPlace)
{
    // An 8-bit 3-3-2 source quantized into itself.
    uint8_t pixels[4] = {0xE0, 0x1C, 0xE0, 0x03};
    uint8_t palette[1024];
    KGfxQuantizeToPalette(KGfxGetPixelFormat(1), pixels, 4, palette, 256, KGfxGetPixelFormat(10),
                          pixels, 4, 1, 4, 1);
    // Octree order: blue (0, 0, 192), green (0, 224, 0), red (224, 0, 0).
    EXPECT_EQ(pixels[0], 2);
    EXPECT_EQ(pixels[1], 1);
    EXPECT_EQ(pixels[2], 2);
    EXPECT_EQ(pixels[3], 0);
    EXPECT_EQ(palette[8], 224);
    EXPECT_EQ(palette[5], 224);
    EXPECT_EQ(palette[2], 192);
}

} // namespace
} // namespace Karvo
