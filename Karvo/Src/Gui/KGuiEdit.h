#pragma once

#include "Gui/KGuiWindow.h"
#include "Sys/KSysArray.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxElement;
class KGfxFont;

// The text-entry control: a bounded text shown on one line with horizontal scrolling, or
// word-wrapped over several lines with ES_MULTILINE, a blinking caret element moved by the arrow,
// Home and End keys, typed characters inserted at the caret, and EN_ notifications to the owner.
// No selection and no undo.
class KGuiEdit : public KGuiWindow
{
    KSYS_DECLARE_CLASS(KGuiEdit)

public:
    // The largest text limit; larger limits are lowered to it.
    static constexpr int32_t kMaxTextLimit = 32767;
    // How long the caret stays shown or hidden.
    static constexpr uint32_t kBlinkMilliseconds = 500;

    KGuiEdit();
    ~KGuiEdit() override;

    // The window keys, then "Font" with "MaxChars", "Text", "CaretElement", "LeftMargin" and
    // "RightMargin".
    bool ReadAttributes(const KSysScriptValue& attributes) override;
    void OnPaint(KGfxSurface* surface) override;
    KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override;
    // The caret's blink.
    void UpdateElements() override;
    void OnKillFocus(KGuiWindow* gaining) override;
    void OnSetFocus(KGuiWindow* losing) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnChar(uint32_t character, uint32_t repeat, uint32_t flags) override;
    // Moves the caret to the point and tells the owner (WM_NOTIFY code 1).
    void OnLButtonDown(uint32_t keys, int32_t x, int32_t y) override;

    // Takes the font (null: none) and the limit; a client width or height of 0 takes the font's
    // size. The text becomes a single line feed.
    void SetFont(KGfxFont* font, int32_t maxChars);
    // At most the limit of characters.
    void SetText(const char* text);
    void GetText(KSysString& text) const;
    // Line index of the layout, without its trailing blank or line feed; false for no such line.
    bool GetLine(int32_t line, KSysString& text);
    void SetCaretElement(KGfxElement* element);
    // Accepted and not used.
    void SetMargins(int32_t left, int32_t right);
    void SetReadOnly(int32_t flag);
    int32_t GetLimitText();

    KGfxFont* GetFont() const { return m_font; }
    KGfxElement* GetCaretElement() const { return m_caret; }
    int32_t GetCaretLine() const { return m_caretLine; }
    int32_t GetCaretColumn() const { return m_caretColumn; }
    int32_t GetHorizontalScroll() const { return m_hScroll; }
    bool IsCaretShown() const { return m_caretShown != 0; }
    int32_t GetLineCount() const { return m_lineStarts.GetSize() - 1; }

private:
    bool IsMultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
    int32_t TextLength() const;
    void ReplaceBuffer(int32_t limit, const char* text);
    // Width of the text from first up to, not including, end.
    int32_t Measure(int32_t first, int32_t end);
    void DrawRange(KGfxSurface* surface, int32_t first, int32_t end, int32_t x, int32_t y);
    bool Fits(int32_t first, int32_t end, int32_t width);
    int32_t LineHeight() const;
    int32_t MaxCharHeight() const;
    int32_t MaxCharWidth() const;

    void EnsureLayout();
    void RebuildLayout();
    void BuildLines();
    void PlaceCaret(int32_t position);
    int32_t CaretPosition() const;
    int32_t LineStart(int32_t line) const { return m_lineStarts[line]; }
    // The characters of the line the caret keys move over.
    int32_t LineLength(int32_t line) const;
    // The line's characters without its trailing blank or line feed.
    int32_t LineEndForDisplay(int32_t line) const;
    int32_t LastLine() const { return GetLineCount() - 1; }

    // These send EN_CHANGE, whose receiver may destroy the edit: false when it did.
    bool Backspace();
    bool DeleteAtCaret();
    void MoveCaret(uint32_t key);
    void AdjustScroll();
    int32_t ColumnAt(int32_t line, int32_t x);
    void DrawCaret(KGfxSurface* surface);
    uint32_t Now() const;

    KGfxFont* m_font = nullptr;
    KGfxElement* m_caret = nullptr;
    int32_t m_caretLine = 0;
    int32_t m_caretColumn = 0;
    int32_t m_firstVisibleLine = 0;
    int32_t m_hScroll = 0;
    int32_t m_modify = 0;
    char* m_text = nullptr;
    KSysArrayOf<int32_t> m_lineStarts;
    int32_t m_maxChars = 0;
    int32_t m_readOnly = 0;
    char m_passwordChar = 0;
    uint32_t m_textColour = 0;
    int32_t m_caretShown = 0;
    uint32_t m_lastBlink = 0;
};

} // namespace Karvo
