#pragma once

// The sound manager's built-in samples in "Sounds/": three shots, three splats and the click of
// the menus, short tunes of their own.

#include <string>
#include <vector>

namespace SampleData
{

// The file names in "Sounds/", in the order of the sound manager's slots.
std::vector<std::string> BuiltInSampleNames();

// Writes them below root; false, with a message on standard error, when one cannot be written.
bool WriteMenuSounds(const std::string& root);

} // namespace SampleData
