#pragma once

#include "Inp/InputThread.h"
#include "Inp/KInpDXDeviceLink.h"
#include "Inp/KInpMouse.h"

namespace Karvo
{

// The system mouse through the input layer, with the input thread that reads it whenever the
// layer signals new input.
class KInpDXMouse : public KInpMouse
{
    KSYS_DECLARE_CLASS(KInpDXMouse)

public:
    using Window = platform::input::WindowHandle;

    KInpDXMouse();
    ~KInpDXMouse() override;

    void SetInput(platform::input::Input* input) { m_link.input = input; }
    // Creates and sets up the device for the window; a failing step throws kind 0.
    bool Init(Window window);

    bool IsAcquired() override;
    // Acquiring and letting go reset the mouse when they succeed; an exclusive mouse that is
    // acquired takes the pointer's place.
    bool Acquire() override;
    bool Unacquire() override;
    bool ReadBuffered() override;
    // Exclusive: the mouse has the pointer to itself (the display runs full screen). It starts
    // where the pointer is on the page and moves by the records' deltas, which the platform
    // reports as the pointer's moves on the page, so that it stays where the pointer is.
    bool SetExclusive(bool exclusive) override;

    // Starts the input thread on the device's event; a null callback reads the mouse.
    bool StartThread(InputThread::Callback callback);
    // False when the thread did not end in time and was left running.
    bool StopThread(uint32_t timeoutMs);
    // Stops the thread and releases the device; with a thread left running, the device and its
    // event stay, since the thread may still use them.
    void Close();

    // Whether a stop left the input thread running on its own.
    bool IsThreadAbandoned() const { return m_thread.IsAbandoned(); }

private:
    // The position becomes the pointer's, held to the clip rectangle.
    void TakePointerPosition();
    // Handles one record; moved and changed marks are its own.
    void HandleRecord(const platform::input::DeviceRecord& record);

    InputThread m_thread;
    KInpDXDeviceLink m_link;
};

} // namespace Karvo
