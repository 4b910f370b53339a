#pragma once

#include "world/art/IsoObject.h"

// A placed paint-and-soap region marker ("ClassTypePaintSoapREGION"): read and dropped; the
// refill spawn points come from the region base object instead.
class DummyPaintSoapRegion : public IsoObject
{
    KSYS_DECLARE_CLASS(DummyPaintSoapRegion)
};
