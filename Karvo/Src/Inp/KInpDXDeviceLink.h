#pragma once

// What the input layer's mouse, keyboard and joystick classes share: the device they own with
// its notification event, and the reading of its buffer.

#include "platform/input/InputBackend.h"
#include "platform/system/SystemBackend.h"

#include <cstdint>
#include <memory>

namespace Karvo
{

inline constexpr uint32_t kInpDXBufferSize = 256;

// Throws a KInpException of kind 0 with the result when it is a failure.
void KInpDXCheck(platform::input::Result result);

// One device of the input layer and the event it sets when input arrives. Callers hold the
// owning device's lock where another thread may read the device.
struct KInpDXDeviceLink
{
    platform::input::Input* input = nullptr;
    std::unique_ptr<platform::input::Device> device;
    std::unique_ptr<platform::system::Event> notification;
    platform::input::WindowHandle window = 0;
    bool acquired = false;

    // Creates the device for the window, and then the notification event (auto-reset, not
    // set); a failing step throws kind 0.
    void CreateDevice(platform::input::WindowHandle forWindow, const platform::input::Guid& id);
    void CreateNotification();
    // Lets go of an acquired device, sets the cooperative level (foreground) with the
    // notification and acquires again what was acquired; a failing step throws kind 0.
    void SetLevel(bool exclusive);
    // Only result 0 counts: the acquired flag follows it. True on success.
    bool Acquire();
    bool Unacquire();
    // The acquired flag after an immediate-state answer: lost only for input-lost and
    // not-acquired.
    bool NoteStateAnswer(platform::input::Result result);
    // Clears the notification, closes the event, lets go of the device and releases it.
    void Close();
};

struct KInpDXRecords
{
    platform::input::DeviceRecord records[kInpDXBufferSize];
    uint32_t count = 0;
};

// Reads the device's buffered records. An overflow is logged with the device's name ("mouse",
// "keyboard", "joystick") and the records read are kept; a lost device is acquired once and
// read again (acquired, when given, is then set). False when nothing was read.
bool KInpDXReadRecords(platform::input::Device& device, KInpDXRecords& read, const char* deviceName,
                       bool* acquired);

// A record's platform-clock time on the engine clock, as the events of the queue carry it.
uint32_t KInpDXRecordTime(uint32_t recordTime);

} // namespace Karvo
