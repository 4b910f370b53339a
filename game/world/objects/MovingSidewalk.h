#pragma once

#include "world/DaubrixObject.h"

// An invisible region that carries characters along ("ClassTypeMovingSidewalkREGION"): not
// drawn, not in the grids, never blocking or hit. Still minimal: it does not enter the world's
// sidewalk list yet, so it carries nobody.
class MovingSidewalk : public DaubrixObject
{
    KSYS_DECLARE_CLASS(MovingSidewalk)

public:
    void AddToWorld() override {}
    void Update(uint16_t) override {}
    bool IsBlocking() override { return false; }
    bool IsSplatSurface() override { return false; }
    bool IsHittable() override { return false; }
};
