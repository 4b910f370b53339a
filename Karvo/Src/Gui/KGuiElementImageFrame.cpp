/*
 * Overwrites the element's size at each draw and ignores the position passed in, so a size set
 * earlier has no effect.
 */
#include "Gui/KGuiElementImageFrame.h"

#include "Gfx/KGfxSurface.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiElementImageFrame, KGfxElementImageFrame)

void KGuiElementImageFrame::Draw(KGfxSurface* surface, int32_t, int32_t, KSysObject* owner)
{
    const KGfxRect& clip = surface->GetClipRect();
    SetSize(clip.Width(), clip.Height());
    KGfxElementImageFrame::Draw(surface, clip.left, clip.top, owner);
}

} // namespace Karvo
