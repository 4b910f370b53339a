/*
 * Tests how a text block splits, wraps, measures, aligns, scrolls and draws its text. A
 * RecordingFont with fixed glyph sizes makes each width and position easy to work out by hand, and
 * it stores the draw calls in place of drawing, which is why the surface passed to Draw can be
 * null. A block is given its rectangle and fonts with Init, then its text with SetText, which lays
 * the lines out; width and wrap mode are therefore set before the text. Lines() reads the layout
 * back, and Drawn() reads what reached the font.
 */
#include "Gfx/KGfxFont.h"
#include "Gfx/KGfxTextBlock.h"
#include "Sys/KSysFile.h"

#include "../platform/TempFolder.h"
#include "ArtTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Karvo;

namespace
{

// A font of fixed-width glyphs (5 pixels, 15 high, line spacing 1, no character spacing) that
// records what it is asked to draw.
class RecordingFont : public KGfxFont
{
public:
    struct Call
    {
        std::string text;
        int32_t x;
        int32_t y;
    };

    // The fonts live on the stack, so the constructor takes a reference of its own. The count then
    // stays at one or more while blocks add and release theirs.
    RecordingFont()
    {
        m_charSpacing = 0;
        AddRef();
    }

    void DrawText(KGfxSurface*, const char* text, int32_t x, int32_t y, uint32_t) override
    {
        calls.push_back({text, x, y});
    }
    // Spaces count like any other character, so "hello" is 25 wide and "one two " is 40.
    int32_t GetTextWidth(const char* text) override
    {
        return static_cast<int32_t>(std::strlen(text)) * 5;
    }
    int32_t GetHeight(uint32_t) override { return 15; }
    KGfxSize* GetMaxCharSize(KGfxSize* size) override
    {
        *size = {5, 15};
        return size;
    }

    std::vector<Call> calls;
};

// Copies out every laid-out line; GetLine answers 0 for a valid index and -1 for one past the end.
std::vector<std::string> Lines(const KGfxTextBlock& block)
{
    std::vector<std::string> lines;
    for (int32_t index = 0; index < block.GetLineCount(); ++index)
    {
        KSysString line;
        EXPECT_EQ(block.GetLine(index, line), 0);
        lines.emplace_back(line.GetText());
    }
    return lines;
}

std::vector<std::string> Drawn(const RecordingFont& font)
{
    std::vector<std::string> texts;
    for (const RecordingFont::Call& call : font.calls)
    {
        texts.push_back(call.text);
    }
    return texts;
}

} // namespace

TEST(TextBlock, LineBreaks)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    };
    // The cases fit one rule: a carriage return, a line feed or a bar ends the line, and one
    // carriage return or line feed right after it belongs to the same break. So "a\n\nb" has no
    // empty line, while "a||b" has one. A space before a break is dropped but kept at the end of
    // the text, and a break at the very end adds no further line.
    const Case cases[] = {
        {"", {}},
        {"a b", {"a b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a"}},
        {"a\n\nb", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a|b", {"a", "b"}},
        {"a||b", {"a", "", "b"}},
        {"a|\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a ", {"a "}},
        {"a \nb", {"a", "b"}},
        {"  x", {"  x"}},
        {"\n", {""}},
    };
    RecordingFont font;
    for (const Case& test : cases)
    {
        KGfxTextBlock block;
        block.Init(0, 0, 0, 0, &font, nullptr);
        block.SetText(test.text);
        EXPECT_EQ(Lines(block), test.lines) << '"' << test.text << '"';
    }
}

TEST(TextBlock, WordWrap)
{
    struct Case
    {
        int32_t width;
        bool wrap;
        const char* text;
        std::vector<std::string> lines;
    };
    // Each character is 5 pixels: "one two" is 35, "one two " 40.
    const Case cases[] = {
        {35, true, "one two three", {"one", "two", "three"}},
        {40, true, "one two three", {"one two", "three"}},
        {65, true, "one two three", {"one two three"}},
        {10, true, "enormous word", {"enormous", "word"}},
        {35, false, "one two three", {"one two three"}},
        {35, false, "one two|three", {"one two", "three"}},
        {35, true, "one two three ", {"one", "two", "three "}},
        {20, true, "ab cd\nef gh", {"ab", "cd", "ef", "gh"}},
    };
    RecordingFont font;
    for (const Case& test : cases)
    {
        KGfxTextBlock block;
        // The left edge is 10 rather than 0, so the wrap width has to come from right minus left.
        block.Init(10, 0, 10 + test.width, 100, &font, nullptr);
        block.SetWordWrap(test.wrap);
        block.SetText(test.text);
        EXPECT_EQ(Lines(block), test.lines) << test.text << " in " << test.width;
    }
}

