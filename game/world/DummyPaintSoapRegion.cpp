/*
 * Defines DummyPaintSoapRegion for the engine's class system, based on IsoObject.
 */
#include "world/DummyPaintSoapRegion.h"

KSYS_DEFINE_CLASS(DummyPaintSoapRegion, IsoObject)
