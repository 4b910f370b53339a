#pragma once

#include "Inp/KInpDevice.h"
#include "Inp/KInpEvent.h"

namespace Karvo
{

// The joystick: its button states and the state of its last poll, and the building of its
// events.
class KInpJoystick : public KInpDevice
{
    KSYS_DECLARE_CLASS(KInpJoystick)

public:
    static constexpr int kButtons = 128;

    struct PolledState
    {
        int32_t axes[6]; // x, y, z, rx, ry, rz
        int32_t sliders[2];
        uint32_t hats[4];
        uint32_t buttonsSeen[4]; // a bit per button seen down since the last reset
        int32_t extended[24];    // velocities, accelerations and forces
    };

    KInpJoystick();

    void Reset() override;
    void EndFrame() override;
    void CopyEvent(const void* source, void* destination) override;
    void FreeEvent(void* record) override;
    virtual bool SetRange(int32_t minimum, int32_t maximum) = 0;

    void QueueButtonEvent(uint32_t button, bool down, uint32_t time);
    // kind: kInpJoyAxisX to kInpJoyAxisX + 5.
    void QueueAxisEvent(uint32_t kind, uint32_t value, uint32_t time);
    // kind: kInpJoyHat or kInpJoySlider.
    void QueueIndexedEvent(uint32_t kind, uint32_t index, uint32_t value, uint32_t time);

    uint8_t GetButtonState(int button);
    PolledState GetPolledState();
    bool IsExclusive();

protected:
    void QueueEvent(uint32_t kind, uint32_t index, uint32_t value, uint32_t time);

    bool m_exclusive = false;
    uint8_t m_buttonStates[kButtons] = {};
    uint8_t m_buttonMap[kButtons];
    PolledState m_polled = {};
    KSysRecordPool m_eventPool{sizeof(KInpJoystickEvent), 100};
};

} // namespace Karvo
