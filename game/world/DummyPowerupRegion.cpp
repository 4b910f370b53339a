/*
 * Defines DummyPowerupRegion for the engine's class system, based on IsoObject.
 */
#include "world/DummyPowerupRegion.h"

KSYS_DEFINE_CLASS(DummyPowerupRegion, IsoObject)
