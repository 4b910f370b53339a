// Channels playing cached samples and streams: settings passed to the voice, format flags by WAV
// kind, the stream's buffers and refills, and the release of the stream source.

#include "../platform/TempFolder.h"
#include "../snd_audio/WavFixtures.h"
#include "../sys_files/LogRecorder.h"
#include "SoundFixture.h"

#include "platform/system/TestSystemBackend.h"

using namespace Karvo;
namespace audio = platform::audio;

namespace
{

// 16-bit mono frames counting up from 1, so that every frame says where it came from.
std::vector<int16_t> Ramp(int frames, int first = 1)
{
    // Counting from 1 keeps every frame apart from silence, which is 0. The values fit 16 bits up
    // to 32767, and a longer ramp would no longer be unique.
    std::vector<int16_t> samples;
    for (int frame = 0; frame < frames; ++frame)
    {
        samples.push_back(int16_t(first + frame));
    }
    return samples;
}

// Opens the interface before each test and adds a way to start a stream on channel 0 whose file
// reports what happens to it. The tests compare the rendered output frame by frame, which works
// because the rates match and the output is mono.
class Channels : public SoundTest
{
protected:
    // Mono 16-bit output at 11025 Hz, the rate of the test files, so nothing is resampled.
    void SetUp() override { ASSERT_TRUE(Open(11025, 16, false, 4)); }

    // Plays bytes as a stream from a memory file that counts its closes and deletion.
    KSndMilesChannel* Stream(const std::string& bytes, bool close, bool remove, int loopCount = -1)
    {
        KSndMilesChannel* channel = Channel(0);
        channel->SetSampleEndCallback(&SampleEnds::Count);
        // The loop count is set before the stream starts. The default of -1 plays the data once,
        // and 0 repeats it without end.
        channel->SetLoopCount(loopCount);
        // The file comes from the heap pool because the channel may have to delete it. With remove
        // set, the pointer kept in the fixture is dead once the stream has been released.
        file = new (KSysPoolPlacement{kSysHeapPool}) CountedFile(bytes, closes, deletes);
        // An ASSERT would not compile in a function that returns a value, so a failure here is
        // recorded and the test goes on.
        EXPECT_TRUE(channel->PlayStream(file, close, remove));
        return channel;
    }

    // Renders in pieces of at most 512 frames, so 4000 frames are seven full pieces and one of
    // 416. It counts samples as frames, which holds for mono output only.
    std::vector<int16_t> PlayAll(int frames)
    {
        std::vector<int16_t> played;
        while (int(played.size()) < frames)
        {
            const std::vector<int16_t> piece = Play(std::min(512, frames - int(played.size())));
            played.insert(played.end(), piece.begin(), piece.end());
        }
        return played;
    }

