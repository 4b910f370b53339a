/*
 * Deletes a surface directly, without KGfxSurface::Destroy; null does nothing.
 */
#include "Gfx/KGfxSurfaceDisposal.h"

#include "Gfx/KGfxSurface.h"

namespace Karvo
{

void KGfxDisposeOfSurface(KGfxSurface* surface)
{
    delete surface;
}

} // namespace Karvo
