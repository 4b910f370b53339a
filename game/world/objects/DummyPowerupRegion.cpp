/*
 * Supplies the class definition of a marker that adds nothing to IsoObject.
 */
#include "world/objects/DummyPowerupRegion.h"

KSYS_DEFINE_CLASS(DummyPowerupRegion, IsoObject)
