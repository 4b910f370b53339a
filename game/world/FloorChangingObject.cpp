/*
 * Defines FloorChangingObject for the engine's class system, based on DaubrixObject.
 */
#include "world/FloorChangingObject.h"

KSYS_DEFINE_CLASS(FloorChangingObject, DaubrixObject)
