/*
 * Checks the two lookups that turn SDL's numbering into the device's: scancodes into one-byte key
 * codes and mouse buttons into button indexes. Tables pin chosen values, and a sweep over the
 * whole scancode range finds collisions a table would miss. Both functions are called directly,
 * with no window or back end. They mark an unmapped input differently: 0 for a key, -1 for a
 * button.
 */
#include "platform/input/SdlEventTranslator.h"
#include "platform/input/SdlScancodes.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>
#include <map>

using namespace platform::input;

namespace
{

TEST(SdlScancodes, KeysGetTheirSetOneCodes)
{
    // Twin keys differ by 0x80: RETURN is 0x1C and KP_ENTER 0x9C, LCTRL 0x1D and RCTRL 0x9D. The
    // last three rows have no code; SDL_NUM_SCANCODES lies one past the valid range and tests the
    // bound.
    const struct
    {
        SDL_Scancode scancode;
        uint8_t code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F5, 0x3F},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F24, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeOfScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
}

// Two keys share a code only where boards put the same key in two places.
TEST(SdlScancodes, CodesAreUnique)
{
    std::map<uint8_t, int> seen;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    {
        // Many scancodes give 0, so counting it would look like a collision.
        const uint8_t code = KeyCodeOfScancode(static_cast<SDL_Scancode>(scancode));
        if (code != 0)
            ++seen[code];
    }
    for (const auto& [code, count] : seen)
        EXPECT_EQ(count, code == 0x2B ? 2 : 1) << std::hex << int(code);
    // The loop above also passes on an empty map; this proves the sweep found codes.
    EXPECT_GT(seen.size(), 120u);
}

TEST(SdlButtons, SdlButtonsBecomeDeviceButtons)
{
    // SDL numbers middle 2 and right 3, but the device puts right before middle, so subtracting
    // one would swap them.
    const struct
    {
        uint8_t sdl;
        int device;
    } cases[] = {
        {SDL_BUTTON_LEFT, 0},
        {SDL_BUTTON_RIGHT, 1},
        {SDL_BUTTON_MIDDLE, 2},
        {SDL_BUTTON_X1, 3},
        {SDL_BUTTON_X2, -1},
        {0, -1},
        {9, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceButtonOfSdlButton(c.sdl), c.device) << int(c.sdl);
}

} // namespace
