/*
 * Imports small hand-built glyph strips into bitmap fonts and checks the measured glyphs, text
 * widths and drawn pixels. MakeStrip paints the strip, Import measures it against a set of
 * characters, and the drawing tests compare the surface as rows of letters made by Legend. The
 * font takes its own reference to an imported strip, so a test releases its own reference while
 * the font is still in use.
 */
#include "Gfx/KGfxBitmapFont.h"
#include "Gfx/KGfxImageTE.h"

#include "ArtTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Karvo;
using namespace ArtTest;

namespace
{

// The four colours are distinct, so a drawn picture tells ink, transparent, marker and untouched
// pixels apart.
constexpr uint16_t kMarker = 0xF800;
constexpr uint16_t kClear = 0x001F;
constexpr uint16_t kInk = 0xFFFF;
constexpr uint16_t kBackground = 0x0000;

// A 565 glyph strip 5 rows high: a marker at column 0, then per glyph its width in ink columns
// (row 1 of each glyph's first column transparent) and `gap` marker columns after it.
KGfxImage* MakeStrip(const std::vector<int>& widths, int gap = 1, bool closed = true,
                     uint16_t transparent = kClear)
{
    // Widths {3, 2, 1} with gap 2 give 1 + 5 + 4 + 3 = 13 columns: the glyphs start at 1, 6 and
    // 10, with markers at 0, 4, 5, 8, 9, 11 and 12.
    int total = 1;
    for (int width : widths)
    {
        total += width + gap;
    }
    if (!closed)
    {
        // An open strip ends with the last ink column, so nothing marks where the last glyph
        // stops. This takes off one gap and needs at least one width.
        total -= gap;
    }
    KGfxImage* strip = MakeImage(static_cast<uint16_t>(total), 5, kInk);
    SetImagePixel(*strip, 0, 0, kMarker);
    SetImagePixel(*strip, 0, 1, transparent);
    int column = 1;
    for (size_t index = 0; index < widths.size(); ++index)
    {
        SetImagePixel(*strip, column, 1, transparent);
        column += widths[index];
        // Must skip the markers after the last glyph of an open strip, as those columns were taken
        // off the total and lie outside the image.
        for (int marker = 0; marker < gap && (closed || index + 1 < widths.size()); ++marker)
        {
            SetImagePixel(*strip, column++, 0, kMarker);
        }
    }
    return strip;
}

// Names a pixel that is not background for Picture. A colour outside the strip's three shows as
// '?', so a blending or conversion error stands out.
char Legend(uint16_t pixel)
{
    return pixel == kInk ? '#' : pixel == kClear ? 'c' : pixel == kMarker ? 'm' : '?';
}

} // namespace

TEST(BitmapFont, ImportMeasuresEachGlyphOfTheSet)
{
    KGfxImage* strip = MakeStrip({3, 2, 1}, 2);
    KGfxBitmapFont font;
    ASSERT_TRUE(font.Import("small", strip, "ABC"));
    EXPECT_STREQ(font.GetName(), "small");
    EXPECT_EQ(font.GetGlyphWidth('A'), 3);
    EXPECT_EQ(font.GetGlyphPosition('A'), 1);
    EXPECT_EQ(font.GetGlyphWidth('B'), 2);
    EXPECT_EQ(font.GetGlyphPosition('B'), 6);
    EXPECT_EQ(font.GetGlyphWidth('C'), 1);
    EXPECT_EQ(font.GetGlyphPosition('C'), 10);
    // A character outside the set has width 0, which is how the font says that it has no glyph.
    EXPECT_EQ(font.GetGlyphWidth('D'), 0);
    EXPECT_EQ(font.GetCharSpacing(), 0);
    EXPECT_EQ(font.GetLineSpacing(), 1);
    EXPECT_EQ(font.GetHeight(0), 5);
    // Starts with impossible values, so both fields must really be written.
    KGfxSize size = {-1, -1};
    EXPECT_EQ(font.GetMaxCharSize(&size), &size);
    EXPECT_EQ(size.width, 3);
    EXPECT_EQ(size.height, 5);
    EXPECT_TRUE(font.IsKeyed());
    EXPECT_EQ(font.GetKeyColour(), kClear);
    // One reference is the test's and one the font's; the Release below gives up the first.
    EXPECT_EQ(strip->GetRefCount(), 2);
    KSysObject::Release(strip);
}

