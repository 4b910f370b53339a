#pragma once

// The match the golden frames show: "Backlot_A" of the sample tree with every character walking
// a scripted path, and the names of the frames it is kept as.

#include "MatchDriver.h"

#include <cstdint>
#include <string>

namespace MatchDriver
{

// Team 1 walks out from its corner in view of the camera, which follows its first character;
// team 2 walks about its own corner.
MatchOptions BacklotWalk();

// "Backlot_A.frame<frame>.sample<version>.bmp": a golden frame belongs to one version of the
// sample tool's art.
std::string GoldenFileName(int32_t frame);

} // namespace MatchDriver
