/*
 * Keeps a bounded text in one buffer and shows it on a single scrolled line or on wrapped lines.
 * The layout is an array of line starts closed by the text length, and the caret is a line and a
 * column in it. An edit changes the buffer first and then calls RebuildLayout, which carries the
 * caret over to the new lines. An empty array means that no layout is built yet, so code that
 * reads lines calls EnsureLayout first. The owner may destroy the edit during a notification, so a
 * KGuiWindowWatch guards member access after one.
 */
#include "Gui/KGuiEdit.h"

#include "Gfx/KGfxElement.h"
#include "Gfx/KGfxFont.h"
#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiFonts.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindowWatch.h"
#include "Sys/KSysClock.h"
#include "Sys/KSysScriptValue.h"

#include <algorithm>
#include <cstring>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiEdit, KGuiWindow)

namespace
{

constexpr char kLineFeed = 0x0A;
constexpr int32_t kScrollStep = 10;
constexpr int32_t kMaxPasswordChars = 255;

// Accepts 0x20 to 0x7D and the line feed. Other control characters are dropped here; OnKeyDown
// handles Backspace and Enter as keys.
bool IsTypable(uint32_t character)
{
    return (character >= 0x20 && character <= 0x7D) || character == kLineFeed;
}

} // namespace

KGuiEdit::KGuiEdit()
{
    ReplaceBuffer(0, "\n");
}

KGuiEdit::~KGuiEdit()
{
    KGuiSetFont(m_font, nullptr);
    KSysObject::Release(m_caret);
    delete[] m_text;
}

uint32_t KGuiEdit::Now() const
{
    return static_cast<uint32_t>(KSysClock::Now());
}

int32_t KGuiEdit::TextLength() const
{
    return static_cast<int32_t>(std::strlen(m_text));
}

// Swaps in a new buffer and empties the line starts, which marks the layout as not built. The text
// is copied before the old buffer is freed.
void KGuiEdit::ReplaceBuffer(int32_t limit, const char* text)
{
    m_maxChars = std::clamp(limit, 0, kMaxTextLimit);
    // The limit plus a terminator, but at least 2 bytes, so that a limit of 0 still holds the
    // single line feed the edit starts with.
    const size_t size = std::max<size_t>(size_t(m_maxChars) + 1, 2);
    char* buffer = new char[size];
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = 0;
    delete[] m_text;
    m_text = buffer;
    m_lineStarts.RemoveAll();
    m_caretLine = 0;
    m_caretColumn = 0;
    m_hScroll = 0;
}

int32_t KGuiEdit::MaxCharHeight() const
{
    KGfxSize size = {0, 0};
    if (m_font)
    {
        m_font->GetMaxCharSize(&size);
    }
    return size.height;
}

int32_t KGuiEdit::MaxCharWidth() const
{
    KGfxSize size = {0, 0};
    if (m_font)
    {
        m_font->GetMaxCharSize(&size);
    }
    return size.width;
}

int32_t KGuiEdit::LineHeight() const
{
    return m_font ? m_font->GetLineSpacing() + MaxCharHeight() : 0;
}

// The font measures terminated strings, so a terminator is written at end for the call and the
// character is then put back. The end may be the text length, where the terminator already stands,
// but not beyond it.
int32_t KGuiEdit::Measure(int32_t first, int32_t end)
{
    if (!m_font || end <= first)
    {
        return 0;
    }
    const char kept = m_text[end];
    m_text[end] = 0;
    const int32_t width = m_font->GetTextWidth(m_text + first);
    m_text[end] = kept;
    return width;
}

// Keeps 2 units of the width free: at a width of 80, text measuring 78 fits and 79 does not. The
// sum is 64-bit so that it cannot overflow.
bool KGuiEdit::Fits(int32_t first, int32_t end, int32_t width)
{
    return int64_t{Measure(first, end)} + 2 <= width;
}