TEST(TextBlock, SizesItselfToItsText)
{
    RecordingFont font;
    KGfxTextBlock block;
    // A right and bottom of zero let the block take its size from the text: "abcd" is 4 * 5 = 20
    // wide, so right becomes 3 + 20 = 23. Two lines of 16 less the spacing after the last give 31,
    // so bottom becomes 4 + 31 = 35.
    block.Init(3, 4, 0, 0, &font, nullptr);
    block.SetText("ab|abcd");
    KGfxSize size;
    block.GetContentSize(&size);
    EXPECT_EQ(size.width, 20);
    EXPECT_EQ(size.height, 2 * 16 - 1);
    EXPECT_EQ(block.GetRight(), 23);
    EXPECT_EQ(block.GetBottom(), 4 + 31);
    EXPECT_EQ(block.GetVisibleLineCount(), 2);
    EXPECT_EQ(block.GetLineHeight(), 16);
    EXPECT_EQ(block.GetLineLength(1), 4);
    // The valid indices are 0 and 1; one step outside on either side gives -1 instead of a length,
    // and GetLine does the same.
    EXPECT_EQ(block.GetLineLength(2), -1);
    EXPECT_EQ(block.GetLineLength(-1), -1);
    KSysString line;
    EXPECT_EQ(block.GetLine(2, line), -1);
}

// With no lines the search for the widest one keeps its starting value of -1000000, and the height
// is 0 * 16 - 1 = -1. The right edge was left open, so it follows the width to 5 - 1000000.
// Callers that size things from an empty block meet these negative numbers.
TEST(TextBlock, EmptyTextKeepsItsSizes)
{
    RecordingFont font;
    KGfxTextBlock block;
    block.Init(5, 0, 0, 50, &font, nullptr);
    block.SetText("");
    KGfxSize size;
    block.GetContentSize(&size);
    EXPECT_EQ(block.GetLineCount(), 0);
    EXPECT_EQ(size.height, -1);
    EXPECT_EQ(size.width, -1000000);
    EXPECT_EQ(block.GetRight(), 5 - 1000000);
    block.Draw(nullptr);
    EXPECT_TRUE(font.calls.empty());
}

