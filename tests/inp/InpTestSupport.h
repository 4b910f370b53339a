/*
 * Runs the engine's input system on a scripted back end, so that tests can feed raw device records
 * in and compare the events that come out. The fixture's push helpers put records into the back
 * end, an acquired device reads them, and the drain helpers empty its queue.
 */
#pragma once

#include "Inp/KInpDXSystem.h"
#include "Inp/KInpDevice.h"
#include "Inp/KInpEvent.h"
#include "Inp/KInpJoystick.h"
#include "Inp/KInpKeyboard.h"
#include "Inp/KInpMouse.h"

#include "platform/input/TestInputBackend.h"
#include "platform/system/SystemBackend.h"

#include "../sys_files/LogRecorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace inptest
{

using platform::input::DeviceKind;

inline constexpr platform::input::WindowHandle kWindow = 7;

// Every event the device has queued, oldest first.
template <class Event> std::vector<Event> Drain(Karvo::KInpDevice& device)
{
    std::vector<Event> events;
    Event event{};
    // Ends at the first false, so disabled events look like an empty queue. Event must be the
    // record type of the device's kind: KInpJoystickEvent for joysticks, KInpEvent for the others.
    while (device.DispatchEvent(&event))
        events.push_back(event);
    return events;
}

inline std::vector<Karvo::KInpEvent> DrainEvents(Karvo::KInpDevice& device)
{
    return Drain<Karvo::KInpEvent>(device);
}

inline bool Logged(const std::string& text)
{
    for (const std::string& logged : LogRecorder::Instance().Texts())
    {
        // The whole text has to match, including its line break.
        if (logged == text)
            return true;
    }
    return false;
}

// The test input back end installed, the input system started on it, the log recorded.
class InputFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder outlives each test; clearing it before Init keeps Init's own messages.
        LogRecorder::Instance().Clear();
        ASSERT_TRUE(system.Init());
    }

    // The mouse belongs to system, so tests must not delete it. Null is passed on if creation
    // fails, which lets tests of that failure use this helper too.
    Karvo::KInpMouse* MakeMouse(bool acquire = true)
    {
        Karvo::KInpMouse* mouse = system.CreateMouse(kWindow);
        if (mouse && acquire)
        {
            EXPECT_TRUE(mouse->Acquire());
        }
        return mouse;
    }

    Karvo::KInpKeyboard* MakeKeyboard(bool acquire = true)
    {
        Karvo::KInpKeyboard* keyboard = system.CreateKeyboard(kWindow);
        if (keyboard && acquire)
        {
            EXPECT_TRUE(keyboard->Acquire());
        }
        return keyboard;
    }

    // Records are stamped with the platform clock's time now.
    void PushMouse(uint32_t offset, uint32_t data)
    {
        input.Push(DeviceKind::Mouse, offset, data, platform::system::Backend().Milliseconds());
    }

    void PushKey(uint32_t keyCode, bool down)
    {
        input.Push(DeviceKind::Keyboard, keyCode, down ? 0x80 : 0,
                   platform::system::Backend().Milliseconds());
    }

    // Declared in this order so that system is destroyed first, with its back end still installed.
    platform::input::TestInputBackend input;
    platform::input::ScopedBackend installed{input};
    Karvo::KInpDXSystem system;
};

} // namespace inptest
