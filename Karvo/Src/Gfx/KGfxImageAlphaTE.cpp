#include "Gfx/KGfxImageAlphaTE.h"

#include "Gfx/KGfxAlphaRuns.h"
#include "Gfx/KGfxConvert.h"
#include "Gfx/KGfxImageTE.h"
#include "Gfx/KGfxRunRows.h"
#include "Gfx/KGfxSurface.h"

#include <algorithm>
#include <new>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxImageAlphaTE, KGfxImage)

namespace
{

constexpr uint32_t kWeightBytes = 1;

using AlphaRows = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t);
using AlphaRowsClipped = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t);

bool Is555(uint32_t id)
{
    return id == KGfxPixelFormat555 || id == KGfxPixelFormat1555;
}

} // namespace

const uint8_t* KGfxImageAlphaTE::SkipRows16(const uint8_t* rows, int32_t n)
{
    return KGfxSkipRunRows(rows, n, 2, kWeightBytes);
}

void KGfxImageAlphaTE::Convert565To555(uint8_t* rows, uint32_t height)
{
    KGfxForEachLiteralRun(rows, height, 2, kWeightBytes, KGfxConvertRun565To555);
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
    const uint32_t size =
        KGfxEncodeAlphaRuns(m_pixels, nullptr, m_header.width, m_header.height, m_header.pitch);
    uint8_t* rows = new (std::nothrow) uint8_t[size];
    if (rows == nullptr)
    {
        return false;
    }
    KGfxEncodeAlphaRuns(m_pixels, rows, m_header.width, m_header.height, m_header.pitch);
    ReplacePixels(rows, size);
    m_header.flags = KGfxImageHeader::FlagRunEncoded;
    return true;
}

bool KGfxImageAlphaTE::ConvertTo(uint32_t pixelFormat, uint32_t pitch, const uint8_t* palette)
{
    if (m_header.IsPlain())
    {
        return KGfxImage::ConvertTo(pixelFormat, pitch, palette);
    }
    if (pixelFormat == m_header.pixelFormat)
    {
        return true;
    }
    if (pixelFormat == KGfxPixelFormatIndex8)
    {
        return false;
    }
    const KGfxPixelFormat& target = KGfxGetPixelFormat(pixelFormat);
    if (m_header.pixelFormat == KGfxPixelFormat565 && Is555(pixelFormat))
    {
        Convert565To555(m_pixels, m_header.height);
        SetPixelFormatId(pixelFormat);
    }
    else
    {
        ConvertRuns(pixelFormat, target);
    }
    if (target.bitsPerPixel != 8)
    {
        SetPalette(0, nullptr, false);
    }
    return true;
}

void KGfxImageAlphaTE::ConvertRuns(uint32_t pixelFormat, const KGfxPixelFormat& target)
{
    const uint32_t sourceBytes = GetBytesPerPixel();
    const uint32_t targetBytes = target.bitsPerPixel / 8;
    uint8_t* output = m_pixels;
    uint32_t dataSize = m_header.dataSize;
    if (targetBytes != sourceBytes)
    {
        const KGfxRunRowCounts counts =
            KGfxCountRunRows(m_pixels, m_header.height, sourceBytes, kWeightBytes);
        dataSize =
            counts.codes + counts.literalCodes * kWeightBytes + counts.literalPixels * targetBytes;
        output = new uint8_t[dataSize];
    }
    const uint8_t* src = m_pixels;
    uint8_t* out = output;
    for (uint32_t row = 0; row < m_header.height; ++row)
    {
        for (;;)
        {
            const uint8_t code = *src++;
            *out++ = code;
            if (code == KGfxRunRowEnd)
            {
                break;
            }
            if (code == 0 || code > KGfxRunRowEnd)
            {
                continue;
            }
            *out++ = *src++;
            KGfxConvertPixels(target, out, 0, code, 1, src, 0, *m_pixelFormat, sourceBytes,
                              targetBytes);
            src += code * sourceBytes;
            out += code * targetBytes;
        }
    }
    if (output != m_pixels)
    {
        ReplacePixels(output, dataSize);
    }
    SetPixelFormatId(pixelFormat);
}

bool KGfxImageAlphaTE::IsTransparentAt(int32_t x, int32_t y) const
{
    if (m_header.IsPlain())
    {
        return KGfxImage::IsTransparentAt(x, y);
    }
    x -= m_header.offsetX;
    y -= m_header.offsetY;
    if (x < 0 || y < 0 || x >= m_header.width || y >= m_header.height)
    {
        return false;
    }
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    const uint8_t* row = KGfxSkipRunRows(m_pixels, y, bytesPerPixel, kWeightBytes);
    return KGfxIsRunRowTransparentAt(row, x, bytesPerPixel, kWeightBytes);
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
    uint8_t* destination = surface->GetDesc().GetPixels() + static_cast<ptrdiff_t>(area.y) * pitch +
                           static_cast<ptrdiff_t>(area.x) * 2;
    if (!clipped)
    {
        const AlphaRows blit = Is555(id) ? KGfxAlphaRun555 : KGfxAlphaRun565;
        blit(m_pixels, destination, area.height, pitch);
        return;
    }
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
    if (!CanDrawOn(*surface))
    {
        return;
    }
    KGfxImageDrawArea area{x, y, width, height, sourceX, sourceY};
    bool clipped = false;
    if (Clip(*surface, area, clipped))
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
    if (!CanDrawOn(*surface) || m_header.height == 0)
    {
        return;
    }
    const KGfxImageDrawArea area{surface->ToSurfaceX(x + m_header.offsetX),
                                 surface->ToSurfaceY(y + m_header.offsetY),
                                 m_header.width,
                                 m_header.height,
                                 0,
                                 0};
    DrawRows(surface, area, false);
}

void KGfxImageAlphaTE::SwapByteOrder()
{
    if (m_header.IsPlain())
    {
        KGfxImage::SwapByteOrder();
        return;
    }
    if ((m_header.flags & KGfxImageHeader::FlagByteSwapped) == 0)
    {
        return;
    }
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    if (bytesPerPixel == 2 || bytesPerPixel == 4)
    {
        KGfxForEachLiteralRun(m_pixels, m_header.height, bytesPerPixel, kWeightBytes,
                              [bytesPerPixel](uint8_t* pixels, uint32_t count)
                              {
                                  for (uint32_t i = 0; i < count; ++i, pixels += bytesPerPixel)
                                  {
                                      std::reverse(pixels, pixels + bytesPerPixel);
                                  }
                              });
    }
    m_header.flags &= static_cast<uint8_t>(~KGfxImageHeader::FlagByteSwapped);
}

bool KGfxImageAlphaTE::HasValidPixelData() const
{
    if (m_header.IsPlain())
    {
        return KGfxImage::HasValidPixelData();
    }
    const uint32_t bitsPerPixel = m_pixelFormat->bitsPerPixel;
    return IsDrawableDepth(bitsPerPixel) && (m_pixels != nullptr || m_header.dataSize == 0) &&
           KGfxCheckRunRows(m_pixels, m_header.dataSize, m_header.height, m_header.width,
                            bitsPerPixel / 8, kWeightBytes);
}

} // namespace Karvo
