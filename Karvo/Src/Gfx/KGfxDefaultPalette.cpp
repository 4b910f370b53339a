#include "Gfx/KGfxDefaultPalette.h"

#include <array>

namespace Karvo
{

namespace
{

using Palette = std::array<uint8_t, 256 * 4>;

// Six-bit components, as the colours were first written down.
constexpr uint8_t kEga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                 {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                 {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                 {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// Per brightness and saturation: the five levels a hue ramp steps through, low to high.
constexpr uint8_t kLevels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                   {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                   {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 14, 16}};

constexpr void Put(Palette& palette, int index, uint8_t red, uint8_t green, uint8_t blue)
{
    palette[index * 4 + 0] = static_cast<uint8_t>(red * 4);
    palette[index * 4 + 1] = static_cast<uint8_t>(green * 4);
    palette[index * 4 + 2] = static_cast<uint8_t>(blue * 4);
    palette[index * 4 + 3] = 0;
}

// One ramp of 24 hues: blue, to magenta, red, yellow, green, cyan and back towards blue, one
// channel moving at a time.
constexpr void PutHueRamp(Palette& palette, int first, const uint8_t (&level)[5])
{
    const uint8_t low = level[0];
    const uint8_t high = level[4];
    for (int step = 0; step < 4; ++step)
    {
        Put(palette, first + step, level[step], low, high);          // blue to magenta
        Put(palette, first + 4 + step, high, low, level[4 - step]);  // magenta to red
        Put(palette, first + 8 + step, high, level[step], low);      // red to yellow
        Put(palette, first + 12 + step, level[4 - step], high, low); // yellow to green
        Put(palette, first + 16 + step, low, high, level[step]);     // green to cyan
        Put(palette, first + 20 + step, low, level[4 - step], high); // cyan to blue
    }
}

constexpr Palette MakeDefaultPalette()
{
    Palette palette{};
    for (int index = 0; index < 16; ++index)
        Put(palette, index, kEga[index][0], kEga[index][1], kEga[index][2]);
    for (int index = 0; index < 16; ++index)
        Put(palette, 16 + index, kGreys[index], kGreys[index], kGreys[index]);
    for (int ramp = 0; ramp < 9; ++ramp)
        PutHueRamp(palette, 32 + ramp * 24, kLevels[ramp]);
    for (int index = 0; index < 8; ++index)
        Put(palette, 248 + index, kEga[8 + index][0], kEga[8 + index][1], kEga[8 + index][2]);
    return palette;
}

} // namespace

constinit Palette KGfxDefaultPalette = MakeDefaultPalette();

} // namespace Karvo
