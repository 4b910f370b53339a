#pragma once

#include "world/DaubrixObject.h"

// An invisible region that moves a character to its partner ("ClassTypeTeleporterREGION"): not
// drawn, not in the grids, never blocking or hit. Still minimal: it does not enter the world's
// teleporter list yet, so it moves nobody.
class Teleporter : public DaubrixObject
{
    KSYS_DECLARE_CLASS(Teleporter)

public:
    void AddToWorld() override {}
    void Update(uint16_t) override {}
    bool IsBlocking() override { return false; }
    bool IsSplatSurface() override { return false; }
    bool IsHittable() override { return false; }
};
