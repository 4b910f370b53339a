#pragma once

#include "Gfx/KGfxRect.h"

namespace Karvo
{

class KGfxSurface;

// Copies the source rectangle of source onto the destination rectangle of target, scaled by the
// nearest pixel, both in surface coordinates; the destination is cut to target's pixels. Both
// surfaces need pixel memory of one depth. False when nothing was copied.
bool KGfxStretchBlt(KGfxSurface& target, const KGfxRect& destination, const KGfxSurface& source,
                    const KGfxRect& sourceRect);

} // namespace Karvo
