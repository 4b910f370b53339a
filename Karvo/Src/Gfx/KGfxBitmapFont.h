#pragma once

#include "Gfx/KGfxFont.h"

#include <cstdint>

namespace Karvo
{

class KGfxImage;

// A font whose glyphs stand side by side in one image, the glyph strip. Row 0 is the marker row:
// its first pixel is the marker colour, and from column 1 on each glyph's columns are followed by
// one or more marker pixels. The first pixel of row 1 is the transparent colour. A glyph covers
// its columns over the strip's full height.
class KGfxBitmapFont : public KGfxFont
{
    KSYS_DECLARE_CLASS(KGfxBitmapFont)

public:
    static constexpr int32_t kCharCount = 256;
    // Without a character set, the characters from 32 to 255 in order.
    static constexpr int32_t kDefaultFirstChar = 32;

    KGfxBitmapFont();
    // Drops the glyph strip's reference.
    ~KGfxBitmapFont() override;

    void DrawText(KGfxSurface* surface, const char* text, int32_t x, int32_t y,
                  uint32_t extra) override;
    int32_t GetTextWidth(const char* text) override;
    // The strip's height; the argument is not used.
    int32_t GetHeight(uint32_t argument) override;
    KGfxSize* GetMaxCharSize(KGfxSize* size) override;
    // Takes the glyphs of characters (0-terminated; null for the default set) from the strip.
    // False, with nothing changed, for a strip that is not plain pixels of 8, 16, 24 or 32 bits,
    // or has fewer than 2 rows.
    virtual bool Import(const char* name, KGfxImage* image, const char* characters);

    // The marker and transparent colours again from the strip, after its pixels were converted.
    void RefreshColours();

    KGfxImage* GetGlyphImage() const { return m_image; }
    int32_t GetGlyphWidth(uint8_t character) const { return m_widths[character]; }
    int32_t GetGlyphPosition(uint8_t character) const { return m_positions[character]; }
    int32_t GetMaxGlyphWidth() const { return m_maxGlyphWidth; }
    bool IsKeyed() const { return m_keyed; }
    uint32_t GetKeyColour() const { return m_keyColour; }

private:
    // The strip's pixel at (x, y), masked to its depth.
    uint32_t StripPixel(int32_t x, int32_t y) const;
    void ScanMarkerRow(const uint8_t* characters, size_t count);
    void SetGlyphImage(KGfxImage* image);

    KGfxImage* m_image = nullptr;
    int32_t m_maxGlyphWidth = 0;
    int32_t m_height = 0;
    uint16_t m_widths[kCharCount] = {};
    uint16_t m_positions[kCharCount] = {};
    bool m_keyed = false;
    uint32_t m_keyColour = 0;
    uint32_t m_marker = 0;
};

} // namespace Karvo
