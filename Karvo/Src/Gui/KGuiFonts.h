#pragma once

// Font references of the text controls, and the "Font" and "HighlightFont" keys of their
// descriptions.

namespace Karvo
{

class KGfxFont;
class KSysScriptValue;

// Takes a reference on font and drops the slot's old one.
void KGuiSetFont(KGfxFont*& slot, KGfxFont* font);

// The fonts a description names, loaded through the graphics factory and held until the reader
// is done; the controls take references of their own.
class KGuiDescriptionFonts
{
public:
    KGuiDescriptionFonts() = default;
    ~KGuiDescriptionFonts();
    KGuiDescriptionFonts(const KGuiDescriptionFonts&) = delete;
    KGuiDescriptionFonts& operator=(const KGuiDescriptionFonts&) = delete;

    // False when a named font does not load. Without "HighlightFont" the highlight font is the
    // font.
    bool Read(const KSysScriptValue& attributes);
    // "Font" named a font and "HighlightFont" held no value of another kind.
    bool HasFont() const { return font && !highlightOtherKind; }

    KGfxFont* font = nullptr;
    KGfxFont* highlightFont = nullptr;
    bool fontOtherKind = false;
    bool highlightOtherKind = false;

private:
    static bool Load(const KSysScriptValue* value, KGfxFont*& font, bool& otherKind);
};

} // namespace Karvo
