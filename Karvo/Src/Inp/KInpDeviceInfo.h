#pragma once

#include "Sys/KSysString.h"

#include "platform/input/InputDevice.h"

namespace Karvo
{

class KInpSystem;

// The description of a device that a system's Init found.
class KInpDeviceInfo
{
public:
    KInpDeviceInfo() = default;
    virtual ~KInpDeviceInfo() = default;

    // Sets the six kind flags from the device's subtype.
    void SetSubtype(uint32_t subtype);

    KInpSystem* owner = nullptr;
    KSysString instanceName;
    KSysString productName;
    bool isJoystick = false;    // subtype 1 or 2
    bool isFlightStick = false; // 3
    bool isGamePad = false;     // 4
    bool isRudder = false;      // 5
    bool isWheel = false;       // 6
    bool isHeadTracker = false; // 7
    platform::input::Guid instanceId;
    platform::input::Guid productId;
    platform::input::Guid forceFeedbackDriverId;
};

} // namespace Karvo
