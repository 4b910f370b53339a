#pragma once

namespace Karvo
{

class KGfxSurface;

// Gives a surface back to whoever made it.
void KGfxDisposeOfSurface(KGfxSurface* surface);

} // namespace Karvo
