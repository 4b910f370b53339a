// The joystick over the layer, which the engine never makes by itself but keeps complete.

#include "InpTestSupport.h"

#include "Inp/KInpDXJoystick.h"

using namespace Karvo;
using namespace inptest;
using platform::input::InputCall;
namespace in = platform::input;

namespace
{

// Fixture that runs the joystick against a test input backend, which records the calls made on it
// and can be told how to answer them. Tests either use Make, which leaves an acquired joystick in
// the fixture's system, or build a system of their own when they need several devices. Members are
// destroyed in reverse order, so the system goes while the backend is still installed.
class DXJoystick : public ::testing::Test
{
protected:
    void SetUp() override { LogRecorder::Instance().Clear(); }

    KInpDXJoystick* Make(bool canPoll)
    {
        in::DeviceInstance instance;
        instance.instance.bytes[0] = 42;
        // The device has to be known to the backend before Init, so that the system finds it when
        // CreateJoystick is called without a description.
        input.AddJoystick(instance, canPoll);
        EXPECT_TRUE(system.Init());
        auto* joystick = static_cast<KInpDXJoystick*>(system.CreateJoystick(nullptr, kWindow));
        if (joystick)
        {
            EXPECT_TRUE(joystick->Acquire());
        }
        return joystick;
    }

    // Queues one buffered record, stamped with the platform backend's clock.
    void Push(uint32_t offset, uint32_t data)
    {
        input.Push(DeviceKind::Joystick, offset, data, platform::system::Backend().Milliseconds());
    }

    // Picks the records of one kind of call, in the order they were made, so a test can compare
    // the values without regard to other calls in between.
    std::vector<std::pair<InputCall, int64_t>> Calls(InputCall only)
    {
        std::vector<std::pair<InputCall, int64_t>> calls;
        for (const in::InputCallRecord& record : input.Records())
            if (record.call == only)
                calls.emplace_back(record.call, record.value);
        return calls;
    }