// Cuts the text at end for the call as Measure does. The font is used unchecked, so callers must
// have one; OnPaint returns early without it.
void KGuiEdit::DrawRange(KGfxSurface* surface, int32_t first, int32_t end, int32_t x, int32_t y)
{
    if (end < first)
    {
        return;
    }
    const char kept = m_text[end];
    m_text[end] = 0;
    m_font->DrawText(surface, m_text + first, x, y, m_textColour);
    m_text[end] = kept;
}

void KGuiEdit::SetFont(KGfxFont* font, int32_t maxChars)
{
    KGuiSetFont(m_font, font);
    const int32_t limit = std::clamp(maxChars, 0, kMaxTextLimit);
    if (font)
    {
        KGfxSize size = {0, 0};
        font->GetMaxCharSize(&size);
        int32_t width = ClientWidth();
        int32_t height = ClientHeight();
        const bool resize = width == 0 || height == 0;
        if (width == 0)
        {
            // Room for the limit of widest characters: spacing 1, width 9 and a limit of 20 give
            // 200. The product is 64-bit because a large limit could overflow 32 bits before the
            // clamp.
            width = static_cast<int32_t>(std::clamp<int64_t>(
                (int64_t{font->GetCharSpacing()} + size.width) * limit, 0, INT32_MAX));
        }
        if (height == 0)
        {
            height = size.height;
        }
        if (resize)
        {
            Manager().SetWindowPos(this, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    // Runs for a null font too, so setting a font discards the text and the layout in either case.
    ReplaceBuffer(limit, "\n");
}

void KGuiEdit::SetText(const char* text)
{
    const int32_t limit = m_maxChars;
    // Copies at most the limit and fills the rest with zeros. A text as long as the limit gets no
    // terminator from strncpy, so the next line writes it.
    std::strncpy(m_text, text ? text : "", size_t(limit));
    m_text[limit] = 0;
    RebuildLayout();
    if (IsMultiLine())
    {
        m_caretLine = LastLine();
        m_caretColumn = LineLength(m_caretLine);
    }
    else
    {
        m_caretColumn = std::min(m_caretColumn, TextLength());
    }
    Invalidate();
}

void KGuiEdit::GetText(KSysString& text) const
{
    text = m_text;
}

bool KGuiEdit::GetLine(int32_t line, KSysString& text)
{
    EnsureLayout();
    if (line < 0 || line > LastLine())
    {
        return false;
    }
    const int32_t first = LineStart(line);
    text = KSysString(m_text + first, LineEndForDisplay(line) - first);
    return true;
}

void KGuiEdit::SetCaretElement(KGfxElement* element)
{
    // The new element is referenced before the old one is released, so setting the same element
    // again cannot destroy it in between.
    if (element)
    {
        element->AddRef();
    }
    KGfxElement* old = m_caret;
    m_caret = element;
    KSysObject::Release(old);
}

void KGuiEdit::SetMargins(int32_t, int32_t) {}

void KGuiEdit::SetReadOnly(int32_t flag)
{
    // Sent as a message so that WindowProc is the one place that stores the flag.
    SendToSelf(EM_SETREADONLY, static_cast<KGuiWParam>(flag), 0);
}

int32_t KGuiEdit::GetLimitText()
{
    return static_cast<int32_t>(SendToSelf(EM_GETLIMITTEXT, 0, 0));
}

bool KGuiEdit::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGuiWindow::ReadAttributes(attributes))
    {
        return false;
    }
    KGuiDescriptionFonts fonts;
    if (!fonts.Read(attributes))
    {
        return false;
    }
    const KSysScriptValue* maxChars = attributes.FindChild("MaxChars");
    const int32_t limit =
        maxChars && maxChars->GetKind() == KSysScriptValue::Integer ? maxChars->GetInt() : 0;
    // Must come before SetText: it replaces the text with a line feed and sets the limit to which
    // SetText cuts. Without an integer MaxChars the limit is 0.
    SetFont(fonts.font, limit);
    const KSysScriptValue* text = attributes.FindChild("Text");
    if (text && text->GetKind() == KSysScriptValue::String)
    {
        SetText(text->GetString());
    }
    if (const KSysScriptValue* caret = attributes.FindChild("CaretElement"))
    {
        if (caret->GetKind() != KSysScriptValue::Table)
        {
            return false;
        }
        SetCaretElement(KGfxElement::CreateFromDescription(*caret));
    }
    const KSysScriptValue* left = attributes.FindChild("LeftMargin");
    const KSysScriptValue* right = attributes.FindChild("RightMargin");
    SetMargins(left && left->GetKind() == KSysScriptValue::Integer ? left->GetInt() : 0,
               right && right->GetKind() == KSysScriptValue::Integer ? right->GetInt() : 0);
    return true;
}

// Layout.

void KGuiEdit::EnsureLayout()
{
    if (m_lineStarts.IsEmpty())
    {
        RebuildLayout();
    }
}

// Writes one start for each line and then the text length, so a layout of n lines has n + 1
// entries and a line's span is the difference of two neighbours. With several lines, "ab\ncd"
// gives 0, 3, 5. On a single line a line feed does not break, and the entries are 0 and the
// length.
void KGuiEdit::BuildLines()
{
    m_lineStarts.SetSize(0);
    m_lineStarts.Add(0);
    const int32_t length = TextLength();
    if (!IsMultiLine())
    {
        m_lineStarts.Add(length);
        return;
    }
    const int32_t width = ClientWidth();
    int32_t start = 0;
    for (;;)
    {
        const char* feed = static_cast<const char*>(
            std::memchr(m_text + start, kLineFeed, size_t(length - start)));
        const int32_t hardEnd = feed ? static_cast<int32_t>(feed - m_text) : length;
        // The longest prefix that ends at a blank and fits; widths only grow with the text.
        int32_t breakAt = hardEnd;
        int32_t lastFitting = -1;
        bool allFit = true;
        for (int32_t at = start; at < hardEnd; ++at)
        {
            if (m_text[at] != ' ')
            {
                continue;
            }
            // Later blanks would measure at least as wide, so the search can stop at the first
            // that does not fit.
            if (!Fits(start, at, width))
            {
                allFit = false;
                break;
            }
            lastFitting = at;
        }
        // With characters 10 wide and a width of 80, "aaa bbb ccc" has fitting blanks at 3 and 7
        // but does not fit whole, so it breaks at 7 and the starts become 0, 8, 11. If no blank
        // fits, the text up to the line feed stays one line, even when it is too wide.
        if (lastFitting >= 0 && !(allFit && Fits(start, hardEnd, width)))
        {
            breakAt = lastFitting;
        }
        if (breakAt >= length)
        {
            m_lineStarts.Add(length);
            return;
        }
        start = breakAt + 1;
        m_lineStarts.Add(start);
        // The break was the last character, so an empty line follows for the caret to stand on:
        // "ab\n" gives 0, 3, 3. The return also ends the loop, which would otherwise add that
        // line's end again.
        if (start == length)
        {
            m_lineStarts.Add(length);
            return;
        }
    }
}

void KGuiEdit::PlaceCaret(int32_t position)
{
    const int32_t lines = GetLineCount();
    int32_t line = lines - 1;
    for (int32_t index = 0; index < lines; ++index)
    {
        if (m_lineStarts[index + 1] >= position)
        {
            line = index;
            if (position == m_lineStarts[index + 1] && index + 1 < lines)
            {
                line = index + 1;
            }
            break;
        }
    }
    m_caretLine = line;
    m_caretColumn = std::max(0, position - m_lineStarts[line]);
}

void KGuiEdit::RebuildLayout()
{
    const bool hadLayout = !m_lineStarts.IsEmpty();
    // Must be read before BuildLines, because the caret's line and column refer to the old line
    // starts. Afterwards PlaceCaret finds the same position in the new lines. A first layout of
    // several lines puts the caret at the end instead.
    const int32_t position = hadLayout ? CaretPosition() : 0;
    BuildLines();
    if (!IsMultiLine())
    {
        m_caretLine = 0;
        m_caretColumn = std::clamp(m_caretColumn, 0, TextLength());
    }
    else if (hadLayout)
    {
        PlaceCaret(std::min(position, TextLength()));
    }
    else
    {
        m_caretLine = LastLine();
        m_caretColumn = LineLength(m_caretLine);
    }
}

int32_t KGuiEdit::CaretPosition() const
{
    if (!IsMultiLine() || m_lineStarts.IsEmpty())
    {
        return std::clamp(m_caretColumn, 0, TextLength());
    }
    const int32_t line = std::clamp(m_caretLine, 0, LastLine());
    return std::clamp(m_lineStarts[line] + m_caretColumn, 0, TextLength());
}

// Leaves out the blank or line feed that ends each line but the last, so the caret stops in front
// of it. With starts 0, 3, 5 both lines have length 2.
int32_t KGuiEdit::LineLength(int32_t line) const
{
    if (!IsMultiLine())
    {
        return TextLength();
    }
    const int32_t span = m_lineStarts[line + 1] - m_lineStarts[line];
    return line < LastLine() ? std::max(0, span - 1) : span;
}

// Unlike LineLength, this drops a trailing blank or line feed on the last line too, so "ab " shows
// two characters while the caret can move over three.
int32_t KGuiEdit::LineEndForDisplay(int32_t line) const
{
    const int32_t first = m_lineStarts[line];
    int32_t end = m_lineStarts[line + 1];
    if (end > first && (m_text[end - 1] == ' ' || m_text[end - 1] == kLineFeed))
    {
        --end;
    }
    return end;
}

// Editing.

bool KGuiEdit::DeleteAtCaret()
{
    const int32_t position = CaretPosition();
    const int32_t length = TextLength();
    if (position >= length)
    {
        return true;
    }
    // The count takes in the terminator: deleting at 1 in "abc" moves 2 bytes, the "c" and the
    // zero.
    std::memmove(m_text + position, m_text + position + 1, size_t(length - position));
    RebuildLayout();
    KGuiWindowWatch alive(this);
    NotifyOwner(EN_CHANGE);
    return alive.IsAlive();
}

bool KGuiEdit::Backspace()
{
    if (m_caretColumn == 0)
    {
        if (m_caretLine == 0)
        {
            return true;
        }
        --m_caretLine;
        m_caretColumn = m_lineStarts[m_caretLine + 1] - m_lineStarts[m_caretLine] - 1;
    }
    else
    {
        --m_caretColumn;
    }
    return DeleteAtCaret();
}

void KGuiEdit::MoveCaret(uint32_t key)
{
    const int32_t length = LineLength(m_caretLine);
    switch (key)
    {
    case kGuiKeyHome:
        m_caretColumn = 0;
        m_hScroll = 0;
        break;
    case kGuiKeyEnd:
        m_caretColumn = length;
        break;
    case kGuiKeyLeft:
        if (m_caretColumn > 0)
        {
            --m_caretColumn;
        }
        else if (m_caretLine > 0)
        {
            --m_caretLine;
            m_caretColumn = LineLength(m_caretLine);
        }
        break;
    case kGuiKeyRight:
        if (m_caretColumn < length)
        {
            ++m_caretColumn;
        }
        else if (m_caretLine < LastLine())
        {
            ++m_caretLine;
            m_caretColumn = 0;
        }
        break;
    case kGuiKeyUp:
        // On the first line Up goes to its start, as Down on the last line goes to its end.
        if (m_caretLine == 0)
        {
            m_caretColumn = 0;
        }
        else
        {
            --m_caretLine;
            m_caretColumn = std::min(m_caretColumn, LineLength(m_caretLine));
        }
        break;
    case kGuiKeyDown:
        if (m_caretLine == LastLine())
        {
            m_caretColumn = length;
        }
        else
        {
            ++m_caretLine;
            m_caretColumn = std::min(m_caretColumn, LineLength(m_caretLine));
        }
        break;
    default:
        return;
    }
    Invalidate();
}

void KGuiEdit::OnKeyDown(uint32_t key, uint32_t, uint32_t)
{
    if (m_readOnly == 1)
    {
        return;
    }
    EnsureLayout();
    m_caretLine = std::clamp(m_caretLine, 0, LastLine());
    switch (key)
    {
    case kGuiKeyBackspace:
        // False means the owner destroyed the edit during EN_CHANGE, so no member may be touched
        // after it.
        if (Backspace())
        {
            Invalidate();
        }
        break;
    case kGuiKeyDelete:
        if (DeleteAtCaret())
        {
            Invalidate();
        }
        break;
    case kGuiKeyEnter:
        if (IsMultiLine())
        {
            OnChar(kLineFeed, 1, 0);
        }
        else
        {
            NotifyOwner(kGuiEditEnter);
        }
        break;
    default:
        MoveCaret(key);
        break;
    }
}

void KGuiEdit::OnChar(uint32_t character, uint32_t, uint32_t)
{
    if (m_readOnly == 1 || !IsTypable(character))
    {
        return;
    }
    EnsureLayout();
    const int32_t length = TextLength();
    if (length >= m_maxChars)
    {
        NotifyOwner(EN_MAXTEXT);
        return;
    }
    const int32_t position = CaretPosition();
    // Moves the tail and its terminator up by one. The length is below the limit here, so the
    // longer text still fits the buffer.
    std::memmove(m_text + position + 1, m_text + position, size_t(length - position + 1));
    m_text[position] = static_cast<char>(character);
    // The column counts from the old line start, because RebuildLayout turns it back into a
    // position before it wraps anew. It may lie past the line's end until then.
    m_caretColumn = IsMultiLine()
                        ? position + 1 - m_lineStarts[std::clamp(m_caretLine, 0, LastLine())]
                        : position + 1;
    RebuildLayout();
    KGuiWindowWatch alive(this);
    NotifyOwner(EN_CHANGE);
    if (!alive.IsAlive())
    {
        return;
    }
    Invalidate();
    if (!IsMultiLine())
    {
        return;
    }
    const int32_t spacing = m_font ? m_font->GetLineSpacing() : 0;
    const int32_t lineHeight = MaxCharHeight() + spacing;
    if (lineHeight <= 0)
    {
        return;
    }
    // The last line needs no spacing below it, hence the added spacing: height 58, spacing 2 and
    // characters 18 high give 60 / 20 = 3 lines, where 58 / 20 would give 2.
    const int32_t fitting = (ClientHeight() + spacing) / lineHeight;
    // Takes back the typed character when it made more lines than the window can show. The owner
    // then receives a second EN_CHANGE, followed by EN_MAXTEXT if the edit still exists.
    if (GetLineCount() > fitting && Backspace())
    {
        NotifyOwner(EN_MAXTEXT);
    }
}

void KGuiEdit::OnLButtonDown(uint32_t, int32_t x, int32_t y)
{
    // Taking the focus notifies the owner through OnSetFocus, so the edit may be gone when
    // SetFocus returns.
    KGuiWindowWatch alive(this);
    Manager().SetFocus(this);
    if (!alive.IsAlive())
    {
        return;
    }
    const int32_t lineHeight = LineHeight();
    if (!m_font || lineHeight <= 0)
    {
        return;
    }
    EnsureLayout();
    // A point on a boundary counts to the upper line: at a line height of 20, y 20 gives 0 and y
    // 21 gives 1.
    const int32_t skipped = y > lineHeight ? (y - 1) / lineHeight : 0;
    const int64_t line = int64_t{skipped} + m_firstVisibleLine;
    if (line > LastLine())
    {
        m_caretLine = LastLine();
        m_caretColumn = LineLength(m_caretLine);
    }
    else
    {
        m_caretLine = static_cast<int32_t>(std::max<int64_t>(line, 0));
        m_caretColumn = x < 0 ? 0 : ColumnAt(m_caretLine, x);
    }
    Invalidate();
    NotifyOwnerOf(kGuiNotifyClicked);
}

int32_t KGuiEdit::ColumnAt(int32_t line, int32_t x)
{
    // One past the characters from the scroll on whose width is at most x: the caret goes after
    // the character under the pointer. Widths only grow with the text.
    const int32_t length = LineLength(line);
    const int32_t scroll = std::clamp(m_hScroll, 0, length);
    const int32_t first = LineStart(line) + scroll;
    int32_t low = 0;
    int32_t high = length - scroll;
    while (low < high)
    {
        // Rounded up, so that low = middle always moves on and the loop ends. With five characters
        // 10 wide and x 25, middle runs 3, 1, 2 and low ends at 2, which puts the caret at column
        // 3.
        const int32_t middle = low + (high - low + 1) / 2;
        if (Measure(first, first + middle) <= x)
        {
            low = middle;
        }
        else
        {
            high = middle - 1;
        }
    }
    return std::min(scroll + low + 1, length);
}

// Focus and blink.

void KGuiEdit::UpdateElements()
{
    KGuiWindow::UpdateElements();
    if (Manager().GetFocus() != this || m_readOnly)
    {
        return;
    }
    const uint32_t now = Now();
    // The unsigned difference stays right when the 32-bit time wraps round to 0.
    if (now - m_lastBlink > kBlinkMilliseconds)
    {
        m_caretShown = !m_caretShown;
        m_lastBlink = now;
        Invalidate();
    }
}

void KGuiEdit::OnSetFocus(KGuiWindow* losing)
{
    // The caret appears at once and its period starts anew. This is done before the owner is told,
    // since the edit may not outlive the notification.
    m_caretShown = 1;
    m_lastBlink = Now();
    Invalidate();
    KGuiWindowWatch alive(this);
    NotifyOwner(EN_SETFOCUS);
    if (alive.IsAlive())
    {
        KGuiWindow::OnSetFocus(losing);
    }
}

void KGuiEdit::OnKillFocus(KGuiWindow* gaining)
{
    m_caretShown = 0;
    m_lastBlink = Now();
    Invalidate();
    KGuiWindowWatch alive(this);
    NotifyOwner(EN_KILLFOCUS);
    if (alive.IsAlive())
    {
        KGuiWindow::OnKillFocus(gaining);
    }
}

// Painting.

void KGuiEdit::AdjustScroll()
{
    const int32_t column = std::clamp(m_caretColumn, 0, TextLength());
    const int32_t width = ClientWidth();
    // The fewest steps of 10 (the last one stopping at the column) after which the characters
    // from the scroll to the caret fit.
    if (m_hScroll < column && Measure(m_hScroll, column) > width)
    {
        int32_t low = 1;
        // Rounded up to reach the column, where nothing is left to measure, so a fitting step
        // count exists. With characters 10 wide, width 200, scroll 0 and column 37, high is 4; one
        // step leaves 270, two leave 170, so the scroll becomes 20.
        int32_t high = (column - m_hScroll + kScrollStep - 1) / kScrollStep;
        while (low < high)
        {
            const int32_t middle = low + (high - low) / 2;
            if (Measure(std::min(m_hScroll + middle * kScrollStep, column), column) > width)
            {
                low = middle + 1;
            }
            else
            {
                high = middle;
            }
        }
        m_hScroll = std::min(m_hScroll + low * kScrollStep, column);
    }
    // Brings the scroll back to a caret on its left: from 20 with column 15 it stops at 10. A
    // scroll that is no multiple of 10 can pass below 0, which the last line corrects.
    while (m_hScroll > column)
    {
        m_hScroll -= kScrollStep;
    }
    m_hScroll = std::max(m_hScroll, 0);
}

void KGuiEdit::OnPaint(KGfxSurface* surface)
{
    KGuiWindow::OnPaint(surface);
    if (!m_font)
    {
        return;
    }
    EnsureLayout();
    const bool focused = Manager().GetFocus() == this;
    if (!IsMultiLine())
    {
        const int32_t length = TextLength();
        if (m_passwordChar)
        {
            char hidden[kMaxPasswordChars + 1];
            const int32_t count = std::min(length, kMaxPasswordChars);
            std::memset(hidden, m_passwordChar, size_t(count));
            hidden[count] = 0;
            m_font->DrawText(surface, hidden, 0, 0, m_textColour);
        }
        else if (!focused || m_readOnly)
        {
            DrawRange(surface, 0, length, 0, 0);
        }
        else
        {
            // Must run before the text and the caret are drawn, as both start from the scroll it
            // sets. An edit without focus or set read-only is drawn from its first character
            // instead.
            AdjustScroll();
            DrawRange(surface, std::min(m_hScroll, length), length, 0, 0);
        }
    }
    else
    {
        const int32_t lineHeight = LineHeight();
        for (int32_t line = 0; line <= LastLine(); ++line)
        {
            const int64_t y = int64_t{line} * lineHeight;
            DrawRange(surface, LineStart(line), LineEndForDisplay(line), 0,
                      static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX)));
        }
    }
    if (focused && !m_readOnly && m_caretShown && m_caret)
    {
        DrawCaret(surface);
    }
}

