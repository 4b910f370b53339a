/*
 * Turns a canvas into the bytes of an image file in memory: it fills in a header for 16-bit 565
 * pixels, copies the pixels and lets KGfxImage write the result.
 */
#include "PlainImage.h"

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxPixelFormat.h"
#include "Sys/KSysMemFile.h"

namespace SampleData
{

Bytes EncodePlainImage(const Canvas& canvas)
{
    // Two bytes a pixel and no padding between rows. Both sides of the canvas must fit the
    // header's 16-bit fields.
    const uint32_t pitch = static_cast<uint32_t>(canvas.Width()) * 2u;
    Karvo::KGfxImageHeader header{};
    header.width = static_cast<uint16_t>(canvas.Width());
    header.height = static_cast<uint16_t>(canvas.Height());
    header.pixelFormat = Karvo::KGfxPixelFormat565;
    header.flags = Karvo::KGfxImageHeader::FlagPlain;
    header.pitch = pitch;
    header.logicalWidth = header.width;
    header.logicalHeight = header.height;
    header.dataSize = pitch * header.height;
    Karvo::KGfxImage image;
    image.Create(header, nullptr, true, nullptr, false);
    uint8_t* pixels = image.GetPixels();
    for (int y = 0; y < canvas.Height(); ++y)
    {
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const uint16_t pixel = canvas.PixelAt(x, y);
            uint8_t* at = pixels + y * pitch + x * 2;
            // Low byte first on any machine: 0xF800 is stored as 00 F8.
            at[0] = static_cast<uint8_t>(pixel);
            at[1] = static_cast<uint8_t>(pixel >> 8);
        }
    }
    Karvo::KSysMemFile file(4096);
    Karvo::KGfxImage::Write(&image, &file);
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

} // namespace SampleData