    in::TestInputBackend input;
    in::ScopedBackend installed{input};
    KInpDXSystem system;
};

TEST_F(DXJoystick, SetUpPicksTheFormatAndSetsRanges)
{
    for (const bool canPoll : {true, false})
    {
        SCOPED_TRACE(canPoll);
        input.ClearRecords();
        KInpDXSystem own;
        in::DeviceInstance instance;
        // Each round uses a different identity, because the backend still holds the joystick of
        // the round before.
        instance.instance.bytes[0] = canPoll ? 1 : 2;
        input.AddJoystick(instance, canPoll);
        ASSERT_TRUE(own.Init());
        // The newest joystick is the last in the list, so the tail is the one added in this round.
        KInpDeviceInfo* description = own.GetDeviceInfos().GetTail()->value;
        auto* joystick = static_cast<KInpDXJoystick*>(own.CreateJoystick(description, kWindow));
        ASSERT_NE(joystick, nullptr);
        EXPECT_EQ(joystick->CanPoll(), canPoll);
        EXPECT_TRUE(joystick->IsExclusive());
        const in::DataFormat format =
            canPoll ? in::DataFormat::ExtendedJoystick : in::DataFormat::Joystick;
        EXPECT_EQ(Calls(InputCall::SetDataFormat),
                  (std::vector<std::pair<InputCall, int64_t>>{
                      {InputCall::SetDataFormat, static_cast<int64_t>(format)}}));
        std::vector<int64_t> axes;
        for (const auto& call : Calls(InputCall::SetRange))
            axes.push_back(call.second);
        // Set-up gives a range to four axes only; a later SetRange covers Rx and Ry as well, as
        // the test of empty ranges shows.
        EXPECT_EQ(axes, (std::vector<int64_t>{in::kJoystickX, in::kJoystickY, in::kJoystickZ,
                                              in::kJoystickRz}));
        // The exclusive joystick asks for level 3; giving up exclusive use later lowers it to 2.
        EXPECT_EQ(Calls(InputCall::SetCooperativeLevel).at(0).second, 3);
        int32_t minimum = 0;
        int32_t maximum = 0;
        input.NewestDevice(DeviceKind::Joystick)->GetRange(in::kJoystickY, minimum, maximum);
        EXPECT_EQ(minimum, -1000);
        EXPECT_EQ(maximum, 1000);
    }
}

TEST_F(DXJoystick, ARangeThatWillNotSetEndsTheSetUpEarly)
{
    input.Answer(InputCall::SetRange, in::kObjectNotFound, 1);
    KInpDXJoystick* joystick = Make(true);
    ASSERT_NE(joystick, nullptr);
    // The failure does not undo the creation: the joystick is returned and stays in the system's
    // list, and only the later steps of the set-up are left out.
    EXPECT_EQ(system.GetDevices().GetCount(), 1);
    // No buffer was set, so there is nothing to read.
    Push(in::kJoystickButton0, 0x80);
    EXPECT_FALSE(joystick->ReadBuffered());
}

TEST_F(DXJoystick, EmptyRangeIsRefusedAndLeavesTheDeviceAcquired)
{
    KInpDXJoystick* joystick = Make(true);
    // Equal limits span nothing and are refused. The joystick must still be acquired afterwards,
    // so a refusal leaves it ready for use.
    EXPECT_FALSE(joystick->SetRange(5, 5));
    EXPECT_TRUE(joystick->IsAcquired());

    input.ClearRecords();
    EXPECT_TRUE(joystick->SetRange(-10, 10));
    EXPECT_TRUE(joystick->IsAcquired());
    std::vector<int64_t> axes;
    for (const auto& call : Calls(InputCall::SetRange))
        axes.push_back(call.second);
    EXPECT_EQ(axes, (std::vector<int64_t>{in::kJoystickX, in::kJoystickY, in::kJoystickZ,
                                          in::kJoystickRx, in::kJoystickRy, in::kJoystickRz}));
    int32_t minimum = 0;
    int32_t maximum = 0;
    // Reads the range back from the device on an axis the set-up had left out, so the values can
    // only come from this call.
    input.NewestDevice(DeviceKind::Joystick)->GetRange(in::kJoystickRx, minimum, maximum);
    EXPECT_EQ(minimum, -10);
    EXPECT_EQ(maximum, 10);
}

TEST_F(DXJoystick, RecordsBecomeJoystickEvents)
{
    KInpDXJoystick* joystick = Make(true);
    const struct
    {
        uint32_t offset, data;
        bool queues;
        // The first member of the event is not compared; kind, index and value are.
        KInpJoystickEvent event;
    } cases[] = {
        {in::kJoystickButton0, 0x80, true, {0, kInpJoyButtonDown, 0, 1}},
        {in::kJoystickButton0 + 31, 0x80, true, {0, kInpJoyButtonDown, 31, 1}},
        {in::kJoystickButton0 + 31, 0, true, {0, kInpJoyButtonUp, 31, 0}},
        {in::kJoystickButton0 + 32, 0x80, false, {}},
        {in::kJoystickX, 500, true, {0, kInpJoyAxisX, 0, 500}},
        {in::kJoystickY, static_cast<uint32_t>(-3), true, {0, kInpJoyAxisX + 1, 0, 0xFFFFFFFD}},
        {in::kJoystickRz, 7, true, {0, kInpJoyAxisX + 5, 0, 7}},
        {in::kJoystickSlider0 + 4, 9, true, {0, kInpJoySlider, 1, 9}},
        {in::kJoystickHat0 + 4, 9000, true, {0, kInpJoyHat, 1, 9000}},
        {in::kJoystickHat0 + 12, in::kHatCentred, true, {0, kInpJoyHat, 3, in::kHatCentred}},
        {2, 1, false, {}},
    };
    // Index and kind follow from the offset. Sliders and hats lie 4 apart, so a hat at +12 has
    // index 3. Y is one kind after X and Rz five after it. Button offsets count up to 31 here; +32
    // queues nothing, and neither does offset 2, which matches no control.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        Push(c.offset, c.data);
        // Reading after every single record keeps the cases apart: whatever is drained next
        // belongs to this one. The negative Y value arrives as its unsigned bit pattern,
        // 0xFFFFFFFD.
        joystick->ReadBuffered();
        const std::vector<KInpJoystickEvent> events = Drain<KInpJoystickEvent>(*joystick);
        ASSERT_EQ(events.size(), c.queues ? 1u : 0u);
        if (!c.queues)
            continue;
        EXPECT_EQ(events[0].kind, c.event.kind);
        EXPECT_EQ(events[0].index, c.event.index);
        EXPECT_EQ(events[0].value, c.event.value);
    }
    // Button 0 saw only a press and shows 0xC0. Button 31 was pressed and released, so 0x80 is
    // gone and 0x60 remains. Draining the events does not clear these states.
    EXPECT_EQ(joystick->GetButtonState(0), 0xC0);
    EXPECT_EQ(joystick->GetButtonState(31), 0x60);
}