TEST(BitmapFont, ImportCases)
{
    struct Case
    {
        const char* what;
        std::vector<int> widths;
        bool closed;
        const char* set;
        std::string glyphs; // per character of probe: its width as a digit
        bool ranOut;
    };
    const std::string probe = "ABCD";
    // Digits of glyphs follow the probe "ABCD". In "ABA" the first A measures 1 and the second
    // overwrites it with 3, hence "3200". In the open strip C stays 0 because its end is never
    // found, and that case alone logs the message.
    const Case cases[] = {
        {"closed strip", {1, 2, 3}, true, "ABC", "1230", false},
        {"set longer than the strip", {1, 2, 3}, true, "ABCD", "1230", false},
        {"last glyph without its marker", {1, 2, 3}, false, "ABC", "1200", true},
        {"a character twice takes the later glyph", {1, 2, 3}, true, "ABA", "3200", false},
        {"empty set", {1, 2}, true, "", "0000", false},
    };
    for (const Case& test : cases)
    {
        LogRecorder::Instance().Clear();
        KGfxImage* strip = MakeStrip(test.widths, 1, test.closed);
        KGfxBitmapFont font;
        ASSERT_TRUE(font.Import("f", strip, test.set)) << test.what;
        std::string glyphs;
        for (char character : probe)
        {
            // One digit per character, which holds as long as the widths in the table stay below
            // 10.
            glyphs.push_back(static_cast<char>('0' + font.GetGlyphWidth(character)));
        }
        EXPECT_EQ(glyphs, test.glyphs) << test.what;
        EXPECT_EQ(Logged("KGfxBitmapFont: Import: Ran out of pixels to import\n"), test.ranOut)
            << test.what;
        KSysObject::Release(strip);
    }
}

TEST(BitmapFont, DefaultSetIsTheCharacters32To255)
{
    // 255 - 32 + 1 is 224 glyphs, so index i belongs to character 32 + i. The two ends get widths
    // of their own to catch a set that is shifted or cut short.
    std::vector<int> widths(224, 1);
    widths[0] = 2;   // ' '
    widths[223] = 3; // 255
    KGfxImage* strip = MakeStrip(widths);
    KGfxBitmapFont font;
    ASSERT_TRUE(font.Import("all", strip, nullptr));
    EXPECT_EQ(font.GetGlyphWidth(' '), 2);
    EXPECT_EQ(font.GetGlyphWidth(255), 3);
    EXPECT_EQ(font.GetGlyphWidth(31), 0);
    KSysObject::Release(strip);
}

TEST(BitmapFont, RefusedStripsChangeNothing)
{
    KGfxImage* good = MakeStrip({2});
    KGfxBitmapFont font;
    // Gives the font a known state, so that each refusal can be checked to leave name, image and
    // widths as they were.
    ASSERT_TRUE(font.Import("good", good, "A"));

    // An image stored as runs has no plain pixel rows for Import to scan; it is refused with the
    // same message as a null image.
    KGfxImageTE runs;
    runs.Create(ImageTest::RunHeader(4, 2, KGfxPixelFormat565, 2), nullptr, true, nullptr, false);
    KGfxImage* oneRow = MakeImage(8, 1, kInk);
    struct Case
    {
        KGfxImage* image;
        const char* message;
    };
    const Case cases[] = {
        {&runs, "KGfxBitmapFont::Import(): Font bad: Image not uncompressed.\n"},
        {nullptr, "KGfxBitmapFont::Import(): Font bad: Image not uncompressed.\n"},
        {oneRow, "KGfxBitmapFont::Import(): Font bad: Image smaller than one column of 2 rows.\n"},
    };
    for (const Case& test : cases)
    {
        LogRecorder::Instance().Clear();
        EXPECT_FALSE(font.Import("bad", test.image, "A"));
        EXPECT_TRUE(Logged(test.message)) << test.message;
        EXPECT_STREQ(font.GetName(), "good");
        EXPECT_EQ(font.GetGlyphImage(), good);
        EXPECT_EQ(font.GetGlyphWidth('A'), 2);
    }
    // A refused image keeps just the test's reference, so the Release below is the last one.
    EXPECT_EQ(oneRow->GetRefCount(), 1);
    KSysObject::Release(oneRow);
    KSysObject::Release(good);
}

