/*
 * Makes memory surfaces that stay out of the surface list, so Close does not delete them and the
 * caller must.
 */
#include "Gfx/KGfxMemInterface.h"

#include "Gfx/KGfxMemSurface.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KGfxMemInterface, KGfxInterface)

KGfxSurface* KGfxMemInterface::CreateSurface(const KGfxSurfaceDesc& desc)
{
    auto* surface = new KGfxMemSurface;
    surface->SetInterface(this);
    if (surface->Create(desc) != 0)
    {
        delete surface;
        return nullptr;
    }
    return surface;
}

} // namespace Karvo
