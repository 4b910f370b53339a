/*
 * Supplies the class definition of a marker that adds nothing to IsoObject.
 */
#include "world/objects/DummyPaintSoapRegion.h"

KSYS_DEFINE_CLASS(DummyPaintSoapRegion, IsoObject)
