/*
 * Draws and measures text with glyphs cut from a single strip image. Import checks the strip,
 * takes a reference to it and walks its first row to record a column position and a width for each
 * character; drawing and measuring then work from those two tables. RefreshColours reads the
 * marker and key colours, so it has to run before the marker row is scanned. A character the scan
 * did not reach keeps a width of 0 and is not drawn.
 */
#include "Gfx/KGfxBitmapFont.h"

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysLog.h"

#include <cstring>
#include <string>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxBitmapFont, KGfxFont)

namespace
{

// 32 bits are handled apart because shifting a 32-bit value by 32 is undefined; 16 gives 0xFFFF.
uint32_t DepthMask(uint32_t bitsPerPixel)
{
    return bitsPerPixel >= 32 ? 0xFFFFFFFFu : (1u << bitsPerPixel) - 1;
}

bool HasStripDepth(uint32_t bitsPerPixel)
{
    return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

} // namespace

KGfxBitmapFont::KGfxBitmapFont() = default;

KGfxBitmapFont::~KGfxBitmapFont()
{
    SetGlyphImage(nullptr);
}

// The new image gains its reference before the old one is released, so setting the image already
// held cannot destroy it in between. Null just lets go of the strip.
void KGfxBitmapFont::SetGlyphImage(KGfxImage* image)
{
    if (image)
    {
        image->AddRef();
    }
    KGfxImage* old = m_image;
    m_image = image;
    KSysObject::Release(old);
}

// Puts the pixel together lowest byte first: the bytes 0x34 0x12 of a 16-bit strip give 0x1234.
// The caller must make sure that the strip has pixels and that (x, y) lies inside it.
uint32_t KGfxBitmapFont::StripPixel(int32_t x, int32_t y) const
{
    const uint32_t bytesPerPixel = m_image->GetBytesPerPixel();
    const uint8_t* at =
        m_image->GetPixels() + size_t(y) * m_image->GetHeader().pitch + size_t(x) * bytesPerPixel;
    uint32_t value = 0;
    for (uint32_t byte = 0; byte < bytesPerPixel; ++byte)
    {
        value |= uint32_t{at[byte]} << (8 * byte);
    }
    return value & DepthMask(m_image->GetPixelFormat().bitsPerPixel);
}

bool KGfxBitmapFont::Import(const char* name, KGfxImage* image, const char* characters)
{
    const char* fontName = name ? name : "";
    if (!image || !image->GetHeader().IsPlain() || !image->GetPixels())
    {
        KSysLog("KGfxBitmapFont::Import(): Font %s: Image not uncompressed.\n", fontName);
        return false;
    }
    if (!HasStripDepth(image->GetPixelFormat().bitsPerPixel))
    {
        KSysLog("KGfxBitmapFont::Import(): Font %s: Image depth not supported.\n", fontName);
        return false;
    }
    // The transparent colour is the first pixel of row 1.
    if (image->GetHeader().height < 2 || image->GetHeader().width < 1)
    {
        KSysLog("KGfxBitmapFont::Import(): Font %s: Image smaller than one column of 2 rows.\n",
                fontName);
        return false;
    }
    m_name = fontName;
    std::string set;
    if (characters)
    {
        set = characters;
    }
    else
    {
        for (int32_t code = kDefaultFirstChar; code < kCharCount; ++code)
        {
            set.push_back(static_cast<char>(code));
        }
    }
    SetGlyphImage(image);
    // Characters of an earlier import that the new set lacks must not keep a width. Their old
    // positions may stay, since DrawText skips a width of 0.
    std::memset(m_widths, 0, sizeof m_widths);
    // Has to come before ScanMarkerRow, which compares pixels with m_marker.
    RefreshColours();
    m_maxGlyphWidth = 0;
    m_height = image->GetHeader().height;
    ScanMarkerRow(reinterpret_cast<const uint8_t*>(set.data()), set.size());
    m_charSpacing = 0;
    return true;
}

void KGfxBitmapFont::RefreshColours()
{
    if (!m_image || !m_image->GetPixels() || m_image->GetHeader().height < 2 ||
        !HasStripDepth(m_image->GetPixelFormat().bitsPerPixel))
    {
        return;
    }
    m_marker = StripPixel(0, 0);
    m_keyColour = StripPixel(0, 1);
    // With equal colours there is no separate transparent colour, and the glyphs are drawn
    // unkeyed.
    m_keyed = m_marker != m_keyColour;
}

// Gives each run of non-marker pixels in row 0 to the next character. With M for marker, the row M
// g g g M g g M gives the first character position 1 and width 3, the second position 5 and width
// 2. If a character occurs twice, the later run wins.
void KGfxBitmapFont::ScanMarkerRow(const uint8_t* characters, size_t count)
{
    const int32_t rowWidth = m_image->GetHeader().width;
    int32_t column = 1;
    for (size_t index = 0; index < count && column < rowWidth; ++index)
    {
        const uint8_t character = characters[index];
        const int32_t position = column;
        while (column < rowWidth && StripPixel(column, 0) != m_marker)
        {
            ++column;
        }
        // A glyph counts only when a marker closes it, so a run that touches the right edge is not
        // recorded.
        if (column >= rowWidth)
        {
            KSysLog("KGfxBitmapFont: Import: Ran out of pixels to import\n");
            return;
        }
        m_positions[character] = static_cast<uint16_t>(position);
        m_widths[character] = static_cast<uint16_t>(column - position);
        if (column - position > m_maxGlyphWidth)
        {
            m_maxGlyphWidth = column - position;
        }
        while (column < rowWidth && StripPixel(column, 0) == m_marker)
        {
            ++column;
        }
    }
}

void KGfxBitmapFont::DrawText(KGfxSurface* surface, const char* text, int32_t x, int32_t y,
                              uint32_t)
{
    if (!m_image || !text)
    {
        return;
    }
    const KGfxRect& clip = surface->GetClipRect();
    // Text wholly above or below the clip is dropped early; the 64-bit sum cannot overflow for a
    // large y.
    if (int64_t{y} + m_height < clip.top || y >= clip.bottom)
    {
        return;
    }
    const auto* at = reinterpret_cast<const uint8_t*>(text);
    int64_t left = x;
    for (; *at; ++at)
    {
        // Passes over characters that end left of the clip. With clip.left at 0, x at -20, widths
        // of 8 and no spacing, two are skipped and drawing starts with the third at -4.
        const int64_t right = left + m_widths[*at] + m_charSpacing;
        if (right >= clip.left)
        {
            break;
        }
        left = right;
    }
    const uint32_t flags = m_keyed ? KGfxBltKeyed : 0;
    const uint32_t key = m_keyed ? m_keyColour : 0;
    for (; *at && left <= clip.right; ++at)
    {
        const int32_t width = m_widths[*at];
        if (width == 0)
        {
            continue;
        }
        m_image->Draw(surface, static_cast<int32_t>(left), y, width, -1, m_positions[*at], 0, flags,
                      key);
        left += m_charSpacing + width;
    }
}

int32_t KGfxBitmapFont::GetTextWidth(const char* text)
{
    if (!text || !*text)
    {
        return 0;
    }
    int64_t width = 0;
    for (const auto* at = reinterpret_cast<const uint8_t*>(text); *at; ++at)
    {
        width += m_widths[*at] + m_charSpacing;
    }
    // Spacing was added after each character, so the last one is taken off: widths 5 and 7 with a
    // spacing of 2 give 14.
    return static_cast<int32_t>(width - m_charSpacing);
}

int32_t KGfxBitmapFont::GetHeight(uint32_t)
{
    return m_height;
}

KGfxSize* KGfxBitmapFont::GetMaxCharSize(KGfxSize* size)
{
    if (size)
    {
        *size = {m_maxGlyphWidth, m_height};
    }
    return size;
}

} // namespace Karvo
