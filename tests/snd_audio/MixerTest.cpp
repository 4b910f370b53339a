// The mix, written from the gain law: gain = volume/127 × master/127, left × min(1, (127 −
// pan)/63), right × min(1, pan/64); sums saturate; a voice's rate is resampled to the output's.

#include "AudioFixture.h"
#include "WavFixtures.h"

#include <algorithm>

using namespace platform::audio;

namespace
{

// The Play below hides the fixture's Play(int) that renders, so tests write AudioTest::Play when
// they want samples. Play with a file only starts a voice, and nothing sounds until frames are
// rendered.
class Mix : public AudioTest
{
protected:
    // A voice playing file (which the caller keeps) from the start.
    Voice* Play(const std::string& file, int volume = 127, int pan = 64)
    {
        Voice* voice = AllocateVoice(output);
        EXPECT_TRUE(SetVoiceFile(voice, file.data(), uint32_t(file.size())));
        // The defaults, 127 and 64, give a gain of exactly 1 on both sides, as (127-64)/63 and
        // 64/64 are both 1. Tests that leave them out can therefore compare samples unscaled. Both
        // are set before the start so that they hold from the first frame.
        SetVoiceVolume(voice, volume);
        SetVoicePan(voice, pan);
        StartVoice(voice);
        return voice;
    }

    // Frames rendered until the first frame that is silent on every channel.
    static int SoundingFrames(const std::vector<int16_t>& samples, int channels)
    {
        // Stops at the first all-zero frame, even one inside the sound, so it suits only material
        // without silent frames. If none is found, the result is the full rendered length.
        for (size_t frame = 0; frame * channels < samples.size(); ++frame)
        {
            bool silent = true;
            for (int channel = 0; channel < channels; ++channel)
            {
                silent = silent && samples[frame * channels + channel] == 0;
            }
            if (silent)
            {
                return int(frame);
            }
        }
        return int(samples.size() / channels);
    }
};

TEST_F(Mix, ASineAtAVolumeAndPanFollowsTheGainLaw)
{
    ASSERT_NE(Open(44100, 16, 2), nullptr);
    // The file has the output's rate, so frames match one to one and only the gain changes the
    // samples.
    const std::vector<int16_t> sine = wav::Sine(441, 1, 0.01, 20000);
    const std::string file = wav::PcmWav(16, 1, 44100, sine);
    struct Case
    {
        int volume;
        int pan;
        int master;
    };
    // Pan 32 leaves the left at 1, since 95/63 is capped, and halves the right; pan 96 gives 31/63
    // on the left and a full right. Pans 0 and 127 silence one side, and a zero volume or master
    // silences both.
    const Case cases[] = {{127, 64, 127}, {100, 64, 127}, {127, 0, 127}, {127, 127, 127},
                          {127, 32, 127}, {127, 96, 127}, {64, 64, 64},  {127, 1, 90},
                          {127, 64, 0},   {0, 64, 127}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "volume " << test.volume << ", pan " << test.pan
                                          << ", master " << test.master);
        // The master volume belongs to the output, which stays open for all the cases, so each
        // pass must set it anew.
        SetMasterVolume(output, test.master);
        Voice* voice = Play(file, test.volume, test.pan);
        const std::vector<int16_t> mixed = AudioTest::Play(441);
        const double gain = test.volume / 127.0 * test.master / 127.0;
        const double left = gain * std::min(1.0, (127 - test.pan) / 63.0);
        const double right = gain * std::min(1.0, test.pan / 64.0);
        for (size_t frame = 0; frame < sine.size(); ++frame)
        {
            // Samples are whole numbers and the law is not, so 1.5 leaves room for rounding but
            // not for an error of two steps.
            ASSERT_NEAR(mixed[2 * frame], sine[frame] * left, 1.5) << "frame " << frame;
            ASSERT_NEAR(mixed[2 * frame + 1], sine[frame] * right, 1.5) << "frame " << frame;
        }
        ReleaseVoice(voice);
    }
}

TEST_F(Mix, AStereoVoiceIsWeightedSideBySide)
{
    ASSERT_NE(Open(22050, 16, 2), nullptr);
    const std::vector<int16_t> samples = {1000, -3000, 2000, 4000, -5000, 6000};
    const std::string file = wav::PcmWav(16, 2, 22050, samples);
    // Pan 32 keeps the left at full and halves the right: -3000 becomes -1500 while 1000 stays.
    // Neither side leaks into the other. The file has three frames, so the fourth is silent.
    Voice* voice = Play(file, 127, 32);
    const std::vector<int16_t> mixed = AudioTest::Play(4);
    const std::vector<int16_t> expected = {1000, -1500, 2000, 2000, -5000, 3000, 0, 0};
    EXPECT_EQ(mixed, expected);
    ReleaseVoice(voice);
}

