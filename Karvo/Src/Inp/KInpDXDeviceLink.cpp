/*
 * Turns failed set-up calls into exceptions, while acquiring, releasing and reading report failure
 * through their return value. Set-up makes the device first and its event second. Buffered records
 * are fetched in one batch, and their times are then moved one by one onto the engine clock.
 */
#include "Inp/KInpDXDeviceLink.h"

#include "Inp/KInpException.h"
#include "Sys/KSysClock.h"
#include "Sys/KSysLog.h"

namespace Karvo
{

namespace in = platform::input;

void KInpDXCheck(in::Result result)
{
    if (in::Failed(result))
        KInpException::Throw(KInpException::None, result);
}

void KInpDXDeviceLink::CreateDevice(in::WindowHandle forWindow, const in::Guid& id)
{
    window = forWindow;
    if (!input)
        KInpException::Throw(KInpException::None, 0);
    KInpDXCheck(input->CreateDevice(id, device));
    if (!device)
        KInpException::Throw(KInpException::None, 0);
}

void KInpDXDeviceLink::CreateNotification()
{
    notification = platform::system::Backend().CreateEvent(false, false);
    if (!notification)
        KInpException::Throw(KInpException::None, 0);
}

void KInpDXDeviceLink::SetLevel(bool exclusive)
{
    if (!device)
        return;
    // Remembered first, because a successful Unacquire clears the flag and the device would then
    // not be acquired again at the end.
    const bool wasAcquired = acquired;
    if (wasAcquired)
        Unacquire();
    KInpDXCheck(device->SetEventNotification(nullptr));
    KInpDXCheck(device->SetCooperativeLevel(window, exclusive, true));
    KInpDXCheck(device->SetEventNotification(notification.get()));
    if (wasAcquired)
        acquired = device->Acquire() == in::kOk;
}

bool KInpDXDeviceLink::Acquire()
{
    if (!device || device->Acquire() != in::kOk)
        return false;
    acquired = true;
    return true;
}

bool KInpDXDeviceLink::Unacquire()
{
    if (!device || device->Unacquire() != in::kOk)
        return false;
    acquired = false;
    return true;
}

bool KInpDXDeviceLink::NoteStateAnswer(in::Result result)
{
    acquired = result != in::kInputLost && result != in::kNotAcquired;
    return acquired;
}

void KInpDXDeviceLink::Close()
{
    if (!device)
        return;
    // The device is detached from the event before the event is destroyed, so that it never refers
    // to a freed one.
    device->SetEventNotification(nullptr);
    notification.reset();
    device->Unacquire();
    device.reset();
}

bool KInpDXReadRecords(in::Device& device, KInpDXRecords& read, const char* deviceName,
                       bool* acquired)
{
    // The count goes in as the room in the buffer and comes back as the number of records read, so
    // it is set anew before the second read.
    read.count = kInpDXBufferSize;
    in::Result result = device.Read(read.records, read.count);
    if (result == in::kInputLost)
    {
        if (in::Failed(device.Acquire()))
            return false;
        if (acquired)
            *acquired = true;
        read.count = kInpDXBufferSize;
        result = device.Read(read.records, read.count);
    }
    if (result == in::kBufferOverflow)
        KSysLog("KARVO: DirectInput %s buffer overflow.  %d\n", deviceName,
                static_cast<int>(read.count));
    else if (result != in::kOk)
        return false;
    return read.count != 0;
}

uint32_t KInpDXRecordTime(uint32_t recordTime)
{
    const uint64_t now = KSysClock::Now();
    // Unsigned subtraction survives a wrap of the millisecond counter: at 5, a record stamped
    // 4294967291 has the age 10.
    const uint32_t age = platform::system::Backend().Milliseconds() - recordTime;
    // With the engine clock at 1000 an age of 16 gives 984; an age beyond the clock's own gives 0
    // instead of wrapping.
    return static_cast<uint32_t>(now >= age ? now - age : 0);
}

} // namespace Karvo
