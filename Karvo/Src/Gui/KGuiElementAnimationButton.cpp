/*
 * Chooses the frame from the owner window's state index. An owner that is null or no window, or a
 * negative index, gives frame 0.
 */
#include "Gui/KGuiElementAnimationButton.h"

#include "Gfx/KGfxAnimation.h"
#include "Gui/KGuiWindow.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiElementAnimationButton, KGfxElementAnimation)

void KGuiElementAnimationButton::Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner)
{
    KGfxAnimation* animation = GetAnimation();
    if (!animation)
    {
        return;
    }
    uint32_t frame = 0;
    if (owner && owner->IsKindOf(KSYS_CLASS(KGuiWindow)))
    {
        const int32_t state = static_cast<KGuiWindow*>(owner)->GetStateIndex();
        // With three frames, state 2 draws frame 2 and state 3 draws frame 0.
        if (state >= 0 && static_cast<uint32_t>(state) < animation->GetFrameCount())
        {
            frame = static_cast<uint32_t>(state);
        }
    }
    DrawFrame(surface, x, y, frame);
}

} // namespace Karvo
