// Engine image files ("KIMG") and the image class registry.

#include "Gfx/KGfxImage.h"

#include "Gfx/KGfxRunRows.h"
#include "Sys/KSysFile.h"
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
    static ClassRegistry registry;
    if (registry.IsEmpty())
    {
        registry.SetAt(KSYS_CLASS(KGfxImage)->name, KSYS_CLASS(KGfxImage));
    }
    return registry;
}

bool ReadExactly(KSysFile* stream, void* buffer, uint32_t count)
{
    return stream->Read(buffer, count) == count;
}

uint16_t Get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t Get32(const uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t{at[3]} << 24);
}

void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Counts up to 256 are taken whole (the writer stores 256-entry palettes); larger ones keep their
// low byte, as older readers did.
uint16_t PaletteCountOf(uint32_t stored)
{
    return static_cast<uint16_t>(stored <= kMaxPaletteCount ? stored : stored & 0xFF);
}

void ConvertHeader768(const uint8_t* at, KGfxImageHeader& header)
{
    header.flags = at[0];
    header.width = Get16(at + 4);
    header.height = Get16(at + 8);
    header.pixelFormat = Get16(at + 12);
    header.pitch = Get32(at + 16);
    header.paletteCount = PaletteCountOf(Get32(at + 20));
    header.offsetX = Get16(at + 24);
    header.offsetY = Get16(at + 28);
    header.logicalWidth = Get16(at + 32);
    header.logicalHeight = Get16(at + 36);
    header.colourKey = Get32(at + 40);
    header.dataSize = Get32(at + 44);
}

void ConvertHeader512(const uint8_t* at, KGfxImageHeader& header)
{
    header.flags = at[0];
    header.width = Get16(at + 4);
    header.height = Get16(at + 8);
    header.pixelFormat = at[12];
    header.pitch = Get32(at + 13);
    header.paletteCount = PaletteCountOf(Get32(at + 17));
    header.offsetX = Get16(at + 21);
    header.offsetY = Get16(at + 25);
    header.logicalWidth = Get16(at + 29);
    header.logicalHeight = Get16(at + 33);
    header.colourKey = Get32(at + 37);
    header.dataSize = Get32(at + 41);
}

