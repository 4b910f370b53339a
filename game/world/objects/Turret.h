#pragma once

#include "world/DaubrixObject.h"

// A stationary paint gun of the arena ("ClassTypeTurret"). Still minimal: it stands in the world
// and neither turns nor fires.
class Turret : public DaubrixObject
{
    KSYS_DECLARE_CLASS(Turret)
};
