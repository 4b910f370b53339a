// IMA ADPCM decoding against the PCM twin that the test's own encoder reconstructs: from a file in
// memory, and streamed in buffers that cut blocks and groups anywhere.

#include "AudioFixture.h"
#include "WavFixtures.h"

#include <cstdlib>

using namespace platform::audio;

namespace
{

struct Case
{
    const char* name;
    int channels;
    uint16_t blockAlign;
    int frames;
};

// Whole blocks only, and a last block cut short (mono: by bytes; stereo: by groups).
const Case kCases[] = {
    {"mono, whole blocks", 1, 256, 505 * 3},
    {"mono, short last block", 1, 256, 505 * 2 + 77},
    {"stereo, whole blocks", 2, 512, 505 * 2},
    {"stereo, short last block", 2, 1024, 1017 + 130},
};

class Adpcm : public AudioTest
{
protected:
    wav::AdpcmFixture Fixture(const Case& test)
    {
        const std::vector<int16_t> sine = wav::Sine(test.frames, test.channels, 0.003, 12000);
        wav::AdpcmFixture fixture = wav::EncodeAdpcm(sine, test.channels, test.blockAlign);
        // The encoder itself is sound: once its step has grown, its reconstruction stays near
        // what it was given.
        for (size_t sample = 16 * test.channels; sample < sine.size(); ++sample)
        {
            EXPECT_LT(std::abs(fixture.twin[sample] - sine[sample]), 400) << sample;
        }
        return fixture;
    }
};

TEST_F(Adpcm, AFileInMemoryDecodesToItsTwin)
{
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.name);
        const wav::AdpcmFixture fixture = Fixture(test);
        const std::string file = wav::AdpcmWav(fixture, test.channels, 22050);
        ASSERT_NE(Open(22050, 16, test.channels), nullptr);
        Voice* voice = AllocateVoice(output);
        ASSERT_TRUE(SetVoiceFile(voice, file.data(), uint32_t(file.size())));
        StartVoice(voice);
        const int frames = int(fixture.twin.size()) / test.channels;
        std::vector<int16_t> played = Play(frames + 10);
        std::vector<int16_t> expected = fixture.twin;
        expected.resize(played.size(), 0);
        EXPECT_EQ(played, expected);
        EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
        ReleaseVoice(voice);
        CloseOutput(output);
        output = nullptr;
    }
}

// Buffers of 102 bytes cut groups and blocks (the sound is rendered in pieces smaller than a
// buffer, so that refills keep up); an endless stream is fed its data twice, the second
// pass in the same buffers as the end of the first, and the decoder starts a block at the wrap.
TEST_F(Adpcm, AStreamDecodesAcrossBuffersAndWraps)
{
    constexpr uint32_t kBuffer = 102;
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.name);
        const wav::AdpcmFixture fixture = Fixture(test);
        const std::string twice = fixture.data + fixture.data;
        ASSERT_NE(Open(22050, 16, test.channels), nullptr);
        Voice* voice = AllocateVoice(output);
        VoiceEvents events;
        events.Attach(voice);
        const uint32_t stereo = test.channels == 2 ? kFormatStereo : 0;
        SetVoiceType(voice, kFormatAdpcm | kFormat16Bit | stereo, kFlagSigned);
        SetVoicePlaybackRate(voice, 22050);
        SetVoiceAdpcmBlockSize(voice, test.blockAlign);
        SetVoiceStream(voice, uint32_t(fixture.data.size()), kBuffer);
        size_t streamed = 0;
        auto refill = [&](Voice* refilled)
        {
            const int index = GetVoiceBufferReady(refilled);
            const size_t count = std::min<size_t>(kBuffer, twice.size() - streamed);
            LoadVoiceBuffer(refilled, index, twice.data() + streamed, uint32_t(count));
            streamed += count;
        };
        events.onBufferEnd = refill;
        refill(voice);
        refill(voice);
        std::vector<int16_t> played;
        while (GetVoiceStatus(voice) != VoiceStatus::Done && played.size() < 40000)
        {
            const std::vector<int16_t> samples = Play(30);
            played.insert(played.end(), samples.begin(), samples.end());
        }
        std::vector<int16_t> expected = fixture.twin;
        expected.insert(expected.end(), fixture.twin.begin(), fixture.twin.end());
        expected.resize(played.size(), 0);
        for (size_t at = 0; at < played.size(); ++at)
        {
            ASSERT_EQ(played[at], expected[at]) << "sample " << at << " of " << played.size();
        }
        EXPECT_EQ(events.ends, 1);
        ReleaseVoice(voice);
        CloseOutput(output);
        output = nullptr;
    }
}

} // namespace
