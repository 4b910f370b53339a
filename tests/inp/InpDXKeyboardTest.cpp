// The keyboard over the layer: key records into events, the reset that learns the held keys,
// and the check for waiting input.

#include "InpTestSupport.h"

#include "Inp/KInpDXKeyboard.h"

using namespace Karvo;
using namespace inptest;
using platform::input::InputCall;
namespace in = platform::input;

namespace
{

// Gives each test a freshly made keyboard over the fake input backend. Tests push key records into
// the backend and then look at the keyboard's events and key states.
class DXKeyboard : public InputFixture
{
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        keyboard = MakeKeyboard();
        ASSERT_NE(keyboard, nullptr);
    }

    // The result of ReadBuffered is dropped, so an empty list does not tell a failed read from one
    // without records. Only message and wParam are kept, which leaves event times out of the
    // comparisons.
    std::vector<std::pair<uint32_t, uint32_t>> Read()
    {
        keyboard->ReadBuffered();
        std::vector<std::pair<uint32_t, uint32_t>> events;
        for (const KInpEvent& event : DrainEvents(*keyboard))
            events.emplace_back(event.message, event.wParam);
        return events;
    }

    KInpKeyboard* keyboard = nullptr;
};

using Events = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(DXKeyboard, SetUpIsNotExclusiveAndForeground)
{
    std::vector<InputCall> calls;
    for (const in::InputCallRecord& record : input.Records())
    {
        // The call log is shared by all devices, so calls made for other kinds must not get into
        // the expected order.
        if (record.kind != DeviceKind::Keyboard)
            continue;
        calls.push_back(record.call);
        if (record.call == InputCall::SetCooperativeLevel)
        {
            EXPECT_EQ(record.value, 2);
        }
        if (record.call == InputCall::SetBufferSize)
        {
            // The overflow test below counts on this size: it pushes 257 records to go one beyond
            // it.
            EXPECT_EQ(record.value, 256);
        }
    }
    const std::vector<InputCall> expected = {
        InputCall::SetDataFormat,
        InputCall::SetCooperativeLevel,
        InputCall::SetEventNotification,
        InputCall::SetBufferSize,
        InputCall::Acquire,
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(DXKeyboard, KeyRecordsBecomeKeyAndCharacterEvents)
{
    PushKey(0x1E, true);
    PushKey(0x1E, false);
    PushKey(0x2A, true);
    PushKey(0x1E, true);
    PushKey(0x2A, false);
    PushKey(0x9C, true);
    // Six records give eight events. A press of 0x1E adds a character event after its key event,
    // and that character is 'A' while 0x2A is held. Releases, 0x2A and 0x9C give no character.
    const Events expected = {
        {0x100, 0x1E}, {0x102, 'a'}, {0x101, 0x1E}, {0x100, 0x2A},
        {0x100, 0x1E}, {0x102, 'A'}, {0x101, 0x2A}, {0x100, 0x9C},
    };
    EXPECT_EQ(Read(), expected);
    // Down, up and down again in one frame: both marks.
    EXPECT_EQ(keyboard->GetKeyState(0x1E), 0xE0);
    // In a key state 0x80 means held, 0x40 went down in this frame and 0x20 went up in it. A key
    // pressed and let go within the frame therefore reads 0x40 + 0x20 = 0x60.
    EXPECT_EQ(keyboard->GetKeyState(0x2A), 0x60);
    EXPECT_EQ(keyboard->GetKeyState(0x9C), 0xC0);
    // The end of the frame moves the two marks down by two bits and keeps the held bit: 0xE0
    // becomes 0x80 + 0x18 = 0x98, and 0xC0 becomes 0x80 + 0x10 = 0x90.
    keyboard->EndFrame();
    EXPECT_EQ(keyboard->GetKeyState(0x1E), 0x98);
    EXPECT_EQ(keyboard->GetKeyState(0x9C), 0x90);
}

TEST_F(DXKeyboard, RecordsBeyondTheKeyCodesAreSkipped)
{
    // 0x100 is one beyond the last code that fits in a byte. The record after it must still be
    // read, so a bad code may not end the loop.
    input.Push(DeviceKind::Keyboard, 0x100, 0x80, platform::system::Backend().Milliseconds());
    PushKey(0x02, true);
    EXPECT_EQ(Read(), (Events{{0x100, 0x02}, {0x102, '1'}}));
}

TEST_F(DXKeyboard, KeyHeldDuringTheResetIsDownWithoutEvents)
{
    PushKey(0x1E, true);
    PushKey(0x30, true);
    PushKey(0x30, false);
    // The reset drops the waiting records and takes the held keys from the device state. 0x1E gets
    // 0x80 without the 0x40 mark, as no press was seen in this frame.
    keyboard->Reset();
    EXPECT_EQ(keyboard->GetKeyState(0x1E), 0x80);
    EXPECT_EQ(keyboard->GetKeyState(0x30), 0x00);
    EXPECT_TRUE(Read().empty());
    EXPECT_FALSE(keyboard->HasBufferedInput());
    // Letting it go afterwards is an ordinary key-up.
    PushKey(0x1E, false);
    EXPECT_EQ(Read(), (Events{{0x101, 0x1E}}));
}

TEST_F(DXKeyboard, ResetOfAnUnacquiredDeviceAcquiresIt)
{
    keyboard->Unacquire();
    // Clears the calls of the set-up and of Unacquire, so that the counts below belong to Reset
    // alone.
    input.ClearRecords();
    keyboard->Reset();
    EXPECT_EQ(input.CallCount(InputCall::Discard), 1);
    EXPECT_EQ(input.CallCount(InputCall::GetKeyState), 0);
    EXPECT_EQ(input.CallCount(InputCall::Acquire), 1);
    EXPECT_TRUE(keyboard->IsAcquired());
}

TEST_F(DXKeyboard, ClearStateAcquiresAgainWhileLost)
{
    // The third argument is how many calls to let through first, the fourth how many then get the
    // answer. Two lost reads, each followed by an Acquire, and one good read make three reads and
    // two acquires.
    input.Answer(InputCall::GetKeyState, in::kInputLost, 0, 2);
    input.ClearRecords();
    EXPECT_TRUE(keyboard->ClearState());
    EXPECT_EQ(input.CallCount(InputCall::GetKeyState), 3);
    EXPECT_EQ(input.CallCount(InputCall::Acquire), 2);

    input.Answer(InputCall::GetKeyState, in::kInputLost);
    // A refused Acquire ends the retries, so a device that cannot be had back does not keep
    // ClearState looping.
    input.Answer(InputCall::Acquire, in::kAccessDenied);
    EXPECT_FALSE(keyboard->ClearState());
    input.Answer(InputCall::GetKeyState, in::kGenericFailure);
    EXPECT_FALSE(keyboard->ClearState());
}

TEST_F(DXKeyboard, HasBufferedInputPeeksWithoutTakingRecords)
{
    EXPECT_FALSE(keyboard->HasBufferedInput());
    PushKey(0x10, true);
    EXPECT_TRUE(keyboard->HasBufferedInput());
    EXPECT_TRUE(keyboard->HasBufferedInput());
    EXPECT_EQ(Read(), (Events{{0x100, 0x10}, {0x102, 'q'}}));

    // Losing and regaining focus leaves the device lost. The check itself acquires it again, and
    // still answers false because no record is waiting.
    input.SetFocus(false);
    input.SetFocus(true);
    input.ClearRecords();
    EXPECT_FALSE(keyboard->HasBufferedInput());
    EXPECT_EQ(input.CallCount(InputCall::Acquire), 1);
    EXPECT_TRUE(keyboard->IsAcquired());
}

TEST_F(DXKeyboard, OverflowIsLoggedAndLostReadsAcquireAgain)
{
    // Key 0x01 gives no character event, so events and records match one to one and 256 events
    // mean 256 records came through.
    for (int record = 0; record < 257; ++record)
        PushKey(0x01, record % 2 == 0);
    EXPECT_EQ(Read().size(), 256u);
    EXPECT_TRUE(Logged("KARVO: DirectInput keyboard buffer overflow.  256\n"));

    input.SetFocus(false);
    EXPECT_FALSE(keyboard->IsAcquired());
    input.SetFocus(true);
    // This read only gets the device back and finds nothing in it. Records pushed afterwards are
    // read normally.
    EXPECT_FALSE(keyboard->ReadBuffered());
    PushKey(0x01, true);
    EXPECT_EQ(Read(), (Events{{0x100, 0x01}}));
}

} // namespace
