#pragma once

#include "world/MarkerRecord.h"
#include "world/art/IsoObject.h"

// The marker of a module boundary ("ClassTypeModuleBoundaryREGION"): never made into an object;
// its rectangle joins the boundary list of the module being loaded.
class DummyModuleBoundaryRegion : public IsoObject
{
    KSYS_DECLARE_CLASS(DummyModuleBoundaryRegion)

public:
    // The rectangle reader: x, y, width, length and the properties of one record.
    static bool ReadRecord(Karvo::KSysFile* file, bool withAnimations, int32_t& x, int32_t& y,
                           int32_t& width, int32_t& length, Karvo::KSysKeyListBlock& properties);
};
