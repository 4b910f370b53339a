#pragma once

// The paint scene of "Backlot_A": before team 2's shower, team 1 fires at a crate, at the floor
// and at an enemy until it is covered; the enemy is then brought to its shower and washed.

#include "MatchDriver.h"

#include <cstdint>

namespace MatchDriver
{

// Character 0 (the view's) fires five times at character 3, character 1 at a crate and
// character 2 along the floor, every 500 ms for 125 frames. Character 3, covered by frame 120,
// stands beside its shower from frame 125 and at its entrance from frame 140.
MatchOptions BacklotFire();

inline constexpr int32_t kFireCoveredBy = 120;
inline constexpr int32_t kFireBesideShower = 125;
inline constexpr int32_t kFireAtShower = 140;

} // namespace MatchDriver
