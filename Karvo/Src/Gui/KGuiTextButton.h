#pragma once

#include "Gfx/KGfxTextBlock.h"
#include "Gui/KGuiButton.h"

namespace Karvo
{

class KGfxFont;

// A button with a text laid out by a text block: the normal font in state 0, the highlight font
// in states 1 and 2. A client width or height of 0 takes the text's.
class KGuiTextButton : public KGuiButton
{
    KSYS_DECLARE_CLASS(KGuiTextButton)

public:
    KGuiTextButton() = default;
    ~KGuiTextButton() override;

    // The button keys, then "Font", "HighlightFont", "Text", "AlignmentX", "AlignmentY". A font
    // that does not load fails the table.
    bool ReadAttributes(const KSysScriptValue& attributes) override;
    void OnPaint(KGfxSurface* surface) override;
    void SetAlignmentX(int32_t value) override;
    void SetAlignmentY(int32_t value) override;

    // A null highlight font means the normal one. The text is kept and laid out again.
    void SetFonts(KGfxFont* font, KGfxFont* highlightFont);
    void SetText(const char* text);

    KGfxTextBlock& GetTextBlock() { return m_text; }
    KGfxFont* GetFont() const { return m_font; }
    KGfxFont* GetHighlightFont() const { return m_highlightFont; }

private:
    void Layout();

    KGfxFont* m_font = nullptr;
    KGfxFont* m_highlightFont = nullptr;
    KGfxTextBlock m_text;
};

} // namespace Karvo
