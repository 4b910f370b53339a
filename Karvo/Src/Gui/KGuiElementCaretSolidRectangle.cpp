/*
 * Puts the size to draw into the element for the base class and restores the stored size
 * afterwards, so that a 0 is worked out anew at each draw.
 */
#include "Gui/KGuiElementCaretSolidRectangle.h"

#include "Gfx/KGfxSurface.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiElementCaretSolidRectangle, KGfxElementSolidRectangle)

KGuiElementCaretSolidRectangle::KGuiElementCaretSolidRectangle()
{
    SetBorder(false, GetBorderColour());
}

void KGuiElementCaretSolidRectangle::Draw(KGfxSurface* surface, int32_t x, int32_t y,
                                          KSysObject* owner)
{
    const KGfxRect& clip = surface->GetClipRect();
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // A stored 0 by 0 in a clip 18 high draws 1 by 18.
    SetSize(width == 0 ? 1 : width, height == 0 ? clip.Height() : height);
    KGfxElementSolidRectangle::Draw(surface, clip.left + x, clip.top + y, owner);
    SetSize(width, height);
}

} // namespace Karvo
