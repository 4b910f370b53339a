/*
 * Runs the voices' callbacks one after another on its own thread. Run sleeps until NextVoice finds
 * an event, takes it off the voice under the mixer's mutex, calls back without the mutex, then
 * locks again to settle the voice's state. The inFlight mark covers the unlocked stretch, and
 * DeliveredSignal wakes those who wait for it to end.
 */
#include "platform/audio/SoundThread.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/Voice.h"
#include "platform/system/AwaitedThread.h"
#include "platform/system/CrashSignals.h"

namespace platform::audio
{

// m_thread is declared last, so the members that Run reads are set before it starts.
SoundThread::SoundThread(Mixer& mixer) : m_mixer(mixer), m_thread([this] { Run(); }) {}

void SoundThread::Stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!m_thread.joinable())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mixer.Mutex());
        // Set under the mutex, so the change cannot slip in between the thread's test and its
        // sleep and leave the join waiting.
        m_stop = true;
    }
    m_mixer.EventSignal().notify_all();
    m_thread.join();
}

Voice* SoundThread::NextVoice() const
{
    for (Voice* voice : m_mixer.Voices())
    {
        if (voice->pendingBufferEnds > 0 || voice->pendingEnd)
        {
            return voice;
        }
    }
    return nullptr;
}

void SoundThread::WaitUntilDelivered(std::unique_lock<std::mutex>& lock)
{
    auto idle = [this]
    {
        // Both tests are needed: an event is taken off the voice before its callback runs, and
        // from then on only inFlight shows it.
        if (NextVoice() != nullptr)
        {
            return false;
        }
        for (const Voice* voice : m_mixer.Voices())
        {
            if (voice->inFlight)
            {
                return false;
            }
        }
        return true;
    };
    m_mixer.DeliveredSignal().wait(lock, idle);
}

void SoundThread::Run()
{
    // The end and buffer callbacks run the engine's code here: a fault in them is reported with
    // this thread's stack.
    platform::system::CrashThreadScope crashScope;
    // A voice's release waits for the callback that runs here.
    platform::system::AwaitedThreadScope awaited;
    std::unique_lock<std::mutex> lock(m_mixer.Mutex());
    for (;;)
    {
        Voice* voice = nullptr;
        m_mixer.EventSignal().wait(lock,
                                   [&]
                                   {
                                       voice = NextVoice();
                                       return m_stop || voice != nullptr;
                                   });
        if (m_stop)
        {
            return;
        }
        // Buffer ends come before the end of the same voice.
        const bool isEnd = voice->pendingBufferEnds == 0;
        if (isEnd)
        {
            voice->pendingEnd = false;
        }
        else
        {
            --voice->pendingBufferEnds;
        }
        // Kept to compare after the callback: if play has changed by then, this end no longer
        // applies and the status is left alone.
        const uint32_t play = voice->play;
        const VoiceCallback callback = isEnd ? voice->endCallback : voice->bufferEndCallback;
        voice->inFlight = true;
        lock.unlock();
        if (callback != nullptr)
        {
            callback(voice);
        }
        lock.lock();
        voice->inFlight = false;
        // A voice released during its callback is deleted here, after its last use by this thread.
        if (voice->released)
        {
            delete voice;
        }
        else if (isEnd && voice->play == play && voice->finishing)
        {
            voice->finishing = false;
            voice->status = VoiceStatus::Done;
        }
        m_mixer.DeliveredSignal().notify_all();
        // Anything raised meanwhile is found again by the wait.
    }
}

} // namespace platform::audio
