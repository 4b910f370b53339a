#include "world/objects/FloorChangingObject.h"

KSYS_DEFINE_CLASS(FloorChangingObject, DaubrixObject)
