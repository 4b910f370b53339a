// Engine image files ("KIMG") and the image class registry.

#include "Gfx/KGfxImage.h"

#include "Gfx/KGfxImageFile.h"
#include "Gfx/KGfxRunRows.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysString.h"
#include "Sys/KSysStringMap.h"

#include <algorithm>
#include <cstring>

namespace Karvo
{

namespace
{

constexpr uint32_t kCurrentVersion = 1024;
constexpr uint32_t kVersion768 = 768;
constexpr uint32_t kVersion512 = 512;
constexpr uint32_t kVersion256 = 256;
constexpr uint8_t kMagic[4] = {'K', 'I', 'M', 'G'};
constexpr uint32_t kFormatRecordSize = 20;
constexpr uint32_t kMaxPaletteCount = 256;

using ClassRegistry = KSysStringMapOf<const KSysClassRecord*>;

// Every lookup and registration sees the plain image class.
ClassRegistry& Registry()
{
    // A function-local static is built on first use, so registrations made by static initialisers
    // of other source files find it ready. The plain class is entered before the caller's own
    // SetAt or Lookup runs.
    static ClassRegistry registry;
    if (registry.IsEmpty())
    {
        registry.SetAt(KSYS_CLASS(KGfxImage)->name, KSYS_CLASS(KGfxImage));
    }
    return registry;
}

// Counts up to 256 are taken whole (the writer stores 256-entry palettes); larger ones keep their
// low byte, as older readers did.
uint16_t PaletteCountOf(uint32_t stored)
{
    // A stored 256 stays 256, 257 becomes 1 and 512 becomes 0. The result never exceeds 256, which
    // the palette buffer in ReadBody relies on.
    return static_cast<uint16_t>(stored <= kMaxPaletteCount ? stored : stored & 0xFF);
}

// Versions 768 and 512 store every field in 32 bits, except that 512 keeps the flags in one byte
// followed by three unused ones and the pixel-format id in one byte; from the pitch on both run
// alike.
void ConvertHeader768Or512(const uint8_t* at, bool byteFormatId, KGfxImageHeader& header)
{
    header.flags = at[0];
    header.width = KGfxGet16(at + 4);
    header.height = KGfxGet16(at + 8);
    header.pixelFormat = byteFormatId ? at[12] : KGfxGet16(at + 12);
    // The one-byte id moves the remaining 32 bytes from offset 16 to 13, so the header ends at 48
    // or 45 bytes, the sizes that ReadVersionHeader reads.
    const uint8_t* rest = at + (byteFormatId ? 13 : 16);
    header.pitch = KGfxGet32(rest);
    header.paletteCount = PaletteCountOf(KGfxGet32(rest + 4));
    header.offsetX = KGfxGet16(rest + 8);
    header.offsetY = KGfxGet16(rest + 12);
    header.logicalWidth = KGfxGet16(rest + 16);
    header.logicalHeight = KGfxGet16(rest + 20);
    header.colourKey = KGfxGet32(rest + 24);
    header.dataSize = KGfxGet32(rest + 28);
}

// Version 256 gives a colour depth in place of a pixel-format id, and its pitch is derived from
// depth and width. Depths other than 15, 16 and 24 are refused. The palette count is set to 0, so
// ReadBody looks for no palette in these files.
bool ConvertHeader256(const uint8_t* at, KGfxImageHeader& header)
{
    const uint8_t bitsPerPixel = at[4];
    uint32_t storedBits = bitsPerPixel;
    switch (bitsPerPixel)
    {
    case 15:
        header.pixelFormat = KGfxPixelFormat555;
        // Pixels of 15 bits occupy two bytes, so the pitch has to be worked out from 16 bits.
        storedBits = 16;
        break;
    case 16:
        header.pixelFormat = KGfxPixelFormat565;
        break;
    case 24:
        header.pixelFormat = KGfxPixelFormatBGR24;
        break;
    default:
        return false;
    }
    header.width = KGfxGet16(at);
    header.height = KGfxGet16(at + 2);
    header.flags = at[8];
    header.paletteCount = 0;
    header.pitch = KGfxImage::DefaultPitch(storedBits, header.width);
    header.offsetX = KGfxGet16(at + 24);
    header.offsetY = KGfxGet16(at + 26);
    header.logicalWidth = KGfxGet16(at + 28);
    header.logicalHeight = KGfxGet16(at + 30);
    header.colourKey = KGfxGet32(at + 32);
    header.dataSize = KGfxGet32(at + 36);
    return true;
}

int32_t ReadVersionHeader(KSysFile* stream, uint32_t version, KGfxImageHeader& header)
{
    if (version == kCurrentVersion)
    {
        uint8_t stored[KGfxImageHeader::StoredSize];
        if (!KGfxReadExactly(stream, stored, sizeof stored))
        {
            return KGfxImage::ResultBadFile;
        }
        header.Read(stored);
        // Read copies the stored 16-bit count unchanged, so it is brought into range here.
        header.paletteCount = PaletteCountOf(header.paletteCount);
        return KGfxImage::ResultOk;
    }
    uint8_t bytes[48];
    const uint32_t size = version == kVersion768 ? 48 : version == kVersion512 ? 45 : 40;
    if (!KGfxReadExactly(stream, bytes, size))
    {
        return KGfxImage::ResultBadFile;
    }
    if (version == kVersion256)
    {
        return ConvertHeader256(bytes, header) ? KGfxImage::ResultOk : KGfxImage::ResultBadFile;
    }
    ConvertHeader768Or512(bytes, version == kVersion512, header);
    return KGfxImage::ResultOk;
}

// The layout of the format record: bits per pixel and the red, green, blue and alpha masks.
int32_t ReadFormatRecord(KSysFile* stream, KGfxImageHeader& header)
{
    uint8_t record[kFormatRecordSize];
    if (!KGfxReadExactly(stream, record, sizeof record))
    {
        return KGfxImage::ResultCutShort;
    }
    const uint32_t bitsPerPixel = KGfxGet32(record);
    if (!KGfxImage::IsDrawableDepth(bitsPerPixel))
    {
        return KGfxImage::ResultBadFile;
    }
    const uint32_t alphaMask = KGfxGet32(record + 16);
    // The id found is not tested here; ReadFileHeader does that afterwards with
    // KGfxIsPixelFormatKnown. A non-zero alpha mask asks for a layout with alpha.
    header.pixelFormat = static_cast<uint16_t>(
        KGfxFindPixelFormat(alphaMask != 0, bitsPerPixel, KGfxGet32(record + 4),
                            KGfxGet32(record + 8), KGfxGet32(record + 12), alphaMask));
    return KGfxImage::ResultOk;
}

int32_t ReadClassName(KSysFile* stream, const KSysClassRecord*& record)
{
    // The length is a single byte, so at most 255 characters are read and the terminator still
    // fits in the 256-byte name.
    uint8_t length = 0;
    char name[256];
    if (!KGfxReadExactly(stream, &length, 1) || !KGfxReadExactly(stream, name, length))
    {
        return KGfxImage::ResultBadFile;
    }
    name[length] = '\0';
    record = KGfxImage::FindClass(name);
    if (record == nullptr)
    {
        KSysLog("KARVO: Image: Couldn't find class %s.", name);
        return KGfxImage::ResultClassNotRegistered;
    }
    return KGfxImage::ResultOk;
}

bool IsKnownVersion(uint32_t version)
{
    return version == kCurrentVersion || version == kVersion768 || version == kVersion512 ||
           version == kVersion256;
}

// The bytes Create will allocate for this header.
uint64_t AllocatedSize(const KGfxImageHeader& header)
{
    // Run-encoded rows have no fixed length, so their stored size is the only measure. A plain
    // header may leave the size at 0, and it then follows from height and pitch.
    if (!header.IsPlain() || header.dataSize != 0)
    {
        return header.dataSize;
    }
    const uint32_t bitsPerPixel = KGfxGetPixelFormat(header.pixelFormat).bitsPerPixel;
    const uint32_t pitch =
        header.pitch != 0 ? header.pitch : KGfxImage::DefaultPitch(bitsPerPixel, header.width);
    // The product is formed in 64 bits: a height of 32768 and a pitch of 131072 make 2^32, which
    // would wrap to 0 in 32 bits and pass the size limit in ReadBody.
    return uint64_t{header.height} * pitch;
}

} // namespace

bool KGfxImage::RegisterClass(const KSysClassRecord* record)
{
    return RegisterClassAs(record->name, record);
}

bool KGfxImage::RegisterClassAs(const char* name, const KSysClassRecord* record)
{
    Registry().SetAt(name, record);
    return true;
}

const KSysClassRecord* KGfxImage::FindClass(const char* name)
{
    const KSysClassRecord* record = nullptr;
    Registry().Lookup(name, record);
    return record;
}

// Reads everything in front of the pixel data in file order: magic, version, class name or four
// unused bytes, header, and the format record where there is one. On ResultOk the stream stands at
// the pixels. The record can still be null then, when an older file needs KGfxImageTE and that
// class is not registered; Load checks for it.
int32_t KGfxImage::ReadFileHeader(KSysFile* stream, uint32_t& version,
                                  const KSysClassRecord*& record, KGfxImageHeader& header)
{
    uint8_t magic[4];
    uint8_t versionBytes[4];
    if (!KGfxReadExactly(stream, magic, 4) || std::memcmp(magic, kMagic, 4) != 0 ||
        !KGfxReadExactly(stream, versionBytes, 4))
    {
        return ResultBadFile;
    }
    version = KGfxGet32(versionBytes);
    if (!IsKnownVersion(version))
    {
        return ResultBadFile;
    }
    int32_t result = ResultOk;
    if (version < kCurrentVersion)
    {
        uint8_t unused[4];
        if (!KGfxReadExactly(stream, unused, 4))
        {
            return ResultBadFile;
        }
        // Older files name no class, so they start with the plain one. The flags that call for
        // KGfxImageTE are known only after the header has been read, which is why the choice is
        // revised at the end.
        record = FindClass(KSYS_CLASS(KGfxImage)->name);
    }
    else if ((result = ReadClassName(stream, record)) != ResultOk)
    {
        return result;
    }
    header = KGfxImageHeader{};
    if ((result = ReadVersionHeader(stream, version, header)) != ResultOk)
    {
        return result;
    }
    // This has to precede the test for a known format, because the record supplies the id that
    // replaces KGfxPixelFormatNone.
    if (header.pixelFormat == KGfxPixelFormatNone &&
        (result = ReadFormatRecord(stream, header)) != ResultOk)
    {
        return result;
    }
    if (!KGfxIsPixelFormatKnown(header.pixelFormat))
    {
        return ResultBadFile;
    }
    if (version < kCurrentVersion && (header.flags & KGfxImageHeader::FlagRunEncoded) != 0)
    {
        record = FindClass("KGfxImageTE");
    }
    return ResultOk;
}

// Fills a newly made image from the stream, which must stand right behind the header. On failure
// the image is left as it is for the caller to delete.
int32_t KGfxImage::ReadBody(KGfxImage* image, KSysFile* stream, const KGfxImageHeader& header,
                            uint32_t version)
{
    // Tested before Create, so that a header alone cannot bring about an allocation above
    // MaxFileDataSize.
    if (AllocatedSize(header) > MaxFileDataSize)
    {
        return ResultBadFile;
    }
    if (!image->Create(header, nullptr, false, nullptr, false))
    {
        return ResultRefusedHeader;
    }
    // Taken from the image and not from the file's header, since a plain header may store 0 where
    // Create works out a size.
    const uint32_t dataSize = image->m_header.dataSize;
    if (dataSize == 0)
    {
        // No palette is stored without pixel data.
        image->m_header.paletteCount = 0;
        return image->HasValidPixelData() ? ResultOk : ResultBadFile;
    }
    if (!KGfxReadExactly(stream, image->m_pixels, dataSize))
    {
        return ResultCutShort;
    }
    // The order matters. Old row ends must be rewritten before the rows are checked, and the rows
    // must pass the check before SwapByteOrder walks their runs.
    FixOldRowEnds(image, version);
    if (!image->HasValidPixelData())
    {
        return ResultBadFile;
    }
    image->SwapByteOrder();
    const uint16_t paletteCount = image->m_header.paletteCount;
    if (paletteCount != 0)
    {
        // Room for 256 entries of four bytes, 1024 in all; PaletteCountOf has kept the count
        // within that.
        uint8_t palette[kMaxPaletteCount * 4];
        if (!KGfxReadExactly(stream, palette, paletteCount * 4u))
        {
            return ResultCutShort;
        }
        image->SetPalette(paletteCount, palette, true);
    }
    return ResultOk;
}

// Run rows of version 256 end with 0x00, where the current ones end with KGfxRunRowEnd. With
// two-byte pixels, 02 a b c d 80 00 becomes 02 a b c d 80: the literal run is copied, the empty
// skip is dropped and the 00 turns into the new row end.
void KGfxImage::FixOldRowEnds(KGfxImage* image, uint32_t version)
{
    const uint8_t flags = image->m_header.flags;
    if (version != kVersion256 || (flags & KGfxImageHeader::FlagRunEncoded) == 0 ||
        (flags & KGfxImageHeader::FlagPlain) != 0)
    {
        return;
    }
    // The rows are rewritten in place, front to back; they only ever get shorter.
    uint8_t* rows = image->m_pixels;
    const uint32_t size = image->m_header.dataSize;
    const uint32_t bytesPerPixel = image->GetBytesPerPixel();
    uint32_t at = 0;
    uint32_t out = 0;
    for (uint32_t row = 0; row < image->m_header.height && at < size;)
    {
        const uint8_t code = rows[at++];
        if (code == 0)
        {
            rows[out++] = KGfxRunRowEnd;
            ++row;
        }
        else if (code != KGfxRunRowEnd)
        {
            // An empty skip of the old rows (0x80) is left out: it would end the row now, and
            // the blitter library reads an empty literal run (0x00) as a row end too.
            rows[out++] = code;
            // Codes below KGfxRunRowEnd are literal runs with their pixels behind them, so code 3
            // with two-byte pixels brings 6 bytes; codes above it are skips and bring none. The
            // limit of size - at keeps a run that is cut off by the end of the data inside the
            // buffer.
            const uint32_t pixelBytes =
                code < KGfxRunRowEnd ? std::min(uint32_t{code} * bytesPerPixel, size - at) : 0;
            // Source and target can overlap, as out trails at by only the number of codes dropped
            // so far, so memcpy would not do.
            std::memmove(rows + out, rows + at, pixelBytes);
            out += pixelBytes;
            at += pixelBytes;
        }
    }
    // Bytes behind the last row move down as well, and the size shrinks by one for each empty skip
    // left out.
    std::memmove(rows + out, rows + at, size - at);
    image->m_header.dataSize = out + (size - at);
}

// Sets image only on success; on failure it stays null and an object already made is deleted. On
// success the caller receives the new image.
int32_t KGfxImage::Load(KSysFile* stream, KGfxImage*& image, uint16_t poolIndex)
{
    image = nullptr;
    uint32_t version = 0;
    const KSysClassRecord* record = nullptr;
    KGfxImageHeader header{};
    int32_t result = ReadFileHeader(stream, version, record, header);
    if (result != ResultOk)
    {
        return result;
    }
    if (record == nullptr)
    {
        return ResultClassNotRegistered;
    }
    KSysObject* object = record->create != nullptr ? record->create(poolIndex) : nullptr;
    if (object == nullptr)
    {
        return ResultRefusedHeader;
    }
    // The cast is unchecked, so a class in the registry must derive from KGfxImage.
    KGfxImage* made = static_cast<KGfxImage*>(object);
    result = ReadBody(made, stream, header, version);
    if (result != ResultOk)
    {
        delete made;
        return result;
    }
    image = made;
    return ResultOk;
}

int32_t KGfxImage::Write(KGfxImage* image, KSysFile* stream)
{
    uint8_t start[8];
    std::memcpy(start, kMagic, 4);
    KGfxPut32(start + 4, kCurrentVersion);
    stream->Write(start, sizeof start);

    const char* name = image->GetClass()->name;
    // The length is stored in one byte, so no more than 255 characters of the name are written.
    const uint8_t nameLength = static_cast<uint8_t>(std::min<size_t>(std::strlen(name), 255));
    stream->Write(&nameLength, 1);
    stream->Write(name, nameLength);

    // Working on a copy keeps the changes to the palette count and pixel format below out of the
    // image itself.
    KGfxImageHeader header = image->m_header;
    // Only as many entries as there are and as the reader takes back, so that whatever follows
    // in the stream (the next image of an animation) stays in step.
    header.paletteCount = image->m_palette != nullptr
                              ? std::min<uint16_t>(header.paletteCount, kMaxPaletteCount)
                              : uint16_t{0};
    // Ids from KGfxPixelFormatBuiltInCount up are not fixed, so the number would be of no use to a
    // reader. The file gets KGfxPixelFormatNone and a record of depth and masks, from which
    // ReadFormatRecord looks the layout up again.
    const bool registeredFormat = header.pixelFormat >= KGfxPixelFormatBuiltInCount;
    if (registeredFormat)
    {
        header.pixelFormat = KGfxPixelFormatNone;
    }
    uint8_t stored[KGfxImageHeader::StoredSize];
    header.Write(stored);
    stream->Write(stored, sizeof stored);

    if (registeredFormat)
    {
        uint8_t record[kFormatRecordSize];
        uint32_t masks[4];
        image->GetPixelFormat().GetMasks(masks[0], masks[1], masks[2], masks[3]);
        KGfxPut32(record, image->GetPixelFormat().bitsPerPixel);
        for (int i = 0; i < 4; ++i)
        {
            // Red, green, blue and alpha land at offsets 4, 8, 12 and 16, where ReadFormatRecord
            // expects them.
            KGfxPut32(record + 4 + 4 * i, masks[i]);
        }
        stream->Write(record, sizeof record);
    }
    stream->Write(image->m_pixels, header.dataSize);
    // Readers look for a palette only behind pixel data.
    if (header.paletteCount != 0 && header.dataSize != 0)
    {
        stream->Write(image->m_palette, header.paletteCount * 4u);
    }
    return ResultOk;
}

} // namespace Karvo
