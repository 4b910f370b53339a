/*
 * Creates pictures, converts their pixel format and copies them onto locked surfaces. Create and
 * CreateFromSurface fill the header and buffers; ConvertTo writes converted pixels in place or to
 * a new buffer and updates the header afterwards. A draw checks the surface, works out the area
 * and passes it to DrawArea, which copies rows plain or keyed. The ownership flags decide which
 * buffers get deleted, and the header's format id must change together with m_pixelFormat. The
 * run-row methods convert, test, swap and check rows whose length varies, so they walk the rows
 * instead of using the pitch.
 */
#include "Gfx/KGfxImage.h"

#include "Gfx/KGfxConvert.h"
#include "Gfx/KGfxOctreeQuantizer.h"
#include "Gfx/KGfxRunRows.h"
#include "Gfx/KGfxSurface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxImage, KSysObject)

namespace
{

// Lies above the 24 key bits, so one 32-bit value can carry both the request for a keyed copy and
// the key.
constexpr uint32_t kKeyedDraw = 0x80000000u;
constexpr uint32_t kPaletteBytes = 256 * 4;

// Takes 64 bits so that a height times pitch product arrives uncut. Sizes beyond 32 bits give
// null, as does a failed allocation; size 0 still gives a pointer that is not null.
uint8_t* AllocateBytes(uint64_t size)
{
    if (size > UINT32_MAX)
    {
        return nullptr;
    }
    return new (std::nothrow) uint8_t[size];
}

// Key bytes are compared in memory order, lowest byte first. For 4-byte pixels the mask strips the
// draw flag from the key: 0x80FF00FF becomes 0x00FF00FF, which a pixel equals only when its own
// top byte is 0.
template <size_t B> bool IsKeyPixel(const uint8_t* pixel, uint32_t key)
{
    if constexpr (B == 3)
    {
        return pixel[0] == (key & 0xFF) && pixel[1] == ((key >> 8) & 0xFF) &&
               pixel[2] == ((key >> 16) & 0xFF);
    }
    else
    {
        uint32_t value = 0;
        std::memcpy(&value, pixel, B);
        constexpr uint32_t mask = B == 1 ? 0xFF : B == 2 ? 0xFFFF : 0xFFFFFF;
        return value == (key & mask);
    }
}

template <size_t B>
void CopyRowsKeyed(uint8_t* dst, int32_t dstPitch, const uint8_t* src, uint32_t srcPitch,
                   int32_t width, int32_t height, uint32_t key)
{
    for (int32_t row = 0; row < height; ++row)
    {
        for (int32_t i = 0; i < width; ++i)
        {
            const uint8_t* pixel = src + i * B;
            if (!IsKeyPixel<B>(pixel, key))
            {
                std::memcpy(dst + i * B, pixel, B);
            }
        }
        dst += dstPitch;
        src += srcPitch;
    }
}

// The target pitch is signed, so a surface whose rows run backwards is stepped through correctly.
// Width and height must already be clipped, because nothing here tests the buffer limits.
void CopyRows(uint8_t* dst, int32_t dstPitch, const uint8_t* src, uint32_t srcPitch, int32_t width,
              int32_t height, uint32_t bytesPerPixel, uint32_t key)
{
    if ((key & kKeyedDraw) == 0)
    {
        // Copying the pixel bytes and not the whole pitch leaves the target's pixels to the right
        // of the area untouched.
        const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
        for (int32_t row = 0; row < height; ++row)
        {
            std::memcpy(dst, src, rowBytes);
            dst += dstPitch;
            src += srcPitch;
        }
        return;
    }
    switch (bytesPerPixel)
    {
    case 1:
        CopyRowsKeyed<1>(dst, dstPitch, src, srcPitch, width, height, key);
        break;
    case 2:
        CopyRowsKeyed<2>(dst, dstPitch, src, srcPitch, width, height, key);
        break;
    case 3:
        CopyRowsKeyed<3>(dst, dstPitch, src, srcPitch, width, height, key);
        break;
    case 4:
        CopyRowsKeyed<4>(dst, dstPitch, src, srcPitch, width, height, key);
        break;
    default:
        break;
    }
}

void ReversePixelBytes(uint8_t* pixels, uint32_t count, uint32_t bytesPerPixel)
{
    for (uint32_t i = 0; i < count; ++i, pixels += bytesPerPixel)
    {
        std::reverse(pixels, pixels + bytesPerPixel);
    }
}

} // namespace

