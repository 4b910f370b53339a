/*
 * Takes the size of the surface's clip rectangle at each draw and starts at its top-left corner,
 * ignoring the position passed in.
 */
#include "Gui/KGuiElementSolidRectangle.h"

#include "Gfx/KGfxSurface.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiElementSolidRectangle, KGfxElementSolidRectangle)

void KGuiElementSolidRectangle::Draw(KGfxSurface* surface, int32_t, int32_t, KSysObject* owner)
{
    const KGfxRect& clip = surface->GetClipRect();
    SetSize(clip.Width(), clip.Height());
    KGfxElementSolidRectangle::Draw(surface, clip.left, clip.top, owner);
}

} // namespace Karvo
