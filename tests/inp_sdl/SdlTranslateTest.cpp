// The window pump's input events into device records, with devices made through the back end as
// the engine makes them.

#include "SdlTestSupport.h"

#include "platform/system/TestSystemBackend.h"

#include <thread>

using namespace platform::input;
using namespace sdltest;

namespace
{

class SdlDevices : public SdlInput
{
protected:
    void SetUp() override
    {
        SdlInput::SetUp();
        ASSERT_EQ(backend->Create(0x0500, input), kOk);
    }

    std::unique_ptr<Device> Make(const Guid& id, DataFormat format, bool exclusive = false)
    {
        std::unique_ptr<Device> device;
        EXPECT_EQ(input->CreateDevice(id, device), kOk);
        EXPECT_EQ(device->SetDataFormat(format), kOk);
        EXPECT_EQ(device->SetCooperativeLevel(1, exclusive, true), kOk);
        EXPECT_EQ(device->SetBufferSize(256), kOk);
        return device;
    }

    static std::vector<std::pair<uint32_t, int32_t>> Records(Device& device)
    {
        DeviceRecord records[64];
        uint32_t count = 64;
        EXPECT_EQ(device.Read(records, count), kOk);
        std::vector<std::pair<uint32_t, int32_t>> read;
        for (uint32_t index = 0; index < count; ++index)
            read.emplace_back(records[index].offset, static_cast<int32_t>(records[index].data));
        return read;
    }

    using Read = std::vector<std::pair<uint32_t, int32_t>>;

    std::unique_ptr<Input> input;
};

TEST_F(SdlDevices, DevicesWaitForTheWindowsFocus)
{
    std::unique_ptr<Device> keyboard = Make(kSystemKeyboard, DataFormat::Keyboard);
    // The dummy driver gives no focus by itself.
    EXPECT_EQ(keyboard->Acquire(), kAccessDenied);
    Focus(true);
    EXPECT_EQ(keyboard->Acquire(), kOk);
    Key(SDL_SCANCODE_A, true);
    Focus(false);
    uint32_t count = 0;
    EXPECT_EQ(keyboard->Peek(count), kInputLost);
    EXPECT_EQ(keyboard->Acquire(), kAccessDenied);
    Focus(true);
    EXPECT_EQ(keyboard->Acquire(), kOk);
    EXPECT_TRUE(Records(*keyboard).empty());
}

TEST_F(SdlDevices, KeysBecomeRecordsWithoutRepeats)
{
    std::unique_ptr<Device> keyboard = Make(kSystemKeyboard, DataFormat::Keyboard);
    Focus(true);
    ASSERT_EQ(keyboard->Acquire(), kOk);
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_A, true, true);
    Key(SDL_SCANCODE_A, true, true);
    Key(SDL_SCANCODE_A, false);
    Key(SDL_SCANCODE_KP_ENTER, true);
    Key(SDL_SCANCODE_F24, true); // no code: dropped
    Key(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5), true);
    EXPECT_EQ(Records(*keyboard), (Read{{0x1E, 0x80}, {0x1E, 0}, {0x9C, 0x80}}));
    KeyState keys;
    ASSERT_EQ(keyboard->GetKeyState(keys), kOk);
    EXPECT_EQ(keys[0x9C], 0x80);
    EXPECT_EQ(keys[0x1E], 0);
}

TEST_F(SdlDevices, ModifiersAreReadFromAnyThreadAndForgottenWithTheFocus)
{
    Focus(true);
    Key(SDL_SCANCODE_RSHIFT, true);
    Key(SDL_SCANCODE_LCTRL, true);
    bool shift = false;
    bool control = false;
    std::thread reader(
        [&]
        {
            shift = backend->IsShiftDown();
            control = backend->IsControlDown();
        });
    reader.join();
    EXPECT_TRUE(shift);
    EXPECT_TRUE(control);
    Key(SDL_SCANCODE_LCTRL, false);
    EXPECT_FALSE(backend->IsControlDown());
    Focus(false);
    EXPECT_FALSE(backend->IsShiftDown());
    EXPECT_FALSE(backend->AreMouseButtonsSwapped());
}