TEST_F(Mix, TwoLoudVoicesSaturateInsteadOfWrapping)
{
    ASSERT_NE(Open(8000, 16, 1), nullptr);
    const std::string high = wav::PcmWav(16, 1, 8000, std::vector<int16_t>(8, 30000));
    const std::string low = wav::PcmWav(16, 1, 8000, std::vector<int16_t>(8, -30000));
    Voice* first = Play(high);
    // Both voices read the same bytes, each at its own position. Their sum of 60000 must stop at
    // 32767; wrapped to 16 bits it would be -5536.
    Voice* second = Play(high);
    EXPECT_EQ(AudioTest::Play(8), std::vector<int16_t>(8, 32767));
    // The loud pair goes before the negative one starts, so that only two voices are ever summed.
    ReleaseVoice(first);
    ReleaseVoice(second);
    first = Play(low);
    second = Play(low);
    EXPECT_EQ(AudioTest::Play(8), std::vector<int16_t>(8, -32768));
    ReleaseVoice(first);
    ReleaseVoice(second);
}

TEST_F(Mix, TwiceTheSampleRateHalvesTheLength)
{
    ASSERT_NE(Open(22050, 16, 1), nullptr);
    // A constant, nonzero level makes the first zero frame mark the end of the sound.
    const std::string file = wav::PcmWav(16, 1, 22050, std::vector<int16_t>(1000, 10000));
    struct Case
    {
        int rate;
        int frames;
    };
    for (const Case test : {Case{22050, 1000}, Case{44100, 500}, Case{11025, 2000}})
    {
        SCOPED_TRACE(test.rate);
        Voice* voice = AllocateVoice(output);
        ASSERT_TRUE(SetVoiceFile(voice, file.data(), uint32_t(file.size())));
        EXPECT_EQ(GetVoicePlaybackRate(voice), 22050);
        // The override comes after SetVoiceFile, which leaves the voice at the file's own rate. At
        // 44100 each output frame advances two source frames, so 1000 last 500; at 11025 it
        // advances half a frame, so they last 2000.
        SetVoicePlaybackRate(voice, test.rate);
        StartVoice(voice);
        // 3000 frames outlast the longest case, so every voice has finished when its status is
        // read.
        EXPECT_EQ(SoundingFrames(AudioTest::Play(3000), 1), test.frames);
        EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
        ReleaseVoice(voice);
    }
}

TEST_F(Mix, ResamplingInterpolatesBetweenFrames)
{
    ASSERT_NE(Open(44100, 16, 1), nullptr);
    // At half the output's rate each source frame spans two output frames, the second halfway to
    // the next: 200 and 400 give 300 between them.
    const std::string file = wav::PcmWav(16, 1, 22050, {0, 100, 200, 400});
    Voice* voice = Play(file);
    // The last frame has no next one to lean towards.
    const std::vector<int16_t> expected = {0, 50, 100, 150, 200, 300, 400, 400, 0, 0};
    EXPECT_EQ(AudioTest::Play(10), expected);
    ReleaseVoice(voice);
}

