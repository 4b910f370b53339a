#pragma once

// The thread that delivers the events the mixer raises: each callback runs here, one at a time,
// with no lock of the layer held.

#include <mutex>
#include <thread>

namespace platform::audio
{

class Mixer;
struct Voice;

class SoundThread
{
public:
    // Starts the thread.
    explicit SoundThread(Mixer& mixer);
    ~SoundThread() { Stop(); }
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    // Stops the thread once a callback that runs now has returned; events not yet delivered are
    // dropped. Not from a callback.
    void Stop();

    bool IsCurrentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // With the mixer's mutex held by lock: waits until no event is waiting and no callback runs.
    void WaitUntilDelivered(std::unique_lock<std::mutex>& lock);

private:
    void Run();
    // The next voice with an event to deliver, or null (under the mixer's mutex).
    Voice* NextVoice() const;

    Mixer& m_mixer;
    bool m_stop = false; // under the mixer's mutex
    std::thread m_thread;
};

} // namespace platform::audio