// Moves the origin to the caret and clips to one cell of the largest character, because an element
// such as KGuiElementCaretSolidRectangle takes its place and height from the clip rectangle. The
// draw state is put back on each path. OnPaint has checked that there is an element.
void KGuiEdit::DrawCaret(KGfxSurface* surface)
{
    const int32_t line = std::clamp(m_caretLine, 0, LastLine());
    const int32_t first = LineStart(line) + (IsMultiLine() ? 0 : m_hScroll);
    const int32_t caret = IsMultiLine() ? LineStart(line) + m_caretColumn : m_caretColumn;
    const int32_t x = caret > first ? Measure(first, std::min(caret, TextLength())) : 0;
    const int32_t y = KGuiCoordinate(int64_t{line} * LineHeight());
    KGfxSurfaceDrawState kept;
    surface->GetDrawState(kept);
    const KGfxRect viewport = surface->GetViewport();
    if (surface->SetOrigin(surface->ToSurfaceX(x), surface->ToSurfaceY(y)))
    {
        surface->SetClipRect({0, 0, MaxCharWidth(), MaxCharHeight()});
        // The same area as before, expressed from the moved origin: a viewport from 0 to 100 with
        // x 30 becomes -30 to 70.
        const KGfxRect inside = {viewport.left - x, viewport.top - y, viewport.right - x,
                                 viewport.bottom - y};
        if (surface->SetViewport(inside))
        {
            m_caret->Draw(surface, 0, 0, this);
        }
    }
    surface->SetDrawState(kept);
}

