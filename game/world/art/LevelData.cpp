/*
 * Turns bytes into integers and fixed text fields and back, assembling each number by shifts so
 * that the result does not depend on the machine's byte order. Reads pass through one helper that
 * counts a short read as failure, and the integer readers then leave the caller's value alone if
 * it is wider than a byte. Writes report nothing.
 */
#include "world/art/LevelData.h"

#include "Sys/KSysFile.h"

#include <cstring>

namespace
{

bool ReadExactly(Karvo::KSysFile* file, void* buffer, uint32_t count)
{
    return file->Read(buffer, count) == count;
}

} // namespace

bool ReadLevelU8(Karvo::KSysFile* file, uint8_t& value)
{
    return ReadExactly(file, &value, 1);
}

bool ReadLevelU16(Karvo::KSysFile* file, uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadExactly(file, bytes, sizeof bytes))
    {
        return false;
    }
    value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool ReadLevelU32(Karvo::KSysFile* file, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadExactly(file, bytes, sizeof bytes))
    {
        return false;
    }
    // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
    // bit. Bytes 78 56 34 12 give 0x12345678.
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
    return true;
}

bool ReadLevelS16(Karvo::KSysFile* file, int32_t& value)
{
    uint16_t bits = 0;
    if (!ReadLevelU16(file, bits))
    {
        return false;
    }
    // The cast through int16_t carries the sign: 0xFFFE becomes -2, not 65534.
    value = static_cast<int16_t>(bits);
    return true;
}

bool ReadLevelText(Karvo::KSysFile* file, char (&text)[kLevelTextFieldSize])
{
    const bool read = ReadExactly(file, text, kLevelTextFieldSize);
    text[kLevelTextMaxLength] = '\0';
    return read;
}

void WriteLevelU8(Karvo::KSysFile* file, uint32_t value)
{
    const uint8_t byte = static_cast<uint8_t>(value);
    file->Write(&byte, 1);
}

void WriteLevelU16(Karvo::KSysFile* file, uint32_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    file->Write(bytes, sizeof bytes);
}

void WriteLevelU32(Karvo::KSysFile* file, uint32_t value)
{
    // The low half goes first, which keeps all four bytes in little-endian order.
    WriteLevelU16(file, value);
    WriteLevelU16(file, value >> 16);
}

void WriteLevelText(Karvo::KSysFile* file, const char* text)
{
    char field[kLevelTextFieldSize] = {};
    // Copying one character less than the field holds leaves its last zero in place as the
    // terminator.
    std::strncpy(field, text ? text : "", kLevelTextMaxLength);
    file->Write(field, sizeof field);
}

uint32_t LevelBytesLeft(Karvo::KSysFile* file)
{
    const int32_t position = file->GetPosition();
    const int32_t length = file->GetLength();
    return position >= 0 && length > position ? static_cast<uint32_t>(length - position) : 0;
}
