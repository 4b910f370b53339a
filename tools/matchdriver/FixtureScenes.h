#pragma once

// The scenes of the league levels' fixtures: "objects" on "Backlot_AB1" and "crossings" on
// "Backlot_AB2".

#include "MatchDriver.h"

namespace MatchDriver
{

// The first character rides the belt and takes the teleporter to team 2's side, while the slot
// turret sweeps and fires, the pop-up turret rises as it passes and team 2's guard turns on it.
MatchOptions ObjectsScene();

// The first character rides the raft over the southern water, walks north and shoots the
// target beside the drawbridge, which lowers over the northern water, and crosses it.
MatchOptions CrossingsScene();

} // namespace MatchDriver
