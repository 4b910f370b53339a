// The device-independent layer: event building of the mouse and the keyboard, the queue, state
// bytes at the end of a frame, the joystick's events and the system's device list.

#include "InpTestSupport.h"

#include "Sys/KSysClock.h"

#include <cstring>

using namespace Karvo;
using namespace inptest;

namespace
{

// The mouse and keyboard with their state open to the test, as a reader would have set it.
class OpenMouse : public KInpMouse
{
public:
    // Puts the state byte straight in, so no event is queued for it. The index is not checked and
    // must lie within the state array.
    void SetButtonState(int button, uint8_t state) { m_buttonStates[button] = state; }
    // The number of event records taken from the pool and not yet given back. Tests use it to tell
    // a record that was returned from one that merely left the queue.
    int RecordsInUse() const { return m_eventPool.GetInUseCount(); }
};

class OpenKeyboard : public KInpKeyboard
{
public:
    // The key's scan code is the index itself. Tests hold a shift key down by storing 0x80 at 0x2A
    // (left) or 0x36 (right).
    void SetKeyState(uint8_t key, uint8_t state) { m_keyStates[key] = state; }
};

class OpenJoystick : public KInpJoystick
{
public:
    // Accepts each range without keeping it; the tests in this file look only at events and state
    // bytes.
    bool SetRange(int32_t, int32_t) override { return true; }
    void SetButtonState(int button, uint8_t state) { m_buttonStates[button] = state; }
};

// Building a mouse event takes shift and control from the installed back end, so tests that queue
// one need this fixture. The member order matters: installed is destroyed first, while the back
// end it refers to still exists.
class Modifiers : public ::testing::Test
{
protected:
    platform::input::TestInputBackend input;
    platform::input::ScopedBackend installed{input};
};

// One event to queue and the record expected of it. The state bytes are set by hand beforehand
// because the button flags in wParam come from them and not from down: a release has down false
// and still expects its flag.
struct MouseCase
{
    const char* name;
    int button; // -1: a move
    bool down;
    uint8_t leftState, rightState, middleState;
    bool shift, control, swapped;
    int32_t x, y;
    uint32_t message, wParam, lParam, code;
    uint8_t isDown;
};

// wParam adds up flags: 0x01 left, 0x02 right, 0x04 shift, 0x08 control, 0x10 middle, so a right
// press with control gives 0x0A. A button counts while its byte has the held mark 0x80 or the
// went-up mark 0x20. lParam holds y in the high and x in the low 16 bits: (10, 20) gives
// 0x0014000A, and an x of -1 is cut to 0xFFFF.
const MouseCase kMouseCases[] = {
    {"left press with shift", 0, true, 0xC0, 0, 0, true, false, false, 10, 20, 0x201, 0x05,
     0x0014000A, 0, 1},
    {"left release counts the went-up mark", 0, false, 0x20, 0, 0, false, false, false, 1, 2, 0x202,
     0x01, 0x00020001, 0, 0},
    {"right press with control", 1, true, 0, 0xC0, 0, false, true, false, 3, 4, 0x204, 0x0A,
     0x00040003, 1, 1},
    {"middle release", 2, false, 0, 0, 0x20, false, false, false, 0, 0, 0x208, 0x10, 0, 2, 0},
    {"move with two buttons held", -1, false, 0x80, 0x80, 0, false, false, false, 639, 479, 0x200,
     0x03, 0x01DF027F, 0, 0},
    {"coordinates cut to 16 bits", -1, false, 0, 0, 0, false, false, false, -1, 0x12345, 0x200, 0,
     0x2345FFFF, 0, 0},
    // With swapped buttons the left flag follows logical button 1.
    {"swapped: logical right held sets the left flag", 1, true, 0, 0xC0, 0, false, false, true, 5,
     6, 0x204, 0x01, 0x00060005, 1, 1},
};

TEST_F(Modifiers, MouseEventsAreBuiltFromTheStatesOfTheMoment)
{
    for (const MouseCase& c : kMouseCases)
    {
        SCOPED_TRACE(c.name);
        // A new mouse for each case keeps states and queued events apart. The back end is shared
        // between the cases, which is why shift and control are set each time, to false as well.
        OpenMouse mouse;
        mouse.SwapButtons(c.swapped);
        mouse.SetButtonState(0, c.leftState);
        mouse.SetButtonState(1, c.rightState);
        mouse.SetButtonState(2, c.middleState);
        input.SetShiftDown(c.shift);
        input.SetControlDown(c.control);
        if (c.button < 0)
            mouse.QueueMoveEvent(c.x, c.y, 5);
        else
            mouse.QueueButtonEvent(c.button, c.down, c.x, c.y, 5);
        const std::vector<KInpEvent> events = DrainEvents(mouse);
        // Must stop the test here: the checks below index events[0].
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].time, 5u);
        EXPECT_EQ(events[0].message, c.message);
        EXPECT_EQ(events[0].wParam, c.wParam);
        EXPECT_EQ(events[0].lParam, c.lParam);
        // For a button event code is the logical button, and swapping leaves it alone: the swapped
        // case keeps message 0x204 and code 1, and only its flag changes from 0x02 to 0x01.
        EXPECT_EQ(events[0].code, c.code);
        EXPECT_EQ(events[0].down, c.isDown);
    }
}

