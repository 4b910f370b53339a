// TGA files: uncompressed and run-length encoded, 8 to 32 bits per pixel, either row order.

#include "Gfx/KGfxImageAlphaTE.h"

#include "Gfx/KGfxImageFile.h"

#include <algorithm>
#include <cstring>

namespace Karvo
{

namespace
{

// This is the fixed part of the file. The image ID, of variable length, follows it directly and
// the pixels come after that.
constexpr uint32_t kHeaderSize = 18;
// Set in the descriptor byte when the first row in the file is the top one; clear when the file
// starts with the bottom row.
constexpr uint8_t kTopDown = 0x20;
// High bit of a packet's code byte: set for one pixel to be repeated, clear for a stretch of
// literal pixels.
constexpr uint8_t kRunPacket = 0x80;

// The pixel-format id of a depth, 0 for a depth the reader does not take.
uint32_t PixelFormatOf(uint8_t depth)
{
    switch (depth)
    {
    case 8:
        return KGfxPixelFormatIndex8;
    case 15:
        return KGfxPixelFormat555;
    case 16:
        return KGfxPixelFormat565;
    case 24:
        return KGfxPixelFormatRGB24;
    case 32:
        return KGfxPixelFormatARGB32;
    default:
        return KGfxPixelFormatNone;
    }
}

bool IsUncompressed(uint8_t type)
{
    return type == 1 || type == 2 || type == 3;
}

// These are the uncompressed types plus 8, so type 10 is the run-length form of type 2.
bool IsRunLength(uint8_t type)
{
    return type == 9 || type == 10 || type == 11;
}

// Reads run-length packets into rows in file order. A packet may cross a row end: it goes on in
// the next row and is cut at the image's last pixel.
class RunLengthReader
{
public:
    RunLengthReader(KSysFile* stream, uint32_t bytesPerPixel)
        : m_stream(stream), m_bytesPerPixel(bytesPerPixel)
    {
    }

    // The rest of a packet stays in the members between calls, so one reader has to take all rows
    // of an image, in file order. False means the stream ended first, with the row perhaps partly
    // filled.
    bool ReadRow(uint8_t* row, uint32_t width)
    {
        uint32_t done = 0;
        while (done < width)
        {
            if (m_left == 0 && !ReadPacketHeader())
            {
                return false;
            }
            // With a width of 10, 8 pixels done and 5 left in the packet, count is 2; the other 3
            // open the next row.
            const uint32_t count = std::min(m_left, width - done);
            uint8_t* at = row + done * m_bytesPerPixel;
            if (m_repeat)
            {
                for (uint32_t i = 0; i < count; ++i)
                {
                    std::memcpy(at + i * m_bytesPerPixel, m_pixel, m_bytesPerPixel);
                }
            }
            else if (!KGfxReadExactly(m_stream, at, count * m_bytesPerPixel))
            {
                return false;
            }
            m_left -= count;
            done += count;
        }
        return true;
    }

private:
    // Call this only when m_left is 0, because it overwrites what is left of the current packet.
    bool ReadPacketHeader()
    {
        uint8_t code = 0;
        if (!KGfxReadExactly(m_stream, &code, 1))
        {
            return false;
        }
        m_repeat = code >= kRunPacket;
        // The low seven bits hold the count less one: 0x82 is a run of 3 pixels, 0x02 is 3 literal
        // ones. A packet is therefore never empty, and ReadRow gets further with each one.
        m_left = (code & 0x7F) + 1u;
        // A run's single pixel is fetched here. Literal pixels stay in the stream for ReadRow to
        // read straight into the row.
        return !m_repeat || KGfxReadExactly(m_stream, m_pixel, m_bytesPerPixel);
    }

