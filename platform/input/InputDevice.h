#pragma once

// One input device as the engine asks for it: a buffer of device records that fills while the
// device is acquired, its immediate state, and the settings that shape both.

#include "platform/input/InputResult.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform::system
{
class Event;
}

namespace platform::input
{

// The window a device serves, as the window module names it. The layer serves the program's one
// window and only passes this on (the test back end records it).
using WindowHandle = uintptr_t;

struct Guid
{
    std::array<uint8_t, 16> bytes{};
    friend bool operator==(const Guid&, const Guid&) = default;
};

// The identifiers of the system's mouse and keyboard, for Input::CreateDevice.
inline constexpr Guid kSystemMouse{
    {'d', 'a', 'u', 'b', 'r', 'i', 'x', '-', 'm', 'o', 'u', 's', 'e'}};
inline constexpr Guid kSystemKeyboard{{'d', 'a', 'u', 'b', 'r', 'i', 'x', '-', 'k', 'e', 'y', 's'}};

// A joystick found by Input::EnumerateJoysticks.
struct DeviceInstance
{
    Guid instance;
    Guid product;
    Guid forceFeedbackDriver;
    // 1 or 2 a general joystick, 3 a flight stick, 4 a game pad, 5 a rudder, 6 a wheel, 7 a head
    // tracker.
    uint32_t subtype = 2;
    std::string instanceName;
    std::string productName;
};

// What the device reports: the record layout and the state it keeps.
enum class DataFormat
{
    None,
    Mouse,
    Keyboard,
    Joystick,         // 32 buttons
    ExtendedJoystick, // 128 buttons and the further values
};

// One buffered report: what changed (its offset in the device's state), its new value or delta,
// the platform clock's millisecond time and a sequence number that grows by one per record.
struct DeviceRecord
{
    uint32_t offset = 0;
    uint32_t data = 0;
    uint32_t time = 0;
    uint32_t sequence = 0;
};

// Record offsets of the mouse; axis data is a signed delta, button data 0x80 when down.
inline constexpr uint32_t kMouseX = 0;
inline constexpr uint32_t kMouseY = 4;
inline constexpr uint32_t kMouseWheel = 8;
inline constexpr uint32_t kMouseButton0 = 12; // buttons 0 to 3 at 12 to 15
inline constexpr int kMouseButtons = 4;

// Keyboard records: the offset is the key code (set-1 scan code, 0x80 added for extended keys),
// the data 0x80 when down.
inline constexpr int kKeyCount = 256;
inline constexpr uint8_t kDownBit = 0x80;

// Record offsets of the joystick; axis, slider and hat data are values, button data 0x80 when
// down. A hat's value is its direction in hundredths of a degree clockwise from up, or
// kHatCentred.
inline constexpr uint32_t kJoystickX = 0;
inline constexpr uint32_t kJoystickY = 4;
inline constexpr uint32_t kJoystickZ = 8;
inline constexpr uint32_t kJoystickRx = 12;
inline constexpr uint32_t kJoystickRy = 16;
inline constexpr uint32_t kJoystickRz = 20;
inline constexpr uint32_t kJoystickSlider0 = 24; // sliders 0 and 1 at 24 and 28
inline constexpr uint32_t kJoystickHat0 = 32;    // hats 0 to 3 at 32 to 44
inline constexpr uint32_t kJoystickButton0 = 48; // buttons at 48 on
inline constexpr int kJoystickButtons = 128;
inline constexpr int kBasicJoystickButtons = 32;
inline constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

struct MouseState
{
    // Motion and wheel since the last state read.
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    std::array<uint8_t, kMouseButtons> buttons{};
};

using KeyState = std::array<uint8_t, kKeyCount>;

struct JoystickState
{
    std::array<int32_t, 6> axes{}; // x, y, z, rx, ry, rz
    std::array<int32_t, 2> sliders{};
    std::array<uint32_t, 4> hats{kHatCentred, kHatCentred, kHatCentred, kHatCentred};
    std::array<uint8_t, kJoystickButtons> buttons{};
    // The extended format's velocities, accelerations and forces.
    std::array<int32_t, 24> extended{};
};

class Device
{
public:
    virtual ~Device() = default;

    virtual Result SetDataFormat(DataFormat format) = 0;
    // A foreground device is acquired only while the window has the focus and is lost when the
    // focus goes. An exclusive mouse takes the pointer for itself.
    virtual Result SetCooperativeLevel(WindowHandle window, bool exclusive, bool foreground) = 0;
    // The event set whenever a record arrives; null clears it.
    virtual Result SetEventNotification(system::Event* event) = 0;
    virtual Result SetRelativeAxisMode() = 0;
    // Records kept before the oldest are lost; 0 turns buffering off.
    virtual Result SetBufferSize(uint32_t records) = 0;
    // The range an axis's values are scaled to (offset: a joystick axis's record offset).
    virtual Result SetRange(uint32_t axisOffset, int32_t minimum, int32_t maximum) = 0;

    virtual Result Acquire() = 0;
    virtual Result Unacquire() = 0;

    // Moves up to count of the oldest records into records and sets count to the number moved.
    // kBufferOverflow says that records were lost since the last read.
    virtual Result Read(DeviceRecord* records, uint32_t& count) = 0;
    // The number of records waiting; none are removed.
    virtual Result Peek(uint32_t& count) = 0;
    virtual Result Discard() = 0;

    virtual Result GetMouseState(MouseState& state) = 0;
    virtual Result GetKeyState(KeyState& keys) = 0;
    virtual Result GetJoystickState(JoystickState& state) = 0;

    // kOk when the device can be polled (Poll then updates its state and records).
    virtual Result QueryPoll() = 0;
    virtual Result Poll() = 0;

    // True once after an exclusive mouse was refused the pointer and fell back to window
    // coordinates.
    virtual bool TakeExclusiveFallback() = 0;
};

} // namespace platform::input
