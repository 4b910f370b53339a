#pragma once

// The capture the "capture" scene's golden frames show: on "Backlot_A" of the sample tree,
// character 0 takes team 2's flag, carries it over its head and captures it at its own flag.

#include "MatchDriver.h"

#include <cstdint>

namespace MatchDriver
{

// Character 0 is placed east of team 2's flag and walks west through it, then north with it;
// placed again east of its own flag, it walks into it and captures. The others stand.
MatchOptions BacklotCapture();

// The scene's moments: a frame while the flag is carried, and one after the capture.
inline constexpr int32_t kCaptureCarriedFrame = 45;
inline constexpr int32_t kCaptureDoneFrame = 75;

} // namespace MatchDriver
