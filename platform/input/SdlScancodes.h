#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace platform::input
{

// The engine's key code of an SDL key: its set-1 scan code, with 0x80 added for the extended
// keys; 0 for a key that has none.
uint8_t KeyCodeOfScancode(SDL_Scancode scancode);

} // namespace platform::input
