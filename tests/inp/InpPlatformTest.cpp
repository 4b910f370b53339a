// The device rules both input back ends share, and the test back end's own controls.

#include "platform/input/BufferedDevice.h"
#include "platform/input/TestInputBackend.h"
#include "platform/system/SystemBackend.h"

#include <gtest/gtest.h>

using namespace platform::input;

namespace
{

// A keyboard device set up as the engine sets it up, acquired.
class Buffered : public ::testing::Test
{
protected:
    // The order is fixed by the device: format, cooperative level and buffer size can be set only
    // before Acquire, and Acquire fails without a format. The small buffer of 4 lets a test
    // overflow it with few reports.
    void SetUp() override
    {
        ASSERT_EQ(device.SetDataFormat(DataFormat::Keyboard), kOk);
        ASSERT_EQ(device.SetCooperativeLevel(1, false, true), kOk);
        ASSERT_EQ(device.SetBufferSize(4), kOk);
        ASSERT_EQ(device.Acquire(), kOk);
    }

    // Takes what is waiting, up to 16 records, and checks the result of the read. On input count
    // is the room in records, on output the number delivered; the failing reads in these tests
    // bring it to 0, which gives an empty vector.
    std::vector<DeviceRecord> ReadAll(Result expected = kOk)
    {
        DeviceRecord records[16];
        uint32_t count = 16;
        EXPECT_EQ(device.Read(records, count), expected);
        return std::vector<DeviceRecord>(records, records + count);
    }

