// BMP files: the uncompressed 8-bit palette and 16-, 24- and 32-bit true-colour forms.

#include "Gfx/KGfxImage.h"

#include "Gfx/KGfxImageFile.h"
#include "Sys/KSysFileReplacement.h"
#include "Sys/KSysString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace Karvo
{

namespace
{

constexpr uint16_t kBmpType = 0x4D42; // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
// The red, green and blue masks, 32 bits each, which follow the info header in the bit-field form.
constexpr uint32_t kMaskBytes = 12;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr uint32_t kMaxColours = 256;

// BMP palettes are {blue, green, red, reserved}; images keep {red, green, blue, fourth byte}.
void SwapRedBlue(uint8_t* entries, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        std::swap(entries[i * 4], entries[i * 4 + 2]);
    }
}

// Picks the image format from the bit count and one telling mask: green separates 565 from 555,
// red gives the byte order at 24 and 32 bits. Without bit fields the masks are ignored and the
// formats are 555, RGB24 and ARGB32. The default case means 32 bits, since IsSupportedKind has
// already refused other counts.
uint32_t PixelFormatOf(uint32_t bitCount, bool bitFields, uint32_t redMask, uint32_t greenMask)
{
    switch (bitCount)
    {
    case 8:
        return KGfxPixelFormatIndex8;
    case 16:
        return bitFields && greenMask == 0x07E0 ? KGfxPixelFormat565 : KGfxPixelFormat555;
    case 24:
        return bitFields && redMask == 0xFF ? KGfxPixelFormatBGR24 : KGfxPixelFormatRGB24;
    default:
        if (!bitFields || redMask == 0xFF0000)
        {
            return KGfxPixelFormatARGB32;
        }
        return redMask == 0xFF     ? KGfxPixelFormatABGR32
               : redMask == 0xFF00 ? KGfxPixelFormatBGRA32
                                   : KGfxPixelFormatRGBA32;
    }
}

bool IsSupportedKind(uint32_t bitCount, uint32_t compression)
{
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    {
        return false;
    }
    // Masks describe true-colour pixels, so the bit-field form is refused for 8-bit palette files.
    return compression == kCompressionNone ||
           (compression == kCompressionBitFields && bitCount > 8);
}

// Width and row count must fit the 16-bit fields ReadBMP puts them in. A negative height is valid:
// it marks rows stored from the top down.
bool HasUsableSize(int32_t width, int32_t height, uint32_t bitCount)
{
    if (width < 1 || width > 0xFFFF || height == 0 || height < -0xFFFF || height > 0xFFFF)
    {
        return false;
    }
    // Worked out in 64 bits, because 65535 rows of 65535 pixels at 4 bytes come to about 17
    // billion bytes, more than 32 bits hold.
    const uint64_t rows = static_cast<uint64_t>(std::abs(int64_t{height}));
    return rows * KGfxImage::DefaultPitch(bitCount, static_cast<uint32_t>(width)) <=
           KGfxImage::MaxFileDataSize;
}

// Steps forward to the pixel data when the file places it behind what was read.
bool SeekToPixels(KSysFile* stream, uint32_t dataOffset, uint32_t consumed)
{
    // An offset at or before the current place, 0 included, is not followed backwards; the pixels
    // are then taken from right behind the header data.
    if (dataOffset <= consumed)
    {
        return true;
    }
    // Counted from the current position, so a BMP may start anywhere in the stream: at position
    // 1054 with 54 bytes consumed, an offset of 70 leads to 1070.
    const int64_t target = int64_t{stream->GetPosition()} + (dataOffset - consumed);
    // Seek takes a signed 32-bit position, so a target beyond that must be refused before the
    // cast.
    if (target > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    return stream->Seek(static_cast<int32_t>(target), 0) == target;
}

// Converts an image to the byte order BMP readers expect and back again, also when the write
// throws.
class FileFormatScope
{
public:
    // Format and pitch are noted before the conversion because the destructor needs them to
    // restore the image. The image must outlive the scope.
    FileFormatScope(KGfxImage* image, uint32_t fileFormat)
        : m_image(image), m_ownFormat(image->GetHeader().pixelFormat),
          m_pitch(image->GetHeader().pitch)
    {
        if (fileFormat != m_ownFormat)
        {
            m_converted = m_image->ConvertTo(fileFormat, m_pitch, nullptr);
        }
    }
    ~FileFormatScope()
    {
        // Set only when ConvertTo reported success, so an image that was not converted is left
        // alone.
        if (m_converted)
        {
            m_image->ConvertTo(m_ownFormat, m_pitch, nullptr);
        }
    }
    FileFormatScope(const FileFormatScope&) = delete;
    FileFormatScope& operator=(const FileFormatScope&) = delete;

private:
    KGfxImage* m_image;
    uint32_t m_ownFormat;
    uint32_t m_pitch;
    bool m_converted = false;
};

// The bytes of a row's pixels, without the padding.
uint32_t RowPixelBytes(const KGfxImage* image)
{
    return image->GetHeader().width * image->GetBytesPerPixel();
}

// The format an image is written in: BGR24 becomes RGB24 and each 32-bit order becomes ARGB32.
// These need no masks in the file, which leaves 565 as the one format WriteBMP writes masks for.
uint32_t FileFormatOf(const KGfxImage& image)
{
    const uint32_t id = image.GetHeader().pixelFormat;
    const uint32_t bitsPerPixel = image.GetPixelFormat().bitsPerPixel;
    if (bitsPerPixel == 24 && id == KGfxPixelFormatBGR24)
    {
        return KGfxPixelFormatRGB24;
    }
    if (bitsPerPixel == 32)
    {
        return KGfxPixelFormatARGB32;
    }
    return id;
}

} // namespace

// Turns the image upside down in place by swapping rows from the outside in. Of 5 rows, 0 and 4
// then 1 and 3 change places, and the middle one stays.
void KGfxFlipRows(uint32_t count, uint32_t pitch, uint8_t* pixels)
{
    if (pitch == 0)
    {
        return;
    }
    std::vector<uint8_t> row(pitch);
    for (uint32_t i = 0; i < count / 2; ++i)
    {
        uint8_t* top = pixels + static_cast<size_t>(i) * pitch;
        uint8_t* bottom = pixels + static_cast<size_t>(count - 1 - i) * pitch;
        std::memcpy(row.data(), top, pitch);
        std::memcpy(top, bottom, pitch);
        std::memcpy(bottom, row.data(), pitch);
    }
}

// On ResultOk the stream stands at the first pixel byte, and width, height and pixelFormat are
// set; on failure those three are untouched. The height keeps its sign, from which ReadBMP tells
// the row order. paletteEntries must have room for 256 entries of 4 bytes.
int32_t KGfxImage::ReadBMPHeader(KSysFile* stream, int32_t& width, int32_t& height,
                                 uint32_t& pixelFormat, uint8_t* paletteEntries,
                                 uint32_t& paletteBytes)
{
    uint8_t file[kFileHeaderSize];
    if (!KGfxReadExactly(stream, file, sizeof file) || KGfxGet16(file) != kBmpType)
    {
        return ResultBadFile;
    }
    uint8_t info[kInfoHeaderSize];
    // Only the 40-byte info header with one colour plane is accepted; longer header forms are
    // refused.
    if (!KGfxReadExactly(stream, info, sizeof info) || KGfxGet32(info) != kInfoHeaderSize ||
        KGfxGet16(info + 12) != 1)
    {
        return ResultBadFile;
    }
    const int32_t fileWidth = static_cast<int32_t>(KGfxGet32(info + 4));
    const int32_t fileHeight = static_cast<int32_t>(KGfxGet32(info + 8));
    const uint32_t bitCount = KGfxGet16(info + 14);
    const uint32_t compression = KGfxGet32(info + 16);
    const uint32_t coloursUsed = KGfxGet32(info + 32);
    if (!IsSupportedKind(bitCount, compression) || !HasUsableSize(fileWidth, fileHeight, bitCount))
    {
        return ResultBadFile;
    }
    uint32_t consumed = kFileHeaderSize + kInfoHeaderSize;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    paletteBytes = 0;
    if (bitCount == 8)
    {
        if (coloursUsed > kMaxColours)
        {
            return ResultBadFile;
        }
        const uint32_t colours = coloursUsed == 0 ? kMaxColours : coloursUsed;
        // A file may bring fewer than 256 colours: with 16, 64 bytes are read and the other 240
        // entries stay zero, yet paletteBytes still reports the full 1024.
        std::memset(paletteEntries, 0, kMaxColours * 4);
        if (!KGfxReadExactly(stream, paletteEntries, colours * 4))
        {
            return ResultCutShort;
        }
        SwapRedBlue(paletteEntries, colours);
        paletteBytes = kMaxColours * 4;
        consumed += colours * 4;
    }
    else if (compression == kCompressionBitFields)
    {
        uint8_t masks[kMaskBytes];
        if (!KGfxReadExactly(stream, masks, sizeof masks))
        {
            return ResultCutShort;
        }
        // The blue mask is read only to get past it; the format is chosen from red and green.
        redMask = KGfxGet32(masks);
        greenMask = KGfxGet32(masks + 4);
        consumed += kMaskBytes;
    }
    if (!SeekToPixels(stream, KGfxGet32(file + 10), consumed))
    {
        return ResultCutShort;
    }
    width = fileWidth;
    height = fileHeight;
    pixelFormat = PixelFormatOf(bitCount, compression == kCompressionBitFields, redMask, greenMask);
    return ResultOk;
}

// Create has to come before the pixels are read, since it settles the pitch, data size and buffer
// that the read relies on. When the pixels then run short, the image has already been created
// anew.
int32_t KGfxImage::ReadBMP(KGfxImage* image, KSysFile* stream)
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t pixelFormat = 0;
    uint8_t palette[kMaxColours * 4];
    uint32_t paletteBytes = 0;
    const int32_t result = ReadBMPHeader(stream, width, height, pixelFormat, palette, paletteBytes);
    if (result != ResultOk)
    {
        return result;
    }
    const uint32_t rows = static_cast<uint32_t>(std::abs(height));
    KGfxImageHeader header{};
    header.width = static_cast<uint16_t>(width);
    header.height = static_cast<uint16_t>(rows);
    header.pixelFormat = static_cast<uint16_t>(pixelFormat);
    header.flags = KGfxImageHeader::FlagPlain;
    if (!image->Create(header, nullptr, false, nullptr, false))
    {
        return ResultRefusedHeader;
    }
    // Many writers leave out the padding of the file's last row: the pixels are all there.
    const uint32_t dataSize = image->m_header.dataSize;
    // At 24 bits, a width of 3 takes 9 bytes of a 12-byte pitch, so the padding is 3; with 2 rows,
    // 21 of the 24 bytes are enough.
    const uint32_t padding = image->m_header.pitch - RowPixelBytes(image);
    const uint32_t delivered = stream->Read(image->m_pixels, dataSize);
    if (delivered + padding < dataSize)
    {
        return ResultCutShort;
    }
    // Clears the padding the file left out, so no byte of the buffer stays unset.
    std::memset(image->m_pixels + delivered, 0, dataSize - delivered);
    image->SwapByteOrder();
    // A positive height means the file starts with the bottom row, while the image keeps the top
    // row first.
    if (height > 0)
    {
        KGfxFlipRows(rows, image->m_header.pitch, image->m_pixels);
    }
    if (pixelFormat == KGfxPixelFormatIndex8 && paletteBytes > 0)
    {
        image->SetPalette(static_cast<uint16_t>(paletteBytes / 4), palette, true);
    }
    return ResultOk;
}