    KSysFile* m_stream;
    uint32_t m_bytesPerPixel;
    // Pixels of the current packet not yet written out. Starting at 0 makes the first ReadRow
    // fetch a packet header.
    uint32_t m_left = 0;
    bool m_repeat = false;
    // Four bytes hold a pixel of the greatest depth PixelFormatOf accepts, 32 bits.
    uint8_t m_pixel[4] = {};
};

} // namespace

bool KGfxImageAlphaTE::ReadTGAHeader(KSysFile* stream, KGfxTgaHeader& header)
{
    uint8_t bytes[kHeaderSize];
    if (!KGfxReadExactly(stream, bytes, sizeof bytes))
    {
        return false;
    }
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    // Fields are picked out by offset because the 16-bit ones at 3 and 5 are unaligned, and a
    // plain struct laid over the bytes would have padding there.
    header.colourMapFirst = KGfxGet16(bytes + 3);
    header.colourMapLength = KGfxGet16(bytes + 5);
    header.colourMapEntrySize = bytes[7];
    header.originX = KGfxGet16(bytes + 8);
    header.originY = KGfxGet16(bytes + 10);
    header.width = KGfxGet16(bytes + 12);
    header.height = KGfxGet16(bytes + 14);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    // Read rather than seek over the image ID, so that a file ending inside it is noticed.
    uint8_t id[255];
    // The length is a single byte, at most 255, so it cannot overrun the buffer.
    return KGfxReadExactly(stream, id, header.idLength);
}

// The image is created before the pixels are read, so ResultCutShort can come back with an image
// that is only partly filled.
int32_t KGfxImageAlphaTE::ReadTGA(KGfxImage* image, KSysFile* stream)
{
    KGfxTgaHeader tga{};
    if (!ReadTGAHeader(stream, tga))
    {
        return ResultCutShort;
    }
    const uint32_t pixelFormat = PixelFormatOf(tga.pixelDepth);
    // Colour-mapped files would need their map read or skipped; they are not taken.
    if (pixelFormat == KGfxPixelFormatNone || tga.colourMapType != 0 ||
        !(IsUncompressed(tga.imageType) || IsRunLength(tga.imageType)))
    {
        return ResultBadFile;
    }
    const uint32_t bitsPerPixel = KGfxGetPixelFormat(pixelFormat).bitsPerPixel;
    // The product needs 64 bits: 65535 by 65535 pixels at 4 bytes is over 17 thousand million
    // bytes and would wrap in 32. The check comes before Create, so an oversized header is turned
    // down before the image is made.
    if (uint64_t{tga.height} * DefaultPitch(bitsPerPixel, tga.width) > MaxFileDataSize)
    {
        return ResultBadFile;
    }
    KGfxImageHeader header{};
    header.width = tga.width;
    header.height = tga.height;
    header.pixelFormat = static_cast<uint16_t>(pixelFormat);
    header.flags = KGfxImageHeader::FlagPlain;
    if (!image->Create(header, nullptr, false, nullptr, false))
    {
        return ResultRefusedHeader;
    }
    const uint32_t bytesPerPixel = bitsPerPixel / 8;
    // Rows are placed by the image's own pitch, while only width * bytesPerPixel bytes are read
    // for each, as rows in the file are packed without padding.
    const uint32_t pitch = image->GetHeader().pitch;
    RunLengthReader runs(stream, bytesPerPixel);
    for (uint32_t fileRow = 0; fileRow < tga.height; ++fileRow)
    {
        // In a bottom-up file of 4 rows, file row 0 goes to image row 3 and file row 3 to image
        // row 0.
        const uint32_t row = (tga.descriptor & kTopDown) != 0 ? fileRow : tga.height - 1 - fileRow;
        uint8_t* pixels = image->GetPixels() + static_cast<size_t>(row) * pitch;
        const bool complete = IsRunLength(tga.imageType)
                                  ? runs.ReadRow(pixels, tga.width)
                                  : KGfxReadExactly(stream, pixels, tga.width * bytesPerPixel);
        if (!complete)
        {
            return ResultCutShort;
        }
    }
    return ResultOk;
}

} // namespace Karvo
