/*
 * Defines the run-time class of PopupTurret, with Turret as its base.
 */
#include "world/PopupTurret.h"

KSYS_DEFINE_CLASS(PopupTurret, Turret)
