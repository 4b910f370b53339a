/*
 * Reads a marker record and hands on its position, its size and its properties.
 */
#include "world/objects/DummyModuleBoundaryRegion.h"

KSYS_DEFINE_CLASS(DummyModuleBoundaryRegion, IsoObject)

bool DummyModuleBoundaryRegion::ReadRecord(Karvo::KSysFile* file, bool withAnimations, int32_t& x,
                                           int32_t& y, int32_t& width, int32_t& length,
                                           Karvo::KSysKeyListBlock& properties)
{
    MarkerRecord record;
    if (!ReadMarkerRecord(file, withAnimations, record, properties))
    {
        return false;
    }
    // Reached only after a successful read, so a failed one leaves the caller's rectangle as it
    // was.
    x = record.x;
    y = record.y;
    width = record.width;
    length = record.length;
    return true;
}
