#pragma once

#include <cstdint>
#include <memory>

namespace platform::system
{
class Event;
class Thread;
} // namespace platform::system

namespace Karvo
{

// A worker thread that waits for a device's notification event and calls a callback each time
// it is set, until it is stopped. Stopping is cooperative: a thread that does not end within the
// time-out is left to run on by itself, and what it uses is never freed.
class InputThread
{
public:
    using Callback = void (*)(void* argument);

    InputThread();
    virtual ~InputThread();
    InputThread(const InputThread&) = delete;
    InputThread& operator=(const InputThread&) = delete;

    // Makes the stop event and starts the thread at the highest priority; false when either
    // fails or a thread runs already. notification stays the caller's.
    bool Start(platform::system::Event* notification, Callback callback, void* argument);
    // Signals the stop event and waits up to timeoutMs for the thread to end. True when no
    // thread runs any more; false when it did not end in time (logged) or an earlier stop left
    // it running.
    bool Stop(uint32_t timeoutMs);

    bool IsRunning() const { return m_thread != nullptr; }
    // Whether a stop timed out and left the thread running on its own.
    bool IsAbandoned() const { return m_abandoned; }

private:
    std::unique_ptr<platform::system::Event> m_stop;
    std::unique_ptr<platform::system::Thread> m_thread;
    bool m_abandoned = false;
};

} // namespace Karvo
