#pragma once

#include "Gfx/KGfxPixelOps.h"

namespace Karvo
{

// The table a DirectDraw surface draws through while unlocked: colour fills and copies are the
// display's blits; single pixels and lines need a lock and do nothing here. Lock and Unlock
// reach the display only on the first lock and the last unlock; a failed lock changes no count
// and hands out no pixels.
extern const KGfxPixelOps KGfxDX6Ops;

} // namespace Karvo
