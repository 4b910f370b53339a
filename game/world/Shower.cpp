/*
 * Defines the run-time class of Shower, with DaubrixObject as its base.
 */
#include "world/Shower.h"

KSYS_DEFINE_CLASS(Shower, DaubrixObject)
