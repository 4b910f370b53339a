#include "world/objects/PopupTurret.h"

KSYS_DEFINE_CLASS(PopupTurret, Turret)
