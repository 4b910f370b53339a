// Streams and samples whose data is short, far into the file, missing or followed by other chunks,
// and a stream started on a channel that is still playing.

#include "../platform/TempFolder.h"
#include "../snd_audio/WavFixtures.h"
#include "../sys_files/LogRecorder.h"
#include "SoundFixture.h"

#include <algorithm>
#include <atomic>

using namespace Karvo;
namespace audio = platform::audio;

namespace
{

std::vector<int16_t> Ramp(int frames, int first = 1)
{
    std::vector<int16_t> samples;
    for (int frame = 0; frame < frames; ++frame)
    {
        samples.push_back(int16_t(first + frame));
    }
    return samples;
}

class StreamMends : public SoundTest
{
protected:
    void SetUp() override { ASSERT_TRUE(Open(11025, 16, false, 4)); }

    KSndMilesChannel* Stream(const std::string& bytes, bool close, bool remove, int loopCount = -1)
    {
        KSndMilesChannel* channel = Channel(0);
        channel->SetSampleEndCallback(&SampleEnds::Count);
        channel->SetLoopCount(loopCount);
        file = new (KSysPoolPlacement{kSysHeapPool}) CountedFile(bytes, closes, deletes);
        EXPECT_TRUE(channel->PlayStream(file, close, remove));
        return channel;
    }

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
    std::atomic<int> closes{0};
    std::atomic<int> deletes{0};
};

// The data is found where it is: in a file shorter than 4096 bytes, and after a chunk that puts
// it beyond the first 4096 bytes.
TEST_F(StreamMends, AStreamPlaysFromTheRealOffsetOfItsData)
{
    const std::string fmt = wav::FmtBody(1, 1, 11025, 16, 2);
    const std::vector<int16_t> data = Ramp(300);
    const std::string pcm = wav::PcmBytes(data, 16);
    struct Case
    {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"a short file", wav::Riff({{"fmt ", fmt}, {"data", pcm}})},
        {"data beyond 4096 bytes",
         wav::Riff({{"fmt ", fmt}, {"LIST", std::string(5000, '\x7f')}, {"data", pcm}})},
        {"data header across 4096 bytes",
         wav::Riff({{"fmt ", fmt}, {"LIST", std::string(4096 - 44 - 4, '\x7f')}, {"data", pcm}})},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        KSndMilesChannel* channel = Stream(test.file, true, true);
        EXPECT_EQ(channel->GetDataStart(), int32_t(test.file.size() - pcm.size()));
        std::vector<int16_t> expected = data;
        expected.resize(400, 0);
        EXPECT_EQ(PlayAll(400), expected);
        EXPECT_FALSE(channel->IsBusy());
    }
}

// Data that does not parse is neither read nor played: the voice is done at once, its end
// callback runs once on the sound thread, the file goes by its flags, and one line is logged.
TEST_F(StreamMends, AStreamThatDoesNotParsePlaysNothingAndEndsAtOnce)
{
    TempFolder folder;
    const std::string pcm(400, '\x40');
    struct Case
    {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"not RIFF", "RIFX" + std::string(100, '\x40')},
        {"no data chunk", wav::Riff({{"fmt ", wav::FmtBody(1, 1, 11025, 16, 2)}})},
        {"float samples", wav::Riff({{"fmt ", wav::FmtBody(3, 1, 11025, 32, 4)}, {"data", pcm}})},
        {"empty file", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        folder.WriteFile("bad.wav", test.file);
        SampleEnds::Instance().Clear();
        LogRecorder::Instance().Clear();
        KSndChannel* channel = Channel(1);
        channel->SetSampleEndCallback(&SampleEnds::Count);
        const std::string path = folder.Path("bad.wav");
        EXPECT_TRUE(channel->PlayStreamFile(path.c_str()));
        backend.WaitForCallbacks();
        EXPECT_EQ(SampleEnds::Instance().CountOf(channel), 1);
        EXPECT_NE(SampleEnds::Instance().threads.at(0), std::this_thread::get_id());
        EXPECT_FALSE(channel->IsBusy());
        EXPECT_EQ(Play(100), std::vector<int16_t>(100, 0));
        EXPECT_EQ(LogRecorder::Instance().Texts(),
                  std::vector<std::string>{"KARVO: Sound: Could not read the WAV data of " + path +
                                           "\n"});
    }
    // The file itself went by its flags.
    closes = 0;
    deletes = 0;
    KSndMilesChannel* channel = Stream("RIFF", true, false);
    backend.WaitForCallbacks();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 0);
    EXPECT_FALSE(channel->IsBusy());
    delete file;
}

TEST_F(StreamMends, ASampleThatDoesNotParsePlaysNothingAndEndsAtOnce)
{
    KSndCachedSample* sample = Sample("junk.wav", "RIFF\1\0\0\0WAVEjunk");
    KSndChannel* channel = sound->GetChannel(-1);
    channel->SetSampleEndCallback(&SampleEnds::Count);
    LogRecorder::Instance().Clear();
    EXPECT_TRUE(channel->PlaySample(sample));
    backend.WaitForCallbacks();
    EXPECT_EQ(SampleEnds::Instance().CountOf(channel), 1);
    EXPECT_FALSE(channel->IsBusy());
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              std::vector<std::string>{"KARVO: Sound: Could not read the WAV data of junk.wav\n"});
}

