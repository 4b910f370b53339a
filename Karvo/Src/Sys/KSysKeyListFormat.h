#pragma once

#include "Sys/KSysByteArray.h"
#include "Sys/KSysKeyListEntry.h"

#include <cstdint>

namespace Karvo
{

class KSysFile;

// The binary form of a key list, shared by KSysKeyList and KSysKeyListBlock. Everything read is
// checked before use: a form that is not exactly as written is refused.
//   0  total size (4; 0 for an empty list, then nothing follows)
//   4  flags (2; bit 1: strings follow)      6  count (2)
//   8  count entries of 8 bytes, keys ascending
//   then, with bit 1, for each string entry: length (4, text length + 1) and text with its zero
namespace KSysKeyListFormat
{

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kEntrySize = 8;
constexpr uint16_t kFlagOwned = 0x0001;
constexpr uint16_t kFlagStrings = 0x0002;

struct Header
{
    uint32_t totalSize = 0;
    uint16_t flags = 0;
    uint16_t count = 0;
};

// Reads and checks the header: true for an empty list (total size 0) and for a header whose
// size holds its entries and does not run past the end of the file.
bool ReadHeader(KSysFile* file, Header& header);
// Bytes after the entries: the string lengths and texts.
uint32_t StringAreaSize(const Header& header);
// Reads the count entries into entries (string entries get no text yet); false when the file
// ends early, a type is unknown or the keys are not ascending.
bool ReadEntries(KSysFile* file, const Header& header, KSysKeyListEntry* entries);
// Points each string entry at its text in the string area, which must hold exactly one
// length-and-text per string entry, each text ending in its zero. False when it does not, or
// when the strings flag does not match the presence of string entries.
bool LinkStrings(const Header& header, KSysKeyListEntry* entries, char* area, uint32_t areaSize);

// The binary form of count entries.
void Encode(const KSysKeyListEntry* entries, int count, KSysByteArray& out);

} // namespace KSysKeyListFormat

} // namespace Karvo