// The fourth button has no message of its own: asking for its event queues nothing (and reads
// nothing beyond the message table).
TEST_F(Modifiers, FourthButtonQueuesNoEvent)
{
    OpenMouse mouse;
    mouse.QueueButtonEvent(3, true, 1, 1, 5);
    // The lower bound counts too: a negative button must not reach the message table.
    mouse.QueueButtonEvent(-1, true, 1, 1, 5);
    EXPECT_TRUE(DrainEvents(mouse).empty());
    // An empty queue would not show a record that was taken from the pool and then dropped, so the
    // count is checked as well.
    EXPECT_EQ(mouse.RecordsInUse(), 0);
}

// One key change and the one or two events it gives. Both events share lParam, code, down and
// time, so these are expected once per case.
struct KeyCase
{
    const char* name;
    uint8_t key;
    bool down;
    uint8_t shiftKey; // 0: no shift held
    // The events expected: message and wParam each.
    std::vector<std::pair<uint32_t, uint32_t>> events;
    uint32_t lParam;
};

// lParam has 1 in its low word and the scan code from bit 16 up: 0x1E gives 0x001E0001. Keypad
// enter, 0x9C, also sets bit 24 and keeps its own high bit, which gives 0x019C0001. A release has
// the same lParam as the press.
const KeyCase kKeyCases[] = {
    {"a", 0x1E, true, 0, {{0x100, 0x1E}, {0x102, 0x61}}, 0x001E0001},
    {"a with left shift", 0x1E, true, 0x2A, {{0x100, 0x1E}, {0x102, 0x41}}, 0x001E0001},
    {"a with right shift", 0x1E, true, 0x36, {{0x100, 0x1E}, {0x102, 0x41}}, 0x001E0001},
    {"a released", 0x1E, false, 0, {{0x101, 0x1E}}, 0x001E0001},
    {"keypad enter", 0x9C, true, 0, {{0x100, 0x9C}}, 0x019C0001},
    {"escape", 0x01, true, 0, {{0x100, 0x01}}, 0x00010001},
    {"space", 0x39, true, 0x2A, {{0x100, 0x39}, {0x102, 0x20}}, 0x00390001},
    {"backslash with shift", 0x2B, true, 0x2A, {{0x100, 0x2B}, {0x102, '|'}}, 0x002B0001},
};

// A press queues the key-down event and then a character event if the key has a character; a
// release queues the key-up event alone. Shift is read from the keyboard's own state bytes, so
// this test needs no back end.
TEST(InpKeyboard, KeyAndCharacterEvents)
{
    for (const KeyCase& c : kKeyCases)
    {
        SCOPED_TRACE(c.name);
        OpenKeyboard keyboard;
        if (c.shiftKey != 0)
            keyboard.SetKeyState(c.shiftKey, 0x80);
        keyboard.QueueKeyEvent(c.key, c.down, 1, 9);
        const std::vector<KInpEvent> events = DrainEvents(keyboard);
        // The loop below indexes both lists by the same number, so their sizes must agree first.
        ASSERT_EQ(events.size(), c.events.size());
        for (size_t index = 0; index < events.size(); ++index)
        {
            EXPECT_EQ(events[index].message, c.events[index].first);
            EXPECT_EQ(events[index].wParam, c.events[index].second);
            EXPECT_EQ(events[index].lParam, c.lParam);
            EXPECT_EQ(events[index].code, c.key);
            EXPECT_EQ(events[index].down, c.down ? 1 : 0);
            EXPECT_EQ(events[index].time, 9u);
        }
    }
}

