/*
 * Keeps the current state of one input device and a queue of its changes, guarded by one mutex.
 * Report feeds both, but queues only while the device is acquired and has a buffer size. Settings
 * go through SettableLocked and reads through ReadableLocked, and their refusals are passed on
 * unchanged. A format must be set before Acquire, and losing the focus takes a foreground device
 * away until it is acquired again. Methods ending in Locked need the mutex held, while
 * AcquisitionChanged is called after it is released, so that it can use locking methods such as
 * IsAcquired.
 */
#include "platform/input/BufferedDevice.h"

#include "platform/system/SystemBackend.h"

#include <algorithm>

namespace platform::input
{

namespace
{

constexpr int32_t kDefaultRangeMaximum = 65535;

// The index of a joystick axis or slider among the ranged values, or -1.
int RangedAxisIndex(uint32_t offset)
{
    // Ranged values take four bytes each and end where the hats begin: offset 8 gives index 2,
    // while 6 lies inside a value and gives -1.
    if (offset % 4 != 0 || offset >= kJoystickHat0)
    {
        return -1;
    }
    return static_cast<int>(offset / 4);
}

// DataFormat::None fits no kind, so a format once set can be changed but not taken back.
bool FormatFits(DeviceKind kind, DataFormat format)
{
    switch (kind)
    {
    case DeviceKind::Mouse:
        return format == DataFormat::Mouse;
    case DeviceKind::Keyboard:
        return format == DataFormat::Keyboard;
    case DeviceKind::Joystick:
        return format == DataFormat::Joystick || format == DataFormat::ExtendedJoystick;
    }
    return false;
}

} // namespace

BufferedDevice::BufferedDevice(DeviceKind kind, bool hasFocus) : m_kind(kind), m_hasFocus(hasFocus)
{
    std::fill(std::begin(m_rangeMinimum), std::end(m_rangeMinimum), 0);
    std::fill(std::begin(m_rangeMaximum), std::end(m_rangeMaximum), kDefaultRangeMaximum);
}

// The state follows the device even while it is not acquired, so a key already held down shows in
// the first read after Acquire.
void BufferedDevice::Report(uint32_t offset, uint32_t data, uint32_t time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UpdateStateLocked(offset, data);
    if (!m_acquired || m_bufferSize == 0)
    {
        return;
    }
    // A full queue loses its oldest record: with room for two, reports A, B and C leave B and C,
    // and the next Read tells of the overflow.
    if (m_buffer.size() >= m_bufferSize)
    {
        m_buffer.pop_front();
        m_overflowed = true;
    }
    // The sequence number grows only for queued records, so records dropped by an overflow leave a
    // gap in it.
    m_buffer.push_back(DeviceRecord{offset, data, time, m_sequence++});
    // Set under the mutex, so that an owner that clears the notification may close the event.
    if (m_notification != nullptr)
    {
        m_notification->Set();
    }
}

// Folds one change into the state for this kind of device. Mouse motion is a signed delta in
// unsigned form: data 0xFFFFFFFF turns a sum of 5 into 4. An offset that matches no field changes
// nothing here, though Report may still queue it.
void BufferedDevice::UpdateStateLocked(uint32_t offset, uint32_t data)
{
    const uint8_t down = (data & kDownBit) != 0 ? kDownBit : 0;
    // Motion adds up modulo 2^32, as the deltas of a device that is never read would.
    const auto add = [data](int32_t& sum)
    { sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + data); };
    switch (m_kind)
    {
    case DeviceKind::Mouse:
        if (offset == kMouseX)
            add(m_mouse.x);
        else if (offset == kMouseY)
            add(m_mouse.y);
        else if (offset == kMouseWheel)
            add(m_mouse.wheel);
        else if (offset >= kMouseButton0 && offset < kMouseButton0 + kMouseButtons)
            m_mouse.buttons[offset - kMouseButton0] = down;
        break;
    case DeviceKind::Keyboard:
        if (offset < kKeyCount)
            m_keys[offset] = down;
        break;
    case DeviceKind::Joystick:
        // The groups are tested from the highest offsets down. Hats, sliders and axes take four
        // bytes each, so kJoystickHat0 + 4 sets hat 1, and an offset between two values is
        // ignored.
        if (offset >= kJoystickButton0 && offset < kJoystickButton0 + kJoystickButtons)
            m_joystick.buttons[offset - kJoystickButton0] = down;
        else if (offset >= kJoystickHat0 && offset < kJoystickButton0 && offset % 4 == 0)
            m_joystick.hats[(offset - kJoystickHat0) / 4] = data;
        else if (offset >= kJoystickSlider0 && offset < kJoystickHat0 && offset % 4 == 0)
            m_joystick.sliders[(offset - kJoystickSlider0) / 4] = static_cast<int32_t>(data);
        else if (offset < kJoystickSlider0 && offset % 4 == 0)
            m_joystick.axes[offset / 4] = static_cast<int32_t>(data);
        break;
    }
}

