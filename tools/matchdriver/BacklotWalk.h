#pragma once

// The walk the default scene's golden frames show: "Backlot_A" of the sample tree with every
// character walking a scripted path.

#include "MatchDriver.h"

namespace MatchDriver
{

// Team 1 walks out from its corner in view of the camera, which follows its first character;
// team 2 walks about its own corner.
MatchOptions BacklotWalk();

} // namespace MatchDriver
