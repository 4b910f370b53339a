#pragma once

#include "Gfx/KGfxElementAnimation.h"

// The display element that descriptions name "Animation" in the game: the engine's animation
// element drawing each frame of an iso animation at that frame's screen offset, so that dialog
// animations look as they do in the world.
class DbxElementAnimation : public Karvo::KGfxElementAnimation
{
    KSYS_DECLARE_CLASS(DbxElementAnimation)

public:
    DbxElementAnimation() = default;

    // Every layer's entry of the current frame at (x, y) plus the frame's screen offset (none
    // for an animation without iso data) plus the entry's own offset; entries without an image
    // draw nothing.
    void Draw(Karvo::KGfxSurface* surface, int32_t x, int32_t y, Karvo::KSysObject* owner) override;
};
