#pragma once

#include "Inp/KInpDXDeviceLink.h"
#include "Inp/KInpJoystick.h"

namespace Karvo
{

// A joystick through the input layer. The engine never makes one by itself; the class is
// complete for a game that does.
class KInpDXJoystick : public KInpJoystick
{
    KSYS_DECLARE_CLASS(KInpDXJoystick)

public:
    using Window = platform::input::WindowHandle;

    KInpDXJoystick();
    ~KInpDXJoystick() override;

    void SetInput(platform::input::Input* input) { m_link.input = input; }
    // Creates and sets up the device of the listed joystick; false when its x or y range could
    // not be set; other failing steps throw kind 0.
    bool Init(Window window, const platform::input::Guid& instanceId);

    bool IsAcquired() override;
    // Acquiring and letting go reset the joystick when they succeed.
    bool Acquire() override;
    bool Unacquire() override;
    bool ReadBuffered() override;
    // Poll: loads the device's state now.
    bool ClearState() override;
    bool SetRange(int32_t minimum, int32_t maximum) override;
    virtual bool SetExclusive(bool exclusive);

    bool Poll();
    bool CanPoll() const { return m_canPoll; }
    void Close();

private:
    void HandleRecord(const platform::input::DeviceRecord& record);

    KInpDXDeviceLink m_link;
    bool m_canPoll = false;
};

} // namespace Karvo
