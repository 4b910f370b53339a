/*
 * Defines the run-time class of MovingSidewalk, with DaubrixObject as its base.
 */
#include "world/MovingSidewalk.h"

KSYS_DEFINE_CLASS(MovingSidewalk, DaubrixObject)
