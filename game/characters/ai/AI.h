#pragma once

#include "characters/Controller.h"

#include <cstdint>

// The base of the computer controllers: the striker and patrolling roles and the shower walker.
// Still minimal: it finds no paths and sees no enemies, so a computer character stands still.
class AI : public Controller
{
    KSYS_DECLARE_CLASS(AI)

public:
    // A walk of the character toward the point, on the path follower; true when a route was set.
    // Still minimal: no route is ever set.
    bool GoTo(int32_t x, int32_t y);
    // The path follower's step queued as a movement action; false when it has none. Still
    // minimal: it never has one.
    bool Move();
};
