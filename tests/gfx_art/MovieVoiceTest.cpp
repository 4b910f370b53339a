/*
 * Checks that a movie's sound reaches the audio output in whole buffers and follows play, stop and
 * flush. OpenOutput installs a test back end and opens an output on it, a MovieVoice is created on
 * that output, constant-level samples are written, and Render16 pulls the mix so the test can see
 * what would be heard. Distinct levels tell one write from another, and zero means silence. The
 * voice is declared after the OpenOutput object, so it is destroyed while the output is still
 * open.
 */
#include "platform/movie/MovieVoice.h"
#include "platform/audio/Audio.h"
#include "platform/audio/TestAudioBackend.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace
{

// An output of the test back end, open for the life of the object.
class OpenOutput
{
public:
    // The members are built before this body runs, so the test back end is already installed when
    // Startup is called.
    explicit OpenOutput(int channels = 2)
    {
        audio::Startup();
        output = audio::OpenOutput({44100, 16, channels});
    }
    // Closes the output before the audio system goes down; the back end members are destroyed
    // after this body and so are still there for both calls.
    ~OpenOutput()
    {
        audio::CloseOutput(output);
        audio::Shutdown();
    }

    audio::TestAudioBackend backend;
    audio::ScopedAudioBackend installed{backend};
    audio::Output* output = nullptr;
};

// frames of one value on every channel.
std::vector<int16_t> Level(size_t frames, int channels, int16_t value)
{
    return std::vector<int16_t>(frames * static_cast<size_t>(channels), value);
}

// An empty vector gives false, so a render that returned nothing cannot pass as silence or as
// sound.
bool AllAre(const std::vector<int16_t>& samples, int16_t value)
{
    for (int16_t sample : samples)
    {
        if (sample != value)
        {
            return false;
        }
    }
    return !samples.empty();
}

constexpr size_t kBuffer = 4410; // frames of 100 ms at 44100 Hz

} // namespace

TEST(MovieVoice, NeedsAnOutputThatMakesAVoice)
{
    EXPECT_EQ(movie::MovieVoice::Create(nullptr), nullptr);
    OpenOutput open;
    ASSERT_NE(open.output, nullptr);
    // Makes the next voice allocation fail and the one after it succeed, which shows that a
    // refused voice leaves the output usable.
    open.backend.FailVoiceAllocations(0, 1);
    EXPECT_EQ(movie::MovieVoice::Create(open.output), nullptr);
    auto voice = movie::MovieVoice::Create(open.output);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->Rate(), 44100);
    EXPECT_EQ(voice->Channels(), 2);
}

TEST(MovieVoice, PlaysWholeBuffersAsTheyAreWritten)
{
    OpenOutput open;
    auto voice = movie::MovieVoice::Create(open.output);
    ASSERT_NE(voice, nullptr);
    // Less than a buffer plays nothing yet.
    const std::vector<int16_t> first = Level(kBuffer - 10, 2, 1000);
    voice->Write(first.data(), kBuffer - 10);
    // 4400 frames are 10 short of a buffer, so silence comes out. The frames rendered here use up
    // none of the waiting sound, as the checks below find it complete.
    EXPECT_TRUE(AllAre(open.backend.Render16(100), 0));
    const std::vector<int16_t> rest = Level(kBuffer + 10, 2, 2000);
    voice->Write(rest.data(), kBuffer + 10);
    const std::vector<int16_t> sound = open.backend.Render16(kBuffer);
    // Samples are interleaved in stereo, so frame n starts at index 2n. The first write ends with
    // frame 4399 (index 8798) and the second begins at frame 4400 (index 8800), inside the same
    // buffer of 4410 frames.
    EXPECT_EQ(sound[0], 1000);
    EXPECT_EQ(sound[2 * (kBuffer - 11)], 1000);
    EXPECT_EQ(sound[2 * (kBuffer - 10)], 2000);
    EXPECT_EQ(sound[2 * kBuffer - 1], 2000);
}

TEST(MovieVoice, PlaysOnWhileTheOutputIsReleased)
{
    OpenOutput open;
    auto voice = movie::MovieVoice::Create(open.output);
    audio::ReleaseOutput(open.output);
    const std::vector<int16_t> sound = Level(2 * kBuffer, 2, 3000);
    voice->Write(sound.data(), 2 * kBuffer);
    EXPECT_TRUE(AllAre(open.backend.Render16(kBuffer), 3000));
    audio::ReacquireOutput(open.output);
}

TEST(MovieVoice, StopPausesAndFlushForgets)
{
    OpenOutput open;
    auto voice = movie::MovieVoice::Create(open.output);
    const std::vector<int16_t> sound = Level(2 * kBuffer, 2, 4000);
    voice->Write(sound.data(), 2 * kBuffer);
    // Stop keeps the written sound: rendering is silent until Play, and then the same level is
    // heard. Flush drops what is left, so silence follows although the voice was not stopped.
    voice->Stop();
    EXPECT_TRUE(AllAre(open.backend.Render16(200), 0));
    voice->Play();
    EXPECT_TRUE(AllAre(open.backend.Render16(200), 4000));
    voice->Flush();
    EXPECT_TRUE(AllAre(open.backend.Render16(200), 0));
    // After a flush the stream starts again with the next whole buffer.
    const std::vector<int16_t> again = Level(kBuffer, 2, 5000);
    voice->Write(again.data(), kBuffer);
    EXPECT_TRUE(AllAre(open.backend.Render16(200), 5000));
}

TEST(MovieVoice, AMonoOutputTakesMonoSound)
{
    OpenOutput open(1);
    auto voice = movie::MovieVoice::Create(open.output);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->Channels(), 1);
    const std::vector<int16_t> sound = Level(kBuffer, 1, 600);
    // With one channel a frame is a single sample, so 4410 samples fill the buffer; taken as
    // stereo they would fill half of it.
    voice->Write(sound.data(), kBuffer);
    EXPECT_TRUE(AllAre(open.backend.Render16(kBuffer), 600));
}
