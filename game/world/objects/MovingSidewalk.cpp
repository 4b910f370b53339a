#include "world/objects/MovingSidewalk.h"

KSYS_DEFINE_CLASS(MovingSidewalk, DaubrixObject)
