/*
 * Turns a plain picture into run-encoded rows with blending weights and blends them onto 16-bit
 * surfaces. Encode clears the plain flag, and that flag then steers the other overrides: plain
 * images go to KGfxImage, the rest to the shared run-row helpers. Both draw calls end in DrawRows,
 * which skips layouts other than 5-5-5, 1-5-5-5 and 5-6-5. Encode works through ARGB32, so
 * ConvertTo has to bring the rows to one of those layouts before the image can be drawn.
 */
#include "Gfx/KGfxImageAlphaTE.h"

#include "Gfx/KGfxAlphaRuns.h"
#include "Gfx/KGfxRunRows.h"
#include "Gfx/KGfxSurface.h"

#include <new>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxImageAlphaTE, KGfxImage)

namespace
{

// Tells the run-row helpers how many weight bytes to allow for in literal runs. KGfxImageTE passes
// 0 to the same helpers; a wrong value would make them take a weight for pixel data or a run code.
constexpr uint32_t kWeightBytes = 1;

using AlphaRows = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t);
using AlphaRowsClipped = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t);

bool Is555(uint32_t id)
{
    return id == KGfxPixelFormat555 || id == KGfxPixelFormat1555;
}

} // namespace

// Rows differ in length, so row n is found by walking the runs, here with two-byte pixels. No data
// size is passed, so n complete rows must be present.
const uint8_t* KGfxImageAlphaTE::SkipRows16(const uint8_t* rows, int32_t n)
{
    return KGfxSkipRunRows(rows, n, 2, kWeightBytes);
}

void KGfxImageAlphaTE::Convert565To555(uint8_t* rows, uint32_t height)
{
    KGfxConvertRunRows565To555(rows, height, kWeightBytes);
}

bool KGfxImageAlphaTE::Encode()
{
    const uint32_t bitsPerPixel = m_pixelFormat->bitsPerPixel;
    if (!m_header.IsPlain() || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
    {
        return false;
    }
    if (!KGfxImage::ConvertTo(KGfxPixelFormatARGB32, 0, nullptr))
    {
        return false;
    }
    // The first pass has no output buffer and only yields the size; the second repeats the same
    // arguments to fill a buffer of that size. The pitch is read after ConvertTo because the
    // conversion can change it.
    const uint32_t size =
        KGfxEncodeAlphaRuns(m_pixels, nullptr, m_header.width, m_header.height, m_header.pitch);
    uint8_t* rows = new (std::nothrow) uint8_t[size];
    if (rows == nullptr)
    {
        return false;
    }
    KGfxEncodeAlphaRuns(m_pixels, rows, m_header.width, m_header.height, m_header.pitch);
    ReplacePixels(rows, size);
    // Assigning the flags, not or-ing them, also clears FlagPlain. That sends later calls down the
    // run-row branches and makes a second Encode return false.
    m_header.flags = KGfxImageHeader::FlagRunEncoded;
    return true;
}

bool KGfxImageAlphaTE::ConvertTo(uint32_t pixelFormat, uint32_t pitch, const uint8_t* palette)
{
    if (m_header.IsPlain())
    {
        return KGfxImage::ConvertTo(pixelFormat, pitch, palette);
    }
    return ConvertRunRowsTo(pixelFormat, kWeightBytes);
}

bool KGfxImageAlphaTE::IsTransparentAt(int32_t x, int32_t y) const
{
    if (m_header.IsPlain())
    {
        return KGfxImage::IsTransparentAt(x, y);
    }
    return IsRunRowTransparentAt(x, y, kWeightBytes);
}

void KGfxImageAlphaTE::DrawRows(KGfxSurface* surface, const KGfxImageDrawArea& area,
                                bool clipped) const
{
    const uint32_t id = m_header.pixelFormat;
    if (!Is555(id) && id != KGfxPixelFormat565)
    {
        return;
    }
    const int32_t pitch = surface->GetPitch();
    // Two bytes per pixel holds because other layouts have returned above. With a pitch of 1280, x
    // 10 and y 3 give 3 * 1280 + 20 = 3860 bytes.
    uint8_t* destination = surface->GetDesc().GetPixels() + static_cast<ptrdiff_t>(area.y) * pitch +
                           static_cast<ptrdiff_t>(area.x) * 2;
    if (!clipped)
    {
        const AlphaRows blit = Is555(id) ? KGfxAlphaRun555 : KGfxAlphaRun565;
        blit(m_pixels, destination, area.height, pitch);
        return;
    }
    // The clipped routines take a column offset and a width but no first row, so the rows hidden
    // at the top are stepped over beforehand.
    const AlphaRowsClipped blit = Is555(id) ? KGfxAlphaRunClip555 : KGfxAlphaRunClip565;
    blit(SkipRows16(m_pixels, area.sourceY), destination, area.height, pitch, area.sourceX,
         area.width);
}

void KGfxImageAlphaTE::Draw(KGfxSurface* surface, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t sourceX, int32_t sourceY, uint32_t flags,
                            uint32_t key)
{
    if (m_header.IsPlain())
    {
        KGfxImage::Draw(surface, x, y, width, height, sourceX, sourceY, flags, key);
        return;
    }
    KGfxImageDrawArea area{x, y, width, height, sourceX, sourceY};
    bool clipped = false;
    if (ClipForDraw(*surface, area, clipped))
    {
        DrawRows(surface, area, clipped);
    }
}

void KGfxImageAlphaTE::DrawUnclipped(KGfxSurface* surface, int32_t x, int32_t y, uint32_t flags,
                                     uint32_t key)
{
    if (m_header.IsPlain())
    {
        KGfxImage::DrawUnclipped(surface, x, y, flags, key);
        return;
    }
    if (CanDrawOn(*surface))
    {
        DrawRows(surface, UnclippedArea(*surface, x, y), false);
    }
}

void KGfxImageAlphaTE::SwapByteOrder()
{
    if (m_header.IsPlain())
    {
        KGfxImage::SwapByteOrder();
        return;
    }
    if (GetBytesPerPixel() == 3)
    {
        // Alpha rows of 24-bit pixels keep their bytes.
        m_header.flags &= static_cast<uint8_t>(~KGfxImageHeader::FlagByteSwapped);
        return;
    }
    SwapRunRowBytes(kWeightBytes);
}

bool KGfxImageAlphaTE::HasValidPixelData() const
{
    return m_header.IsPlain() ? KGfxImage::HasValidPixelData() : HasValidRunRows(kWeightBytes);
}

} // namespace Karvo
