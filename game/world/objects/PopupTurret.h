#pragma once

#include "world/objects/Turret.h"

// A turret that hides in the floor until a target comes near ("ClassTypePopupTurret"). Still
// minimal: it behaves as a turret.
class PopupTurret : public Turret
{
    KSYS_DECLARE_CLASS(PopupTurret)
};