KGuiResult KGuiEdit::WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    switch (message)
    {
    case EM_GETMODIFY:
        return m_modify;
    case EM_SETMODIFY:
        m_modify = KGuiInt(wParam);
        return 0;
    case EM_GETLINE:
    {
        // The buffer's size is not passed, so it must hold the line and a terminator.
        char* buffer = KGuiFromParam<char>(lParam);
        EnsureLayout();
        const int32_t line = KGuiInt(wParam);
        if (!buffer || line < 0 || line > LastLine())
        {
            return 0;
        }
        const int32_t first = LineStart(line);
        const int32_t length = LineEndForDisplay(line) - first;
        std::memcpy(buffer, m_text + first, size_t(length));
        buffer[length] = 0;
        return length;
    }
    case EM_LIMITTEXT:
        // A new limit discards the text and leaves an empty layout line with the caret at its
        // start.
        ReplaceBuffer(KGuiInt(wParam), "");
        RebuildLayout();
        m_caretLine = 0;
        m_caretColumn = 0;
        return 0;
    case EM_CANUNDO:
    case EM_EMPTYUNDOBUFFER:
        return 0;
    case EM_SETPASSWORDCHAR:
        m_passwordChar = static_cast<char>(wParam & 0xFF);
        return 0;
    case EM_SETREADONLY:
        m_readOnly = KGuiInt(wParam);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<signed char>(m_passwordChar);
    case EM_GETLIMITTEXT:
        return m_maxChars;
    case EM_CHARFROMPOS:
        return -1;
    case WM_COMMAND:
        return Manager().SendMessage(GetOwner(), WM_COMMAND, wParam, lParam);
    default:
        return KGuiWindow::WindowProc(message, wParam, lParam);
    }
}

} // namespace Karvo
