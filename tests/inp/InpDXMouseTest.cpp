// The mouse over the layer: set-up, acquisition, and turning device records into events.

#include "InpTestSupport.h"

#include "Inp/KInpDXMouse.h"
#include "Inp/KInpException.h"
#include "Sys/KSysClock.h"

#include "platform/system/TestSystemBackend.h"

#include <cerrno>

using namespace Karvo;
using namespace inptest;
using platform::input::InputCall;
namespace in = platform::input;

namespace
{

// Buttons follow one another in the record offsets, and the distance from the first is the index
// GetButtonState takes: 0, 1 and 3 for these three.
constexpr uint32_t kLeft = in::kMouseButton0;
constexpr uint32_t kRight = in::kMouseButton0 + 1;
constexpr uint32_t kFourth = in::kMouseButton0 + 3;

class DXMouse : public InputFixture
{
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        // Cursor and mouse position start at the same point. Otherwise the first click of a test
        // would queue an extra move event ahead of the button event.
        input.SetCursorPosition({100, 100});
        mouse = MakeMouse();
        ASSERT_NE(mouse, nullptr);
        mouse->SetPosition(100, 100);
    }

    // Reads the device and returns the events it queued.
    std::vector<KInpEvent> Read()
    {
        mouse->ReadBuffered();
        return DrainEvents(*mouse);
    }

    KInpMouse* mouse = nullptr;
};

// The part of an event that ExpectEvents compares. The position is given as plain numbers and
// packed there, so tests can write their expectations as coordinates.
struct Expected
{
    uint32_t message;
    int32_t x, y;
};

void ExpectEvents(const std::vector<KInpEvent>& events, const std::vector<Expected>& expected)
{
    // Stops before the loop can index past the shorter list. An ASSERT leaves only this helper, so
    // the calling test goes on after the failure.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t index = 0; index < events.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(events[index].message, expected[index].message);
        // Packs x into the low 16 bits and y into the high 16. The masks keep a negative x from
        // spilling its sign bits into y. For example, (10, 20) gives 0x0014000A.
        const uint32_t lParam = (static_cast<uint32_t>(expected[index].y) & 0xFFFF) << 16 |
                                (static_cast<uint32_t>(expected[index].x) & 0xFFFF);
        EXPECT_EQ(events[index].lParam, lParam);
    }
}

TEST_F(DXMouse, SetUpAsksTheDeviceInOrder)
{
    std::vector<InputCall> calls;
    for (const in::InputCallRecord& record : input.Records())
    {
        if (record.kind == DeviceKind::Mouse)
            calls.push_back(record.call);
        if (record.call == InputCall::SetCooperativeLevel)
        {
            EXPECT_EQ(record.value, 2); // not exclusive, foreground
            EXPECT_EQ(record.window, kWindow);
        }
    }
    // The notification is set on both sides of the cooperative level. The exclusive change test
    // below shows the same pair with the values 0 and then 1. Acquire has to come last, since
    // DirectInput refuses to change the notification event of an acquired device.
    const std::vector<InputCall> expected = {
        InputCall::SetDataFormat,
        InputCall::SetEventNotification,
        InputCall::SetCooperativeLevel,
        InputCall::SetEventNotification,
        InputCall::SetRelativeAxisMode,
        InputCall::SetBufferSize,
        InputCall::Acquire,
    };
    EXPECT_EQ(calls, expected);
    const KInpRect clip = mouse->GetClipRect();
    EXPECT_EQ(clip.right, 640);
    EXPECT_EQ(clip.bottom, 480);
    EXPECT_FALSE(mouse->IsExclusive());
}