TEST(InpKeyboard, ScanCodeToAsciiCoversTheUsLayoutAndNothingElse)
{
    // 0 means that the key gives no character. Enter (0x1C), tab (0x0F) and backspace (0x0E) are
    // among those, so a reader of character events never sees them. Codes up to 0xFF are tried
    // because the parameter is a whole byte.
    const struct
    {
        uint8_t key;
        char plain;
        char shifted;
    } cases[] = {
        {0x00, 0, 0},      {0x01, 0, 0},     {0x02, '1', '!'}, {0x0B, '0', ')'},  {0x0C, '-', '_'},
        {0x0D, '=', '+'},  {0x0E, 0, 0},     {0x0F, 0, 0},     {0x10, 'q', 'Q'},  {0x1A, '[', '{'},
        {0x1B, ']', '}'},  {0x1C, 0, 0},     {0x1D, 0, 0},     {0x1E, 'a', 'A'},  {0x27, ';', ':'},
        {0x28, '\'', '"'}, {0x29, '`', '~'}, {0x2A, 0, 0},     {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'},
        {0x33, ',', '<'},  {0x34, '.', '>'}, {0x35, '/', '?'}, {0x36, 0, 0},      {0x37, 0, 0},
        {0x39, ' ', ' '},  {0x3A, 0, 0},     {0x47, 0, 0},     {0x9C, 0, 0},      {0xB5, 0, 0},
        {0xFF, 0, 0},
    };
    for (const auto& c : cases)
    {
        // The cast makes a failure print the scan code as a number; a uint8_t would be written as
        // a character.
        EXPECT_EQ(KInpKeyboard::ScanCodeToAscii(c.key, false), c.plain) << int(c.key);
        EXPECT_EQ(KInpKeyboard::ScanCodeToAscii(c.key, true), c.shifted) << int(c.key);
    }
}

TEST_F(Modifiers, PositionIsClampedIntoTheClipRectangle)
{
    // The right and bottom edges lie outside the rectangle: with 640 by 480 the largest position
    // kept is (639, 479). Each axis is clamped by itself, so (700, -5) becomes (639, 0).
    const struct
    {
        int32_t x, y, keptX, keptY;
    } cases[] = {
        {700, -5, 639, 0},    {-3, 500, 0, 479}, {640, 480, 639, 479},
        {320, 240, 320, 240}, {0, 0, 0, 0},
    };
    OpenMouse mouse;
    mouse.SetClipRect(KInpRect{0, 0, 640, 480});
    for (const auto& c : cases)
    {
        // A clamped position still counts as success.
        EXPECT_TRUE(mouse.SetPosition(c.x, c.y));
        const KInpPoint kept = mouse.GetPosition();
        EXPECT_EQ(kept.x, c.keptX) << c.x << "," << c.y;
        EXPECT_EQ(kept.y, c.keptY) << c.x << "," << c.y;
    }
    // A smaller clip rectangle moves the stored position into it.
    mouse.SetPosition(600, 400);
    // No SetPosition follows: setting the rectangle alone must pull (600, 400) to (319, 199), the
    // last point inside it.
    mouse.SetClipRect(KInpRect{10, 10, 320, 200});
    EXPECT_EQ(mouse.GetPosition().x, 319);
    EXPECT_EQ(mouse.GetPosition().y, 199);
}

// The marks 0x40 (went down) and 0x20 (went up) belong to the current frame and move two bits down
// to 0x10 and 0x08, the marks of the frame before, whose old values drop out. The held bit 0x80
// and the low three bits stay. So 0xC7 becomes 0x97, and 0x1F becomes 0x07.
TEST(InpDevice, EndOfFrameMovesTheFrameMarksDown)
{
    const struct
    {
        uint8_t before, after;
    } cases[] = {
        {0xC0, 0x90}, {0x90, 0x80}, {0x80, 0x80}, {0x20, 0x08}, {0x08, 0x00},
        {0x60, 0x18}, {0xC7, 0x97}, {0x1F, 0x07}, {0x00, 0x00},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(KInpDevice::EndFrameState(c.before), c.after) << int(c.before);
    }

    // Each device kind applies it to all its state bytes.
    OpenMouse mouse;
    mouse.SetButtonState(2, 0xC0);
    mouse.EndFrame();
    EXPECT_EQ(mouse.GetButtonState(2), 0x90);
    mouse.EndFrame();
    EXPECT_EQ(mouse.GetButtonState(2), 0x80);
    OpenKeyboard keyboard;
    // The last key of the table, as 127 is a high joystick button below: a loop over the states
    // that stopped early would leave it unchanged.
    keyboard.SetKeyState(0xFF, 0x20);
    keyboard.EndFrame();
    EXPECT_EQ(keyboard.GetKeyState(0xFF), 0x08);
    OpenJoystick joystick;
    joystick.SetButtonState(127, 0xC0);
    joystick.EndFrame();
    EXPECT_EQ(joystick.GetButtonState(127), 0x90);
}

TEST_F(Modifiers, QueueIsFirstInFirstOutAndFlushGivesEverythingBack)
{
    OpenMouse mouse;
    KInpEvent untouched;
    // The fill pattern shows whether DispatchEvent writes to the record when the queue is empty.
    // It must return false and leave each byte as it was.
    std::memset(&untouched, 0xAB, sizeof untouched);
    KInpEvent record = untouched;
    EXPECT_FALSE(mouse.DispatchEvent(&record));
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);

    // Moves are not merged, however many are waiting: each of the 250 comes out by itself, and the
    // rising times prove the order.
    for (int32_t x = 0; x < 250; ++x)
        mouse.QueueMoveEvent(x, 0, 100 + static_cast<uint32_t>(x));
    const std::vector<KInpEvent> events = DrainEvents(mouse);
    ASSERT_EQ(events.size(), 250u);
    for (uint32_t index = 0; index < 250; ++index)
    {
        EXPECT_EQ(events[index].time, 100 + index);
    }
    EXPECT_EQ(mouse.RecordsInUse(), 0);

    mouse.QueueMoveEvent(1, 1, 1);
    mouse.QueueButtonEvent(0, true, 1, 1, 1);
    // Flushing must hand the records back to the pool and not just empty the queue, hence the
    // count below.
    mouse.FlushEvents();
    EXPECT_EQ(mouse.RecordsInUse(), 0);
    EXPECT_FALSE(mouse.DispatchEvent(&record));
}

