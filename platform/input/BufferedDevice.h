#pragma once

// The behaviour every back end's devices share, so that the real and the test back end answer
// alike: acquisition that follows the window's focus, a bounded buffer that loses its oldest
// records, the notification event, and the immediate state that the reports keep.

#include "platform/input/InputDevice.h"

#include <deque>
#include <mutex>

namespace platform::input
{

enum class DeviceKind
{
    Mouse,
    Keyboard,
    Joystick,
};

class BufferedDevice : public Device
{
public:
    BufferedDevice(DeviceKind kind, bool hasFocus);

    DeviceKind GetKind() const { return m_kind; }

    // The back end's side. A report always updates the immediate state and is buffered as a
    // record while the device is acquired; each buffered record sets the notification event.
    void Report(uint32_t offset, uint32_t data, uint32_t time);
    // Losing the focus loses an acquired foreground device.
    void SetFocus(bool hasFocus);

    bool IsAcquired() const;
    bool IsExclusive() const;
    // The range set for a joystick axis or slider (0 to 65535 until set).
    void GetRange(uint32_t axisOffset, int32_t& minimum, int32_t& maximum) const;

    Result SetDataFormat(DataFormat format) override;
    Result SetCooperativeLevel(WindowHandle window, bool exclusive, bool foreground) override;
    Result SetEventNotification(system::Event* event) override;
    Result SetRelativeAxisMode() override;
    Result SetBufferSize(uint32_t records) override;
    Result SetRange(uint32_t axisOffset, int32_t minimum, int32_t maximum) override;
    Result Acquire() override;
    Result Unacquire() override;
    Result Read(DeviceRecord* records, uint32_t& count) override;
    Result Peek(uint32_t& count) override;
    Result Discard() override;
    Result GetMouseState(MouseState& state) override;
    Result GetKeyState(KeyState& keys) override;
    Result GetJoystickState(JoystickState& state) override;
    Result QueryPoll() override;
    Result Poll() override;
    bool TakeExclusiveFallback() override { return false; }

protected:
    // Called after the device was acquired or let go, or its focus or level changed, without
    // the device's mutex held.
    virtual void AcquisitionChanged() {}
    // Under the device's mutex: kOk when the device may be read now, else why not.
    Result ReadableLocked() const;

    mutable std::mutex m_mutex;

private:
    static constexpr int kRangedAxes = 8; // six axes and two sliders

    void UpdateStateLocked(uint32_t offset, uint32_t data);
    void LoseLocked();
    // kAcquired while acquired: settings change only on a device let go.
    Result SettableLocked() const { return m_acquired ? kAcquired : kOk; }

    const DeviceKind m_kind;
    DataFormat m_format = DataFormat::None;
    bool m_hasFocus;
    bool m_exclusive = false;
    bool m_foreground = false;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_overflowed = false;
    system::Event* m_notification = nullptr;
    uint32_t m_bufferSize = 0;
    uint32_t m_sequence = 0;
    std::deque<DeviceRecord> m_buffer;
    int32_t m_rangeMinimum[kRangedAxes];
    int32_t m_rangeMaximum[kRangedAxes];
    MouseState m_mouse;
    KeyState m_keys{};
    JoystickState m_joystick;
};

} // namespace platform::input