bool ConvertHeader256(const uint8_t* at, KGfxImageHeader& header)
{
    const uint8_t bitsPerPixel = at[4];
    uint32_t storedBits = bitsPerPixel;
    switch (bitsPerPixel)
    {
    case 15:
        header.pixelFormat = KGfxPixelFormat555;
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
    header.width = Get16(at);
    header.height = Get16(at + 2);
    header.flags = at[8];
    header.paletteCount = 0;
    header.pitch = KGfxImage::DefaultPitch(storedBits, header.width);
    header.offsetX = Get16(at + 24);
    header.offsetY = Get16(at + 26);
    header.logicalWidth = Get16(at + 28);
    header.logicalHeight = Get16(at + 30);
    header.colourKey = Get32(at + 32);
    header.dataSize = Get32(at + 36);
    return true;
}

int32_t ReadVersionHeader(KSysFile* stream, uint32_t version, KGfxImageHeader& header)
{
    uint8_t bytes[48];
    switch (version)
    {
    case kCurrentVersion:
    {
        uint8_t stored[KGfxImageHeader::StoredSize];
        if (!ReadExactly(stream, stored, sizeof stored))
        {
            return KGfxImage::ResultBadFile;
        }
        header.Read(stored);
        header.paletteCount = PaletteCountOf(header.paletteCount);
        return KGfxImage::ResultOk;
    }
    case kVersion768:
        if (!ReadExactly(stream, bytes, 48))
        {
            return KGfxImage::ResultBadFile;
        }
        ConvertHeader768(bytes, header);
        return KGfxImage::ResultOk;
    case kVersion512:
        if (!ReadExactly(stream, bytes, 45))
        {
            return KGfxImage::ResultBadFile;
        }
        ConvertHeader512(bytes, header);
        return KGfxImage::ResultOk;
    default:
        if (!ReadExactly(stream, bytes, 40) || !ConvertHeader256(bytes, header))
        {
            return KGfxImage::ResultBadFile;
        }
        return KGfxImage::ResultOk;
    }
}

// The layout of the format record: bits per pixel and the red, green, blue and alpha masks.
int32_t ReadFormatRecord(KSysFile* stream, KGfxImageHeader& header)
{
    uint8_t record[kFormatRecordSize];
    if (!ReadExactly(stream, record, sizeof record))
    {
        return KGfxImage::ResultCutShort;
    }
    const uint32_t bitsPerPixel = Get32(record);
    if (!KGfxImage::IsDrawableDepth(bitsPerPixel))
    {
        return KGfxImage::ResultBadFile;
    }
    const uint32_t alphaMask = Get32(record + 16);
    header.pixelFormat = static_cast<uint16_t>(
        KGfxFindPixelFormat(alphaMask != 0, bitsPerPixel, Get32(record + 4), Get32(record + 8),
                            Get32(record + 12), alphaMask));
    return KGfxImage::ResultOk;
}

int32_t ReadClassName(KSysFile* stream, const KSysClassRecord*& record)
{
    uint8_t length = 0;
    char name[256];
    if (!ReadExactly(stream, &length, 1) || !ReadExactly(stream, name, length))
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
    if (!header.IsPlain() || header.dataSize != 0)
    {
        return header.dataSize;
    }
    const uint32_t bitsPerPixel = KGfxGetPixelFormat(header.pixelFormat).bitsPerPixel;
    const uint32_t pitch =
        header.pitch != 0 ? header.pitch : KGfxImage::DefaultPitch(bitsPerPixel, header.width);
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

int32_t KGfxImage::ReadFileHeader(KSysFile* stream, uint32_t& version,
                                  const KSysClassRecord*& record, KGfxImageHeader& header)
{
    uint8_t magic[4];
    uint8_t versionBytes[4];
    if (!ReadExactly(stream, magic, 4) || std::memcmp(magic, kMagic, 4) != 0 ||
        !ReadExactly(stream, versionBytes, 4))
    {
        return ResultBadFile;
    }
    version = Get32(versionBytes);
    if (!IsKnownVersion(version))
    {
        return ResultBadFile;
    }
    int32_t result = ResultOk;
    if (version < kCurrentVersion)
    {
        uint8_t unused[4];
        if (!ReadExactly(stream, unused, 4))
        {
            return ResultBadFile;
        }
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

int32_t KGfxImage::ReadBody(KGfxImage* image, KSysFile* stream, const KGfxImageHeader& header,
                            uint32_t version)
{
    if (AllocatedSize(header) > MaxFileDataSize)
    {
        return ResultBadFile;
    }
    if (!image->Create(header, nullptr, false, nullptr, false))
    {
        return ResultRefusedHeader;
    }
    const uint32_t dataSize = image->m_header.dataSize;
    if (dataSize == 0)
    {
        // No palette is stored without pixel data.
        image->m_header.paletteCount = 0;
        return image->HasValidPixelData() ? ResultOk : ResultBadFile;
    }
    if (!ReadExactly(stream, image->m_pixels, dataSize))
    {
        return ResultCutShort;
    }
    FixOldRowEnds(image, version);
    if (!image->HasValidPixelData())
    {
        return ResultBadFile;
    }
    image->SwapByteOrder();
    const uint16_t paletteCount = image->m_header.paletteCount;
    if (paletteCount != 0)
    {
        uint8_t palette[kMaxPaletteCount * 4];
        if (!ReadExactly(stream, palette, paletteCount * 4u))
        {
            return ResultCutShort;
        }
        image->SetPalette(paletteCount, palette, true);
    }
    return ResultOk;
}

void KGfxImage::FixOldRowEnds(KGfxImage* image, uint32_t version)
{
    const uint8_t flags = image->m_header.flags;
    if (version != kVersion256 || (flags & KGfxImageHeader::FlagRunEncoded) == 0 ||
        (flags & KGfxImageHeader::FlagPlain) != 0)
    {
        return;
    }
    uint8_t* rows = image->m_pixels;
    const uint32_t size = image->m_header.dataSize;
    const uint32_t bytesPerPixel = image->GetBytesPerPixel();
    uint64_t at = 0;
    for (uint32_t row = 0; row < image->m_header.height && at < size;)
    {
        const uint8_t code = rows[at++];
        if (code == 0)
        {
            rows[at - 1] = KGfxRunRowEnd;
            ++row;
        }
        else if (code == KGfxRunRowEnd)
        {
            // An empty skip of the old rows: it must not end the row now.
            rows[at - 1] = 0;
        }
        else if (code < 0x80)
        {
            at += uint64_t{code} * bytesPerPixel;
        }
    }
}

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
    if (!object->IsKindOf(KSYS_CLASS(KGfxImage)))
    {
        delete object;
        return ResultRefusedHeader;
    }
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
    Put32(start + 4, kCurrentVersion);
    stream->Write(start, sizeof start);

    const char* name = image->GetClass()->name;
    const uint8_t nameLength = static_cast<uint8_t>(std::min<size_t>(std::strlen(name), 255));
    stream->Write(&nameLength, 1);
    stream->Write(name, nameLength);

    KGfxImageHeader header = image->m_header;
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
        Put32(record, image->GetPixelFormat().bitsPerPixel);
        for (int i = 0; i < 4; ++i)
        {
            Put32(record + 4 + 4 * i, masks[i]);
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
