#pragma once

#include "ResourceGroup.h"

#include <vector>

namespace SampleData
{

// The art every level shares: the group "daubrixs" with the paint pellet's base object
// "daubrixs\daubrix.bobj" (shots, splats, special ammunition and their team forms), and the
// group "pickups" with "pickups\paintsoap.bobj" (paint and soap refills) and
// "pickups\powerups.bobj" (the 27 powerups).
std::vector<ResourceGroup> MakeSharedArt();

} // namespace SampleData
