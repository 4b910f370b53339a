#pragma once

#include "characters/Controller.h"

// The base of the computer controllers: the striker and patrolling roles and the shower walker.
// Still minimal: it finds no paths and sees no enemies, so a computer character stands still.
class AI : public Controller
{
    KSYS_DECLARE_CLASS(AI)
};
