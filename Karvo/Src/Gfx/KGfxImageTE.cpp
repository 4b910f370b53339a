#include "Gfx/KGfxImageTE.h"

#include "Gfx/KGfxConvert.h"
#include "Gfx/KGfxRunDecoders.h"
#include "Gfx/KGfxRunRows.h"
#include "Gfx/KGfxSurface.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxImageTE, KGfxImage)

namespace
{

using UnclippedDecoder = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t);
using ClippedDecoder = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t,
                                int32_t);

constexpr UnclippedDecoder kUnclippedDecoders[5] = {nullptr, KGfxDecodeRun8, KGfxDecodeRun16,
                                                    KGfxDecodeRun24, KGfxDecodeRun32};
constexpr ClippedDecoder kClippedDecoders[5] = {nullptr, KGfxDecodeRunClip8, KGfxDecodeRunClip16,
                                                KGfxDecodeRunClip24, KGfxDecodeRunClip32};

uint8_t* PixelAddress(const KGfxSurface& surface, int32_t x, int32_t y, uint32_t bytesPerPixel)
{
    return surface.GetDesc().GetPixels() + static_cast<ptrdiff_t>(y) * surface.GetPitch() +
           static_cast<ptrdiff_t>(x) * bytesPerPixel;
}

} // namespace

void KGfxConvertRun565To555(uint8_t* pixels, uint32_t count)
{
    if ((count & 1) != 0)
    {
        uint16_t pixel = 0;
        std::memcpy(&pixel, pixels, 2);
        pixel = static_cast<uint16_t>((pixel & 0x001F) | ((pixel >> 1) & 0x7FE0));
        std::memcpy(pixels, &pixel, 2);
        pixels += 2;
    }
    for (uint32_t pair = 0; pair < count / 2; ++pair, pixels += 4)
    {
        uint32_t two = 0;
        std::memcpy(&two, pixels, 4);
        two = (two & 0x001F001Fu) | ((two >> 1) & 0x7FE07FE0u);
        std::memcpy(pixels, &two, 4);
    }
}

const uint8_t* KGfxImageTE::SkipRows(const uint8_t* rows, int32_t n, uint32_t bytesPerPixel)
{
    return KGfxSkipRunRows(rows, n, bytesPerPixel, 0);
}

void KGfxImageTE::Convert565To555(uint8_t* rows, uint32_t height)
{
    KGfxForEachLiteralRun(rows, height, 2, 0, KGfxConvertRun565To555);
}

bool KGfxImageTE::ConvertTo(uint32_t pixelFormat, uint32_t pitch, const uint8_t* palette)
{
    if (m_header.IsPlain())
    {
        return KGfxImage::ConvertTo(pixelFormat, pitch, palette);
    }
    if (pixelFormat == m_header.pixelFormat)
    {
        return true;
    }
    // There is no quantizing path for rows; a palette image without its palette has no colours.
    if (pixelFormat == KGfxPixelFormatIndex8 ||
        (m_header.pixelFormat == KGfxPixelFormatIndex8 && m_palette == nullptr))
    {
        return false;
    }
    const KGfxPixelFormat& target = KGfxGetPixelFormat(pixelFormat);
    if (m_header.pixelFormat == KGfxPixelFormat565 &&
        (pixelFormat == KGfxPixelFormat555 || pixelFormat == KGfxPixelFormat1555))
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

void KGfxImageTE::ConvertRuns(uint32_t pixelFormat, const KGfxPixelFormat& target)
{
    const uint32_t sourceBytes = GetBytesPerPixel();
    const uint32_t targetBytes = target.bitsPerPixel / 8;
    uint8_t* output = m_pixels;
    uint32_t dataSize = m_header.dataSize;
    if (targetBytes != sourceBytes)
    {
        const KGfxRunRowCounts counts = KGfxCountRunRows(m_pixels, m_header.height, sourceBytes, 0);
        dataSize = counts.codes + counts.literalPixels * targetBytes;
        output = new uint8_t[dataSize];
    }
    uint32_t table[256];
    const bool fromPalette = m_header.pixelFormat == KGfxPixelFormatIndex8;
    if (fromPalette)
    {
        uint8_t colours[256 * 4];
        GetPaletteColours(colours);
        for (uint32_t i = 0; i < 256; ++i)
        {
            table[i] = target.PackColour(colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2], 0);
        }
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
            if (fromPalette)
            {
                KGfxConvertByTable(target, out, 0, code, 1, src, 0, table, targetBytes);
            }
            else
            {
                KGfxConvertPixels(target, out, 0, code, 1, src, 0, *m_pixelFormat, sourceBytes,
                                  targetBytes);
            }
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

bool KGfxImageTE::IsTransparentAt(int32_t x, int32_t y) const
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
    return KGfxIsRunRowTransparentAt(SkipRows(m_pixels, y, bytesPerPixel), x, bytesPerPixel, 0);
}

void KGfxImageTE::Draw(KGfxSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t key)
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
    if (!Clip(*surface, area, clipped))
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
    if (!CanDrawOn(*surface) || m_header.height == 0)
    {
        return;
    }
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    uint8_t* destination = PixelAddress(*surface, surface->ToSurfaceX(x + m_header.offsetX),
                                        surface->ToSurfaceY(y + m_header.offsetY), bytesPerPixel);
    kUnclippedDecoders[bytesPerPixel](m_pixels, destination, m_header.height, surface->GetPitch());
}

void KGfxImageTE::SwapByteOrder()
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
    if (bytesPerPixel >= 2 && bytesPerPixel <= 4)
    {
        KGfxForEachLiteralRun(m_pixels, m_header.height, bytesPerPixel, 0,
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

bool KGfxImageTE::HasValidPixelData() const
{
    if (m_header.IsPlain())
    {
        return KGfxImage::HasValidPixelData();
    }
    const uint32_t bitsPerPixel = m_pixelFormat->bitsPerPixel;
    return IsDrawableDepth(bitsPerPixel) && (m_pixels != nullptr || m_header.dataSize == 0) &&
           KGfxCheckRunRows(m_pixels, m_header.dataSize, m_header.height, m_header.width,
                            bitsPerPixel / 8, 0);
}

} // namespace Karvo
