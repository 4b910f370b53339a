#pragma once

#include <array>
#include <cstdint>

namespace Karvo
{

// The palette of 8-bit display surfaces that get none of their own: 256 entries of {red, green,
// blue, flags}. Entries 0-15 are the sixteen EGA colours, 16-31 a grey ramp, 32-247 nine hue
// ramps of 24 colours (three brightnesses at three saturations), 248-255 repeat 8-15. The
// display may rewrite the flags bytes.
extern std::array<uint8_t, 256 * 4> KGfxDefaultPalette;

} // namespace Karvo
