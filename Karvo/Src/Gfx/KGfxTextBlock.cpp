/*
 * Breaks a text into separately allocated lines, measures them with a font and draws those in
 * view. Setting or loading a text replaces the stored copy and runs Layout, which rebuilds the
 * lines, the content size and any edge given as 0; Draw works from these results. Init, SetFont,
 * SetRect and SetWordWrap do not rebuild the lines, so Layout has to follow before the breaks
 * match the new settings.
 */
#include "Gfx/KGfxTextBlock.h"

#include "Gfx/KGfxFont.h"
#include "Sys/KSysFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Karvo
{

namespace
{

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool IsBreak(char c)
{
    return IsLineEnd(c) || c == '|';
}

// The length excludes the terminator. The caller owns the array and frees it with delete[].
char* CopyText(const char* text, size_t length)
{
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// Removes a single blank, so further ones before it stay in the line.
void RemoveTrailingBlank(std::string& line)
{
    if (!line.empty() && line.back() == ' ')
    {
        line.pop_back();
    }
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

KGfxTextBlock::~KGfxTextBlock()
{
    SetFontSlot(m_font, nullptr);
    SetFontSlot(m_highlightFont, nullptr);
    ClearLines();
    ReplaceText(nullptr);
}

void KGfxTextBlock::SetFontSlot(KGfxFont*& slot, KGfxFont* font)
{
    // The new reference is taken before the old one is dropped, so setting the same font again
    // cannot release its last reference.
    if (font)
    {
        font->AddRef();
    }
    KGfxFont* old = slot;
    slot = font;
    KSysObject::Release(old);
}

// Takes ownership of text, which must come from new[] or be null. Pointers from GetText are
// invalid afterwards.
void KGfxTextBlock::ReplaceText(char* text)
{
    delete[] m_text;
    m_text = text;
}

void KGfxTextBlock::ClearLines()
{
    for (int32_t index = 0; index < m_lines.GetSize(); ++index)
    {
        delete[] m_lines[index];
    }
    m_lines.RemoveAll();
}

int32_t KGfxTextBlock::TextWidth(const char* text) const
{
    return m_font ? m_font->GetTextWidth(text) : 0;
}

int32_t KGfxTextBlock::LineSpacing() const
{
    return m_font ? m_font->GetLineSpacing() : 0;
}

// The minimum of 1 also keeps the divisions by m_lineHeight in Layout and SetRect away from zero.
int32_t KGfxTextBlock::ComputeLineHeight() const
{
    if (!m_font)
    {
        return 1;
    }
    KGfxSize size = {0, 0};
    m_font->GetMaxCharSize(&size);
    return std::max<int32_t>(1, ClampToInt32(int64_t{m_font->GetLineSpacing()} + size.height));
}

// The word wrap setting is the one layout option that survives.
void KGfxTextBlock::Init(int32_t left, int32_t top, int32_t right, int32_t bottom, KGfxFont* font,
                         KGfxFont* highlightFont)
{
    SetFontSlot(m_font, font);
    SetFontSlot(m_highlightFont, highlightFont ? highlightFont : font);
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_contentWidth = 0;
    m_contentHeight = 0;
    m_alignX = AlignLeft;
    m_alignY = AlignTop;
    m_firstLine = 0;
    m_visibleLines = 0;
    m_lineHeight = ComputeLineHeight();
    ReplaceText(nullptr);
}

void KGfxTextBlock::SetText(const char* text)
{
    // The copy is made before the old text is freed, so text may be the block's own GetText.
    ReplaceText(text ? CopyText(text, std::strlen(text)) : nullptr);
    Layout();
}

bool KGfxTextBlock::SetTextFromFile(KSysFile* file)
{
    const int32_t length = std::max<int32_t>(0, file->GetLength());
    char* text = new char[size_t(length) + 1];
    const uint32_t read = length > 0 ? file->Read(text, static_cast<uint32_t>(length)) : 0;
    // The terminator follows the bytes actually read, and the minimum keeps it inside the buffer
    // whatever Read returns. A zero byte within the file ends the text there.
    text[std::min<uint32_t>(read, static_cast<uint32_t>(length))] = 0;
    ReplaceText(text);
    Layout();
    return true;
}

bool KGfxTextBlock::LoadTextFile(const char* name)
{
    KSysFile file;
    if (!file.Open(name, KSysFile::AccessRead))
    {
        return false;
    }
    SetTextFromFile(&file);
    file.Close();
    return true;
}

void KGfxTextBlock::EmitLine(const char* text, size_t length)
{
    m_lines.Add(CopyText(text, length));
}

// Adds one word at a time, with its trailing blank, and emits the line without the new word once
// it gets too wide. At 10 units per character and a limit of 50, "ab cd ef" first gives "ab "
// (30), then "ab cd " (60), so "ab" is emitted; "cd ef" measures exactly 50 and stays together.
// The trailing blank counts towards the width.
bool KGfxTextBlock::Layout()
{
    ClearLines();
    const int64_t limit = m_right == 0 ? kUnlimitedWidth : int64_t{m_right} - m_left;
    const char* at = m_text ? m_text : "";
    std::string line;
    int32_t words = 0;
    while (*at)
    {
        std::string word;
        bool lineBreak = false;
        for (;;)
        {
            const char c = *at;
            if (c == 0)
            {
                // The end of the text closes the line like a break; the position stays on the
                // terminator, which ends the outer loop.
                lineBreak = true;
                break;
            }
            ++at;
            if (c == ' ')
            {
                word.push_back(c);
                break;
            }
            if (IsBreak(c))
            {
                lineBreak = true;
                // Takes one CR or LF along with the break, so that CR LF ends one line and not
                // two.
                if (IsLineEnd(*at))
                {
                    ++at;
                }
                break;
            }
            word.push_back(c);
        }
        const size_t before = line.size();
        ++words;
        line += word;
        // A first word is never wrapped, so one wider than the limit gets a line of its own
        // instead of leaving an empty line before it.
        if (m_wordWrap && words > 1 && TextWidth(line.c_str()) > limit)
        {
            std::string full = line.substr(0, before);
            RemoveTrailingBlank(full);
            EmitLine(full.data(), full.size());
            line = word;
            words = 1;
        }
        // A break with nothing before it still emits a line: "a||b" gives "a", an empty line and
        // "b".
        if (lineBreak)
        {
            RemoveTrailingBlank(line);
            EmitLine(line.data(), line.size());
            line.clear();
            words = 0;
        }
    }
    // A text that ends right after a blank keeps it in its last line.
    if (words > 0)
    {
        EmitLine(line.data(), line.size());
    }

    m_firstLine = 0;
    m_lineHeight = ComputeLineHeight();
    if (m_font)
    {
        // There is no spacing below the last line: 3 lines with glyph height 12 and spacing 2
        // measure 3 * 14 - 2 = 40.
        m_contentHeight =
            ClampToInt32(int64_t{m_lines.GetSize()} * m_lineHeight - m_font->GetLineSpacing());
        m_contentWidth = -kUnlimitedWidth;
        for (int32_t index = 0; index < m_lines.GetSize(); ++index)
        {
            m_contentWidth = std::max(m_contentWidth, TextWidth(m_lines[index]));
        }
    }
    else
    {
        m_contentWidth = 0;
        m_contentHeight = 0;
    }
    // The measured edge replaces the 0, so later layouts wrap to this width until SetRect or Init
    // passes 0 again.
    if (m_right == 0)
    {
        m_right = ClampToInt32(int64_t{m_left} + m_contentWidth);
    }
    if (m_bottom == 0)
    {
        m_bottom = ClampToInt32(int64_t{m_top} + m_contentHeight);
    }
    // Adding the spacing makes up for the last line having none, and rounding up counts a partly
    // visible row. With line height 14 and spacing 2, a height of 45 gives 47 / 14, so 4 here but
    // 3 in SetRect.
    const double rows = (double(m_bottom) - m_top + LineSpacing()) / m_lineHeight;
    m_visibleLines = ClampToInt32(static_cast<int64_t>(std::ceil(rows)));
    return true;
}

void KGfxTextBlock::SetFont(KGfxFont* font)
{
    SetFontSlot(m_font, font);
}

void KGfxTextBlock::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_lineHeight = ComputeLineHeight();
    m_visibleLines = ClampToInt32((int64_t{bottom} - top + LineSpacing()) / m_lineHeight);
}

int32_t KGfxTextBlock::SetScroll(int32_t line)
{
    // The line count itself is allowed and leaves nothing to draw.
    m_firstLine = std::clamp(line, 0, m_lines.GetSize());
    return 0;
}

void KGfxTextBlock::GetContentSize(KGfxSize* size) const
{
    *size = {m_contentWidth, m_contentHeight};
}

int32_t KGfxTextBlock::GetLine(int32_t index, KSysString& line) const
{
    if (index < 0 || index >= m_lines.GetSize())
    {
        return -1;
    }
    line = m_lines[index];
    return 0;
}

int32_t KGfxTextBlock::GetLineLength(int32_t index) const
{
    if (index < 0 || index >= m_lines.GetSize())
    {
        return -1;
    }
    return static_cast<int32_t>(std::strlen(m_lines[index]));
}

void KGfxTextBlock::Draw(KGfxSurface* surface)
{
    if (m_lines.IsEmpty() || !m_font)
    {
        return;
    }
    const int64_t width = int64_t{m_right} - m_left;
    const int64_t height = int64_t{m_bottom} - m_top;
    // Rounds to the nearest line, unlike m_visibleLines: at line height 14, a height of 40 shows 3
    // lines and 34 shows 2.
    const int64_t shown = static_cast<int64_t>(double(height) / m_lineHeight + 0.5);
    const int64_t last = std::min<int64_t>(m_firstLine + shown, m_lines.GetSize());
    // Aligns the block by its full content height, scrolled-off lines included. Content taller
    // than the rectangle gives a negative offset: height 40 and content 60 start at -10 when
    // centred.
    int64_t offset = 0;
    if (m_alignY == AlignMiddle)
    {
        offset = (height - m_contentHeight) / 2;
    }
    else if (m_alignY == AlignBottom)
    {
        offset = height - m_contentHeight;
    }
    // Starts at 0 for the first shown line, so scrolling moves later lines up to the top of the
    // block.
    int64_t y = 0;
    for (int64_t index = m_firstLine; index < last; ++index)
    {
        const char* line = m_lines[static_cast<int>(index)];
        const int64_t lineWidth = TextWidth(line);
        int64_t x = 0;
        if (m_alignX == AlignCentre)
        {
            x = (width - lineWidth) / 2;
        }
        else if (m_alignX == AlignRight)
        {
            x = width - lineWidth;
        }
        m_font->DrawText(surface, line, ClampToInt32(x), ClampToInt32(y + offset), 0);
        y += m_lineHeight;
    }
}

} // namespace Karvo
