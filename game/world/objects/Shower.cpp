#include "world/objects/Shower.h"

KSYS_DEFINE_CLASS(Shower, DaubrixObject)
