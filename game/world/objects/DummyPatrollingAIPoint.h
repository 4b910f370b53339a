#pragma once

#include "world/MarkerRecord.h"
#include "world/art/IsoObject.h"

// The marker of a patrol point ("ClassTypeModuleAIPatrolREGION"): never made into an object; its
// point joins the patrol list of the module being loaded. Its point reader also reads the
// powerup and paint-and-soap region markers.
class DummyPatrollingAIPoint : public IsoObject
{
    KSYS_DECLARE_CLASS(DummyPatrollingAIPoint)

public:
    // The point reader: x, y and the properties of one record.
    static bool ReadRecord(Karvo::KSysFile* file, bool withAnimations, int32_t& x, int32_t& y,
                           Karvo::KSysKeyListBlock& properties);
};