TEST_F(Modifiers, EventsQueuedWithoutATimeCarryTheEngineClock)
{
    OpenMouse mouse;
    const auto before = static_cast<uint32_t>(KSysClock::Now());
    // A time of 0 asks for the clock's time, so an event cannot be queued with a real time of 0.
    // The readings before and after enclose the value because the exact one is not known.
    mouse.QueueMoveEvent(1, 1, 0);
    const auto after = static_cast<uint32_t>(KSysClock::Now());
    const std::vector<KInpEvent> events = DrainEvents(mouse);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_GE(events[0].time, before);
    EXPECT_LE(events[0].time, after);
}

// While events are disabled nothing is queued, dispatched or flushed, and a record made for the
// queue goes back to its pool instead of staying taken.
TEST_F(Modifiers, DisabledEventsGiveTheirRecordsBack)
{
    OpenMouse mouse;
    mouse.QueueMoveEvent(1, 1, 1);
    mouse.SetEventsEnabled(false);
    mouse.QueueMoveEvent(2, 2, 1);
    mouse.QueueButtonEvent(0, true, 2, 2, 1);
    // The one record is that of the first move; the two events queued while disabled hold none.
    EXPECT_EQ(mouse.RecordsInUse(), 1);
    KInpEvent record{};
    EXPECT_FALSE(mouse.DispatchEvent(&record));
    // Has no effect while events are disabled; otherwise the first move would be missing from the
    // drain below.
    mouse.FlushEvents();
    mouse.SetEventsEnabled(true);
    const std::vector<KInpEvent> events = DrainEvents(mouse);
    ASSERT_EQ(events.size(), 1u);
    // Position (1, 1) identifies the event queued before disabling; the later ones were at (2, 2).
    EXPECT_EQ(events[0].lParam, 0x00010001u);

    OpenKeyboard keyboard;
    keyboard.SetEventsEnabled(false);
    keyboard.QueueKeyEvent(0x1E, true, 1, 1);
    keyboard.SetEventsEnabled(true);
    EXPECT_TRUE(DrainEvents(keyboard).empty());
}

