/*
 * Drives one joystick through a device link and fills the state kept by its base class. Input
 * comes in by two paths: ReadBuffered works through buffered records, updating button states and
 * queueing events, while Poll loads a whole snapshot and queues nothing. Both return false until
 * Init has made the device. Init also finds out whether the device can be polled, which decides
 * the data format and, later, how much of a snapshot is used.
 */
#include "Inp/KInpDXJoystick.h"

#include <cstring>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpDXJoystick, KInpJoystick)

namespace in = platform::input;

namespace
{

constexpr int32_t kInitialRange = 1000;
constexpr uint32_t kFirstButtonRecord = in::kJoystickButton0;
constexpr uint32_t kButtonRecords = 32;

// The range of the remaining axes is set on a best-effort basis.
constexpr uint32_t kFurtherAxes[] = {in::kJoystickZ, in::kJoystickRx, in::kJoystickRy,
                                     in::kJoystickRz};

} // namespace

KInpDXJoystick::KInpDXJoystick() = default;

KInpDXJoystick::~KInpDXJoystick()
{
    Close();
}

bool KInpDXJoystick::Init(Window window, const in::Guid& instanceId)
{
    m_link.CreateDevice(window, instanceId);
    in::Device& device = *m_link.device;
    // Only an exact kOk counts as pollable. Any other answer selects the plain joystick format
    // and, in Poll, the smaller number of buttons.
    m_canPoll = device.QueryPoll() == in::kOk;
    KInpDXCheck(device.SetDataFormat(m_canPoll ? in::DataFormat::ExtendedJoystick
                                               : in::DataFormat::Joystick));
    m_link.CreateNotification();
    KInpDXCheck(device.SetEventNotification(m_link.notification.get()));
    KInpDXCheck(device.SetCooperativeLevel(window, true, true));
    m_exclusive = true;
    if (in::Failed(device.SetRange(in::kJoystickX, -kInitialRange, kInitialRange)) ||
        in::Failed(device.SetRange(in::kJoystickY, -kInitialRange, kInitialRange)))
        return false;
    // These results are ignored, so a joystick that refuses either axis is still set up.
    device.SetRange(in::kJoystickZ, -kInitialRange, kInitialRange);
    device.SetRange(in::kJoystickRz, -kInitialRange, kInitialRange);
    KInpDXCheck(device.SetBufferSize(kInpDXBufferSize));
    return true;
}

bool KInpDXJoystick::IsAcquired()
{
    Locked locked(*this);
    if (!m_link.device)
        return m_link.acquired;
    // The state itself is dropped; only the result of asking for it matters here.
    in::JoystickState state;
    return m_link.NoteStateAnswer(m_link.device->GetJoystickState(state));
}

bool KInpDXJoystick::Acquire()
{
    Locked locked(*this);
    if (!m_link.Acquire())
        return false;
    Reset();
    return true;
}

bool KInpDXJoystick::Unacquire()
{
    Locked locked(*this);
    if (!m_link.Unacquire())
        return false;
    Reset();
    return true;
}

bool KInpDXJoystick::ReadBuffered()
{
    Locked locked(*this);
    if (!m_link.device)
        return false;
    // A pollable device is asked to bring its data up to date before the buffer is read.
    if (m_canPoll && in::Failed(m_link.device->Poll()))
        return false;
    KInpDXRecords read;
    if (!KInpDXReadRecords(*m_link.device, read, "joystick", &m_link.acquired))
        return false;
    for (uint32_t index = 0; index < read.count; ++index)
        HandleRecord(read.records[index]);
    return true;
}

