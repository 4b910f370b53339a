#pragma once

// Shared by the art tests: images and surfaces of known pixels, memory files, the text written
// to a C stream, and a log sink.

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxMemSurface.h"
#include "Sys/KSysMemFile.h"

#include "../gfx_images/ImageTestSupport.h"
#include "../sys_files/LogRecorder.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ArtTest
{

using ImageTest::Bytes;

// A plain 16-bit 5-6-5 image of width x height in one colour; the caller holds one reference.
inline Karvo::KGfxImage* MakeImage(uint16_t width, uint16_t height, uint16_t pixel,
                                   uint16_t format = Karvo::KGfxPixelFormat565)
{
    auto* image = new Karvo::KGfxImage();
    Karvo::KGfxImageHeader header = ImageTest::PlainHeader(width, height, format);
    header.pitch = Karvo::KGfxImage::DefaultPitch(16, width);
    header.logicalWidth = width;
    header.logicalHeight = height;
    header.dataSize = header.pitch * height;
    image->Create(header, nullptr, true, nullptr, false);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* at = image->GetPixels() + y * header.pitch + x * 2;
            at[0] = static_cast<uint8_t>(pixel);
            at[1] = static_cast<uint8_t>(pixel >> 8);
        }
    }
    image->AddRef();
    return image;
}

inline void SetImagePixel(Karvo::KGfxImage& image, uint32_t x, uint32_t y, uint16_t pixel)
{
    uint8_t* at = image.GetPixels() + y * image.GetHeader().pitch + x * 2;
    at[0] = static_cast<uint8_t>(pixel);
    at[1] = static_cast<uint8_t>(pixel >> 8);
}

// A locked 16-bit surface cleared to background.
inline std::unique_ptr<Karvo::KGfxMemSurface>
MakeSurface(uint32_t width, uint32_t height, uint16_t background = 0,
            uint32_t format = Karvo::KGfxPixelFormat565)
{
    auto surface = ImageTest::MakeSurface(width, height, format);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* at = surface->GetPixels() + y * surface->GetPitch() + x * 2;
            at[0] = static_cast<uint8_t>(background);
            at[1] = static_cast<uint8_t>(background >> 8);
        }
    }
    return surface;
}

// A 16-bit pixel of the surface's memory, locked or not.
inline uint16_t Pixel(const Karvo::KGfxSurface& surface, int32_t x, int32_t y)
{
    return ImageTest::Get16(surface.GetPixels() + y * surface.GetPitch() + x * 2);
}

// The surface as rows of characters: '.' for background, else the letter legend gives the pixel.
inline std::vector<std::string> Picture(const Karvo::KGfxSurface& surface, uint16_t background,
                                        const std::function<char(uint16_t)>& legend)
{
    std::vector<std::string> rows;
    for (uint32_t y = 0; y < surface.GetHeight(); ++y)
    {
        std::string row;
        for (uint32_t x = 0; x < surface.GetWidth(); ++x)
        {
            const uint16_t pixel = Pixel(surface, static_cast<int32_t>(x), static_cast<int32_t>(y));
            row.push_back(pixel == background ? '.' : legend(pixel));
        }
        rows.push_back(row);
    }
    return rows;
}

// What the function writes to a C stream.
inline std::string CaptureStream(const std::function<void(FILE*)>& write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    write(stream);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The bytes a memory file holds.
inline Bytes Contents(Karvo::KSysMemFile& file)
{
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

inline bool Logged(const std::string& text)
{
    for (const std::string& line : LogRecorder::Instance().Texts())
    {
        if (line == text)
        {
            return true;
        }
    }
    return false;
}

} // namespace ArtTest