// Lines are still split without a font, but the content size is set to zero, which overwrites the
// -1 values put in beforehand. The line height is the spacing of 1 alone, so an area 10 high
// counts 10 visible lines.
TEST(TextBlock, WithoutAFontNothingIsDrawnAndTheTextMeasuresNothing)
{
    KGfxTextBlock block;
    block.Init(0, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(block.GetLineHeight(), 1);
    block.SetText("one two|three");
    KGfxSize size = {-1, -1};
    block.GetContentSize(&size);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(block.GetLineCount(), 2);
    EXPECT_EQ(block.GetLineHeight(), 1);
    block.Draw(nullptr);
    block.SetRect(0, 0, 10, 10);
    EXPECT_EQ(block.GetVisibleLineCount(), 10);
}

TEST(TextBlock, Alignment)
{
    struct Case
    {
        int32_t alignX;
        int32_t alignY;
        int32_t x;
        int32_t y;
    };
    // The line is 25 pixels wide in an area of 30 x 100; the content is 15 high.
    const Case cases[] = {
        {KGfxTextBlock::AlignLeft, KGfxTextBlock::AlignTop, 0, 0},
        {KGfxTextBlock::AlignCentre, KGfxTextBlock::AlignTop, 2, 0},
        {KGfxTextBlock::AlignRight, KGfxTextBlock::AlignTop, 5, 0},
        {KGfxTextBlock::AlignLeft, KGfxTextBlock::AlignMiddle, 0, 42},
        {KGfxTextBlock::AlignLeft, KGfxTextBlock::AlignBottom, 0, 85},
    };
    for (const Case& test : cases)
    {
        RecordingFont font;
        KGfxTextBlock block;
        block.Init(100, 200, 130, 300, &font, nullptr);
        block.SetText("hello");
        block.SetAlignmentX(test.alignX);
        block.SetAlignmentY(test.alignY);
        block.Draw(nullptr);
        ASSERT_EQ(font.calls.size(), 1u);
        EXPECT_EQ(font.calls[0].x, test.x) << test.alignX;
        EXPECT_EQ(font.calls[0].y, test.y) << test.alignY;
    }
}

TEST(TextBlock, ScrollShowsTheLinesThatFit)
{
    RecordingFont font;
    KGfxTextBlock block;
    block.Init(0, 0, 100, 64, &font, nullptr);
    block.SetText("0|1|2|3|4|5|6|7|8|9");
    block.SetScroll(3);
    block.Draw(nullptr);
    EXPECT_EQ(Drawn(font), (std::vector<std::string>{"3", "4", "5", "6"}));
    EXPECT_EQ(font.calls[1].y, 16);

    struct Case
    {
        int32_t scroll;
        int32_t first;
    };
    // The scroll position is held between 0 and the line count, not the last index: with ten
    // lines, 10 is accepted and 11 becomes 10. At that end no line is left to draw, as the 99
    // below shows.
    for (const Case& test : std::vector<Case>{{-4, 0}, {10, 10}, {11, 10}, {9, 9}})
    {
        block.SetScroll(test.scroll);
        EXPECT_EQ(block.GetFirstVisibleLine(), test.first) << test.scroll;
    }
    font.calls.clear();
    block.SetScroll(99);
    block.Draw(nullptr);
    EXPECT_TRUE(font.calls.empty());
    // A new text starts at its first line again.
    block.SetText("a|b");
    EXPECT_EQ(block.GetFirstVisibleLine(), 0);
}

TEST(TextBlock, VisibleLinesOfLayoutSetRectAndDrawing)
{
    // Line height 16 (15 + 1) in a rectangle 40 high.
    RecordingFont font;
    KGfxTextBlock block;
    block.Init(0, 0, 100, 40, &font, nullptr);
    block.SetText("a|b|c|d|e");
    // Layout rounds 40 / 16 up to 3 and SetRect rounds it down to 2. Drawing does not follow the
    // smaller count: line "c" starts at 32, still inside the 40, and is drawn although it is cut
    // off.
    EXPECT_EQ(block.GetVisibleLineCount(), 3);
    block.SetRect(0, 0, 100, 40);
    EXPECT_EQ(block.GetVisibleLineCount(), 2);
    block.Draw(nullptr);
    EXPECT_EQ(Drawn(font), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TextBlock, FontsAreHeldAndSwapped)
{
    RecordingFont font;
    RecordingFont highlight;
    {
        KGfxTextBlock block;
        block.Init(0, 0, 0, 0, &font, nullptr);
        EXPECT_EQ(block.GetFont(false), &font);
        // Without a highlight font the block holds the normal font in both roles: one reference
        // from the constructor and two from the block. The second Init releases both before taking
        // one of each font, so the counts do not grow when a block is set up again.
        EXPECT_EQ(font.GetRefCount(), 3);
        block.Init(0, 0, 0, 0, &font, &highlight);
        EXPECT_EQ(font.GetRefCount(), 2);
        EXPECT_EQ(highlight.GetRefCount(), 2);
        block.SetFont(&highlight);
        EXPECT_EQ(block.GetFont(true), &highlight);
        EXPECT_EQ(font.GetRefCount(), 1);
    }
    EXPECT_EQ(font.GetRefCount(), 1);
    EXPECT_EQ(highlight.GetRefCount(), 1);
}

TEST(TextBlock, TextFromAFile)
{
    TempFolder folder;
    // The length is given because the string would otherwise end at the zero byte: 12 characters,
    // the zero and "hidden" make 19. The block's text stops at that zero.
    folder.WriteFile("text.txt", std::string("first|second\0hidden", 19));
    RecordingFont font;
    KGfxTextBlock block;
    block.Init(0, 0, 0, 0, &font, nullptr);
    block.SetText("before");
    // A file that cannot be opened leaves the old text in place, whereas an empty file loads
    // successfully and clears it.
    EXPECT_FALSE(block.LoadTextFile(folder.Path("missing.txt").c_str()));
    EXPECT_EQ(Lines(block), (std::vector<std::string>{"before"}));
    ASSERT_TRUE(block.LoadTextFile(folder.Path("text.txt").c_str()));
    EXPECT_EQ(Lines(block), (std::vector<std::string>{"first", "second"}));

    folder.WriteFile("empty.txt", "");
    ASSERT_TRUE(block.LoadTextFile(folder.Path("empty.txt").c_str()));
    EXPECT_EQ(block.GetLineCount(), 0);
}