    BufferedDevice device{DeviceKind::Keyboard, true};
};

// Six reports into room for four drop keys 1 and 2, so keys 3 to 6 remain. The read returns
// kBufferOverflow and still delivers these records, so callers must not treat that result as an
// empty read.
TEST_F(Buffered, FullBufferLosesItsOldestRecords)
{
    for (uint32_t key = 1; key <= 6; ++key)
        device.Report(key, 0x80, 100 + key);
    const std::vector<DeviceRecord> records = ReadAll(kBufferOverflow);
    ASSERT_EQ(records.size(), 4u);
    for (uint32_t index = 0; index < 4; ++index)
    {
        EXPECT_EQ(records[index].offset, index + 3);
        EXPECT_EQ(records[index].data, 0x80u);
        EXPECT_EQ(records[index].time, 103 + index);
        // Sequence numbers start at 0 and are used up by lost records too: key 3 was the third
        // report and has number 2.
        EXPECT_EQ(records[index].sequence, index + 2);
    }
    // The overflow is told once.
    device.Report(9, 0, 1);
    EXPECT_EQ(ReadAll(kOk).size(), 1u);
}

// Three records wait; the read with room for one takes key 1, and Discard drops the other two
// without delivering them.
TEST_F(Buffered, ReadTakesNoMoreThanAskedAndPeekTakesNothing)
{
    device.Report(1, 0x80, 1);
    device.Report(2, 0x80, 1);
    device.Report(3, 0x80, 1);
    uint32_t waiting = 0;
    EXPECT_EQ(device.Peek(waiting), kOk);
    EXPECT_EQ(waiting, 3u);
    DeviceRecord record;
    uint32_t count = 1;
    EXPECT_EQ(device.Read(&record, count), kOk);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(record.offset, 1u);
    EXPECT_EQ(device.Discard(), kOk);
    EXPECT_EQ(device.Peek(waiting), kOk);
    EXPECT_EQ(waiting, 0u);
}

// Losing the focus takes the device away, and getting the focus back does not return it: reads go
// on failing with kInputLost until Acquire succeeds, which it cannot do without the focus.
TEST_F(Buffered, FocusLossLosesTheDeviceUntilItIsAcquiredWithFocus)
{
    device.Report(1, 0x80, 1);
    device.SetFocus(false);
    KeyState keys;
    EXPECT_EQ(device.GetKeyState(keys), kInputLost);
    uint32_t count = 0;
    EXPECT_EQ(device.Peek(count), kInputLost);
    EXPECT_EQ(device.Acquire(), kAccessDenied);
    // Reported while lost: no record is kept, but the key's state is updated.
    device.Report(2, 0x80, 1);
    device.SetFocus(true);
    EXPECT_EQ(ReadAll(kInputLost).size(), 0u);
    EXPECT_EQ(device.Acquire(), kOk);
    // What came while lost is gone; the state still knows the keys.
    EXPECT_TRUE(ReadAll().empty());
    // Key 1 was buffered before the loss, and its record is gone as well. Code that follows keys
    // by records alone would miss both presses, so the state has to be read again after
    // reacquiring.
    EXPECT_EQ(device.GetKeyState(keys), kOk);
    EXPECT_EQ(keys[1], 0x80);
    EXPECT_EQ(keys[2], 0x80);

    EXPECT_EQ(device.Unacquire(), kOk);
    // A device let go on purpose answers kNotAcquired, not kInputLost, so the two cases can be
    // told apart.
    EXPECT_EQ(device.GetKeyState(keys), kNotAcquired);
    EXPECT_EQ(device.Unacquire(), kNoEffect);
}

// While the device is acquired each setter is refused with kAcquired and changes nothing; clearing
// the notification with null is the exception. Acquiring twice gives kNoEffect.
TEST_F(Buffered, SettingsChangeOnlyWhileLetGo)
{
    platform::system::Event* none = nullptr;
    const std::unique_ptr<platform::system::Event> event =
        platform::system::Backend().CreateEvent(false, false);
    EXPECT_EQ(device.SetDataFormat(DataFormat::Keyboard), kAcquired);
    EXPECT_EQ(device.SetCooperativeLevel(1, true, true), kAcquired);
    EXPECT_EQ(device.SetBufferSize(8), kAcquired);
    EXPECT_EQ(device.SetRelativeAxisMode(), kAcquired);
    EXPECT_EQ(device.SetEventNotification(event.get()), kAcquired);
    EXPECT_EQ(device.SetEventNotification(none), kOk);
    EXPECT_EQ(device.Acquire(), kNoEffect);

    ASSERT_EQ(device.Unacquire(), kOk);
    // The format has to suit the device's kind, and a keyboard has no axis that could take a
    // range.
    EXPECT_EQ(device.SetDataFormat(DataFormat::Mouse), kInvalidParameter);
    EXPECT_EQ(device.SetRange(kJoystickX, 0, 10), kObjectNotFound);
    EXPECT_EQ(device.SetEventNotification(event.get()), kOk);
    const std::unique_ptr<platform::system::Event> other =
        platform::system::Backend().CreateEvent(false, false);
    // A second event does not replace the first. The first must be cleared with null before
    // another can be set.
    EXPECT_EQ(device.SetEventNotification(other.get()), kAccessDenied);
    EXPECT_EQ(device.SetEventNotification(none), kOk);
    // Size 0 turns buffering off. Acquire still works, but reading records then answers
    // kNotBuffered.
    EXPECT_EQ(device.SetBufferSize(0), kOk);
    ASSERT_EQ(device.Acquire(), kOk);
    EXPECT_EQ(ReadAll(kNotBuffered).size(), 0u);

    BufferedDevice unformatted(DeviceKind::Mouse, true);
    EXPECT_EQ(unformatted.Acquire(), kInvalidParameter);
}

// The event is set only when a record goes into the buffer, so a report to a device that is not
// acquired wakes nobody.
TEST_F(Buffered, EachBufferedRecordSetsTheNotification)
{
    const std::unique_ptr<platform::system::Event> event =
        platform::system::Backend().CreateEvent(true, false);
    ASSERT_EQ(device.Unacquire(), kOk);
    ASSERT_EQ(device.SetEventNotification(event.get()), kOk);
    platform::system::Event* const events[] = {event.get()};
    device.Report(1, 0x80, 1);
    // A timeout of 0 only looks at the event and does not block. The result is the index of the
    // event that was set, 0 here, or kWaitTimedOut.
    EXPECT_EQ(platform::system::Backend().WaitForEvents(events, 0),
              platform::system::kWaitTimedOut);
    ASSERT_EQ(device.Acquire(), kOk);
    device.Report(1, 0x80, 1);
    EXPECT_EQ(platform::system::Backend().WaitForEvents(events, 0), 0);
}

// Neither device here is given a buffer size: the state is kept from reports whether or not
// records are buffered.
TEST(BufferedStates, ReportsKeepEachKindsState)
{
    BufferedDevice mouse(DeviceKind::Mouse, true);
    ASSERT_EQ(mouse.SetDataFormat(DataFormat::Mouse), kOk);
    ASSERT_EQ(mouse.Acquire(), kOk);
    mouse.Report(kMouseX, 5, 1);
    mouse.Report(kMouseX, static_cast<uint32_t>(-2), 1);
    mouse.Report(kMouseWheel, 120, 1);
    mouse.Report(kMouseButton0 + 3, 0x80, 1);
    MouseState state;
    ASSERT_EQ(mouse.GetMouseState(state), kOk);
    // Mouse axes are relative and add up between reads: 5 and -2 give 3. Reading the state resets
    // the sum, so the second read gives 0.
    EXPECT_EQ(state.x, 3);
    EXPECT_EQ(state.wheel, 120);
    EXPECT_EQ(state.buttons[3], 0x80);
    ASSERT_EQ(mouse.GetMouseState(state), kOk);
    EXPECT_EQ(state.x, 0);
    KeyState keys;
    // The state call has to match the data format; asking a mouse for keys is refused.
    EXPECT_EQ(mouse.GetKeyState(keys), kInvalidParameter);
    EXPECT_EQ(mouse.QueryPoll(), kNoInterface);

    BufferedDevice joystick(DeviceKind::Joystick, true);
    ASSERT_EQ(joystick.SetDataFormat(DataFormat::ExtendedJoystick), kOk);
    // A range whose minimum lies above its maximum is refused. Slider and hat offsets are 4 bytes
    // apart, so + 4 is the second slider, and + 8 further down is the third hat.
    EXPECT_EQ(joystick.SetRange(kJoystickSlider0 + 4, 10, 5), kInvalidParameter);
    EXPECT_EQ(joystick.SetRange(kJoystickSlider0 + 4, -5, 5), kOk);
    // Hats report an angle and take no range.
    EXPECT_EQ(joystick.SetRange(kJoystickHat0, -5, 5), kObjectNotFound);
    ASSERT_EQ(joystick.Acquire(), kOk);
    joystick.Report(kJoystickRz, 44, 1);
    joystick.Report(kJoystickSlider0 + 4, 3, 1);
    joystick.Report(kJoystickHat0 + 8, 27000, 1);
    joystick.Report(kJoystickButton0 + 127, 0x80, 1);
    joystick.Report(kJoystickButton0 + 128, 0x80, 1); // beyond the buttons: no state
    JoystickState polled;
    ASSERT_EQ(joystick.GetJoystickState(polled), kOk);
    EXPECT_EQ(polled.axes[5], 44);
    EXPECT_EQ(polled.sliders[1], 3);
    EXPECT_EQ(polled.hats[2], 27000u);
    EXPECT_EQ(polled.buttons[127], 0x80);
    EXPECT_EQ(joystick.Poll(), kNoEffect);
}

TEST(TestBackend, AnswersCountOnlyTheirDeviceKind)
{
    TestInputBackend backend;
    std::unique_ptr<Input> input;
    ASSERT_EQ(backend.Create(0x0500, input), kOk);
    std::unique_ptr<Device> mouse;
    std::unique_ptr<Device> keyboard;
    ASSERT_EQ(input->CreateDevice(kSystemMouse, mouse), kOk);
    ASSERT_EQ(input->CreateDevice(kSystemKeyboard, keyboard), kOk);
    std::unique_ptr<Device> missing;
    EXPECT_EQ(input->CreateDevice(Guid{{9}}, missing), kDeviceNotRegistered);

    // Lets one matching call through and then fails one. The mouse's call does not use up the
    // count, so the keyboard's second call fails and its third works again.
    backend.Answer(InputCall::SetDataFormat, kGenericFailure, 1, 1, DeviceKind::Keyboard);
    EXPECT_EQ(mouse->SetDataFormat(DataFormat::Mouse), kOk);
    EXPECT_EQ(keyboard->SetDataFormat(DataFormat::Keyboard), kOk);
    EXPECT_EQ(keyboard->SetDataFormat(DataFormat::Keyboard), kGenericFailure);
    EXPECT_EQ(keyboard->SetDataFormat(DataFormat::Keyboard), kOk);
    // Failed calls and those of other device kinds are counted too: one from the mouse and three
    // from the keyboard.
    EXPECT_EQ(backend.CallCount(InputCall::SetDataFormat), 4);

    // A count of -1 has no end: the answer holds until ClearAnswers.
    backend.Answer(InputCall::Load, kGenericFailure, 0, -1);
    EXPECT_FALSE(backend.Load());
    EXPECT_FALSE(backend.Load());
    backend.ClearAnswers();
    EXPECT_TRUE(backend.Load());

    backend.SetCursorPosition({-4, 900});
    EXPECT_EQ(backend.GetCursorPosition(0).y, 900);
    backend.SetClientRect({0, 0, 800, 600});
    EXPECT_EQ(backend.GetClientRect(0).right, 800);
}

TEST(TestBackend, NothingInstalledMeansNoInputLibrary)
{
    // With nothing installed Backend still returns an object to call. It refuses to load or
    // create, so callers handle a missing library as an ordinary failure.
    InputBackend& none = Backend();
    EXPECT_FALSE(none.Load());
    std::unique_ptr<Input> input;
    EXPECT_TRUE(Failed(none.Create(0x0500, input)));
    EXPECT_EQ(input, nullptr);
}

} // namespace
