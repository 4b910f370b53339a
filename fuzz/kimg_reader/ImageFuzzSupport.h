#pragma once

// Shared by the image reader fuzzers: the input as a memory file, and drawing what a reader made
// onto a small surface of the image's own depth.

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxMemSurface.h"
#include "Sys/KSysMemFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A memory file reading a copy of the fuzzer's input.
class FuzzInputFile
{
public:
    FuzzInputFile(const uint8_t* data, size_t size) : m_bytes(data, data + size)
    {
        m_file.Attach(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), 0);
    }
    Karvo::KSysMemFile* get() { return &m_file; }

private:
    std::vector<uint8_t> m_bytes;
    Karvo::KSysMemFile m_file{0};
};

// Draws clipped at every edge, also with the origin moved, and unclipped where the image fits, and
// tests transparency around and inside the stored pixels.

inline void DrawEverywhere(Karvo::KGfxImage& image)
{
    using namespace Karvo;
    constexpr int32_t kSize = 48;
    if (!KGfxImage::IsDrawableDepth(image.GetPixelFormat().bitsPerPixel))
    {
        return;
    }
    KGfxMemSurface surface;
    KGfxSurfaceDesc desc{};
    desc.Set(kSize, kSize, image.GetHeader().pixelFormat, 0, nullptr);
    if (surface.Create(desc) != 0)
    {
        return;
    }
    surface.Lock();
    const KGfxImageHeader& header = image.GetHeader();
    const int32_t width = header.width;
    const int32_t height = header.height;
    const int32_t positions[][2] = {{0, 0},
                                    {-width / 2, -height / 2},
                                    {kSize - width / 2, kSize - height / 2},
                                    {3 - header.offsetX, 5 - header.offsetY}};
    for (const auto& position : positions)
    {
        image.Draw(&surface, position[0], position[1], -1, -1, 0, 0, 0x80000000u, 0);
        image.Draw(&surface, position[0], position[1], width / 2 + 1, height / 2 + 1, width / 3,
                   height / 3, 0, 0);
    }
    if (header.offsetX + width <= kSize && header.offsetY + height <= kSize)
    {
        image.DrawUnclipped(&surface, 0, 0, 0, 0);
    }
    // A moved origin leaves the viewport reaching past the pixels.
    surface.SetOrigin(kSize / 2, kSize / 3);
    for (const auto& position : positions)
    {
        image.Draw(&surface, position[0], position[1], -1, -1, 0, 0, 0x80000000u, 0);
    }
    for (int32_t y = -1; y <= height; y += 1 + height / 4)
    {
        for (int32_t x = -1; x <= width; x += 1 + width / 4)
        {
            image.IsTransparentAt(x + header.offsetX, y + header.offsetY);
        }
    }
    surface.Unlock();
}

// Reads the input into image with read(image, stream) and draws what it read; false when the
// reader refused the input.
template <class Read>
bool ReadAndDrawEverywhere(const uint8_t* data, size_t size, Karvo::KGfxImage& image, Read read)
{
    FuzzInputFile file(data, size);
    if (read(&image, file.get()) != 0)
    {
        return false;
    }
    DrawEverywhere(image);
    return true;
}
