/*
 * Draws the current frame of an animation layer by layer, in rising layer order, so later layers
 * land over earlier ones. One offset, looked up once per call, shifts the whole frame.
 */
#include "DbxElementAnimation.h"

#include "world/art/IsoAnimation.h"

#include "Gfx/KGfxImage.h"

KSYS_DEFINE_CLASS(DbxElementAnimation, Karvo::KGfxElementAnimation)

void DbxElementAnimation::Draw(Karvo::KGfxSurface* surface, int32_t x, int32_t y,
                               Karvo::KSysObject*)
{
    Karvo::KGfxAnimation* animation = GetAnimation();
    if (animation == nullptr)
    {
        return;
    }
    // Truncated to a whole number, which then indexes both the frame's extra data and each layer's
    // entries.
    const auto frame = static_cast<int32_t>(GetFrame());
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // The cast below is valid only for an IsoAnimation; other kinds keep a zero offset.
    if (animation->IsKindOf(KSYS_CLASS(IsoAnimation)))
    {
        if (const FrameExtra* extra = static_cast<IsoAnimation*>(animation)->GetFrameExtra(frame))
        {
            offsetX = extra->relative2DX;
            offsetY = extra->relative2DY;
        }
    }
    for (int32_t layer = 0; layer < animation->GetLayerCount(); ++layer)
    {
        const Karvo::KGfxAnimFrame* entry = animation->GetFrame(layer, frame);
        if (entry == nullptr || entry->image == Karvo::KGfxAnimFrame::kNoImage)
        {
            continue;
        }
        // A layer whose image is not found is skipped, and the others still draw.
        if (Karvo::KGfxImage* image = animation->GetImage(entry->image))
        {
            image->Draw(surface, x + offsetX + entry->x, y + offsetY + entry->y, -1, -1, 0, 0, 0,
                        0);
        }
    }
}
