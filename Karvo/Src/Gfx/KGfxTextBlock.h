#pragma once

#include "Sys/KSysArray.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxFont;
class KGfxSurface;
class KSysFile;
struct KGfxSize;

// A text laid out as lines in a rectangle: broken at line breaks (CR, LF, "|") and, with word
// wrap, between words; aligned per line and as a block; shown from any line on. A right or bottom
// edge of 0 takes the text's own width or height. Without a font nothing is drawn and the text
// measures 0.
class KGfxTextBlock
{
public:
    enum AlignX : int32_t
    {
        AlignLeft = 0,
        AlignCentre = 1,
        AlignRight = 2,
    };
    enum AlignY : int32_t
    {
        AlignTop = 0,
        AlignMiddle = 1,
        AlignBottom = 2,
    };

    // The width limit when the right edge is 0, and the content width of a block with no lines.
    static constexpr int32_t kUnlimitedWidth = 1000000;

    KGfxTextBlock() = default;
    KGfxTextBlock(const KGfxTextBlock&) = delete;
    KGfxTextBlock& operator=(const KGfxTextBlock&) = delete;
    virtual ~KGfxTextBlock();

    // Positions are relative to the surface's origin; the rectangle's left and top are not used.
    virtual void Draw(KGfxSurface* surface);

    // New fonts (the highlight font is the font when null) and rectangle; the text is dropped,
    // the lines of an earlier text stay until the next layout.
    void Init(int32_t left, int32_t top, int32_t right, int32_t bottom, KGfxFont* font,
              KGfxFont* highlightFont);
    void SetText(const char* text);
    // The whole file as the text. True.
    bool SetTextFromFile(KSysFile* file);
    // False, with the block unchanged, when the file does not open.
    bool LoadTextFile(const char* name);
    bool Layout();

    void SetAlignmentX(int32_t alignment) { m_alignX = alignment; }
    void SetAlignmentY(int32_t alignment) { m_alignY = alignment; }
    void SetWordWrap(bool on) { m_wordWrap = on; }
    // Neither the line height nor the lines are recomputed.
    void SetFont(KGfxFont* font);
    // No new layout; the visible line count is the whole lines that fit.
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The first line shown, kept within 0 … the line count. Returns 0.
    int32_t SetScroll(int32_t line);

    void GetContentSize(KGfxSize* size) const;
    // 0, or -1 when there is no such line.
    int32_t GetLine(int32_t index, KSysString& line) const;
    int32_t GetLineLength(int32_t index) const;
    int32_t GetLineCount() const { return m_lines.GetSize(); }
    // The font when which is true, the highlight font otherwise.
    KGfxFont* GetFont(bool which) const { return which ? m_font : m_highlightFont; }
    int32_t GetVisibleLineCount() const { return m_visibleLines; }
    int32_t GetFirstVisibleLine() const { return m_firstLine; }
    int32_t GetLineHeight() const { return m_lineHeight; }
    const char* GetText() const { return m_text; }
    int32_t GetLeft() const { return m_left; }
    int32_t GetTop() const { return m_top; }
    int32_t GetRight() const { return m_right; }
    int32_t GetBottom() const { return m_bottom; }
    void ClearLines();

private:
    static void SetFontSlot(KGfxFont*& slot, KGfxFont* font);
    int32_t TextWidth(const char* text) const;
    int32_t LineSpacing() const;
    // Line spacing + glyph height, at least 1.
    int32_t ComputeLineHeight() const;
    void EmitLine(const char* text, size_t length);
    void ReplaceText(char* text);

    char* m_text = nullptr;
    KSysArrayOf<char*> m_lines;
    KGfxFont* m_font = nullptr;
    KGfxFont* m_highlightFont = nullptr;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
    int32_t m_contentWidth = 0;
    int32_t m_contentHeight = 0;
    int32_t m_alignX = AlignLeft;
    int32_t m_alignY = AlignTop;
    int32_t m_firstLine = 0;
    int32_t m_visibleLines = 0;
    int32_t m_lineHeight = 0;
    bool m_wordWrap = true;
};

} // namespace Karvo
