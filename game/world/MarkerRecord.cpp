/*
 * Reads one marker's record from a level file and looks up entries in its property list. The
 * fields come off the stream in a fixed order with no seeking, so withAnimations must match the
 * shape in which the record was written.
 */
#include "world/MarkerRecord.h"

#include "world/art/LevelData.h"

#include "Sys/KSysKeyListBlock.h"

bool ReadMarkerRecord(Karvo::KSysFile* file, bool withAnimations, MarkerRecord& record,
                      Karvo::KSysKeyListBlock& properties)
{
    properties.Free();
    // Cleared before reading, so a failed read leaves no values of an earlier record behind.
    record = MarkerRecord{};
    if (withAnimations)
    {
        // These two values are read only to move the file on to the coordinates, and are then
        // dropped.
        uint16_t animation = 0;
        uint16_t frame = 0;
        if (!ReadLevelU16(file, animation) || !ReadLevelU16(file, frame))
        {
            return false;
        }
    }
    if (!ReadLevelS16(file, record.x) || !ReadLevelS16(file, record.y) ||
        !ReadLevelS16(file, record.z))
    {
        return false;
    }
    if (!withAnimations &&
        (!ReadLevelS16(file, record.width) || !ReadLevelS16(file, record.length) ||
         !ReadLevelS16(file, record.height)))
    {
        return false;
    }
    uint8_t spare = 0;
    return ReadLevelU8(file, spare) && properties.Read(file);
}

const Karvo::KSysKeyListEntry* FindMarkerProperty(const Karvo::KSysKeyListBlock& properties,
                                                  uint16_t key)
{
    // When a key occurs twice, the first entry wins.
    for (int index = 0; index < properties.GetCount(); ++index)
    {
        const Karvo::KSysKeyListEntry* entry = properties.GetEntry(index);
        if (entry->key == key)
        {
            return entry;
        }
    }
    return nullptr;
}