TEST(BitmapFont, TextWidth)
{
    KGfxImage* strip = MakeStrip({3, 2});
    KGfxBitmapFont font;
    ASSERT_TRUE(font.Import("f", strip, "AB"));
    struct Case
    {
        const char* text;
        int32_t spacing;
        int32_t width;
    };
    // The width is the sum of the glyphs plus the spacing between neighbours, with none after the
    // last. "ABA" with spacing 1 is 3 + 2 + 3 + 2 = 10. A character without a glyph adds no width
    // but still counts as a neighbour: "AZ" with spacing 1 is 4, and "ZZ" with spacing 2 is 2.
    const Case cases[] = {
        {"", 0, 0},   {"A", 0, 3},  {"ABA", 0, 8}, {"ABA", 1, 10},
        {"AZ", 0, 3}, {"AZ", 1, 4}, {"Z", 2, 0},   {"ZZ", 2, 2},
    };
    for (const Case& test : cases)
    {
        font.SetCharSpacing(test.spacing);
        EXPECT_EQ(font.GetTextWidth(test.text), test.width) << test.text << " " << test.spacing;
    }
    KSysObject::Release(strip);
}

TEST(BitmapFont, DrawsGlyphsKeyedWithTheirFullHeight)
{
    KGfxImage* strip = MakeStrip({3, 2});
    KGfxBitmapFont font;
    ASSERT_TRUE(font.Import("f", strip, "AB"));
    auto surface = MakeSurface(10, 6, kBackground);
    font.DrawText(surface.get(), "AZB", 1, 1, 0);
    // A covers columns 1 to 3 and B columns 4 and 5, as Z takes no room at spacing 0. The holes at
    // columns 1 and 4 are the transparent pixels in row 1 of each glyph, one row below the text's
    // top.
    EXPECT_EQ(Picture(*surface, kBackground, Legend), (std::vector<std::string>{
                                                          "..........",
                                                          ".#####....",
                                                          "..##.#....",
                                                          ".#####....",
                                                          ".#####....",
                                                          ".#####....",
                                                      }));
    KSysObject::Release(strip);
}

TEST(BitmapFont, MarkerColourAsTransparentColourGivesAnUnkeyedFont)
{
    KGfxImage* strip = MakeStrip({2}, 1, true, kMarker);
    KGfxBitmapFont font;
    ASSERT_TRUE(font.Import("f", strip, "A"));
    EXPECT_FALSE(font.IsKeyed());
    auto surface = MakeSurface(4, 3, kBackground);
    font.DrawText(surface.get(), "A", 0, 0, 0);
    // Without a key the marked pixel is copied like ink, so 'm' appears at the start of row 1. The
    // surface is 3 rows high and cuts the 5-row glyph.
    EXPECT_EQ(Picture(*surface, kBackground, Legend),
              (std::vector<std::string>{"##..", "m#..", "##.."}));
    KSysObject::Release(strip);
}

TEST(BitmapFont, TheFirstCharacterDrawnIsTheFirstToReachTheClipRectangle)
{
    KGfxImage* strip = MakeStrip({3});
    KGfxBitmapFont font;
    ASSERT_TRUE(font.Import("f", strip, "A"));
    font.SetCharSpacing(2);
    auto surface = MakeSurface(12, 5, kBackground);
    surface->SetOrigin(5, 0);
    surface->SetClipRect({5, 0, 12, 5});
    surface->SetViewport({5, 0, 12, 5});
    // Glyphless characters take their spacing while the start is sought, none once drawing: the
    // third Z reaches x 5, so A is drawn where it started, at 4, and cut at the clip's left.
    font.DrawText(surface.get(), "ZZZZA", 0, 0, 0);
    // The Zs start at 0, 2 and 4. A then covers columns 4 to 6, of which 5 and 6 lie inside the
    // clip rectangle.
    EXPECT_EQ(Picture(*surface, kBackground, Legend)[0], ".....##.....");
    KSysObject::Release(strip);
}