// Sorts a record by its offset in the joystick data. Buttons lie one apart, while axes, sliders
// and hats take four each, so an index is the distance from the group's start divided by four.
// Buttons are tested first because their offsets need not be multiples of four; the other groups
// are then told apart by their upper bounds alone, which makes the order of the tests matter.
void KInpDXJoystick::HandleRecord(const in::DeviceRecord& record)
{
    const uint32_t offset = record.offset;
    const uint32_t time = KInpDXRecordTime(record.time);
    if (offset >= kFirstButtonRecord && offset < kFirstButtonRecord + kButtonRecords)
    {
        const uint8_t button = m_buttonMap[offset - kFirstButtonRecord];
        const bool down = (record.data & kDown) != 0;
        uint8_t& state = m_buttonStates[button];
        // The mask clears only the top bit, so marks that earlier records left in the lower seven
        // stay set.
        state = static_cast<uint8_t>((state & 0x7F) | (down ? kDown | kWentDown : kWentUp));
        QueueButtonEvent(button, down, time);
    }
    else if (offset % 4 != 0)
    {
        return;
    }
    else if (offset <= in::kJoystickRz)
    {
        QueueAxisEvent(kInpJoyAxisX + offset / 4, record.data, time);
    }
    else if (offset < in::kJoystickHat0)
    {
        // A record four past the first slider gives index 1.
        QueueIndexedEvent(kInpJoySlider, (offset - in::kJoystickSlider0) / 4, record.data, time);
    }
    else if (offset < in::kJoystickButton0)
    {
        QueueIndexedEvent(kInpJoyHat, (offset - in::kJoystickHat0) / 4, record.data, time);
    }
}

bool KInpDXJoystick::ClearState()
{
    return Poll();
}

bool KInpDXJoystick::Poll()
{
    Locked locked(*this);
    if (!m_link.device)
        return false;
    in::JoystickState state;
    in::Result result;
    // A lost device is acquired and asked again for as long as acquiring succeeds; any other
    // result ends the loop.
    while ((result = m_link.device->GetJoystickState(state)) == in::kInputLost)
    {
        if (in::Failed(m_link.device->Acquire()))
            return false;
    }
    if (in::Failed(result))
        return false;
    // The basic format delivers fewer buttons; the clearing below leaves the states that are not
    // loaded at zero.
    const int buttons = m_canPoll ? kButtons : in::kBasicJoystickButtons;
    std::memset(m_buttonStates, 0, sizeof m_buttonStates);
    for (int button = 0; button < buttons; ++button)
    {
        m_buttonStates[m_buttonMap[button]] = state.buttons[button];
        // The seen bits go by the device's own button number, not the mapped one, and are only
        // ever added here: button 35 sets bit 3 of word 1.
        if (state.buttons[button] & kDown)
            m_polled.buttonsSeen[button / 32] |= 1u << (button % 32);
    }
    std::memcpy(m_polled.axes, state.axes.data(), sizeof m_polled.axes);
    std::memcpy(m_polled.sliders, state.sliders.data(), sizeof m_polled.sliders);
    std::memcpy(m_polled.hats, state.hats.data(), sizeof m_polled.hats);
    if (m_canPoll)
        std::memcpy(m_polled.extended, state.extended.data(), sizeof m_polled.extended);
    return true;
}

bool KInpDXJoystick::SetRange(int32_t minimum, int32_t maximum)
{
    Locked locked(*this);
    if (!m_link.device)
        return false;
    // The device refuses a change of range while it is acquired, so it is let go first.
    m_link.Unacquire();
    // An empty range is refused like a reversed one: 0 to 0 returns false, with the old range
    // still in force.
    if (maximum <= minimum)
    {
        m_link.Acquire();
        return false;
    }
    if (in::Failed(m_link.device->SetRange(in::kJoystickX, minimum, maximum)) ||
        in::Failed(m_link.device->SetRange(in::kJoystickY, minimum, maximum)))
        return false;
    for (const uint32_t axis : kFurtherAxes)
        m_link.device->SetRange(axis, minimum, maximum);
    m_link.Acquire();
    return true;
}

bool KInpDXJoystick::SetExclusive(bool exclusive)
{
    Locked locked(*this);
    m_exclusive = exclusive;
    m_link.SetLevel(exclusive);
    return true;
}

void KInpDXJoystick::Close()
{
    m_link.Close();
}

} // namespace Karvo
