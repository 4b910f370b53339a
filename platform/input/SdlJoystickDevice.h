#pragma once

#include "platform/input/BufferedDevice.h"

#include <SDL2/SDL_joystick.h>

namespace platform::input
{

// The identifier the layer gives an SDL joystick, from SDL's instance id.
Guid JoystickInstanceGuid(SDL_JoystickID id);
// The listing of the joystick at SDL's device index.
DeviceInstance DescribeJoystick(int deviceIndex);

// A joystick read by polling: each poll reads SDL's values, keeps them as the state and buffers
// a record for each that changed. Axes are scaled to their set range; the first six SDL axes
// are x, y, z, rx, ry and rz, the next two the sliders.
class SdlJoystickDevice : public BufferedDevice
{
public:
    // Opens the joystick at SDL's device index (main thread); IsOpen tells whether SDL did.
    explicit SdlJoystickDevice(int deviceIndex);
    ~SdlJoystickDevice() override;

    bool IsOpen() const { return m_joystick != nullptr; }

    Result QueryPoll() override { return kOk; }
    Result Poll() override;

private:
    // Reports every value that differs from the last one reported.
    void ReportChanges(uint32_t time);

    // The device keeps SDL's joystick support up while it is open.
    bool m_started;
    SDL_Joystick* m_joystick;
    int32_t m_axes[8];
    uint32_t m_hats[4];
    uint8_t m_buttons[kJoystickButtons];
};

} // namespace platform::input