TEST_F(Mix, SourceAndOutputFormats)
{
    struct Case
    {
        const char* name;
        OutputFormat output;
        std::string file;
        std::vector<uint8_t> expected;
    };
    auto words = [](std::vector<int16_t> samples)
    {
        std::vector<uint8_t> bytes;
        for (const int16_t sample : samples)
        {
            // Low byte first, so 16384 becomes 0x00, 0x40.
            bytes.push_back(uint8_t(uint16_t(sample) & 0xff));
            bytes.push_back(uint8_t(uint16_t(sample) >> 8));
        }
        return bytes;
    };
    // An 8-bit sample is centred on 0x80 and scaled by 256: 0xc0 gives 64*256 = 16384. The mono
    // mean of 1000 and 3000 is 2000. Going down to 8 bits keeps the high byte and adds the centre
    // back, so 0x4000 becomes 0xc0 and -0x8000 becomes 0x00.
    const Case cases[] = {
        // 8-bit files are unsigned: 0x80 is silence.
        {"8-bit mono to 16-bit stereo",
         {8000, 16, 2},
         wav::Riff({{"fmt ", wav::FmtBody(1, 1, 8000, 8, 1)}, {"data", "\xc0\x40\x80"}}),
         words({16384, 16384, -16384, -16384, 0, 0})},
        {"stereo to a mono output takes the mean",
         {8000, 16, 1},
         wav::PcmWav(16, 2, 8000, {1000, 3000, -2000, 0}),
         words({2000, -1000})},
        {"16-bit to an 8-bit output",
         {8000, 8, 1},
         wav::PcmWav(16, 1, 8000, {0x4000, -0x4000, 0x7fff, -0x8000}),
         {0xc0, 0x40, 0xff, 0x00}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        output = OpenOutput(test.output);
        ASSERT_NE(output, nullptr);
        Voice* voice = Play(test.file);
        // Turns expected bytes into frames: 12 bytes of 16-bit stereo are 12*8/16/2 = 3 frames.
        EXPECT_EQ(
            backend.Render(int(test.expected.size()) * 8 / test.output.bits / test.output.channels),
            test.expected);
        ReleaseVoice(voice);
        CloseOutput(output);
        // The fixture's destructor closes output again, so it must not keep the pointer that was
        // just closed.
        output = nullptr;
    }
}

TEST_F(Mix, LoopCountsAndLoopBlocks)
{
    ASSERT_NE(Open(8000, 16, 1), nullptr);
    std::vector<int16_t> ramp;
    for (int frame = 1; frame <= 100; ++frame)
    {
        // Values from 10 to 1000, all different and none zero, so a skipped, repeated or missing
        // frame shows up.
        ramp.push_back(int16_t(frame * 10));
    }
    const std::string file = wav::PcmWav(16, 1, 8000, ramp);
    struct Case
    {
        const char* name;
        int count;
        // Block bounds are bytes, not frames: in 16-bit mono, 40 and 120 are frames 20 and 60. An
        // end of -1 stands for the end of the sound.
        int32_t blockStart;
        int32_t blockEnd;
        std::vector<int> frames; // the ramp's frames, in the order they play
    };
    auto range = [](int from, int to)
    {
        std::vector<int> frames;
        for (int frame = from; frame < to; ++frame)
        {
            frames.push_back(frame);
        }
        return frames;
    };
    auto join = [](std::vector<std::vector<int>> parts)
    {
        std::vector<int> all;
        for (const auto& part : parts)
        {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // The count is the total number of passes. What precedes the block plays once, and what
    // follows it plays after the last pass: with count 2, frames 0 to 59, then 20 to 59, then on
    // to 99. An empty block keeps its start but runs to the sound's end, so 80, 80 repeats from
    // frame 40.
    const Case cases[] = {
        {"once", 1, 0, -1, range(0, 100)},
        {"three times", 3, 0, -1, join({range(0, 100), range(0, 100), range(0, 100)})},
        {"a block twice", 2, 40, 120, join({range(0, 60), range(20, 100)})},
        {"a block three times", 3, 40, 120, join({range(0, 60), range(20, 60), range(20, 100)})},
        {"an empty block loops everything", 2, 80, 80, join({range(0, 100), range(40, 100)})},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Voice* voice = AllocateVoice(output);
        ASSERT_TRUE(SetVoiceFile(voice, file.data(), uint32_t(file.size())));
        SetVoiceLoopCount(voice, test.count);
        SetVoiceLoopBlock(voice, test.blockStart, test.blockEnd);
        StartVoice(voice);
        // The longest case is 300 frames, so 400 always includes the silence after the end.
        const std::vector<int16_t> mixed = AudioTest::Play(400);
        std::vector<int16_t> expected;
        for (const int frame : test.frames)
        {
            expected.push_back(ramp[frame]);
        }
        expected.resize(400, 0);
        EXPECT_EQ(mixed, expected);
        EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
        ReleaseVoice(voice);
    }
}

TEST_F(Mix, LoopCountZeroPlaysWithoutEnd)
{
    ASSERT_NE(Open(8000, 16, 1), nullptr);
    const std::string file = wav::PcmWav(16, 1, 8000, {1, 2, 3});
    Voice* voice = AllocateVoice(output);
    VoiceEvents events;
    events.Attach(voice);
    ASSERT_TRUE(SetVoiceFile(voice, file.data(), uint32_t(file.size())));
    SetVoiceLoopCount(voice, 0);
    StartVoice(voice);
    const std::vector<int16_t> mixed = AudioTest::Play(3000);
    // 3000 frames are 1000 whole passes of three, so the last one rendered is the file's third.
    EXPECT_EQ(mixed[2999], 3);
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Playing);
    EXPECT_EQ(events.ends, 0);
    // Released while events still exists, because the callbacks reach it through the voice's user
    // data.
    ReleaseVoice(voice);
}

} // namespace
