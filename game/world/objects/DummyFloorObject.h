#pragma once

#include "world/MarkerRecord.h"
#include "world/art/IsoObject.h"

// The marker of a floor tile ("ClassTypeFloor"): never made into an object; the world turns its
// record into a floor cell and, when its property 1 is set, impassable floor in the blocking map.
class DummyFloorObject : public IsoObject
{
    KSYS_DECLARE_CLASS(DummyFloorObject)

public:
    static constexpr uint16_t kImpassableProperty = 1;

    // The floor reader: x, y and the properties of one record.
    static bool ReadRecord(Karvo::KSysFile* file, bool withAnimations, int32_t& x, int32_t& y,
                           Karvo::KSysKeyListBlock& properties);
};
