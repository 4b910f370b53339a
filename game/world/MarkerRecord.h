#pragma once

// The fields of a level marker's object record, read in the record's shape: with animations
// (animation, frame, x, y, z, a spare byte, properties) or without (x, y, z, width, length,
// height, a spare byte, properties), as the marker's base object gives it. Coordinates and sizes
// are signed 16-bit values widened with their sign; the properties are a read-only packed list.

#include <cstdint>

namespace Karvo
{
class KSysFile;
class KSysKeyListBlock;
struct KSysKeyListEntry;
} // namespace Karvo

struct MarkerRecord
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t width = 0; // 0 in the shape with animations
    int32_t length = 0;
    int32_t height = 0;
};

// Frees the properties first; false when the file ends inside the record or its properties do
// not read.
bool ReadMarkerRecord(Karvo::KSysFile* file, bool withAnimations, MarkerRecord& record,
                      Karvo::KSysKeyListBlock& properties);

// The entry of the key in a packed list, or null.
const Karvo::KSysKeyListEntry* FindMarkerProperty(const Karvo::KSysKeyListBlock& properties,
                                                  uint16_t key);