TEST_F(DXMouse, FailingSetUpStepsThrowKindZero)
{
    const struct
    {
        InputCall call;
        // How many calls of this kind succeed before the failing one. SetEventNotification needs
        // 1, because set-up calls it twice and the second call is the one meant here.
        int skip;
        in::Result answer;
    } cases[] = {
        {InputCall::CreateDevice, 0, in::kDeviceNotRegistered},
        {InputCall::SetDataFormat, 0, in::kInvalidParameter},
        {InputCall::SetCooperativeLevel, 0, in::kAccessDenied},
        {InputCall::SetEventNotification, 1, in::kAccessDenied},
        {InputCall::SetRelativeAxisMode, 0, in::kGenericFailure},
        {InputCall::SetBufferSize, 0, in::kOutOfMemory},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.call));
        // Removes an answer the last case may have left unused, which would otherwise fail the
        // wrong step in this one.
        input.ClearAnswers();
        input.Answer(c.call, c.answer, c.skip);
        try
        {
            system.CreateMouse(kWindow);
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        }
        catch (KInpException* exception)
        {
            EXPECT_EQ(exception->GetKind(), 0);
            EXPECT_EQ(exception->GetPlatformError(), c.answer);
            // The exception is thrown as a pointer, so whoever catches it has to free it with
            // Delete.
            exception->Delete();
        }
    }
    input.ClearAnswers();

    // Without its notification event the mouse cannot be made either: kind 0, code 0.
    platform::system::TestSystemBackend systemBackend;
    platform::system::ScopedBackend systemInstalled(systemBackend);
    // The backend fails with ENOMEM, yet the exception carries 0: the platform error is filled
    // from input results, as in the cases above, and not from this call.
    systemBackend.FailCall(platform::system::Call::CreateEvent, ENOMEM);
    try
    {
        system.CreateMouse(kWindow);
        ADD_FAILURE() << "no exception";
    }
    catch (KInpException* exception)
    {
        EXPECT_EQ(exception->GetKind(), 0);
        EXPECT_EQ(exception->GetPlatformError(), 0);
        exception->Delete();
    }
    // Seven creations have failed by now, and only the fixture's own mouse is listed. A mouse that
    // throws during set-up must not stay in the list.
    EXPECT_EQ(system.GetDevices().GetCount(), 1);
}

TEST_F(DXMouse, ExclusiveAxisRecordsMoveFromThePosition)
{
    mouse->SetExclusive(true);
    EXPECT_TRUE(mouse->IsAcquired());
    // Sets the starting point again after the mode change, so that the sums below rest on a known
    // position: 100 + 5 = 105, then 105 - 2 = 103. Each record gives its own event; they are not
    // merged.
    mouse->SetPosition(100, 100);
    PushMouse(in::kMouseX, 5);
    PushMouse(in::kMouseX, static_cast<uint32_t>(-2));
    ExpectEvents(Read(), {{0x200, 105, 100}, {0x200, 103, 100}});

    // Moves stay inside the clip rectangle.
    PushMouse(in::kMouseY, static_cast<uint32_t>(-1000));
    // Added to 103 this goes beyond a signed 32-bit value. The position must still end at the
    // right edge, 639, and not wrap round to the left one.
    PushMouse(in::kMouseX, 0x7FFFFFFF);
    ExpectEvents(Read(), {{0x200, 103, 0}, {0x200, 639, 0}});
}

