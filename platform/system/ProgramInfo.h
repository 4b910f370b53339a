#pragma once

// The program's own identity: the path of its file, and the version block its build gives it.

#include <optional>
#include <string>

namespace platform::system
{

// The full path of the running program (/proc/self/exe); empty when the system does not say.
std::string ProgramPath();

// What the program's version block holds: the description (shown as the program's name) and
// the product version, as the build writes them ("1, 0, 0, 3").
struct VersionBlock
{
    std::string fileDescription;
    std::string productVersion;
};

// The program's main sets the block before the engine starts; a program without one leaves it
// unset.
void SetVersionBlock(std::optional<VersionBlock> block);
std::optional<VersionBlock> GetVersionBlock();

} // namespace platform::system
