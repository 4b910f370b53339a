#include "world/objects/Teleporter.h"

KSYS_DEFINE_CLASS(Teleporter, DaubrixObject)
