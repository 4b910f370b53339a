#pragma once

#include "Gfx/KGfxElementAnimation.h"

// The display element that descriptions name "Animation" in the game: the engine's animation
// element. Still minimal: it adds nothing to it yet.
class DbxElementAnimation : public Karvo::KGfxElementAnimation
{
    KSYS_DECLARE_CLASS(DbxElementAnimation)

public:
    DbxElementAnimation() = default;
};