int32_t KGfxImage::LoadBMP(KGfxImage* image, const char* fileName)
{
    KSysFile file;
    if (!file.Open(fileName, KSysFile::AccessRead))
    {
        return ResultOpenFailed;
    }
    const int32_t result = ReadBMP(image, &file);
    file.Close();
    return result;
}

// Writes the two headers, then the palette or masks, then the rows. The image itself may be
// converted during the write and is turned back when fileFormat goes out of scope, so nothing else
// may use its pixels meanwhile.
int32_t KGfxImage::WriteBMP(KGfxImage* image, KSysFile* stream)
{
    if (!image->m_header.IsPlain())
    {
        return ResultNotPlain;
    }
    // Must stand before the header and depth are read below, as they have to describe the
    // converted image.
    const FileFormatScope fileFormat(image, FileFormatOf(*image));
    const KGfxImageHeader& header = image->m_header;
    const uint32_t bitsPerPixel = image->m_pixelFormat->bitsPerPixel;
    const bool indexed = bitsPerPixel == 8;
    const bool bitFields = header.pixelFormat == KGfxPixelFormat565;
    const uint32_t colours = indexed ? std::min<uint32_t>(header.paletteCount, kMaxColours) : 0;
    // A colour count of 0 means 256 entries to every reader, so a palette-less image gets 256.
    const uint32_t entriesWritten = indexed && colours == 0 ? kMaxColours : colours;
    const uint32_t rowBytes = DefaultPitch(bitsPerPixel, header.width);
    const uint32_t imageSize = header.height * rowBytes;
    // 66 for a 565 image, 1078 for an 8-bit one with 256 entries, and 54 for the rest, where
    // entriesWritten is 0.
    const uint32_t dataOffset =
        kFileHeaderSize + kInfoHeaderSize + (bitFields ? kMaskBytes : entriesWritten * 4);

    uint8_t headers[kFileHeaderSize + kInfoHeaderSize] = {};
    KGfxPut16(headers, kBmpType);
    KGfxPut32(headers + 2, dataOffset + imageSize);
    KGfxPut32(headers + 10, dataOffset);
    uint8_t* info = headers + kFileHeaderSize;
    KGfxPut32(info, kInfoHeaderSize);
    KGfxPut32(info + 4, header.width);
    // Written as a positive number, which declares the bottom-up row order used below.
    KGfxPut32(info + 8, header.height);
    KGfxPut16(info + 12, 1);
    KGfxPut16(info + 14, bitsPerPixel);
    KGfxPut32(info + 16, bitFields ? kCompressionBitFields : kCompressionNone);
    KGfxPut32(info + 20, imageSize);
    KGfxPut32(info + 32, colours);
    stream->Write(headers, sizeof headers);

    if (indexed)
    {
        uint8_t entries[kMaxColours * 4];
        image->GetPaletteColours(entries);
        // Works on the local copy, so the image's own palette keeps its order.
        SwapRedBlue(entries, entriesWritten);
        stream->Write(entries, entriesWritten * 4);
    }
    else if (bitFields)
    {
        uint8_t masks[kMaskBytes];
        // 5 bits of red, 6 of green and 5 of blue; the green mask is the one PixelFormatOf
        // recognises 565 by when the file is read back.
        KGfxPut32(masks, 0xF800);
        KGfxPut32(masks + 4, 0x07E0);
        KGfxPut32(masks + 8, 0x001F);
        stream->Write(masks, sizeof masks);
    }
    // Bottom row first, each padded to 4 bytes, whatever pitch the image keeps.
    std::vector<uint8_t> rows(imageSize, 0);
    // The smaller of the two row lengths keeps the copy inside both buffers; what a short row
    // leaves over stays zero.
    const uint32_t copyBytes = std::min(rowBytes, header.pitch);
    for (uint32_t row = 0; row < header.height; ++row)
    {
        // Of 3 rows, the file gets image rows 2, 1 and 0.
        std::memcpy(rows.data() + static_cast<size_t>(row) * rowBytes,
                    image->m_pixels + static_cast<size_t>(header.height - 1 - row) * header.pitch,
                    copyBytes);
    }
    stream->Write(rows.data(), imageSize);
    return ResultOk;
}

int32_t KGfxImage::SaveBMP(KGfxImage* image, const char* fileName)
{
    // Checked before the file is opened, so an image that is refused leaves an existing file
    // alone.
    if (!image->m_header.IsPlain())
    {
        return ResultNotPlain;
    }
    // The file is replaced whole, so a failed write never leaves a cut-off file behind.
    KSysFileReplacement replacement(fileName);
    if (!replacement.Open())
    {
        return ResultOpenFailed;
    }
    // The result can be ignored: the one refusal WriteBMP returns, for an image that is not plain,
    // was ruled out above. If it throws, Commit is not reached.
    WriteBMP(image, &replacement.File());
    replacement.Commit();
    return ResultOk;
}

} // namespace Karvo
