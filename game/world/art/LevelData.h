#pragma once

// Little-endian fields of the game's binary level data (module members, base objects, iso
// animations) and its 64-byte text fields, read and written through engine files.

#include <cstdint>

namespace Karvo
{
class KSysFile;
}

// A fixed text field: 64 bytes, the text NUL-terminated and zero-filled behind it.
inline constexpr int kLevelTextFieldSize = 64;
inline constexpr int kLevelTextMaxLength = kLevelTextFieldSize - 1;

// Each read is false when the file ends before the field does.
bool ReadLevelU8(Karvo::KSysFile* file, uint8_t& value);
bool ReadLevelU16(Karvo::KSysFile* file, uint16_t& value);
bool ReadLevelU32(Karvo::KSysFile* file, uint32_t& value);
// The signed 16-bit field widened with its sign.
bool ReadLevelS16(Karvo::KSysFile* file, int32_t& value);
// The field's last byte is always made a terminator, whatever the file holds.
bool ReadLevelText(Karvo::KSysFile* file, char (&text)[kLevelTextFieldSize]);

void WriteLevelU8(Karvo::KSysFile* file, uint32_t value);
// The low 16 bits.
void WriteLevelU16(Karvo::KSysFile* file, uint32_t value);
void WriteLevelU32(Karvo::KSysFile* file, uint32_t value);
// At most kLevelTextMaxLength characters of text, then zeros to the end of the field.
void WriteLevelText(Karvo::KSysFile* file, const char* text);

// Bytes left between the file's position and its end; 0 when either cannot be told.
uint32_t LevelBytesLeft(Karvo::KSysFile* file);
