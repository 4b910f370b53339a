#pragma once

#include "Sys/KSysObject.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxSurface;

struct KGfxSize
{
    int32_t width;
    int32_t height;
};

// The font that text is measured and drawn with. This base draws nothing and measures 0.
class KGfxFont : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxFont)

public:
    KGfxFont() = default;
    KGfxFont(const KGfxFont&) = delete;
    KGfxFont& operator=(const KGfxFont&) = delete;

    // One line of 0-terminated text with its glyphs' top left at (x, y); extra is not used.
    virtual void DrawText(KGfxSurface* surface, const char* text, int32_t x, int32_t y,
                          uint32_t extra);
    virtual int32_t GetTextWidth(const char* text);
    virtual int32_t GetHeight(uint32_t argument);
    // Fills size with the widest glyph and the glyph height; this base leaves it unchanged.
    virtual KGfxSize* GetMaxCharSize(KGfxSize* size);

    const KSysString& GetName() const { return m_name; }
    int32_t GetCharSpacing() const { return m_charSpacing; }
    void SetCharSpacing(int32_t spacing) { m_charSpacing = spacing; }
    int32_t GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(int32_t spacing) { m_lineSpacing = spacing; }

protected:
    KSysString m_name;
    int32_t m_charSpacing = 1;
    int32_t m_lineSpacing = 1;
};

} // namespace Karvo
