#include "world/objects/Turret.h"

KSYS_DEFINE_CLASS(Turret, DaubrixObject)
