#pragma once

// The sounds of a match in "Sounds/": taking a refill ("Pick_up01.wav") or a powerup
// ("Power_up01.wav"), and each character's flag-capture cry, short tunes of their own.

#include <string>

namespace SampleData
{

inline constexpr const char* kRefillSound = "Pick_up01.wav";
inline constexpr const char* kPowerupSound = "Power_up01.wav";

// Writes them below root; false, with a message on standard error, when one cannot be written.
bool WriteMatchSounds(const std::string& root);

} // namespace SampleData