TEST_F(SdlDevices, ButtonsAndWheelBecomeMouseRecords)
{
    std::unique_ptr<Device> mouse = Make(kSystemMouse, DataFormat::Mouse);
    Focus(true);
    ASSERT_EQ(mouse->Acquire(), kOk);
    Button(SDL_BUTTON_LEFT, true, 100, 10);
    Button(SDL_BUTTON_RIGHT, true, 100, 10);
    Button(SDL_BUTTON_MIDDLE, true, 100, 10);
    Button(SDL_BUTTON_X1, true, 100, 10);
    Button(SDL_BUTTON_X2, true, 100, 10);
    Button(SDL_BUTTON_RIGHT, false, 100, 10);
    Send({.kind = win::InputEventKind::MouseWheel, .dy = 1});
    Send({.kind = win::InputEventKind::MouseWheel, .dy = -2});
    Send({.kind = win::InputEventKind::MouseWheel, .dx = 1});
    // Entering and leaving the window are no input.
    Send({.kind = win::InputEventKind::MouseLeft});
    Send({.kind = win::InputEventKind::MouseEntered});
    EXPECT_EQ(Records(*mouse), (Read{{kMouseButton0, 0x80},
                                     {kMouseButton0 + 1, 0x80},
                                     {kMouseButton0 + 2, 0x80},
                                     {kMouseButton0 + 3, 0x80},
                                     {kMouseButton0 + 1, 0},
                                     {kMouseWheel, 120},
                                     {kMouseWheel, -240}}));
}

TEST_F(SdlDevices, RecordsCarryThePumpsTime)
{
    std::unique_ptr<Device> keyboard = Make(kSystemKeyboard, DataFormat::Keyboard);
    Focus(true);
    ASSERT_EQ(keyboard->Acquire(), kOk);
    platform::system::TestSystemBackend clock;
    clock.SetMilliseconds(123456);
    platform::system::ScopedBackend installed(clock);
    Key(SDL_SCANCODE_A, true);
    DeviceRecord record;
    uint32_t count = 1;
    ASSERT_EQ(keyboard->Read(&record, count), kOk);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(record.time, 123456u);
}

TEST_F(SdlDevices, MotionGivesPageDeltasAndTheCursorIsReadInPageCoordinates)
{
    std::unique_ptr<Device> mouse = Make(kSystemMouse, DataFormat::Mouse);
    Focus(true);
    Motion(100, 100, 7, 7); // the page point (10, 50)
    ASSERT_EQ(mouse->Acquire(), kOk);
    Motion(104, 98, 4, -2);
    Motion(105, 98, 1, 0); // still the same page point
    EXPECT_EQ(Records(*mouse), (Read{{kMouseX, 2}, {kMouseY, -1}}));
    Point cursor;
    std::thread reader([&] { cursor = backend->GetCursorPosition(1); });
    reader.join();
    EXPECT_EQ(cursor.x, 12);
    EXPECT_EQ(cursor.y, 49);
    // Over the bar the point lies outside the page.
    Button(SDL_BUTTON_LEFT, true, 20, 4);
    EXPECT_EQ(backend->GetCursorPosition(1).x, -30);
    const Rect client = backend->GetClientRect(1);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // Before the display sets a page, the window's client area is the page.
    window.Mapping().SetPageSize(0, 0);
    EXPECT_EQ(backend->GetClientRect(1).right, 1440);
    EXPECT_EQ(backend->GetCursorPosition(1).x, 20);
}

