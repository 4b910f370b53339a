/*
 * Draws, converts and checks images whose rows are runs of skipped and literal pixels. The
 * overrides pass plain images on to KGfxImage; for run rows they use the shared run-row helpers
 * with a weight size of 0, or a decoder chosen by bytes per pixel. Draw clips first and takes a
 * clipped decoder only when the area was cut, while DrawUnclipped goes straight to the unclipped
 * ones.
 */
#include "Gfx/KGfxImageTE.h"

#include "Gfx/KGfxRunDecoders.h"
#include "Gfx/KGfxRunRows.h"
#include "Gfx/KGfxSurface.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxImageTE, KGfxImage)

namespace
{

using UnclippedDecoder = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t);
using ClippedDecoder = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t,
                                int32_t);

// Indexed by bytes per pixel, so a 16-bit image uses entry 2. Entry 0 is null and must not be
// reached.
constexpr UnclippedDecoder kUnclippedDecoders[5] = {nullptr, KGfxDecodeRun8, KGfxDecodeRun16,
                                                    KGfxDecodeRun24, KGfxDecodeRun32};
constexpr ClippedDecoder kClippedDecoders[5] = {nullptr, KGfxDecodeRunClip8, KGfxDecodeRunClip16,
                                                KGfxDecodeRunClip24, KGfxDecodeRunClip32};

uint8_t* PixelAddress(const KGfxSurface& surface, int32_t x, int32_t y, uint32_t bytesPerPixel)
{
    // Both products are formed in ptrdiff_t, so with 64-bit pointers a large surface does not
    // overflow 32-bit arithmetic. With a pitch of 800 and four bytes per pixel, x 10 and y 2 give
    // 1600 + 40 = 1640 bytes.
    return surface.GetDesc().GetPixels() + static_cast<ptrdiff_t>(y) * surface.GetPitch() +
           static_cast<ptrdiff_t>(x) * bytesPerPixel;
}

} // namespace

const uint8_t* KGfxImageTE::SkipRows(const uint8_t* rows, int32_t n, uint32_t bytesPerPixel)
{
    return KGfxSkipRunRows(rows, n, bytesPerPixel, 0);
}

// Works in place, as both layouts take two bytes per pixel. No data size is passed, so height
// complete rows must be present.
void KGfxImageTE::Convert565To555(uint8_t* rows, uint32_t height)
{
    KGfxConvertRunRows565To555(rows, height, 0);
}

bool KGfxImageTE::ConvertTo(uint32_t pixelFormat, uint32_t pitch, const uint8_t* palette)
{
    if (m_header.IsPlain())
    {
        return KGfxImage::ConvertTo(pixelFormat, pitch, palette);
    }
    return ConvertRunRowsTo(pixelFormat, 0);
}

bool KGfxImageTE::IsTransparentAt(int32_t x, int32_t y) const
{
    if (m_header.IsPlain())
    {
        return KGfxImage::IsTransparentAt(x, y);
    }
    return IsRunRowTransparentAt(x, y, 0);
}

void KGfxImageTE::Draw(KGfxSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t key)
{
    if (m_header.IsPlain())
    {
        KGfxImage::Draw(surface, x, y, width, height, sourceX, sourceY, flags, key);
        return;
    }
    KGfxImageDrawArea area{x, y, width, height, sourceX, sourceY};
    bool clipped = false;
    if (!ClipForDraw(*surface, area, clipped))
    {
        return;
    }
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    uint8_t* destination = PixelAddress(*surface, area.x, area.y, bytesPerPixel);
    if (!clipped)
    {
        kUnclippedDecoders[bytesPerPixel](m_pixels, destination, area.height, surface->GetPitch());
        return;
    }
    // These decoders take the first source column and row themselves, so m_pixels is passed
    // without skipping rows first.
    kClippedDecoders[bytesPerPixel](m_pixels, destination, area.sourceX, area.sourceY, area.width,
                                    area.height, surface->GetPitch());
}

void KGfxImageTE::DrawUnclipped(KGfxSurface* surface, int32_t x, int32_t y, uint32_t flags,
                                uint32_t key)
{
    if (m_header.IsPlain())
    {
        KGfxImage::DrawUnclipped(surface, x, y, flags, key);
        return;
    }
    if (!CanDrawOn(*surface))
    {
        return;
    }
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    const KGfxImageDrawArea area = UnclippedArea(*surface, x, y);
    uint8_t* destination = PixelAddress(*surface, area.x, area.y, bytesPerPixel);
    // ClipForDraw is not called on this path and the decoder gets no surface bounds, only the full
    // image height, so the caller must place the image wholly inside the surface.
    kUnclippedDecoders[bytesPerPixel](m_pixels, destination, m_header.height, surface->GetPitch());
}

void KGfxImageTE::SwapByteOrder()
{
    if (m_header.IsPlain())
    {
        KGfxImage::SwapByteOrder();
        return;
    }
    SwapRunRowBytes(0);
}

bool KGfxImageTE::HasValidPixelData() const
{
    return m_header.IsPlain() ? KGfxImage::HasValidPixelData() : HasValidRunRows(0);
}

} // namespace Karvo
