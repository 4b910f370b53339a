/*
 * Converts between entries in memory and the little-endian bytes of a key list. Reading goes
 * through ReadHeader, ReadEntries and LinkStrings in that order, each building on the one before:
 * the header bounds the sizes, the entries supply the types, and the strings must use up the rest
 * of the declared size. Encode does the reverse in one call and checks nothing, so its caller must
 * supply entries sorted by distinct keys.
 */
#include "Sys/KSysKeyListFormat.h"

#include "Sys/KSysFile.h"

#include <cstring>

namespace Karvo::KSysKeyListFormat
{

namespace
{

uint16_t GetU16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t GetU32(const uint8_t* bytes)
{
    // Each byte is widened before shifting, as a top byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void PutU16(KSysByteArray& out, uint16_t value)
{
    out.Add(static_cast<uint8_t>(value));
    out.Add(static_cast<uint8_t>(value >> 8));
}

void PutU32(KSysByteArray& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.Add(static_cast<uint8_t>(value >> shift));
}

bool ReadExactly(KSysFile* file, void* buffer, uint32_t count)
{
    return file->Read(buffer, count) == count;
}

// False only when the file can tell its length and holds fewer bytes than needed.
bool FileHolds(KSysFile* file, uint32_t bytes)
{
    const int32_t length = file->GetLength();
    const int32_t position = file->GetPosition();
    if (length < 0 || position < 0)
        return true;
    return position <= length && bytes <= static_cast<uint32_t>(length - position);
}

uint32_t StringBytes(const KSysKeyListEntry& entry)
{
    return static_cast<uint32_t>(std::strlen(entry.text)) + 1;
}

} // namespace

bool ReadHeader(KSysFile* file, Header& header)
{
    uint8_t bytes[kHeaderSize];
    header = Header();
    if (!ReadExactly(file, bytes, 4))
        return false;
    header.totalSize = GetU32(bytes);
    // An empty list is these four bytes alone; whatever follows in the file is not part of it and
    // must stay unread.
    if (header.totalSize == 0)
        return true;
    if (header.totalSize < kHeaderSize || !ReadExactly(file, bytes + 4, 4))
        return false;
    header.flags = GetU16(bytes + 4);
    header.count = GetU16(bytes + 6);
    // Three entries need 8 + 24 = 32 bytes. A smaller total would make the subtraction in
    // StringAreaSize wrap to a huge value.
    const uint32_t minimum = kHeaderSize + kEntrySize * header.count;
    return header.totalSize >= minimum && FileHolds(file, header.totalSize - kHeaderSize);
}

uint32_t StringAreaSize(const Header& header)
{
    return header.totalSize - kHeaderSize - kEntrySize * header.count;
}

bool ReadEntries(KSysFile* file, const Header& header, KSysKeyListEntry* entries)
{
    uint8_t bytes[kEntrySize];
    for (int index = 0; index < header.count; ++index)
    {
        if (!ReadExactly(file, bytes, kEntrySize))
            return false;
        KSysKeyListEntry& entry = entries[index];
        entry.key = GetU16(bytes);
        entry.type = bytes[2];
        entry.reserved = bytes[3];
        // Cleared before the integer is stored, since both share the union; a string entry stays
        // null until LinkStrings.
        entry.text = nullptr;
        if (entry.type > KSysKeyListEntry::String)
            return false;
        if (entry.type != KSysKeyListEntry::String)
            entry.integer = static_cast<int32_t>(GetU32(bytes + 4));
        // Equal keys are refused too: a list holds one entry per key.
        if (index > 0 && entry.key <= entries[index - 1].key)
            return false;
    }
    return true;
}

bool LinkStrings(const Header& header, KSysKeyListEntry* entries, char* area, uint32_t areaSize)
{
    bool hasStrings = false;
    uint32_t offset = 0;
    for (int index = 0; index < header.count; ++index)
    {
        KSysKeyListEntry& entry = entries[index];
        if (entry.type != KSysKeyListEntry::String)
            continue;
        hasStrings = true;
        if (areaSize - offset < 4)
            return false;
        const uint32_t length = GetU32(reinterpret_cast<const uint8_t*>(area + offset));
        offset += 4;
        // The length is compared with what is left, not added to offset, where a huge value could
        // wrap. In an area of 10 bytes, length 6 at offset 4 just fits and 7 is refused. Testing
        // for 0 first keeps the index of the last byte inside the text.
        if (length < 1 || length > areaSize - offset || area[offset + length - 1] != '\0')
            return false;
        entry.text = area + offset;
        offset += length;
    }
    const bool flagged = (header.flags & kFlagStrings) != 0;
    return offset == areaSize && hasStrings == flagged;
}

void Encode(const KSysKeyListEntry* entries, int count, KSysByteArray& out)
{
    out.SetSize(0);
    if (count == 0)
    {
        PutU32(out, 0);
        return;
    }
    // An integer and the string Hi give 8 + 16 + 4 + 3 = 31.
    uint32_t total = kHeaderSize + kEntrySize * static_cast<uint32_t>(count);
    bool hasStrings = false;
    for (int index = 0; index < count; ++index)
    {
        if (entries[index].type == KSysKeyListEntry::String)
        {
            total += 4 + StringBytes(entries[index]);
            hasStrings = true;
        }
    }
    PutU32(out, total);
    PutU16(out, hasStrings ? kFlagStrings : 0);
    PutU16(out, static_cast<uint16_t>(count));
    for (int index = 0; index < count; ++index)
    {
        const KSysKeyListEntry& entry = entries[index];
        PutU16(out, entry.key);
        out.Add(entry.type);
        out.Add(0);
        PutU32(out,
               entry.type == KSysKeyListEntry::String ? 0u : static_cast<uint32_t>(entry.integer));
    }
    // Texts go out in entry order with no key beside them, as LinkStrings pairs them by order
    // alone.
    for (int index = 0; index < count; ++index)
    {
        const KSysKeyListEntry& entry = entries[index];
        if (entry.type != KSysKeyListEntry::String)
            continue;
        const uint32_t length = StringBytes(entry);
        PutU32(out, length);
        for (uint32_t at = 0; at < length; ++at)
            out.Add(static_cast<uint8_t>(entry.text[at]));
    }
}

} // namespace Karvo::KSysKeyListFormat