TEST_F(Modifiers, ResetClearsQueueStatesAndPositions)
{
    OpenMouse mouse;
    mouse.SetButtonState(0, 0xC0);
    mouse.QueueButtonEvent(0, true, 1, 1, 1);
    mouse.Reset();
    EXPECT_EQ(mouse.GetButtonState(0), 0);
    EXPECT_TRUE(DrainEvents(mouse).empty());

    OpenKeyboard keyboard;
    keyboard.SetKeyState(0x1E, 0xC0);
    keyboard.QueueKeyEvent(0x1E, true, 1, 1);
    // ClearState is checked on the state bytes alone. The key is then set again so that Reset has
    // a state of its own to clear, besides the event still queued.
    EXPECT_TRUE(keyboard.ClearState());
    EXPECT_EQ(keyboard.GetKeyState(0x1E), 0);
    keyboard.SetKeyState(0x1E, 0xC0);
    keyboard.Reset();
    EXPECT_EQ(keyboard.GetKeyState(0x1E), 0);
    EXPECT_TRUE(DrainEvents(keyboard).empty());
}

TEST(InpJoystick, EventsOfButtonsAxesHatsAndSliders)
{
    OpenJoystick joystick;
    joystick.QueueButtonEvent(5, true, 1);
    joystick.QueueButtonEvent(5, false, 2);
    // Axis kinds follow one another from kInpJoyAxisX, so + 1 is the Y axis and its index stays 0.
    // The value field is unsigned: a negative position travels as its bit pattern and has to be
    // cast back by the reader.
    joystick.QueueAxisEvent(kInpJoyAxisX + 1, static_cast<uint32_t>(-700), 3);
    // Hats and sliders share one kind each and are told apart by index, unlike the axes.
    joystick.QueueIndexedEvent(kInpJoyHat, 2, 9000, 4);
    joystick.QueueIndexedEvent(kInpJoySlider, 1, 77, 5);
    const std::vector<KInpJoystickEvent> events = Drain<KInpJoystickEvent>(joystick);
    const KInpJoystickEvent expected[] = {
        {1, kInpJoyButtonDown, 5, 1},
        {2, kInpJoyButtonUp, 5, 0},
        {3, kInpJoyAxisX + 1, 0, static_cast<uint32_t>(-700)},
        {4, kInpJoyHat, 2, 9000},
        {5, kInpJoySlider, 1, 77},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t index = 0; index < events.size(); ++index)
    {
        EXPECT_EQ(events[index].time, expected[index].time);
        EXPECT_EQ(events[index].kind, expected[index].kind);
        EXPECT_EQ(events[index].index, expected[index].index);
        EXPECT_EQ(events[index].value, expected[index].value);
    }

    joystick.SetButtonState(3, 0x80);
    joystick.QueueButtonEvent(3, true, 1);
    joystick.Reset();
    EXPECT_EQ(joystick.GetButtonState(3), 0);
    EXPECT_TRUE(Drain<KInpJoystickEvent>(joystick).empty());
}

// A system of the test's own: its devices are plain mice.
class ListSystem : public KInpSystem
{
public:
    KInpMouse* CreateMouse(Window) override
    {
        auto* mouse = new OpenMouse;
        // AddDevice makes this system the mouse's owner and puts it at the end of the device list;
        // from then on the system deletes it.
        AddDevice(mouse);
        return mouse;
    }
    KInpKeyboard* CreateKeyboard(Window) override { return nullptr; }
    KInpJoystick* CreateJoystick(KInpDeviceInfo*, Window) override { return nullptr; }
};

TEST_F(Modifiers, SystemOwnsItsDevicesAndLeavesOthersAlone)
{
    ListSystem system;
    // ListSystem has no Init of its own, so this is the base class's answer. Devices can be added
    // all the same.
    EXPECT_FALSE(system.Init());
    KInpMouse* first = system.CreateMouse(kWindow);
    KInpMouse* second = system.CreateMouse(kWindow);
    EXPECT_EQ(first->GetOwner(), &system);
    ASSERT_EQ(system.GetDevices().GetCount(), 2);
    EXPECT_EQ(system.GetDevices().GetHead()->value, first);

    OpenMouse stranger;
    // Destroying a device the system does not own reports success but must not delete it: stranger
    // lives on the stack.
    EXPECT_TRUE(system.DestroyDevice(&stranger));
    EXPECT_EQ(system.GetDevices().GetCount(), 2);
    // first must not be used after this call.
    EXPECT_TRUE(system.DestroyDevice(first));
    ASSERT_EQ(system.GetDevices().GetCount(), 1);
    EXPECT_EQ(system.GetDevices().GetHead()->value, second);
    // The second goes with the system.
}

} // namespace
