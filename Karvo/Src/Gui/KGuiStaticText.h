#pragma once

#include "Gfx/KGfxTextBlock.h"
#include "Gui/KGuiWindow.h"

namespace Karvo
{

class KGfxFont;
class KSysFile;

// A text label or text page: a text, or a text file's content, laid out by an embedded text
// block with alignment, word wrap (on at construction) and line scrolling. A client width or
// height of 0 takes the text's.
class KGuiStaticText : public KGuiWindow
{
    KSYS_DECLARE_CLASS(KGuiStaticText)

public:
    KGuiStaticText();
    ~KGuiStaticText() override;

    // The window keys, then "Font" with "HighlightFont", "Text" or else "File" (a relative name
    // opened by the description script), "AlignmentX", "AlignmentY", "WordWrap".
    bool ReadAttributes(const KSysScriptValue& attributes) override;
    // Sizes the window to the first line of its text alone.
    void SizeToBackground() override;
    void OnPaint(KGfxSurface* surface) override;
    void SetAlignmentX(int32_t value) override;
    void SetAlignmentY(int32_t value) override;

    // A null highlight font means the normal one. The text is kept and laid out again.
    void SetFonts(KGfxFont* font, KGfxFont* highlightFont);
    bool SetText(const char* text);
    // Opened by name as a plain file; false, with the text unchanged, when it does not open.
    bool SetTextFile(const char* name);
    bool SetTextFromFile(KSysFile* file);
    void ClearText();
    int32_t GetLineCount() const { return m_text.GetLineCount(); }
    int32_t GetVisibleLineCount() const { return m_text.GetVisibleLineCount(); }
    // Shows the text from that line on.
    void SetTopLine(int32_t line);
    void SetWordWrap(bool on) { m_text.SetWordWrap(on); }

    KGfxTextBlock& GetTextBlock() { return m_text; }

private:
    void ReadText(const KSysScriptValue& attributes);
    void SetUpTextBlock(const KGfxRect& rect);
    void PrepareTextRect();
    void Layout();

    KGfxTextBlock m_text;
};

} // namespace Karvo
