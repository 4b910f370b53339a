/*
 * Defines the run-time class of Turret, with DaubrixObject as its base.
 */
#include "world/Turret.h"

KSYS_DEFINE_CLASS(Turret, DaubrixObject)