void BufferedDevice::SetFocus(bool hasFocus)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hasFocus = hasFocus;
        // Only a foreground device depends on the focus. Getting the focus back does not acquire
        // it; the owner has to call Acquire.
        if (!hasFocus && m_acquired && m_foreground)
        {
            LoseLocked();
        }
    }
    AcquisitionChanged();
}

// Sets m_lost besides clearing m_acquired, so that reads answer kInputLost until Acquire or
// Unacquire clears it. Unread records are dropped, but the state of keys and buttons stays.
void BufferedDevice::LoseLocked()
{
    m_acquired = false;
    m_lost = true;
    m_buffer.clear();
    m_overflowed = false;
}

bool BufferedDevice::IsAcquired() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_acquired;
}

bool BufferedDevice::IsExclusive() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exclusive;
}

// An offset that has no range answers the default, 0 to 65535.
void BufferedDevice::GetRange(uint32_t axisOffset, int32_t& minimum, int32_t& maximum) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = RangedAxisIndex(axisOffset);
    minimum = index < 0 ? 0 : m_rangeMinimum[index];
    maximum = index < 0 ? kDefaultRangeMaximum : m_rangeMaximum[index];
}

Result BufferedDevice::SetDataFormat(DataFormat format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const Result refused = SettableLocked(); refused != kOk)
    {
        return refused;
    }
    if (!FormatFits(m_kind, format))
    {
        return kInvalidParameter;
    }
    m_format = format;
    return kOk;
}

// The window is ignored. The focus is not checked here but in Acquire.
Result BufferedDevice::SetCooperativeLevel(WindowHandle, bool exclusive, bool foreground)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const Result refused = SettableLocked(); refused != kOk)
        {
            return refused;
        }
        m_exclusive = exclusive;
        m_foreground = foreground;
    }
    AcquisitionChanged();
    return kOk;
}

// The event is borrowed, not owned. Setting the same one again is accepted, but a different one is
// refused until the first is cleared.
Result BufferedDevice::SetEventNotification(system::Event* event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing is always allowed, so that an owner can close its event while acquired.
    if (event == nullptr)
    {
        m_notification = nullptr;
        return kOk;
    }
    if (const Result refused = SettableLocked(); refused != kOk)
    {
        return refused;
    }
    if (m_notification != nullptr && m_notification != event)
    {
        return kAccessDenied;
    }
    m_notification = event;
    return kOk;
}

// There is no mode to store, since mouse motion is summed as deltas anyway; the call only tells
// whether settings may change now.
Result BufferedDevice::SetRelativeAxisMode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return SettableLocked();
}

Result BufferedDevice::SetBufferSize(uint32_t records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const Result refused = SettableLocked(); refused != kOk)
    {
        return refused;
    }
    // Zero turns the queue off: Read, Peek and Discard then answer kNotBuffered, while the state
    // can still be read.
    m_bufferSize = records;
    return kOk;
}

// Only stores the range. Report keeps joystick values as they come, so scaling them is left to
// whoever reports them.
Result BufferedDevice::SetRange(uint32_t axisOffset, int32_t minimum, int32_t maximum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const Result refused = SettableLocked(); refused != kOk)
    {
        return refused;
    }
    const int index = RangedAxisIndex(axisOffset);
    if (m_kind != DeviceKind::Joystick || index < 0)
    {
        return kObjectNotFound;
    }
    if (maximum <= minimum)
    {
        return kInvalidParameter;
    }
    m_rangeMinimum[index] = minimum;
    m_rangeMaximum[index] = maximum;
    return kOk;
}

Result BufferedDevice::Acquire()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_format == DataFormat::None)
        {
            return kInvalidParameter;
        }
        // Tested before m_acquired, so a foreground device without the focus is refused rather
        // than answered with kNoEffect.
        if (m_foreground && !m_hasFocus)
        {
            return kAccessDenied;
        }
        if (m_acquired)
        {
            return kNoEffect;
        }
        m_acquired = true;
        m_lost = false;
        // Drops the motion summed up while nobody was reading, which would otherwise arrive as one
        // jump in the first GetMouseState.
        m_mouse.x = m_mouse.y = m_mouse.wheel = 0;
    }
    AcquisitionChanged();
    return kOk;
}

