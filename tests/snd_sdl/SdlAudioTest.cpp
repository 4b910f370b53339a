// The SDL back end on SDL's "dummy" audio driver, which pulls sound at the pace of a device but
// needs none: outputs open in every format the engine's open ladder asks for, and a sample plays
// to its end.

#include "platform/audio/Audio.h"
#include "platform/audio/SdlAudioBackend.h"

#include "../snd_audio/WavFixtures.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace audio = platform::audio;

namespace
{

// Installs the SDL back end for the length of one test and puts the previous one back afterwards.
// The tests reach it only through the free audio functions, so a test must close its outputs
// before the destructor shuts audio down.
class SdlAudio : public ::testing::Test
{
protected:
    SdlAudio()
    {
        // SDL reads this variable when its audio starts, so it has to be set before Startup; the
        // final 1 overrides a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_previous = audio::InstallBackend(&m_backend);
        audio::Startup();
    }
    ~SdlAudio() override
    {
        // Shutdown runs while this back end is still installed. m_backend itself outlives the
        // whole body, since members are destroyed after it.
        audio::Shutdown();
        audio::InstallBackend(m_previous);
        SDL_Quit();
    }

private:
    audio::SdlAudioBackend m_backend;
    audio::AudioBackend* m_previous = nullptr;
};

// Atomic, so that the end callback may count on a different thread from the one that polls.
std::atomic<int> g_ends{0};

void CountEnd(audio::Voice*)
{
    ++g_ends;
}

TEST_F(SdlAudio, OpensEveryFormatOfTheLadder)
{
    for (const audio::OutputFormat format :
         {audio::OutputFormat{44100, 16, 2}, audio::OutputFormat{22050, 16, 2},
          audio::OutputFormat{11025, 8, 2}, audio::OutputFormat{44100, 16, 1}})
    {
        audio::Output* output = audio::OpenOutput(format);
        ASSERT_NE(output, nullptr) << format.rate << " Hz, " << format.bits << " bits";
        // Finding the driver's name shows that the environment setting took effect and no real
        // device was opened.
        EXPECT_NE(audio::GetOutputDescription(output).find("dummy"), std::string::npos)
            << audio::GetOutputDescription(output);
        audio::CloseOutput(output);
    }
}

TEST_F(SdlAudio, ASamplePlaysToItsEnd)
{
    audio::Output* output = audio::OpenOutput({44100, 16, 2});
    ASSERT_NE(output, nullptr);
    const std::string file = wav::PcmWav(16, 2, 44100, wav::Sine(2205, 2, 0.01, 5000));
    audio::Voice* voice = audio::AllocateVoice(output);
    ASSERT_TRUE(audio::SetVoiceFile(voice, file.data(), uint32_t(file.size())));
    audio::SetVoiceEndCallback(voice, &CountEnd);
    // Cleared before the start, because a reset after it could wipe out an early end and leave the
    // loop waiting.
    g_ends = 0;
    audio::StartVoice(voice);
    const auto start = std::chrono::steady_clock::now();
    // The sound lasts at most 50 ms (2205 / 44100), so ten seconds only bounds a hang, which then
    // fails the count below.
    while (g_ends == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(g_ends, 1);
    EXPECT_EQ(audio::GetVoiceStatus(voice), audio::VoiceStatus::Done);
    audio::ReleaseVoice(voice);
    audio::CloseOutput(output);
}

} // namespace
