/*
 * Copies a canvas into a plain 5-6-5 engine image row by row and lets the engine save it. Failure
 * to create the image, a bad save result and an engine exception are all reported as false.
 */
#include "BmpPicture.h"

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageHeader.h"
#include "Gfx/KGfxPixelFormat.h"
#include "Sys/KSysException.h"

#include <cstring>

namespace SampleData
{

bool WriteBmp(const std::string& path, const Canvas& canvas)
{
    const uint32_t pitch = Karvo::KGfxImage::DefaultPitch(16, canvas.Width());
    Karvo::KGfxImageHeader header = {};
    header.width = static_cast<uint16_t>(canvas.Width());
    header.height = static_cast<uint16_t>(canvas.Height());
    header.pixelFormat = Karvo::KGfxPixelFormat565;
    header.flags = Karvo::KGfxImageHeader::FlagPlain;
    header.pitch = pitch;
    header.logicalWidth = header.width;
    header.logicalHeight = header.height;
    header.dataSize = pitch * header.height;

    Karvo::KGfxImage image;
    if (!image.Create(header, nullptr, true, nullptr, false))
    {
        return false;
    }
    uint8_t* pixels = image.GetPixels();
    // Clears whole rows, including any padding between the canvas width and the pitch.
    std::memset(pixels, 0, header.dataSize);
    for (int y = 0; y < canvas.Height(); ++y)
    {
        // The pitch counts bytes, so the row address is worked out before the cast to 16-bit
        // pixels.
        auto* row = reinterpret_cast<uint16_t*>(pixels + y * pitch);
        for (int x = 0; x < canvas.Width(); ++x)
        {
            row[x] = canvas.PixelAt(x, y);
        }
    }
    try
    {
        return Karvo::KGfxImage::SaveBMP(&image, path.c_str()) == Karvo::KGfxImage::ResultOk;
    }
    catch (Karvo::KSysException* exception)
    {
        // The exception arrives as a pointer and is released here.
        exception->Delete();
        return false;
    }
}

} // namespace SampleData
