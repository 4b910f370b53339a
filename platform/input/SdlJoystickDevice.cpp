/*
 * Turns an SDL joystick's axes, hats and buttons into device records, one for each value that
 * differs from the last one reported. Raw values are first put into the base class's terms: axes
 * scaled to the set range, hats as angles, buttons as a down bit. The constructor takes a first
 * look to fill the state, and Poll repeats it once the base class has agreed. DescribeJoystick
 * lists a joystick without opening it.
 */
#include "platform/input/SdlJoystickDevice.h"

#include "platform/system/SystemBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace platform::input
{

namespace
{

// These cap the loops in ReportChanges and must not exceed the sizes of m_axes and m_hats.
constexpr int kAxes = 8;
constexpr int kHats = 4;
constexpr uint8_t kSdlJoystickTag[] = {'s', 'd', 'l', '-', 'j', 'o', 'y', '-'};
// A value no axis or hat reports, so that the first poll reports every value.
constexpr int32_t kNotReported = INT32_MIN;

uint32_t AxisOffset(int axis)
{
    return static_cast<uint32_t>(axis) * 4; // axes then sliders, four bytes apart
}

int32_t Scale(int16_t value, int32_t minimum, int32_t maximum)
{
    // Worked in 64 bits because the span of a wide range overflows 32. For -1000..1000, -32768
    // gives -1000, 0 gives 0 and 32767 gives 1000.
    const int64_t span = static_cast<int64_t>(maximum) - minimum;
    return static_cast<int32_t>(minimum + (static_cast<int64_t>(value) + 32768) * span / 65535);
}

// SDL's hat bits as a direction in hundredths of a degree clockwise from up.
uint32_t HatDirection(uint8_t hat)
{
    switch (hat)
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    // Takes the centred hat and combinations that make no direction, such as up with down.
    default:
        return kHatCentred;
    }
}

uint32_t Subtype(SDL_JoystickType type)
{
    switch (type)
    {
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
        return 3;
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
    case SDL_JOYSTICK_TYPE_ARCADE_PAD:
        return 4;
    case SDL_JOYSTICK_TYPE_WHEEL:
        return 6;
    default:
        return 2;
    }
}

} // namespace

Guid JoystickInstanceGuid(SDL_JoystickID id)
{
    Guid guid;
    std::memcpy(guid.bytes.data(), kSdlJoystickTag, sizeof kSdlJoystickTag);
    // The id follows the tag's eight bytes. SDL gives a joystick a new instance id when it is
    // plugged in again, so its identifier changes then too.
    std::memcpy(guid.bytes.data() + sizeof kSdlJoystickTag, &id, sizeof id);
    return guid;
}

DeviceInstance DescribeJoystick(int deviceIndex)
{
    DeviceInstance instance;
    instance.instance = JoystickInstanceGuid(SDL_JoystickGetDeviceInstanceID(deviceIndex));
    const SDL_JoystickGUID product = SDL_JoystickGetDeviceGUID(deviceIndex);
    std::memcpy(instance.product.bytes.data(), product.data, sizeof product.data);
    instance.subtype = Subtype(SDL_JoystickGetDeviceType(deviceIndex));
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    // SDL may have no name to give, and a string must not be built from null.
    instance.instanceName = name != nullptr ? name : "";
    instance.productName = instance.instanceName;
    return instance;
}

// m_started must stay declared before m_joystick, since it decides whether the open is tried. If
// either step fails the device still exists, but ReportChanges does nothing.
SdlJoystickDevice::SdlJoystickDevice(int deviceIndex)
    : BufferedDevice(DeviceKind::Joystick, true),
      m_started(SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0),
      m_joystick(m_started ? SDL_JoystickOpen(deviceIndex) : nullptr)
{
    std::fill(std::begin(m_axes), std::end(m_axes), kNotReported);
    std::fill(std::begin(m_hats), std::end(m_hats), static_cast<uint32_t>(kNotReported));
    // Buttons start as up, so the first look reports just those held down.
    std::fill(std::begin(m_buttons), std::end(m_buttons), 0);
    // The values at opening become the state without records, since nothing is acquired yet.
    ReportChanges(system::Backend().Milliseconds());
}

SdlJoystickDevice::~SdlJoystickDevice()
{
    // The joystick is closed before its subsystem is let go. SDL counts the starts, so this quit
    // undoes this device's own start alone.
    if (m_joystick != nullptr)
    {
        SDL_JoystickClose(m_joystick);
    }
    if (m_started)
    {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

Result SdlJoystickDevice::Poll()
{
    const Result readable = BufferedDevice::Poll();
    if (Failed(readable))
    {
        // Nothing is compared on failure, so changes made meanwhile show up at the next poll that
        // succeeds.
        return readable;
    }
    ReportChanges(system::Backend().Milliseconds());
    return kOk;
}

void SdlJoystickDevice::ReportChanges(uint32_t time)
{
    if (m_joystick == nullptr)
    {
        return;
    }
    // SDL answers a negative count on error, which leaves the loop without a pass.
    const int axes = std::min(SDL_JoystickNumAxes(m_joystick), kAxes);
    for (int axis = 0; axis < axes; ++axis)
    {
        int32_t minimum = 0;
        int32_t maximum = 0;
        // The range is fetched on each look, so setting a new one can cause a report without
        // movement: a raw 0 is 50 in 0..100 but 0 in -100..100.
        GetRange(AxisOffset(axis), minimum, maximum);
        const int32_t value = Scale(SDL_JoystickGetAxis(m_joystick, axis), minimum, maximum);
        if (value != m_axes[axis])
        {
            m_axes[axis] = value;
            Report(AxisOffset(axis), static_cast<uint32_t>(value), time);
        }
    }
    const int hats = std::min(SDL_JoystickNumHats(m_joystick), kHats);
    for (int hat = 0; hat < hats; ++hat)
    {
        const uint32_t direction = HatDirection(SDL_JoystickGetHat(m_joystick, hat));
        if (direction != m_hats[hat])
        {
            m_hats[hat] = direction;
            // Hats lie four bytes apart and buttons one: hat 2 is at kJoystickHat0 + 8, button 5
            // at kJoystickButton0 + 5.
            Report(kJoystickHat0 + static_cast<uint32_t>(hat) * 4, direction, time);
        }
    }
    const int buttons = std::min(SDL_JoystickNumButtons(m_joystick), kJoystickButtons);
    for (int button = 0; button < buttons; ++button)
    {
        const uint8_t down = SDL_JoystickGetButton(m_joystick, button) != 0 ? kDownBit : 0;
        if (down != m_buttons[button])
        {
            m_buttons[button] = down;
            Report(kJoystickButton0 + static_cast<uint32_t>(button), down, time);
        }
    }
}

} // namespace platform::input
