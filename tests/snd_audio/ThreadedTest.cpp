// The layer's threads: the device's render thread, the sound thread that runs the callbacks, and
// callers on other threads; a caller's own lock taken both around its calls and in callbacks
// (the order the game keeps) must not deadlock.

#include "AudioFixture.h"
#include "WavFixtures.h"

#include <chrono>
#include <condition_variable>

using namespace platform::audio;

namespace
{

// 37 frames of one value last under 5 ms at 8000 Hz, and one block of 64 frames plays them to the
// end.
const std::string kBlip = wav::PcmWav(16, 1, 8000, std::vector<int16_t>(37, 3000));

// Renders on a thread of its own, as a device does, until destroyed.
class RenderThread
{
public:
    explicit RenderThread(TestAudioBackend& backend)
        : m_thread(
              [this, &backend]
              {
                  while (!m_stop)
                  {
                      backend.Render16(64);
                      std::this_thread::yield();
                  }
              })
    {
    }
    ~RenderThread()
    {
        // The flag goes up before the join; without it the loop would never leave and the join
        // would hang.
        m_stop = true;
        m_thread.join();
    }

private:
    // Declared before m_thread, so it is initialised before the new thread first reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class AudioThreads : public AudioTest
{
protected:
    // A failed ASSERT here keeps the test body from running with a null output.
    void SetUp() override { ASSERT_NE(Open(8000, 16, 1), nullptr); }
};

TEST_F(AudioThreads, CallbacksRunOnTheSoundThreadWhileOthersStopAndEndVoices)
{
    constexpr int kVoices = 8;
    std::recursive_mutex ownerLock; // the owner's lock, as the game's sound manager holds it
    VoiceEvents events[kVoices];
    Voice* voices[kVoices];
    for (int index = 0; index < kVoices; ++index)
    {
        voices[index] = AllocateVoice(output);
        events[index].Attach(voices[index]);
        ASSERT_TRUE(SetVoiceFile(voices[index], kBlip.data(), uint32_t(kBlip.size())));
    }
    std::atomic<int> restarts{0};
    for (int index = 0; index < kVoices; ++index)
    {
        // Each end callback takes the owner's lock, starts its voice again and ends another.
        events[index].onEnd = [&, index](Voice* voice)
        {
            std::lock_guard<std::recursive_mutex> lock(ownerLock);
            StartVoice(voice);
            EndVoice(voices[(index + 1) % kVoices]);
            ++restarts;
        };
    }
    {
        RenderThread device(backend);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        int round = 0;
        // Both conditions must be met: at least 300 ms of contention and at least 50 restarts, so
        // a slow machine just runs longer.
        while (std::chrono::steady_clock::now() < until || restarts < 50)
        {
            // Taken anew in each round, so a callback waiting for it on the sound thread gets its
            // turn between rounds.
            std::lock_guard<std::recursive_mutex> lock(ownerLock);
            Voice* voice = voices[round % kVoices];
            // 8 voices and 5 actions share no factor, so 40 rounds pair every voice with every
            // action.
            switch (round++ % 5)
            {
            case 0:
                StartVoice(voice);
                break;
            case 1:
                StopVoice(voice);
                break;
            case 2:
                ResumeVoice(voice);
                break;
            case 3:
                GetVoiceStatus(voice);
                // round has already been incremented, so the volume runs through 0 to 127; round 3
                // sets 4.
                SetVoiceVolume(voice, round % 128);
                break;
            default:
                // Here round is a multiple of 5, so this holds once in 35 rounds. Ending voices
                // rarely leaves most plays to finish and call back.
                if (round % 7 == 0)
                {
                    EndVoice(voice);
                }
                break;
            }
        }
    }
    // The device thread is joined by now, so no further voice can finish; after this wait the
    // counters are read without a lock.
    backend.WaitForCallbacks();
    int ends = 0;
    for (VoiceEvents& voiceEvents : events)
    {
        ends += voiceEvents.ends;
        for (const std::thread::id thread : voiceEvents.threads)
        {
            EXPECT_NE(thread, std::this_thread::get_id());
        }
    }
    // The loop was left only after 50 restarts, each made inside an end callback.
    EXPECT_GE(ends, 50);
    for (Voice* voice : voices)
    {
        ReleaseVoice(voice);
    }
}

TEST_F(AudioThreads, ReleasingAVoiceWaitsForItsRunningCallback)
{
    VoiceEvents events;
    Voice* voice = AllocateVoice(output);
    events.Attach(voice);
    ASSERT_TRUE(SetVoiceFile(voice, kBlip.data(), uint32_t(kBlip.size())));
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    std::atomic<bool> callbackDone{false};
    events.onEnd = [&](Voice*)
    {
        // Waiting on the condition gives up the mutex, so the test thread can see entered and
        // later set open while the callback is still running.
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        callbackDone = true;
    };
    StartVoice(voice);
    // 100 frames are more than the file's 37, so this one call finishes the voice. It returns
    // although the callback blocks, as that runs on the sound thread.
    backend.Render16(100);
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return entered; });
    }
    std::atomic<bool> released{false};
    // The release needs its own thread: it blocks until the callback returns, and only the test
    // thread lets the callback go on.
    std::thread releaser(
        [&]
        {
            ReleaseVoice(voice);
            EXPECT_TRUE(callbackDone);
            released = true;
        });
    // Gives the releaser time to reach ReleaseVoice. If it is late, released is still false, so a
    // slow machine causes no false failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(released);
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    releaser.join();
    EXPECT_TRUE(released);
}

TEST_F(AudioThreads, ACallbackMayReleaseItsOwnVoiceAndStartAnother)
{
    VoiceEvents first;
    VoiceEvents second;
    Voice* voice = AllocateVoice(output);
    Voice* other = AllocateVoice(output);
    first.Attach(voice);
    second.Attach(other);
    ASSERT_TRUE(SetVoiceFile(voice, kBlip.data(), uint32_t(kBlip.size())));
    ASSERT_TRUE(SetVoiceFile(other, kBlip.data(), uint32_t(kBlip.size())));
    first.onEnd = [&](Voice* ended)
    {
        // Runs inside the callback of the very voice it releases, so the release must not wait for
        // that callback. The test does not use voice again after it has started it.
        ReleaseVoice(ended);
        StartVoice(other);
    };
    StartVoice(voice);
    {
        RenderThread device(backend);
        while (second.ends == 0)
        {
            std::this_thread::yield();
        }
    }
    backend.WaitForCallbacks();
    EXPECT_EQ(first.ends, 1);
    EXPECT_EQ(second.ends, 1);
    ReleaseVoice(other);
}

TEST_F(AudioThreads, ClosingTheOutputStopsRenderingAndCallbacks)
{
    VoiceEvents events;
    Voice* voice = AllocateVoice(output);
    events.Attach(voice);
    ASSERT_TRUE(SetVoiceFile(voice, kBlip.data(), uint32_t(kBlip.size())));
    // The voice restarts itself at every end, so playing and callbacks are still going on when the
    // output closes.
    events.onEnd = [](Voice* ended) { StartVoice(ended); };
    StartVoice(voice);
    {
        RenderThread device(backend);
        while (events.ends < 5)
        {
            std::this_thread::yield();
        }
        // Closed while the device thread is still calling Render16, so the close has to cope with
        // a render in progress.
        CloseOutput(output); // with its voice still allocated
        output = nullptr;
    }
    EXPECT_FALSE(backend.IsOpen());
}

} // namespace
