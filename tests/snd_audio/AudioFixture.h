#pragma once

// A started library with the test back end installed, an output opened on demand and closed at
// the end, and callbacks that record what they were called for.

#include "platform/audio/Audio.h"
#include "platform/audio/TestAudioBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// What the callbacks of one voice saw. Set as the voice's user data.
struct VoiceEvents
{
    std::atomic<int> ends{0};
    std::atomic<int> bufferEnds{0};
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    // Run inside the callbacks, after counting.
    std::function<void(platform::audio::Voice*)> onEnd;
    std::function<void(platform::audio::Voice*)> onBufferEnd;

    static VoiceEvents& Of(platform::audio::Voice* voice)
    {
        return *static_cast<VoiceEvents*>(platform::audio::GetVoiceUserData(voice));
    }

    static void End(platform::audio::Voice* voice)
    {
        VoiceEvents& events = Of(voice);
        events.Record();
        ++events.ends;
        if (events.onEnd)
        {
            events.onEnd(voice);
        }
    }

    static void BufferEnd(platform::audio::Voice* voice)
    {
        VoiceEvents& events = Of(voice);
        events.Record();
        ++events.bufferEnds;
        if (events.onBufferEnd)
        {
            events.onBufferEnd(voice);
        }
    }

    // Points the voice's user data and both callbacks at this record.
    void Attach(platform::audio::Voice* voice)
    {
        platform::audio::SetVoiceUserData(voice, this);
        platform::audio::SetVoiceEndCallback(voice, &End);
        platform::audio::SetVoiceBufferEndCallback(voice, &BufferEnd);
    }

private:
    void Record()
    {
        std::lock_guard<std::mutex> lock(mutex);
        threads.push_back(std::this_thread::get_id());
    }
};

class AudioTest : public ::testing::Test
{
protected:
    AudioTest() : m_installed(backend) { platform::audio::Startup(); }
    ~AudioTest() override
    {
        platform::audio::CloseOutput(output);
        platform::audio::Shutdown();
    }

    platform::audio::Output* Open(int rate = 44100, int bits = 16, int channels = 2)
    {
        output = platform::audio::OpenOutput({rate, bits, channels});
        return output;
    }

    // Renders and waits until the callbacks that raised have run.
    std::vector<int16_t> Play(int frames)
    {
        std::vector<int16_t> samples = backend.Render16(frames);
        backend.WaitForCallbacks();
        return samples;
    }

    platform::audio::TestAudioBackend backend;
    platform::audio::Output* output = nullptr;

private:
    platform::audio::ScopedAudioBackend m_installed;
};
