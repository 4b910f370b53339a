/*
 * Builds the raw material of the image tests: little-endian bytes, image headers, memory surfaces
 * and memory files. Bytes made with the Put functions serve either as the rows of an image, copied
 * in by FillRows, or as a file read through ByteFile. Drawn results are read back from a surface
 * with Pixel16. The helpers check little, so sizes and coordinates must be right at the call.
 */
#pragma once

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxMemSurface.h"
#include "Sys/KSysMemFile.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ImageTest
{

using Bytes = std::vector<uint8_t>;

// Little-endian byte building for hand-made fixtures.
inline void Put8(Bytes& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
}
inline void Put16(Bytes& bytes, uint32_t value)
{
    // Put8 keeps the low byte only, so no masking is needed: 0x1234 is stored as 0x34, 0x12.
    Put8(bytes, value);
    Put8(bytes, value >> 8);
}
inline void Put32(Bytes& bytes, uint32_t value)
{
    Put16(bytes, value);
    Put16(bytes, value >> 16);
}
inline void Append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}
inline uint16_t Get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}
inline uint32_t Get32(const uint8_t* at)
{
    // The top byte is widened to unsigned first, as a value from 0x80 up shifted by 24 would not
    // fit a signed int.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t{at[3]} << 24);
}

// A 16-bit row or run: the pixels' bytes.
inline Bytes Pixels16(std::initializer_list<uint16_t> pixels)
{
    Bytes bytes;
    for (uint16_t pixel : pixels)
    {
        Put16(bytes, pixel);
    }
    return bytes;
}

// A locked memory surface filled with a canary byte.
inline std::unique_ptr<Karvo::KGfxMemSurface>
MakeSurface(uint32_t width, uint32_t height, uint32_t pixelFormat, uint8_t canary = 0xEE)
{
    auto surface = std::make_unique<Karvo::KGfxMemSurface>();
    Karvo::KGfxSurfaceDesc desc{};
    desc.Set(width, height, pixelFormat, 0, nullptr);
    if (surface->Create(desc) != 0)
    {
        // Null if the surface could not be created.
        return nullptr;
    }
    surface->Lock();
    // Pitch times height covers the padding at the row ends as well.
    std::memset(surface->GetDesc().GetPixels(), canary,
                static_cast<size_t>(surface->GetPitch()) * height);
    return surface;
}

// For 16-bit surfaces only; the coordinates are not checked.
inline uint16_t Pixel16(const Karvo::KGfxSurface& surface, int32_t x, int32_t y)
{
    return Get16(surface.GetDesc().GetPixels() + y * surface.GetPitch() + x * 2);
}

// A memory file reading a copy of bytes.
class ByteFile
{
public:
    explicit ByteFile(Bytes bytes) : m_bytes(std::move(bytes))
    {
        m_file.Attach(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), 0);
    }
    Karvo::KSysMemFile* operator->() { return &m_file; }
    Karvo::KSysMemFile* get() { return &m_file; }

private:
    // The file reads straight from this buffer, so it must stay unchanged while the file is in
    // use.
    Bytes m_bytes;
    Karvo::KSysMemFile m_file{0};
};

// Pitch and dataSize stay zero; a test that needs certain values sets them itself.
inline Karvo::KGfxImageHeader PlainHeader(uint16_t width, uint16_t height, uint16_t pixelFormat)
{
    Karvo::KGfxImageHeader header{};
    header.width = width;
    header.height = height;
    header.pixelFormat = pixelFormat;
    header.flags = Karvo::KGfxImageHeader::FlagPlain;
    return header;
}

// The size of the rows cannot be told from width and height, so the caller passes it.
inline Karvo::KGfxImageHeader RunHeader(uint16_t width, uint16_t height, uint16_t pixelFormat,
                                        uint32_t dataSize)
{
    Karvo::KGfxImageHeader header{};
    header.width = width;
    header.height = height;
    header.pixelFormat = pixelFormat;
    header.flags = Karvo::KGfxImageHeader::FlagRunEncoded;
    header.dataSize = dataSize;
    return header;
}

// Fills an image made from a run header with the given rows (the image copies them).
template <class Image> inline void FillRows(Image& image, const Bytes& rows)
{
    // The rows must not be longer than the dataSize the image was created with.
    std::memcpy(image.GetPixels(), rows.data(), rows.size());
}

Bytes ReadFixture(const std::string& name);

} // namespace ImageTest