// An exclusive mouse (full screen) confines the pointer and gets the moves of its place on the
// page, held to the page, whatever sent the motion: SDL's own deltas, which a tablet or a warp
// does not give, are not used. The page lies at scale 2 behind an 80-pixel bar.
TEST_F(SdlDevices, ExclusiveMouseConfinesThePointerAndFollowsItsPlaceOnThePage)
{
    std::unique_ptr<Device> mouse = Make(kSystemMouse, DataFormat::Mouse, true);
    Focus(true);
    Motion(300, 300, 0, 0); // the page point (110, 150)
    EXPECT_TRUE(switches.empty());
    ASSERT_EQ(mouse->Acquire(), kOk);
    EXPECT_EQ(switches, std::vector<bool>{true});
    EXPECT_FALSE(mouse->TakeExclusiveFallback());
    Motion(310, 294, 0, 0);   // (115, 147), as a warp moves it
    Motion(310, 294, 25, 25); // the same place
    Motion(20, 294, -290, 0); // over the bar: held at the page's left edge
    Motion(90, 294, 70, 0);   // (5, 147)
    EXPECT_EQ(Records(*mouse), (Read{{kMouseX, 5}, {kMouseY, -3}, {kMouseX, -115}, {kMouseX, 5}}));
    // A button at a place no motion reported moves there first.
    Button(SDL_BUTTON_LEFT, true, 100, 294);
    EXPECT_EQ(Records(*mouse), (Read{{kMouseX, 5}, {kMouseButton0, 0x80}}));

    // Losing the focus loses the device and lets the pointer go.
    Focus(false);
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    Focus(true);
    ASSERT_EQ(mouse->Acquire(), kOk);
    ASSERT_EQ(mouse->Unacquire(), kOk);
    EXPECT_EQ(switches, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SdlDevices, RefusedConfinementIsSaidOnceAndTheMovesStayThePointers)
{
    confineAllowed = false;
    std::unique_ptr<Device> mouse = Make(kSystemMouse, DataFormat::Mouse, true);
    Focus(true);
    Motion(100, 100, 0, 0);
    ASSERT_EQ(mouse->Acquire(), kOk);
    EXPECT_TRUE(mouse->TakeExclusiveFallback());
    EXPECT_FALSE(mouse->TakeExclusiveFallback());
    Motion(110, 100, 50, 50);
    EXPECT_EQ(Records(*mouse), (Read{{kMouseX, 5}}));
    // Asked again only after the device let go.
    Motion(112, 100, 1, 1);
    EXPECT_EQ(switches, std::vector<bool>{true});
}

TEST_F(SdlDevices, PointerModeAskedFromAnotherThreadWaitsForTheMainThread)
{
    std::unique_ptr<Device> mouse = Make(kSystemMouse, DataFormat::Mouse, true);
    Focus(true);
    Motion(94, 100, 0, 0); // the page point (7, 50)
    std::thread other([&] { EXPECT_EQ(mouse->Acquire(), kOk); });
    other.join();
    EXPECT_TRUE(switches.empty());
    // The next event the pump hands on applies it, before its own translation.
    Motion(100, 100, 3, 0);
    EXPECT_EQ(switches, std::vector<bool>{true});
    EXPECT_EQ(Records(*mouse), (Read{{kMouseX, 3}}));
}

TEST_F(SdlDevices, EveryDeviceOfAKindIsFed)
{
    std::unique_ptr<Device> first = Make(kSystemKeyboard, DataFormat::Keyboard);
    std::unique_ptr<Device> second = Make(kSystemKeyboard, DataFormat::Keyboard);
    Focus(true);
    ASSERT_EQ(first->Acquire(), kOk);
    ASSERT_EQ(second->Acquire(), kOk);
    Key(SDL_SCANCODE_B, true);
    EXPECT_EQ(Records(*first), (Read{{0x30, 0x80}}));
    EXPECT_EQ(Records(*second), (Read{{0x30, 0x80}}));
    second.reset();
    Key(SDL_SCANCODE_B, false);
    EXPECT_EQ(Records(*first), (Read{{0x30, 0}}));
}

TEST_F(SdlDevices, StartUpAnswers)
{
    std::unique_ptr<Input> newer;
    EXPECT_EQ(backend->Create(0x0700, newer), kOldVersion);
    EXPECT_TRUE(backend->HasCreateFunction());
    std::unique_ptr<Device> none;
    EXPECT_EQ(input->CreateDevice(Guid{{1, 2, 3}}, none), kDeviceNotRegistered);
    // The callback can end the listing early.
    int listed = 0;
    EXPECT_EQ(input->EnumerateJoysticks([&](const DeviceInstance&) { return ++listed, false; }),
              kOk);
    EXPECT_LE(listed, 1);
}

} // namespace
