#pragma once

#include <cstddef>
#include <cstdint>

namespace Karvo
{

// Window message numbers carried by input events.
inline constexpr uint32_t kInpMouseMove = 0x200;
inline constexpr uint32_t kInpLeftButtonDown = 0x201;
inline constexpr uint32_t kInpLeftButtonUp = 0x202;
inline constexpr uint32_t kInpRightButtonDown = 0x204;
inline constexpr uint32_t kInpRightButtonUp = 0x205;
inline constexpr uint32_t kInpMiddleButtonDown = 0x207;
inline constexpr uint32_t kInpMiddleButtonUp = 0x208;
inline constexpr uint32_t kInpKeyDown = 0x100;
inline constexpr uint32_t kInpKeyUp = 0x101;
inline constexpr uint32_t kInpChar = 0x102;

// Mouse-key flags in a mouse event's wParam.
inline constexpr uint32_t kInpLeftFlag = 0x01;
inline constexpr uint32_t kInpRightFlag = 0x02;
inline constexpr uint32_t kInpShiftFlag = 0x04;
inline constexpr uint32_t kInpControlFlag = 0x08;
inline constexpr uint32_t kInpMiddleFlag = 0x10;

// An input event of the mouse or the keyboard, shaped like a window message.
struct KInpEvent
{
    uint32_t time;    // milliseconds on the engine clock
    uint32_t message; // kInpMouseMove ... kInpChar
    // Mouse: the mouse-key flags. Key messages: the key code. Character: the character.
    uint32_t wParam;
    // Mouse: y in the high 16 bits, x in the low 16 bits. Keys and characters: the key code in
    // bits 16 to 23, bit 24 for key codes 0x80 and above, the repeat count in bits 0 to 15.
    uint32_t lParam;
    // Buttons: the logical button (0 left, 1 right, 2 middle); keys: the key code; moves: 0.
    uint32_t code;
    uint8_t down; // 1 for a button or key going down, and for a character
};

// Kinds of joystick events.
inline constexpr uint32_t kInpJoyButtonDown = 0;
inline constexpr uint32_t kInpJoyButtonUp = 1;
inline constexpr uint32_t kInpJoyAxisX = 2; // to kInpJoyAxisX + 5 for Rz
inline constexpr uint32_t kInpJoyHat = 8;
inline constexpr uint32_t kInpJoySlider = 9;

struct KInpJoystickEvent
{
    uint32_t time;
    uint32_t kind;
    uint32_t index; // button, hat (0 to 3) or slider (0 or 1); 0 for axes
    uint32_t value; // buttons 1 down, 0 up; axes, hats and sliders the value reported
};

// The device queue stamps every event through its first field.
static_assert(offsetof(KInpEvent, time) == 0 && offsetof(KInpJoystickEvent, time) == 0);
static_assert(sizeof(KInpEvent) == 24);

} // namespace Karvo
