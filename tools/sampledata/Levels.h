#pragma once

// The sample levels below "Levels/": "Backlot_A" (the training level and the first league
// level), "Backlot_AB1" and "Backlot_AB2", each a level file, its offset file and one module
// archive per module. Modules are squares of 12 x 12 floor tiles (768 units) side by side.

#include <string>

namespace SampleData
{

inline constexpr const char* kLevelsFolder = "Levels";
// The side of a module, in world units.
inline constexpr int kModuleSize = 768;

// Writes every level into the folder; false when a file cannot be written.
bool WriteLevels(const std::string& folder);

} // namespace SampleData