Result BufferedDevice::Unacquire()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared even when the device is not acquired: after a loss this call answers kNoEffect,
        // but later reads answer kNotAcquired instead of kInputLost.
        m_lost = false;
        if (!m_acquired)
        {
            return kNoEffect;
        }
        m_acquired = false;
        m_buffer.clear();
        m_overflowed = false;
    }
    AcquisitionChanged();
    return kOk;
}

Result BufferedDevice::ReadableLocked() const
{
    // Asked first, because a lost device is also not acquired and would otherwise give the less
    // exact answer.
    if (m_lost)
    {
        return kInputLost;
    }
    return m_acquired ? kOk : kNotAcquired;
}

// On entry count is the room in records, on return the number written, which is zero when the read
// is refused. With five records queued and room for three, the oldest three are moved out and two
// stay.
Result BufferedDevice::Read(DeviceRecord* records, uint32_t& count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t wanted = count;
    count = 0;
    if (const Result unreadable = ReadableLocked(); unreadable != kOk)
    {
        return unreadable;
    }
    if (m_bufferSize == 0)
    {
        return kNotBuffered;
    }
    while (count < wanted && !m_buffer.empty())
    {
        records[count++] = m_buffer.front();
        m_buffer.pop_front();
    }
    // An overflow is told once, and the records copied above are valid along with kBufferOverflow,
    // so a caller should use them and not treat that answer as an empty read.
    const bool overflowed = m_overflowed;
    m_overflowed = false;
    return overflowed ? kBufferOverflow : kOk;
}

// Removes nothing and leaves the overflow flag for Read to report.
Result BufferedDevice::Peek(uint32_t& count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    count = 0;
    if (const Result unreadable = ReadableLocked(); unreadable != kOk)
    {
        return unreadable;
    }
    if (m_bufferSize == 0)
    {
        return kNotBuffered;
    }
    count = static_cast<uint32_t>(m_buffer.size());
    return kOk;
}

// Forgets a pending overflow together with the records, so the next Read does not report it.
Result BufferedDevice::Discard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const Result unreadable = ReadableLocked(); unreadable != kOk)
    {
        return unreadable;
    }
    if (m_bufferSize == 0)
    {
        return kNotBuffered;
    }
    m_buffer.clear();
    m_overflowed = false;
    return kOk;
}

Result BufferedDevice::GetMouseState(MouseState& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_format != DataFormat::Mouse)
    {
        return kInvalidParameter;
    }
    if (const Result unreadable = ReadableLocked(); unreadable != kOk)
    {
        return unreadable;
    }
    state = m_mouse;
    // Motion is what came since the last call, so each delta is given once; buttons keep their
    // state. The queue is separate and still holds its own records of the same motion.
    m_mouse.x = m_mouse.y = m_mouse.wheel = 0;
    return kOk;
}

Result BufferedDevice::GetKeyState(KeyState& keys)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_format != DataFormat::Keyboard)
    {
        return kInvalidParameter;
    }
    if (const Result unreadable = ReadableLocked(); unreadable != kOk)
    {
        return unreadable;
    }
    keys = m_keys;
    return kOk;
}

Result BufferedDevice::GetJoystickState(JoystickState& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_format != DataFormat::Joystick && m_format != DataFormat::ExtendedJoystick)
    {
        return kInvalidParameter;
    }
    if (const Result unreadable = ReadableLocked(); unreadable != kOk)
    {
        return unreadable;
    }
    state = m_joystick;
    // The basic format has only the first kBasicJoystickButtons buttons. The rest is blanked in
    // the caller's copy alone, so m_joystick stays complete for the extended format.
    if (m_format == DataFormat::Joystick)
    {
        std::fill(state.buttons.begin() + kBasicJoystickButtons, state.buttons.end(), 0);
        state.extended.fill(0);
    }
    return kOk;
}

Result BufferedDevice::QueryPoll()
{
    return kNoInterface;
}

// Report pushes the changes in, so there is nothing to fetch: a readable device answers kNoEffect,
// and a lost or unacquired one gives its refusal.
Result BufferedDevice::Poll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Result unreadable = ReadableLocked();
    return unreadable != kOk ? unreadable : kNoEffect;
}

} // namespace platform::input
