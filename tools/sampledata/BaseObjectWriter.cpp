/*
 * Builds the file by appending fields to one byte vector, so the order of the calls in
 * WriteBaseObject is the file layout.
 */
#include "BaseObjectWriter.h"

#include "Sys/KSysKeyList.h"
#include "Sys/KSysMemFile.h"

#include <cstring>

namespace SampleData
{

namespace
{

constexpr size_t kTextField = 64;

// Copies at most 63 bytes into a zeroed field, so the text keeps a terminating zero and longer
// text is cut.
void PutText(Bytes& out, const std::string& text)
{
    char field[kTextField] = {};
    std::memcpy(field, text.data(), std::min(text.size(), kTextField - 1));
    out.insert(out.end(), field, field + kTextField);
}

// Low byte first, dropping bits above the sixteenth: 0x1234 is stored as 34 12.
void Put16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first: 0x12345678 is stored as 78 56 34 12.
void Put32(Bytes& out, uint32_t value)
{
    Put16(out, value);
    Put16(out, value >> 16);
}

} // namespace

Bytes WriteBaseObject(const BaseObjectRecord& record)
{
    Bytes out;
    PutText(out, record.typeKey);
    PutText(out, record.name);
    Put16(out, record.typeNumber);
    Put16(out, static_cast<uint32_t>(record.animations.size()));
    for (const BaseObjectAnimation& animation : record.animations)
    {
        Put16(out, animation.id);
        PutText(out, animation.resourceName);
        Put32(out, 0);
    }
    Karvo::KSysKeyList properties;
    for (const auto& [key, value] : record.integerProperties)
    {
        properties.SetInt(key, value);
    }
    for (const auto& [key, text] : record.stringProperties)
    {
        properties.SetString(key, text.c_str());
    }
    // The engine's key list writes its own format, which is appended unchanged.
    Karvo::KSysMemFile file(256);
    properties.Write(&file);
    out.insert(out.end(), file.GetBuffer(), file.GetBuffer() + file.GetLength());
    return out;
}

} // namespace SampleData