TEST_F(DXJoystick, PollLoadsTheStateThroughTheButtonMap)
{
    for (const bool canPoll : {true, false})
    {
        SCOPED_TRACE(canPoll);
        KInpDXSystem own;
        in::DeviceInstance instance;
        instance.instance.bytes[0] = canPoll ? 3 : 4;
        input.AddJoystick(instance, canPoll);
        ASSERT_TRUE(own.Init());
        auto* joystick = static_cast<KInpDXJoystick*>(
            own.CreateJoystick(own.GetDeviceInfos().GetTail()->value, kWindow));
        ASSERT_TRUE(joystick->Acquire());
        in::BufferedDevice* device = input.NewestDevice(DeviceKind::Joystick);
        const uint32_t now = platform::system::Backend().Milliseconds();
        // These reports are picked up by Poll as the device's current state; no buffered read
        // takes part in this test.
        device->Report(in::kJoystickX, 250, now);
        device->Report(in::kJoystickSlider0, 11, now);
        device->Report(in::kJoystickHat0, 18000, now);
        device->Report(in::kJoystickButton0 + 1, 0x80, now);
        device->Report(in::kJoystickButton0 + 40, 0x80, now);
        ASSERT_TRUE(joystick->Poll());
        const KInpJoystick::PolledState state = joystick->GetPolledState();
        EXPECT_EQ(state.axes[0], 250);
        EXPECT_EQ(state.sliders[0], 11);
        EXPECT_EQ(state.hats[0], 18000u);
        // A hat without a report must come out as centred, because zero would be a direction.
        EXPECT_EQ(state.hats[1], in::kHatCentred);
        EXPECT_EQ(joystick->GetButtonState(1), 0x80);
        // The seen buttons are kept as bits in words of 32: button 1 sets bit 1 of the first word,
        // 0x2, and button 40 sets bit 40 - 32 = 8 of the second, 0x100.
        EXPECT_EQ(state.buttonsSeen[0], 0x2u);
        // The basic format has 32 buttons.
        EXPECT_EQ(joystick->GetButtonState(40), canPoll ? 0x80 : 0);
        EXPECT_EQ(state.buttonsSeen[1], canPoll ? 0x100u : 0u);
        EXPECT_TRUE(joystick->ClearState());
    }
}

TEST_F(DXJoystick, AFailingPollEndsTheRead)
{
    KInpDXJoystick* joystick = Make(true);
    Push(in::kJoystickButton0, 0x80);
    input.Answer(InputCall::Poll, in::kNotAcquired);
    // The read polls first and gives up when that fails, leaving the record in the buffer. The
    // failure is answered once, so the second read succeeds and delivers the one event.
    EXPECT_FALSE(joystick->ReadBuffered());
    EXPECT_TRUE(joystick->ReadBuffered());
    EXPECT_EQ(Drain<KInpJoystickEvent>(*joystick).size(), 1u);

    // A joystick that cannot be polled is only read.
    input.ClearRecords();
    // A second system beside the fixture's, with a device that reports it cannot be polled. The
    // records were cleared above, so any Poll call counted at the end would come from this
    // joystick.
    KInpDXSystem own;
    in::DeviceInstance instance;
    instance.instance.bytes[0] = 9;
    input.AddJoystick(instance, false);
    ASSERT_TRUE(own.Init());
    auto* plain = static_cast<KInpDXJoystick*>(
        own.CreateJoystick(own.GetDeviceInfos().GetTail()->value, kWindow));
    plain->Acquire();
    plain->ReadBuffered();
    EXPECT_EQ(input.CallCount(InputCall::Poll), 0);
}

TEST_F(DXJoystick, ExclusiveChangesTheLevel)
{
    KInpDXJoystick* joystick = Make(true);
    input.ClearRecords();
    EXPECT_TRUE(joystick->SetExclusive(false));
    EXPECT_FALSE(joystick->IsExclusive());
    // Dropping exclusive use sets a new level at once, and the joystick must be acquired again or
    // still when the call returns.
    EXPECT_EQ(Calls(InputCall::SetCooperativeLevel).at(0).second, 2);
    EXPECT_TRUE(joystick->IsAcquired());
}

} // namespace