    CountedFile* file = nullptr;
    // Atomic because a stream that ends by itself may close its file on the sound thread while the
    // test thread reads the count.
    std::atomic<int> closes{0};
    std::atomic<int> deletes{0};
};

TEST_F(Channels, ASampleTakesItsRateFromTheFileAndEndsOnTheSoundThread)
{
    const std::string bytes = wav::PcmWav(16, 1, 11025, Ramp(100));
    // Index -1 asks for the first idle channel.
    KSndChannel* channel = sound->GetChannel(-1);
    channel->SetSampleEndCallback(&SampleEnds::Count);
    ASSERT_TRUE(channel->PlaySample(Sample("ramp", bytes)));
    EXPECT_EQ(channel->GetRate(), 11025);
    EXPECT_TRUE(channel->IsBusy());
    std::vector<int16_t> expected = Ramp(100);
    // Twenty frames more than the sample has, to show silence straight after its last frame.
    expected.resize(120, 0);
    EXPECT_EQ(Play(120), expected);
    EXPECT_FALSE(channel->IsBusy());
    // The count must hold before the first thread id is read, since the list is empty if no end
    // came.
    ASSERT_EQ(SampleEnds::Instance().CountOf(channel), 1);
    EXPECT_NE(SampleEnds::Instance().threads[0], std::this_thread::get_id());
}

// Volume and loop count are set before there is a sample and must be carried over when it starts.
// The rate is set afterwards, because starting a sample takes the rate from its file, and must
// reach the voice at once.
TEST_F(Channels, SettingsReachTheVoice)
{
    const std::string bytes = wav::PcmWav(16, 1, 11025, Ramp(4000));
    KSndMilesChannel* channel = Channel(1);
    channel->SetVolume(90);
    channel->SetLoopCount(3);
    ASSERT_TRUE(channel->PlaySample(Sample("ramp", bytes)));
    audio::Voice* voice = channel->GetVoice();
    EXPECT_EQ(audio::GetVoiceVolume(voice), 90);
    EXPECT_EQ(audio::GetVoiceLoopCount(voice), 3);
    channel->SetRate(22050);
    EXPECT_EQ(audio::GetVoicePlaybackRate(voice), 22050);
    EXPECT_EQ(channel->GetRate(), 22050);
    channel->Stop();
    EXPECT_TRUE(channel->IsStopped());
    channel->Resume();
    EXPECT_FALSE(channel->IsStopped());
    EXPECT_EQ(channel->GetGranularity(), 2);
    // The length follows the rate now set: 4000 × 1000 / 22050 is 181.4, cut to 181. At the file's
    // own rate it would be 362.
    EXPECT_EQ(channel->GetLengthMs(), 181) << "4000 frames at 22050 Hz";
    channel->SetPosition(2000);
    EXPECT_EQ(channel->GetPosition(), 2000);
    channel->SetPositionMs(100);
    EXPECT_EQ(channel->GetPositionMs(), 100);
}

TEST_F(Channels, APanSetBeforeASampleStartsIsKeptButTheSampleStartsCentred)
{
    // The fixture's mono output cannot show a pan, so the interface is opened again in stereo.
    sound->Close();
    ASSERT_TRUE(Open(11025, 16, true, 4));
    const std::string bytes = wav::PcmWav(16, 1, 11025, std::vector<int16_t>(10, 1000));
    KSndMilesChannel* channel = Channel(0);
    // The channel remembers this 0 while the voice starts at 64, the centre, so the two disagree
    // until the pan is set again during play.
    channel->SetPan(0);
    ASSERT_TRUE(channel->PlaySample(Sample("s", bytes)));
    EXPECT_EQ(channel->GetPan(), 0);
    EXPECT_EQ(audio::GetVoicePan(channel->GetVoice()), 64);
    // Two stereo frames are four samples, left and right in turn. At the centre both sides have
    // the full 1000.
    EXPECT_EQ(Play(2), (std::vector<int16_t>{1000, 1000, 1000, 1000}));
    channel->SetPan(0); // while it plays, a pan takes effect
    EXPECT_EQ(Play(2), (std::vector<int16_t>{1000, 0, 1000, 0}));
}

TEST_F(Channels, LoopCountMinusOneIsOnePlayForASampleAndNothingForAStream)
{
    const std::string bytes = wav::PcmWav(16, 1, 11025, Ramp(100));
    KSndMilesChannel* channel = Channel(0);
    ASSERT_TRUE(channel->PlaySample(Sample("s", bytes)));
    // Written straight to the voice, past the channel, so that the next call shows whether it
    // touches the voice at all: 7 becomes 1 for a sample and stays 7 for a stream.
    audio::SetVoiceLoopCount(channel->GetVoice(), 7);
    channel->SetLoopCount(-1);
    EXPECT_EQ(audio::GetVoiceLoopCount(channel->GetVoice()), 1);

    // This takes over channel 0, where the sample above is still playing.
    Stream(bytes, true, true);
    audio::SetVoiceLoopCount(channel->GetVoice(), 7);
    channel->SetLoopCount(-1);
    EXPECT_EQ(channel->GetLoopCount(), -1);
    EXPECT_EQ(audio::GetVoiceLoopCount(channel->GetVoice()), 7) << "a stream loops by refills";
}

// The rows show how a format number is made up: 16-bit adds 1, stereo adds 2 and ADPCM adds 4, so
// ADPCM stereo is 4 + 2 + 1 = 7. ADPCM also needs its block size passed to the voice, and the PCM
// kinds leave that at 0.
TEST_F(Channels, AStreamSetsTheFormatOfItsWavKind)
{
    const std::vector<int16_t> stereo = wav::Sine(200, 2, 0.01, 1000);
    const std::vector<int16_t> mono = wav::Sine(200, 1, 0.01, 1000);
    const wav::AdpcmFixture adpcmMono = wav::EncodeAdpcm(mono, 1, 256);
    const wav::AdpcmFixture adpcmStereo = wav::EncodeAdpcm(stereo, 2, 512);
    struct Case
    {
        const char* name;
        std::string file;
        uint32_t format;
        uint32_t flags;
        uint32_t blockSize;
    };
    const Case cases[] = {
        {"16-bit stereo", wav::PcmWav(16, 2, 22050, stereo), 3, audio::kFlagSigned, 0},
        {"16-bit mono", wav::PcmWav(16, 1, 22050, mono), 1, audio::kFlagSigned, 0},
        {"8-bit mono", wav::PcmWav(8, 1, 22050, mono), 0, 0, 0},
        {"8-bit stereo", wav::PcmWav(8, 2, 22050, stereo), 2, 0, 0},
        {"ADPCM mono", wav::AdpcmWav(adpcmMono, 1, 22050), 5, audio::kFlagSigned, 256},
        {"ADPCM stereo", wav::AdpcmWav(adpcmStereo, 2, 22050), 7, audio::kFlagSigned, 512},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        KSndMilesChannel* channel = Stream(test.file, true, true);
        // 99 is in no row, so a call that fills in nothing cannot pass.
        uint32_t format = 99;
        uint32_t flags = 99;
        audio::GetVoiceType(channel->GetVoice(), &format, &flags);
        EXPECT_EQ(format, test.format);
        EXPECT_EQ(flags, test.flags);
        EXPECT_EQ(audio::GetVoiceAdpcmBlockSize(channel->GetVoice()), test.blockSize);
        EXPECT_EQ(channel->GetRate(), 22050);
        EXPECT_EQ(channel->GetBufferSize(),
                  audio::GetMinimumBufferSize(sound->GetDriver(), 22050, test.format));
        // Both flags were set, so this closes and deletes the row's file before the next row
        // starts another on the same channel.
        channel->End();
    }
}

// Data of 1.5 buffers, looping: the second buffer is the last half buffer and then the first.
TEST_F(Channels, AnEndlessStreamOfOneAndAHalfBuffersWrapsInTheSecond)
{
    const uint32_t buffer = audio::GetMinimumBufferSize(sound->GetDriver(), 11025, 1);
    // The buffer size is in bytes and a frame takes two. A buffer of 2048 bytes, for example,
    // would be 1024 frames, and the data 1536.
    const int frames = int(buffer / 2) * 3 / 2;
    const std::vector<int16_t> data = Ramp(frames);
    KSndMilesChannel* channel = Stream(wav::PcmWav(16, 1, 11025, data), true, true, 0);
    EXPECT_EQ(channel->GetBufferSize(), buffer);
    const int bufferFrames = int(buffer / 2);
    // Four buffers are two whole passes through the data and two thirds of a third, so the wrap
    // falls in the middle of a buffer as well as at the edge of one.
    const std::vector<int16_t> played = PlayAll(bufferFrames * 4);
    for (int frame = 0; frame < int(played.size()); ++frame)
    {
        // The modulo gives the frame an unbroken loop would play. A gap or a repeated frame at a
        // wrap shifts all that follows, so the first mismatch ends the test.
        ASSERT_EQ(played[frame], data[frame % frames]) << "frame " << frame;
    }
    EXPECT_TRUE(channel->IsBusy());
    // Going round again is not an end, so the callback must not have come.
    EXPECT_EQ(SampleEnds::Instance().CountOf(channel), 0);
}

TEST_F(Channels, AStreamPlaysOnceAndReleasesItsFileWhenItEnds)
{
    const std::vector<int16_t> data = Ramp(3000);
    // Close is asked for but not removal, so the file is closed at the end and still belongs to
    // the test, which deletes it itself.
    KSndMilesChannel* channel = Stream(wav::PcmWav(16, 1, 11025, data), true, false);
    std::vector<int16_t> expected = data;
    expected.resize(4000, 0);
    EXPECT_EQ(PlayAll(4000), expected);
    EXPECT_FALSE(channel->IsBusy());
    EXPECT_EQ(SampleEnds::Instance().CountOf(channel), 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 0) << "not asked to delete it";
    delete file;
}

// End closes and deletes the file once, whether or not the stream's own end also came.
TEST_F(Channels, EndWithBothFlagsClosesAndDeletesTheFileOnce)
{
    struct Case
    {
        const char* name;
        int framesBeforeEnd;
        int ends;
    };
    const std::vector<int16_t> data = Ramp(3000);
    const std::string bytes = wav::PcmWav(16, 1, 11025, data);
    // The data is 3000 frames. After 100 the stream is still going and End cuts it off without a
    // callback; after 4000 it has ended by itself and has made its one callback before End is
    // called.
    for (const Case test : {Case{"while it plays", 100, 0}, Case{"after its end", 4000, 1}})
    {
        SCOPED_TRACE(test.name);
        // The counters and the record of ends are shared by both passes, so each starts from zero.
        closes = 0;
        deletes = 0;
        SampleEnds::Instance().Clear();
        KSndMilesChannel* channel = Stream(bytes, true, true);
        PlayAll(test.framesBeforeEnd);
        channel->End();
        // Output goes on after End, so a late refill, a second release or a late callback would
        // show in the counts.
        PlayAll(4000);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(deletes, 1);
        EXPECT_EQ(SampleEnds::Instance().CountOf(channel), test.ends);
        EXPECT_FALSE(channel->IsBusy());
    }
}

TEST_F(Channels, PlayStreamFileOpensTheFileByNameAndClosesItAtTheEnd)
{
    TempFolder folder;
    folder.WriteFile("loop.wav", wav::PcmWav(16, 1, 11025, Ramp(500)));
    // Installed after the file is written, so the one open counted below is the channel's own. It
    // is declared before the guard that installs it and so outlives it.
    platform::system::TestSystemBackend files;
    platform::system::ScopedBackend installed(files);
    KSndChannel* channel = sound->GetChannel(-1);
    ASSERT_TRUE(channel->PlayStreamFile(folder.Path("loop.wav").c_str()));
    EXPECT_EQ(files.CallCount(platform::system::Call::Open), 1);
    std::vector<int16_t> expected = Ramp(500);
    expected.resize(600, 0);
    EXPECT_EQ(Play(600), expected);
    // Nobody called End: the stream closed the file it had opened when its data ran out.
    EXPECT_EQ(files.CallCount(platform::system::Call::Close), 1);

    // Cleared so that the list compared below holds only what the failed open logs.
    LogRecorder::Instance().Clear();
    const std::string missing = folder.Path("missing.wav");
    EXPECT_FALSE(channel->PlayStreamFile(missing.c_str()));
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              std::vector<std::string>{"Could open streamfile " + missing + "\n"});
}

} // namespace
