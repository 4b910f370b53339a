#pragma once

#include "world/DaubrixObject.h"

// A piece of the arena that changes between a blocking and a walkable form when it is triggered
// ("ClassTypeFloorChangingObject"). Still minimal: it stands in the world in its first form.
class FloorChangingObject : public DaubrixObject
{
    KSYS_DECLARE_CLASS(FloorChangingObject)
};