KGfxImage::~KGfxImage()
{
    FreePixels();
    FreePalette();
}

bool KGfxImage::IsDrawableDepth(uint32_t bitsPerPixel)
{
    return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Rounds the row up to whole 32-bit words. At 24 bits and width 5, 120 bits plus 31 divided by 32
// gives 4 words, so 16 bytes hold 15 bytes of pixels.
uint32_t KGfxImage::DefaultPitch(uint32_t bitsPerPixel, uint32_t width)
{
    return ((bitsPerPixel * width + 31) / 32) * 4;
}

// A borrowed buffer is just forgotten. The header's data size is left alone, so the caller has to
// set it to match the next buffer.
void KGfxImage::FreePixels()
{
    if (m_ownsPixels)
    {
        delete[] m_pixels;
    }
    m_pixels = nullptr;
    m_ownsPixels = false;
}

void KGfxImage::FreePalette()
{
    if (m_ownsPalette)
    {
        delete[] m_palette;
    }
    m_palette = nullptr;
    m_ownsPalette = false;
}

// Byte counts are worked out through m_pixelFormat while the id tells formats of equal depth
// apart, so both are set together.
void KGfxImage::SetPixelFormatId(uint32_t id)
{
    m_header.pixelFormat = static_cast<uint16_t>(id);
    m_pixelFormat = &KGfxGetPixelFormat(id);
}

// The old buffer goes first, so the new one must be a different new[] array and the old pixels
// must no longer be needed.
void KGfxImage::ReplacePixels(uint8_t* pixels, uint32_t dataSize)
{
    FreePixels();
    m_pixels = pixels;
    m_ownsPixels = true;
    m_header.dataSize = dataSize;
}

// The old buffers are freed before the new pointers are stored, so the arguments must not point
// into buffers this image owns. Buffers passed as owned belong to the image even when the result
// is false, and the caller must not delete them.
bool KGfxImage::Create(const KGfxImageHeader& header, uint8_t* pixels, bool ownsPixels,
                       uint8_t* palette, bool ownsPalette)
{
    FreePixels();
    FreePalette();
    m_header = header;
    m_pixels = pixels;
    m_ownsPixels = ownsPixels;
    m_palette = palette;
    m_ownsPalette = ownsPalette;
    m_pixelFormat = &KGfxGetPixelFormat(m_header.pixelFormat);
    uint64_t dataSize = m_header.dataSize;
    // Only a plain header has its missing pitch and size derived. With 24 bits, width 5 and height
    // 10, the pitch becomes 16 and the data size 160.
    if (m_header.IsPlain())
    {
        if (m_header.pitch == 0)
        {
            m_header.pitch = DefaultPitch(m_pixelFormat->bitsPerPixel, m_header.width);
        }
        if (dataSize == 0)
        {
            dataSize = uint64_t{m_header.height} * m_header.pitch;
        }
    }
    if (dataSize > UINT32_MAX)
    {
        return false;
    }
    m_header.dataSize = static_cast<uint32_t>(dataSize);
    // Memory allocated here is not initialised, so the caller has to fill it. With data size 0 the
    // pixels stay null, which is a valid empty image.
    if (m_pixels == nullptr && m_header.dataSize != 0)
    {
        m_pixels = AllocateBytes(m_header.dataSize);
        if (m_pixels == nullptr)
        {
            return false;
        }
        m_ownsPixels = true;
    }
    // A logical width of 0 stands for no logical size given, and both dimensions are then
    // replaced, whatever the logical height was.
    if (m_header.logicalWidth == 0)
    {
        m_header.logicalWidth = m_header.width;
        m_header.logicalHeight = m_header.height;
    }
    return true;
}

bool KGfxImage::CreateFromSurface(KGfxSurface* surface)
{
    FreePixels();
    FreePalette();
    m_header = KGfxImageHeader{};
    m_header.flags = KGfxImageHeader::FlagPlain;
    // Rows that run backwards have no place in an image.
    if (surface->GetDesc().GetPitch() < 0 || !surface->Lock())
    {
        // A negative pitch is refused before Lock is called, so this exit owes no Unlock. The
        // exits below come after a successful Lock and must release it.
        return false;
    }
    const KGfxSurfaceDesc& desc = surface->GetDesc();
    m_header.width = static_cast<uint16_t>(desc.GetWidth());
    m_header.height = static_cast<uint16_t>(desc.GetHeight());
    m_header.pitch = static_cast<uint32_t>(desc.GetPitch());
    m_header.pixelFormat = static_cast<uint16_t>(desc.GetPixelFormat() & 0xFF);
    m_header.logicalWidth = m_header.width;
    m_header.logicalHeight = m_header.height;
    const uint64_t dataSize = uint64_t{m_header.height} * m_header.pitch;
    m_pixelFormat = &KGfxGetPixelFormat(m_header.pixelFormat);
    const uint8_t* source = desc.GetPixels();
    m_pixels = AllocateBytes(dataSize);
    // A null source is accepted only when there is nothing to copy.
    if (m_pixels == nullptr || (source == nullptr && dataSize != 0))
    {
        delete[] m_pixels;
        m_pixels = nullptr;
        surface->Unlock();
        return false;
    }
    m_ownsPixels = true;
    m_header.dataSize = static_cast<uint32_t>(dataSize);
    // The source may be null for an empty surface, and memcpy must not be given a null pointer
    // even for 0 bytes.
    if (dataSize != 0)
    {
        std::memcpy(m_pixels, source, dataSize);
    }
    surface->Unlock();
    if (m_pixelFormat->bitsPerPixel == 8)
    {
        // The buffer has room for the count the surface reports and for at least 256 entries,
        // zeroed first. With 16 surface entries it is 1024 bytes and entries 16 to 255 stay black;
        // with more than 256, SetPalette keeps the first 256.
        std::vector<uint8_t> entries(std::max(surface->GetPalette(nullptr), 256u) * 4, 0);
        surface->GetPalette(entries.data());
        SetPalette(256, entries.data(), true);
    }
    return true;
}

// The current palette is freed before the new entries are used, so entries must not point into a
// palette the image owns. A count of 0 with null entries and no copy removes the palette.
void KGfxImage::SetPalette(uint16_t count, uint8_t* entries, bool copy)
{
    m_header.paletteCount = count;
    FreePalette();
    // Must follow FreePalette, which reads the old flag to decide on deletion and then clears it.
    m_ownsPalette = copy;
    if (!copy)
    {
        m_palette = entries;
        return;
    }
    m_palette = new uint8_t[count * 4];
    if (count != 0)
    {
        std::memcpy(m_palette, entries, count * 4);
    }
}

void KGfxImage::GetPaletteColours(uint8_t (&colours)[256 * 4]) const
{
    std::memset(colours, 0, sizeof colours);
    // The limit keeps a header count above 256 from writing past the fixed array. A count of 16
    // copies 64 bytes.
    const uint32_t count = std::min<uint32_t>(m_header.paletteCount, 256);
    if (m_palette != nullptr)
    {
        std::memcpy(colours, m_palette, count * 4);
    }
}

// Checks and allocation come before any change, so a false result leaves the image as it was. The
// source format, pitch and palette must stay in place until the pixels are converted, which is why
// the header is updated last.
bool KGfxImage::ConvertTo(uint32_t pixelFormat, uint32_t pitch, const uint8_t* palette)
{
    const KGfxPixelFormat& target = KGfxGetPixelFormat(pixelFormat);
    if (pitch == 0)
    {
        pitch = DefaultPitch(target.bitsPerPixel, m_header.width);
    }
    if (pitch == m_header.pitch && pixelFormat == m_header.pixelFormat)
    {
        return true;
    }
    // Indices need the image's own palette to have colours, and a remap to indices also needs a
    // target palette.
    const bool fromPalette = m_header.pixelFormat == KGfxPixelFormatIndex8;
    if (fromPalette &&
        (m_palette == nullptr || (pixelFormat == KGfxPixelFormatIndex8 && palette == nullptr)))
    {
        return false;
    }
    // Equal depth and pitch let the conversion overwrite its own source: 565 to 555 at pitch 200
    // stays in place, while 565 to 32 bits needs a new buffer.
    const bool newBuffer =
        target.bitsPerPixel != m_pixelFormat->bitsPerPixel || pitch != m_header.pitch;
    uint8_t* output = m_pixels;
    uint32_t dataSize = m_header.dataSize;
    if (newBuffer)
    {
        const uint64_t size = uint64_t{m_header.height} * pitch;
        output = AllocateBytes(size);
        if (output == nullptr)
        {
            return false;
        }
        dataSize = static_cast<uint32_t>(size);
    }
    if (fromPalette)
    {
        ConvertFromPalette(pixelFormat, target, output, pitch, palette);
    }
    else if (pixelFormat == KGfxPixelFormatIndex8)
    {
        QuantizeTo(output, pitch);
    }
    else
    {
        KGfxConvertPixels(target, output, pitch, m_header.width, m_header.height, m_pixels,
                          m_header.pitch, *m_pixelFormat, GetBytesPerPixel(),
                          target.bitsPerPixel / 8);
    }
    // Waits until the conversion is done, because ReplacePixels deletes the source. The in-place
    // case must skip it, or the buffer just written would be deleted.
    if (newBuffer)
    {
        ReplacePixels(output, dataSize);
    }
    SetPixelFormatId(pixelFormat);
    m_header.pitch = pitch;
    // The palette has served as conversion input by now, and pixels of other depths do not refer
    // to it.
    if (target.bitsPerPixel != 8)
    {
        SetPalette(0, nullptr, false);
    }
    return true;
}

uint32_t KGfxImage::BuildIndexTable(uint32_t id, const KGfxPixelFormat& target,
                                    const uint8_t* palette, uint32_t (&table)[256]) const
{
    uint8_t colours[256 * 4];
    GetPaletteColours(colours);
    if (id == KGfxPixelFormatIndex8)
    {
        uint8_t remap[256];
        KGfxFindNearestColours(remap, 256, colours, 256, palette);
        // The 256 remap bytes fill just the first 64 words of the table. The remaining words stay
        // unset, and mode 0 marks this layout for the converter.
        std::memcpy(table, remap, sizeof remap);
        return 0;
    }
    for (uint32_t i = 0; i < 256; ++i)
    {
        const uint8_t* entry = colours + i * 4;
        table[i] = target.PackColour(entry[0], entry[1], entry[2], 0);
    }
    // For direct colour the mode is the size of a target pixel in bytes, such as 2 for a 16-bit
    // format.
    return target.bitsPerPixel / 8;
}

void KGfxImage::ConvertFromPalette(uint32_t id, const KGfxPixelFormat& target, uint8_t* output,
                                   uint32_t pitch, const uint8_t* palette)
{
    uint32_t table[256];
    const uint32_t mode = BuildIndexTable(id, target, palette, table);
    KGfxConvertByTable(target, output, pitch, m_header.width, m_header.height, m_pixels,
                       m_header.pitch, table, mode);
}

void KGfxImage::QuantizeTo(uint8_t* output, uint32_t pitch)
{
    // A full palette of 256 entries is used as the quantizer's palette buffer in place, including
    // one borrowed from a caller. Otherwise a new array is made and replaces the old palette
    // afterwards.
    const bool reuse = m_palette != nullptr && m_header.paletteCount == 256;
    uint8_t* palette = reuse ? m_palette : new uint8_t[kPaletteBytes];
    KGfxQuantizeToPalette(KGfxGetPixelFormat(KGfxPixelFormatIndex8), output, pitch, palette, 256,
                          *m_pixelFormat, m_pixels, m_header.pitch, GetBytesPerPixel(),
                          m_header.width, m_header.height);
    if (!reuse)
    {
        FreePalette();
        m_palette = palette;
    }
    // FreePalette has cleared the flag when a new array was made, so !reuse sets it again. A
    // reused palette keeps its owner: a borrowed one stays borrowed.
    m_ownsPalette = m_ownsPalette || !reuse;
    m_header.paletteCount = 256;
}

// The header's key holds red in its lowest byte, then green and blue, so 0x0000FF is pure red. It
// is packed again at each test because the result depends on the current pixel format.
uint32_t KGfxImage::PackedColourKey() const
{
    const uint32_t key = m_header.colourKey;
    return m_pixelFormat->PackColour(key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF, 0);
}

bool KGfxImage::IsTransparentAt(int32_t x, int32_t y) const
{
    // Moves the point from the logical picture into the stored cut-out. With offsets (10, 5), the
    // point (12, 5) tests stored pixel (2, 0).
    x -= m_header.offsetX;
    y -= m_header.offsetY;
    // The logical picture has no pixels outside the cut-out, so such points count as transparent.
    if (x < 0 || y < 0 || x >= m_header.width || y >= m_header.height)
    {
        return true;
    }
    const uint8_t* pixel = m_pixels + static_cast<size_t>(y) * m_header.pitch +
                           static_cast<size_t>(x) * GetBytesPerPixel();
    switch (m_pixelFormat->bitsPerPixel)
    {
    // For 8-bit pixels the key is compared directly with the pixel byte and is not treated as a
    // colour. A key above 255 never matches.
    case 8:
        return pixel[0] == m_header.colourKey;
    case 16:
    {
        uint16_t value = 0;
        std::memcpy(&value, pixel, 2);
        return value == PackedColourKey();
    }
    case 24:
    {
        const uint32_t key = PackedColourKey();
        return pixel[0] == (key & 0xFF) && pixel[1] == ((key >> 8) & 0xFF) &&
               pixel[2] == ((key >> 16) & 0xFF);
    }
    case 32:
    {
        uint32_t value = 0;
        std::memcpy(&value, pixel, 4);
        return value == PackedColourKey();
    }
    default:
        return false;
    }
}

// Works in 64 bits so that adding offsets and sizes near the 32-bit limits cannot overflow. The
// area is written only at the end, so a false result leaves it unchanged, though clipped may
// already be true.
bool KGfxImage::Clip(const KGfxSurface& surface, KGfxImageDrawArea& area, bool& clipped) const
{
    clipped = false;
    const int64_t storedWidth = m_header.width;
    const int64_t storedHeight = m_header.height;
    if (area.sourceX < 0 || area.sourceY < 0 || area.sourceX >= storedWidth ||
        area.sourceY >= storedHeight)
    {
        return false;
    }
    int64_t width = area.width == -1 ? storedWidth : area.width;
    int64_t height = area.height == -1 ? storedHeight : area.height;
    int64_t sourceX = area.sourceX;
    int64_t sourceY = area.sourceY;
    // A caller's request for less than the stored size counts as clipped too, even when the
    // viewport cuts nothing.
    if (width < storedWidth || height < storedHeight)
    {
        clipped = true;
    }
    // With a stored width of 100 and sourceX 30, a request for 100 columns is cut to 70, which
    // keeps the copy inside the source row.
    if (width > storedWidth - sourceX)
    {
        width = storedWidth - sourceX;
        clipped = true;
    }
    if (height > storedHeight - sourceY)
    {
        height = storedHeight - sourceY;
        clipped = true;
    }
    int64_t x = int64_t{area.x} + m_header.offsetX;
    int64_t y = int64_t{area.y} + m_header.offsetY;
    // SetOrigin and SetDrawState can leave the viewport reaching past the pixels.
    KGfxRect view;
    if (!KGfxIntersectRect(view, surface.GetViewport(), surface.PixelBounds()))
    {
        return false;
    }
    // Rejects pictures well outside the view. One that only touches the top or left edge passes,
    // as with y -10, height 10 and top 0, and is dropped below when its size reaches 0.
    if (y >= view.bottom || y + height < view.top || x >= view.right || x + width < view.left)
    {
        return false;
    }
    // Rows above the view are skipped in the source as well. With y -3, height 10 and top 0, the
    // height becomes 7, sourceY grows by 3 and y becomes 0.
    if (y < view.top)
    {
        height -= view.top - y;
        sourceY += view.top - y;
        y = view.top;
        clipped = true;
    }
    // The view's bottom is exclusive. With y 95, height 10 and bottom 100, the last row would be
    // 104, so 5 rows remain.
    if (y + height - 1 >= view.bottom)
    {
        height = view.bottom - y;
        clipped = true;
    }
    // Also stops negative heights other than -1, which pass through the steps above unchanged in
    // meaning.
    if (height < 1)
    {
        return false;
    }
    // The right cut measures from the unclipped x, and the left cut then removes the hidden
    // columns. With x -5, width 200 and a view from 0 to 100, the width becomes 105 and then 100.
    if (x + width > view.right)
    {
        width = view.right - x;
        clipped = true;
    }
    if (x < view.left)
    {
        width -= view.left - x;
        sourceX += view.left - x;
        x = view.left;
        clipped = true;
    }
    if (width < 1)
    {
        return false;
    }
    // The conversion to surface memory comes last because the view is in logical coordinates. The
    // values now lie inside the view and the stored picture, so they fit 32 bits again.
    area.x = surface.ToSurfaceX(static_cast<int32_t>(x));
    area.y = surface.ToSurfaceY(static_cast<int32_t>(y));
    area.width = static_cast<int32_t>(width);
    area.height = static_cast<int32_t>(height);
    area.sourceX = static_cast<int32_t>(sourceX);
    area.sourceY = static_cast<int32_t>(sourceY);
    return true;
}

// Only the depths are compared and drawing converts nothing, so a 565 image is copied bit for bit
// onto a 555 surface.
bool KGfxImage::CanDrawOn(const KGfxSurface& surface) const
{
    return surface.GetLockCount() > 0 && surface.GetDesc().GetPixels() != nullptr &&
           surface.GetPixelFormat().bitsPerPixel == m_pixelFormat->bitsPerPixel &&
           IsDrawableDepth(m_pixelFormat->bitsPerPixel);
}

// Expects surface memory coordinates, as Clip and UnclippedArea produce them. The target offset is
// signed: with a pitch of -400, row 2 starts 800 bytes before the pixel pointer.
void KGfxImage::DrawArea(KGfxSurface* surface, const KGfxImageDrawArea& area, uint32_t key)
{
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    const int32_t dstPitch = surface->GetDesc().GetPitch();
    uint8_t* dst = surface->GetDesc().GetPixels() + static_cast<ptrdiff_t>(area.y) * dstPitch +
                   static_cast<ptrdiff_t>(area.x) * bytesPerPixel;
    const uint8_t* src = m_pixels + static_cast<size_t>(area.sourceY) * m_header.pitch +
                         static_cast<size_t>(area.sourceX) * bytesPerPixel;
    CopyRows(dst, dstPitch, src, m_header.pitch, area.width, area.height, bytesPerPixel, key);
}

// The surface test runs first, and when it fails, clipped is not written. Callers must therefore
// initialise it.
bool KGfxImage::ClipForDraw(const KGfxSurface& surface, KGfxImageDrawArea& area,
                            bool& clipped) const
{
    return CanDrawOn(surface) && Clip(surface, area, clipped);
}

KGfxImageDrawArea KGfxImage::UnclippedArea(const KGfxSurface& surface, int32_t x, int32_t y) const
{
    return {surface.ToSurfaceX(x + m_header.offsetX),
            surface.ToSurfaceY(y + m_header.offsetY),
            m_header.width,
            m_header.height,
            0,
            0};
}

void KGfxImage::Draw(KGfxSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t key)
{
    KGfxImageDrawArea area{x, y, width, height, sourceX, sourceY};
    bool clipped = false;
    if (ClipForDraw(*surface, area, clipped))
    {
        // Masking the key leaves bit 31 to the flags alone, so a stray high bit in the key cannot
        // turn on keyed copying.
        DrawArea(surface, area, flags | (key & 0xFFFFFF));
    }
}

// The caller must make sure that the whole picture, offsets included, fits the surface's pixels,
// since no limit is tested before the copy writes.
void KGfxImage::DrawUnclipped(KGfxSurface* surface, int32_t x, int32_t y, uint32_t flags,
                              uint32_t key)
{
    // An empty image has no pixel buffer to copy from.
    if (CanDrawOn(*surface) && m_header.width != 0 && m_header.height != 0)
    {
        DrawArea(surface, UnclippedArea(*surface, x, y), flags | (key & 0xFFFFFF));
    }
}

void KGfxImage::SwapByteOrder()
{
    if ((m_header.flags & KGfxImageHeader::FlagByteSwapped) == 0)
    {
        return;
    }
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    if (bytesPerPixel >= 2 && bytesPerPixel <= 4)
    {
        // Goes row by row over the width alone, so padding bytes are left as they are. A 16-bit
        // pixel stored as 12 34 becomes 34 12.
        for (uint32_t row = 0; row < m_header.height; ++row)
        {
            ReversePixelBytes(m_pixels + static_cast<size_t>(row) * m_header.pitch, m_header.width,
                              bytesPerPixel);
        }
    }
    // Clearing the flag makes a second call do nothing; otherwise it would swap the pixels back.
    // One-byte pixels need only this step.
    m_header.flags &= static_cast<uint8_t>(~KGfxImageHeader::FlagByteSwapped);
}

// The row walkers used from here get no buffer size, so the rows must already be known to fit, as
// HasValidRunRows checks.
bool KGfxImage::ConvertRunRowsTo(uint32_t pixelFormat, uint32_t codeBytes)
{
    if (pixelFormat == m_header.pixelFormat)
    {
        return true;
    }
    // Rows have no quantizing path, and palette indices without a palette have no colours.
    if (pixelFormat == KGfxPixelFormatIndex8 ||
        (m_header.pixelFormat == KGfxPixelFormatIndex8 && m_palette == nullptr))
    {
        return false;
    }
    const KGfxPixelFormat& target = KGfxGetPixelFormat(pixelFormat);
    // Both formats use 2 bytes per pixel, so the rows keep their length and can be rewritten in
    // place.
    if (m_header.pixelFormat == KGfxPixelFormat565 &&
        (pixelFormat == KGfxPixelFormat555 || pixelFormat == KGfxPixelFormat1555))
    {
        KGfxConvertRunRows565To555(m_pixels, m_header.height, codeBytes);
    }
    else
    {
        ConvertRunPixels(pixelFormat, target, codeBytes);
    }
    // Comes after the conversion, which still reads the source format through m_pixelFormat.
    SetPixelFormatId(pixelFormat);
    if (target.bitsPerPixel != 8)
    {
        SetPalette(0, nullptr, false);
    }
    return true;
}

void KGfxImage::ConvertRunPixels(uint32_t pixelFormat, const KGfxPixelFormat& target,
                                 uint32_t codeBytes)
{
    const uint32_t sourceBytes = GetBytesPerPixel();
    const uint32_t targetBytes = target.bitsPerPixel / 8;
    uint8_t* output = m_pixels;
    uint32_t dataSize = m_header.dataSize;
    if (targetBytes != sourceBytes)
    {
        const KGfxRunRowCounts counts =
            KGfxCountRunRows(m_pixels, m_header.height, sourceBytes, codeBytes);
        // Codes and per-run data keep their size and only literal pixels change theirs. With 12
        // codes, 3 of them literal, 2 code bytes and 20 pixels going to 4 bytes each, the result
        // is 12 + 6 + 80 = 98 bytes.
        dataSize =
            counts.codes + counts.literalCodes * codeBytes + counts.literalPixels * targetBytes;
        output = new uint8_t[dataSize];
    }
    if (m_header.pixelFormat == KGfxPixelFormatIndex8)
    {
        uint32_t table[256];
        // A null palette is enough here, because ConvertRunRowsTo has already refused palette
        // targets, the one case that reads it.
        const uint32_t mode = BuildIndexTable(pixelFormat, target, nullptr, table);
        KGfxCopyRunRows(m_pixels, output, m_header.height, sourceBytes, targetBytes, codeBytes,
                        [&](uint8_t* out, const uint8_t* src, uint32_t count)
                        { KGfxConvertByTable(target, out, 0, count, 1, src, 0, table, mode); });
    }
    else
    {
        // Each literal run is converted as a picture one row high, so the pitches are never needed
        // and can be 0.
        KGfxCopyRunRows(m_pixels, output, m_header.height, sourceBytes, targetBytes, codeBytes,
                        [&](uint8_t* out, const uint8_t* src, uint32_t count) {
                            KGfxConvertPixels(target, out, 0, count, 1, src, 0, *m_pixelFormat,
                                              sourceBytes, targetBytes);
                        });
    }
    // Differing pointers mean a new buffer was made. For an in-place conversion ReplacePixels
    // would delete the very buffer it is about to store.
    if (output != m_pixels)
    {
        ReplacePixels(output, dataSize);
    }
}

// Unlike IsTransparentAt, a point outside the stored picture gives false here.
bool KGfxImage::IsRunRowTransparentAt(int32_t x, int32_t y, uint32_t codeBytes) const
{
    x -= m_header.offsetX;
    y -= m_header.offsetY;
    if (x < 0 || y < 0 || x >= m_header.width || y >= m_header.height)
    {
        return false;
    }
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    // Rows differ in length, so row y can be reached only by walking over the rows before it, and
    // the cost grows with y.
    const uint8_t* row = KGfxSkipRunRows(m_pixels, y, bytesPerPixel, codeBytes);
    return KGfxIsRunRowTransparentAt(row, x, bytesPerPixel, codeBytes);
}

void KGfxImage::SwapRunRowBytes(uint32_t codeBytes)
{
    if ((m_header.flags & KGfxImageHeader::FlagByteSwapped) == 0)
    {
        return;
    }
    const uint32_t bytesPerPixel = GetBytesPerPixel();
    if (bytesPerPixel >= 2 && bytesPerPixel <= 4)
    {
        // Only literal pixels are reversed. The run codes must keep their values, or later walks
        // would lose their place in the rows.
        KGfxForEachLiteralRun(m_pixels, m_header.height, bytesPerPixel, codeBytes,
                              [bytesPerPixel](uint8_t* pixels, uint32_t count)
                              { ReversePixelBytes(pixels, count, bytesPerPixel); });
    }
    m_header.flags &= static_cast<uint8_t>(~KGfxImageHeader::FlagByteSwapped);
}

// The order matters: depth and pointer are tested before KGfxCheckRunRows walks the data.
bool KGfxImage::HasValidRunRows(uint32_t codeBytes) const
{
    const uint32_t bitsPerPixel = m_pixelFormat->bitsPerPixel;
    return IsDrawableDepth(bitsPerPixel) && (m_pixels != nullptr || m_header.dataSize == 0) &&
           KGfxCheckRunRows(m_pixels, m_header.dataSize, m_header.height, m_header.width,
                            bitsPerPixel / 8, codeBytes);
}

// The products are 64-bit so that a large height and pitch cannot wrap and pass. At 24 bits, width
// 5 and height 10, a pitch of 16 covers the 15 pixel bytes and at least 160 data bytes are
// required.
bool KGfxImage::HasValidPixelData() const
{
    const uint32_t bitsPerPixel = m_pixelFormat->bitsPerPixel;
    if (m_header.dataSize != 0 && !IsDrawableDepth(bitsPerPixel))
    {
        return false;
    }
    const uint64_t rowBytes = uint64_t{m_header.width} * (bitsPerPixel / 8);
    return m_header.pitch >= rowBytes &&
           m_header.dataSize >= uint64_t{m_header.height} * m_header.pitch &&
           (m_pixels != nullptr || m_header.dataSize == 0);
}

} // namespace Karvo
