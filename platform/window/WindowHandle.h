#pragma once

#include <cstdint>

namespace platform::window
{

// Names the main window to the display: what the window back end hands out when it creates its
// window. 0 names none.
using WindowHandle = uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

} // namespace platform::window
