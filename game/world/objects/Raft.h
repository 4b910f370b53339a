#pragma once

#include "characters/MovingObject.h"

// A raft floating along a closed path over ground that characters cannot cross ("ClassTypeRaft").
// Still minimal: it lies in the world and does not float.
class Raft : public MovingObject
{
    KSYS_DECLARE_CLASS(Raft)

public:
    bool IsBlocking() override { return false; }
    bool IsHittable() override { return false; }
};
