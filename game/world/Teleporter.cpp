/*
 * Defines the run-time class of Teleporter, with DaubrixObject as its base.
 */
#include "world/Teleporter.h"

KSYS_DEFINE_CLASS(Teleporter, DaubrixObject)