// An endless stream plays its data chunk again and again, never the chunks after it.
TEST_F(StreamMends, AnEndlessStreamWrapsWithinItsDataChunk)
{
    const uint32_t buffer = audio::GetMinimumBufferSize(sound->GetDriver(), 11025, 1);
    const int frames = int(buffer / 2) * 3 / 2;
    const std::vector<int16_t> data = Ramp(frames);
    const std::string after = wav::PcmBytes(std::vector<int16_t>(20000, -30000), 16);
    KSndMilesChannel* channel =
        Stream(wav::PcmWav(16, 1, 11025, data, {{"LIST", after}}), true, true, 0);
    const std::vector<int16_t> played = PlayAll(frames * 4);
    for (int frame = 0; frame < int(played.size()); ++frame)
    {
        ASSERT_EQ(played[frame], data[frame % frames]) << "frame " << frame;
    }
    EXPECT_TRUE(channel->IsBusy());
    channel->End();
}

TEST_F(StreamMends, AnEndlessStreamWithAnEmptyDataChunkEnds)
{
    const std::string after = wav::PcmBytes(std::vector<int16_t>(5000, 1234), 16);
    KSndMilesChannel* channel =
        Stream(wav::PcmWav(16, 1, 11025, {}, {{"LIST", after}}), true, true, 0);
    EXPECT_EQ(PlayAll(1000), std::vector<int16_t>(1000, 0));
    EXPECT_FALSE(channel->IsBusy());
    EXPECT_EQ(SampleEnds::Instance().CountOf(channel), 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 1);
}

// A new stream on a playing channel ends the old one without its end callback, and gives its file
// up by the old stream's own flags.
TEST_F(StreamMends, PlayStreamOnAPlayingChannelReleasesTheOldStreamByItsFlags)
{
    KSndMilesChannel* channel = Stream(wav::PcmWav(16, 1, 11025, Ramp(9000)), true, false);
    CountedFile* first = file;
    PlayAll(100);
    ASSERT_TRUE(channel->IsBusy());
    std::atomic<int> secondCloses{0};
    std::atomic<int> secondDeletes{0};
    auto* second = new (KSysPoolPlacement{kSysHeapPool})
        CountedFile(wav::PcmWav(16, 1, 11025, Ramp(200, 5000)), secondCloses, secondDeletes);
    EXPECT_TRUE(channel->PlayStream(second, true, true));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 0);
    std::vector<int16_t> expected = Ramp(200, 5000);
    expected.resize(300, 0);
    EXPECT_EQ(PlayAll(300), expected);
    EXPECT_EQ(SampleEnds::Instance().CountOf(channel), 1) << "only the second stream's end";
    EXPECT_EQ(secondCloses, 1);
    EXPECT_EQ(secondDeletes, 1);
    delete first;
}

// What the end callback of the first stream plays next on its own channel: a stream's file.
struct NextStream
{
    static void OnEnd(KSndChannel* ended)
    {
        SampleEnds::Count(ended);
        KSysFile* next = file.exchange(nullptr);
        if (next != nullptr)
        {
            EXPECT_TRUE(ended->PlayStream(next, true, true));
        }
    }

    static std::atomic<KSysFile*> file;
};

std::atomic<KSysFile*> NextStream::file{nullptr};

// The end path gives up only the stream of the play that ended, never the one its callback
// started: the second stream plays whole, then the channel is done and its file goes once.
TEST_F(StreamMends, AStreamStartedFromItsChannelsEndCallbackPlaysWhole)
{
    const uint32_t buffer = audio::GetMinimumBufferSize(sound->GetDriver(), 11025, 1);
    const int secondFrames = int(buffer / 2) * 3;
    const std::vector<int16_t> second = Ramp(secondFrames, 5000);
    std::atomic<int> secondCloses{0};
    std::atomic<int> secondDeletes{0};
    NextStream::file = new (KSysPoolPlacement{kSysHeapPool})
        CountedFile(wav::PcmWav(16, 1, 11025, second), secondCloses, secondDeletes);
    KSndMilesChannel* channel = Stream(wav::PcmWav(16, 1, 11025, Ramp(100)), true, true);
    channel->SetSampleEndCallback(&NextStream::OnEnd);

    const std::vector<int16_t> played = PlayAll(secondFrames + 4000);
    EXPECT_EQ(NextStream::file.load(), nullptr) << "the first stream's end came";
    const auto start = std::find(played.begin(), played.end(), second.front());
    ASSERT_NE(start, played.end());
    ASSERT_GE(played.end() - start, secondFrames);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), start));
    EXPECT_FALSE(channel->IsBusy());
    EXPECT_EQ(SampleEnds::Instance().CountOf(channel), 2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(secondCloses, 1);
    EXPECT_EQ(secondDeletes, 1);
}

TEST_F(StreamMends, PlaySampleOnAStreamingChannelReleasesTheStreamByItsFlags)
{
    KSndMilesChannel* channel = Stream(wav::PcmWav(16, 1, 11025, Ramp(9000)), true, true);
    PlayAll(100);
    ASSERT_TRUE(channel->PlaySample(Sample("s", wav::PcmWav(16, 1, 11025, Ramp(50, 700)))));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletes, 1);
    std::vector<int16_t> expected = Ramp(50, 700);
    expected.resize(60, 0);
    EXPECT_EQ(PlayAll(60), expected);
}

} // namespace