TEST_F(DXMouse, ExclusiveChangeWhileAcquiredKeepsTheDeviceAcquired)
{
    input.ClearRecords();
    mouse->SetExclusive(true);
    std::vector<std::pair<InputCall, int64_t>> calls;
    for (const in::InputCallRecord& record : input.Records())
        calls.emplace_back(record.call, record.value);
    // The device is let go before its settings change and acquired again afterwards. The
    // notification is taken away (0) and given back (1) around the new level, where 3 is the
    // exclusive counterpart of the 2 used in set-up.
    const std::vector<std::pair<InputCall, int64_t>> expected = {
        {InputCall::Unacquire, 0},
        {InputCall::SetEventNotification, 0},
        {InputCall::SetCooperativeLevel, 3},
        {InputCall::SetEventNotification, 1},
        {InputCall::Acquire, 0},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(mouse->IsExclusive());
    EXPECT_TRUE(mouse->IsAcquired());
}

TEST_F(DXMouse, RecordsOutsideTheWindowAreSkipped)
{
    // Without exclusive mode the place comes from the cursor and not from the axis records. At x =
    // 700, beyond the 640 columns, button, axis and wheel records are all dropped, and the
    // position stays as it was.
    input.SetCursorPosition({700, 50});
    PushMouse(kLeft, 0x80);
    PushMouse(in::kMouseX, 3);
    PushMouse(in::kMouseWheel, 120);
    EXPECT_TRUE(Read().empty());
    EXPECT_EQ(mouse->GetButtonState(0), 0);
    EXPECT_EQ(mouse->GetPosition().x, 100);
}

// The clip rectangle is the window's client area, right and bottom exclusive: a click with the
// cursor one past the last column or row queues nothing, one on it queues the move and the press.
TEST_F(DXMouse, AClickOnePastTheLastColumnOrRowQueuesNothing)
{
    const struct
    {
        int32_t x;
        int32_t y;
        bool queued;
    } cases[] = {
        {639, 479, true}, {640, 100, false}, {100, 480, false},
        {0, 0, true},     {-1, 100, false},  {100, -1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        input.SetCursorPosition({c.x, c.y});
        PushMouse(kLeft, 0x80);
        const std::vector<KInpEvent> events = Read();
        if (c.queued)
        {
            ExpectEvents(events, {{0x200, c.x, c.y}, {0x201, c.x, c.y}});
            // Lets the button go while the cursor is still inside. If it stayed held, the next
            // outside case would find bit 0x80 set by this click and fail.
            PushMouse(kLeft, 0);
            Read();
        }
        else
        {
            EXPECT_TRUE(events.empty());
            // Only the held bit is checked. No frame ends in this test, so the marks left by
            // earlier clicks are still in the state.
            EXPECT_EQ(mouse->GetButtonState(0) & 0x80, 0);
        }
    }
}

// A button let go outside the window still counts, at the clamped position, so that it does not
// stay down.
TEST_F(DXMouse, ReleaseOfAHeldButtonOutsideTheWindowStillCounts)
{
    PushMouse(kLeft, 0x80);
    ExpectEvents(Read(), {{0x201, 100, 100}});
    // Both coordinates lie outside, and each is clamped by itself: 700 becomes 639 and -20 becomes
    // 0. The release therefore queues a move to (639, 0) first.
    input.SetCursorPosition({700, -20});
    PushMouse(kLeft, 0);
    ExpectEvents(Read(), {{0x200, 639, 0}, {0x202, 639, 0}});
    // The held bit is gone while both marks remain, because the press and the release fell within
    // the same frame.
    EXPECT_EQ(mouse->GetButtonState(0), 0x20 | 0x40);
    EXPECT_EQ(mouse->GetLastUpPosition(0).x, 639);
    // A second release outside changes nothing more.
    PushMouse(kLeft, 0);
    EXPECT_TRUE(Read().empty());
}

// A click at a new place queues the move and then the button; neither is lost.
TEST_F(DXMouse, ClickWithAMoveQueuesTheMoveThenTheButton)
{
    input.SetCursorPosition({10, 20});
    input.SetShiftDown(true);
    PushMouse(kLeft, 0x80);
    const std::vector<KInpEvent> events = Read();
    ExpectEvents(events, {{0x200, 10, 20}, {0x201, 10, 20}});
    // As in Windows mouse messages, 0x01 is the left button and 0x04 is Shift, so the button just
    // pressed is already counted in its own event.
    EXPECT_EQ(events[1].wParam, 0x05u);
    EXPECT_EQ(events[1].lParam, 0x0014000Au);
    EXPECT_EQ(events[1].code, 0u);
    EXPECT_EQ(events[1].down, 1);
    EXPECT_EQ(mouse->GetLastDownPosition(0).x, 10);
}

// The marks of one record never reach the next: a later record queues no earlier button again.
TEST_F(DXMouse, LaterRecordsNeverQueueAnEarlierButtonAgain)
{
    input.SetCursorPosition({101, 100});
    PushMouse(kRight, 0x80);
    PushMouse(in::kMouseWheel, 120);
    PushMouse(kFourth, 0x80);
    PushMouse(in::kMouseWheel, static_cast<uint32_t>(-120));
    // Four records give two events: the move and the press of the second button. Wheel and fourth
    // button records queue nothing, and must not bring the press out again.
    ExpectEvents(Read(), {{0x200, 101, 100}, {0x204, 101, 100}});
}

TEST_F(DXMouse, FourthButtonKeepsItsStateWithoutEvents)
{
    PushMouse(kFourth, 0x80);
    EXPECT_TRUE(Read().empty());
    EXPECT_EQ(mouse->GetButtonState(3), 0xC0);
    PushMouse(kFourth, 0);
    EXPECT_TRUE(Read().empty());
    EXPECT_EQ(mouse->GetButtonState(3), 0x60);
}

TEST_F(DXMouse, ButtonStatesFollowRecordsAndFrames)
{
    // Each row is one record, optionally followed by the end of the frame, and the states expected
    // after both. The left button goes from 0xC0 to 0x90 as the frame ends, to 0x30 on release
    // (0x10 stays, 0x20 is new), and to 0x08 after the next frame.
    const struct
    {
        uint32_t offset, data;
        bool endFrame;
        uint8_t left, right;
    } steps[] = {
        {kLeft, 0x80, false, 0xC0, 0x00},
        {kRight, 0x80, true, 0x90, 0x90},
        {kLeft, 0x00, false, 0x30, 0x90},
        {kRight, 0x00, true, 0x08, 0x08},
    };
    for (const auto& step : steps)
    {
        PushMouse(step.offset, step.data);
        mouse->ReadBuffered();
        if (step.endFrame)
            mouse->EndFrame();
        EXPECT_EQ(mouse->GetButtonState(0), step.left);
        EXPECT_EQ(mouse->GetButtonState(1), step.right);
    }
}

TEST_F(DXMouse, SwappedButtonsGiveRightButtonMessages)
{
    input.SetButtonsSwapped(true);
    // The setting is made before this second mouse is created, and only this one is read. The swap
    // reaches the messages and the state index alike: the first button's record ends up in state
    // 1.
    KInpMouse* swapped = MakeMouse();
    swapped->SetPosition(100, 100);
    PushMouse(kLeft, 0x80);
    PushMouse(kLeft, 0);
    swapped->ReadBuffered();
    std::vector<uint32_t> messages;
    for (const KInpEvent& event : DrainEvents(*swapped))
        messages.push_back(event.message);
    EXPECT_EQ(messages, (std::vector<uint32_t>{0x204, 0x205}));
    EXPECT_EQ(swapped->GetButtonState(1), 0x60);
    EXPECT_EQ(swapped->GetButtonState(0), 0);
}

TEST_F(DXMouse, OverflowIsLoggedAndTheNewestRecordsAreUsed)
{
    mouse->SetExclusive(true);
    mouse->SetPosition(0, 0);
    // Each record moves by one, so the last x counts the records that got through: 256 of the 300,
    // the size of the buffer.
    for (int record = 0; record < 300; ++record)
        PushMouse(in::kMouseX, 1);
    const std::vector<KInpEvent> events = Read();
    EXPECT_TRUE(Logged("KARVO: DirectInput mouse buffer overflow.  256\n"));
    ASSERT_EQ(events.size(), 256u);
    EXPECT_EQ(events.back().lParam, 256u);
}

TEST_F(DXMouse, FocusLossLosesTheDeviceUntilFocusReturns)
{
    PushMouse(kLeft, 0x80);
    // The press is still waiting when focus goes. Neither it nor the release pushed without focus
    // may turn up as an event later.
    input.SetFocus(false);
    EXPECT_FALSE(mouse->IsAcquired());
    EXPECT_FALSE(mouse->Acquire());
    PushMouse(kLeft, 0);
    EXPECT_FALSE(mouse->ReadBuffered());
    EXPECT_TRUE(DrainEvents(*mouse).empty());

    input.SetFocus(true);
    // The read finds the device lost, acquires it and reads again: nothing came meanwhile.
    EXPECT_FALSE(mouse->ReadBuffered());
    EXPECT_TRUE(mouse->IsAcquired());
    PushMouse(kLeft, 0x80);
    ExpectEvents(Read(), {{0x201, 100, 100}});
}

TEST_F(DXMouse, IsAcquiredFollowsTheStateAnswer)
{
    // Only the lost and not-acquired answers mean the device is gone. Other failures count as
    // acquired, so a passing error in the state call does not look like a lost device.
    const struct
    {
        in::Result answer;
        bool acquired;
    } cases[] = {
        {in::kOk, true},           {in::kInputLost, false},
        {in::kNotAcquired, false}, {in::kGenericFailure, true},
        {in::kNoData, true},
    };
    for (const auto& c : cases)
    {
        input.Answer(InputCall::GetMouseState, c.answer);
        EXPECT_EQ(mouse->IsAcquired(), c.acquired) << std::hex << c.answer;
    }
}

TEST_F(DXMouse, OnlyAPlainSuccessAcquiresAndResets)
{
    PushMouse(kLeft, 0x80);
    mouse->ReadBuffered();
    ASSERT_EQ(mouse->GetButtonState(0), 0xC0);
    // Acquiring an acquired device changes nothing and is no success.
    EXPECT_FALSE(mouse->Acquire());
    EXPECT_EQ(mouse->GetButtonState(0), 0xC0);

    EXPECT_TRUE(mouse->Unacquire());
    EXPECT_EQ(mouse->GetButtonState(0), 0);
    EXPECT_FALSE(mouse->IsAcquired());
    // A leftover event put in by hand. It must be gone once Acquire has succeeded, so that old
    // input is not delivered after the device comes back.
    mouse->QueueMoveEvent(1, 1, 1);
    // The answer serves one call, so the first Acquire below meets it and the second succeeds.
    input.Answer(InputCall::Acquire, in::kNoEffect);
    EXPECT_FALSE(mouse->Acquire());
    EXPECT_TRUE(mouse->Acquire());
    EXPECT_TRUE(DrainEvents(*mouse).empty());
}

TEST_F(DXMouse, ReadsThatFindNothingAnswerFalse)
{
    EXPECT_FALSE(mouse->ReadBuffered());
    const in::Result answers[] = {in::kNoData, in::kNotAcquired, in::kGenericFailure};
    for (const in::Result answer : answers)
    {
        PushMouse(kLeft, 0x80);
        input.Answer(InputCall::Read, answer);
        EXPECT_FALSE(mouse->ReadBuffered()) << std::hex << answer;
        EXPECT_TRUE(DrainEvents(*mouse).empty());
        // Takes whatever record the failed read left in the device and empties the queue, so the
        // next answer is tried from a clean start.
        mouse->ReadBuffered();
        DrainEvents(*mouse);
    }
}

TEST_F(DXMouse, RecordTimesAreOnTheEngineClock)
{
    // A clock that stands still, a little ahead of the real one so that it does not wrap.
    platform::system::TestSystemBackend clock;
    clock.SetMilliseconds(platform::system::RealBackend().Milliseconds() + 1000);
    platform::system::ScopedBackend clockInstalled(clock);
    const uint32_t now = clock.Milliseconds();
    // Pushed with explicit times on the platform clock. The events must keep the 40 ms between
    // them after conversion to the engine clock. As the clock stands still, Now() after the read
    // equals the time of the read and the comparison can be exact.
    input.Push(DeviceKind::Mouse, kLeft, 0x80, now - 40);
    input.Push(DeviceKind::Mouse, kLeft, 0, now);
    const std::vector<KInpEvent> events = Read();
    ASSERT_EQ(events.size(), 2u);
    const auto engineNow = static_cast<uint32_t>(KSysClock::Now());
    EXPECT_EQ(events[0].time, engineNow - 40);
    EXPECT_EQ(events[1].time, engineNow);
}

TEST_F(DXMouse, CloseLetsGoOfTheDevice)
{
    // The cast reaches the members of the concrete class.
    auto* dxMouse = static_cast<KInpDXMouse*>(mouse);
    dxMouse->Close();
    // Close releases the backend's device at once, while the mouse object lives on. Reading,
    // acquiring and starting the thread must then answer false instead of using the released
    // device.
    EXPECT_EQ(input.NewestDevice(DeviceKind::Mouse), nullptr);
    EXPECT_FALSE(dxMouse->ReadBuffered());
    EXPECT_FALSE(dxMouse->Acquire());
    EXPECT_FALSE(dxMouse->StartThread(nullptr));
}

} // namespace
