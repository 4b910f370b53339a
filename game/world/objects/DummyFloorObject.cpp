/*
 * Reads a whole marker record but hands on only its position and properties; when the read fails,
 * x and y keep their values.
 */
#include "world/objects/DummyFloorObject.h"

KSYS_DEFINE_CLASS(DummyFloorObject, IsoObject)

bool DummyFloorObject::ReadRecord(Karvo::KSysFile* file, bool withAnimations, int32_t& x,
                                  int32_t& y, Karvo::KSysKeyListBlock& properties)
{
    MarkerRecord record;
    if (!ReadMarkerRecord(file, withAnimations, record, properties))
    {
        return false;
    }
    x = record.x;
    y = record.y;
    return true;
}
