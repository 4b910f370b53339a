#pragma once

#include "world/art/IsoObject.h"

// A placed powerup region marker ("ClassTypePowerupREGION"): read and dropped; the powerup spawn
// points come from the region base object instead.
class DummyPowerupRegion : public IsoObject
{
    KSYS_DECLARE_CLASS(DummyPowerupRegion)
};
