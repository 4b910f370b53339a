// Stream voices: two buffers filled by the caller, played in turn, reported when played, ended
// by a short one; silence while none is loaded.

#include "AudioFixture.h"
#include "WavFixtures.h"

#include <cstring>

using namespace platform::audio;

namespace
{

constexpr uint32_t kBufferBytes = 8; // four 16-bit mono frames

// Four samples fill a buffer of kBufferBytes exactly; fewer make a short buffer, which ends the
// stream.
std::string Words(std::vector<int16_t> samples)
{
    return wav::PcmBytes(samples, 16);
}

class Streams : public AudioTest
{
protected:
    // The output runs at the streams' rate of 8000, so loaded samples come out unchanged, one per
    // frame.
    void SetUp() override { ASSERT_NE(Open(8000, 16, 1), nullptr); }

    // Prepares a stream but loads nothing, so the voice stays silent. Attach comes before
    // InitVoice, so the callbacks have to survive it. Type and rate are set before SetVoiceStream,
    // and no test calls StartVoice: the first load does that.
    Voice* Stream(VoiceEvents& events, uint32_t format = kFormat16Bit, uint32_t flags = kFlagSigned,
                  uint32_t length = 1000, uint32_t bufferSize = kBufferBytes)
    {
        Voice* voice = AllocateVoice(output);
        events.Attach(voice);
        InitVoice(voice);
        SetVoiceType(voice, format, flags);
        SetVoicePlaybackRate(voice, 8000);
        SetVoiceStream(voice, length, bufferSize);
        return voice;
    }

    static void Load(Voice* voice, int index, const std::string& bytes)
    {
        // Callers pass temporaries that die at the end of the statement, yet the sound is rendered
        // later, so these tests depend on the bytes being taken during the call.
        LoadVoiceBuffer(voice, index, bytes.data(), uint32_t(bytes.size()));
    }
};

TEST_F(Streams, BuffersZeroThenOneAndTheFirstLoadStarts)
{
    VoiceEvents events;
    Voice* voice = Stream(events);
    // A stream with nothing loaded yet reads as Done, the same status as one that has finished.
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
    EXPECT_EQ(GetVoiceBufferReady(voice), 0);
    Load(voice, 0, Words({1, 2, 3, 4}));
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Playing);
    EXPECT_EQ(GetVoiceBufferReady(voice), 1);
    Load(voice, 1, Words({5, 6, 7, 8}));
    // With both buffers full there is none to fill, and -1 says so.
    EXPECT_EQ(GetVoiceBufferReady(voice), -1);
    EXPECT_EQ(Play(4), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(events.bufferEnds, 1);
    EXPECT_EQ(GetVoiceBufferReady(voice), 0);
    // The position counts bytes: four frames of two bytes each.
    EXPECT_EQ(GetVoicePosition(voice), 8u);
    Load(voice, 0, Words({9, 10, 11, 12}));
    // Eight frames use up buffer 1 and the reloaded buffer 0, which brings the buffer ends to
    // three. Both were full, so the stream does not end but waits for more.
    EXPECT_EQ(Play(8), (std::vector<int16_t>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(events.bufferEnds, 3);
    EXPECT_EQ(events.ends, 0);
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Playing);
    ReleaseVoice(voice);
}

TEST_F(Streams, WithNoBufferLoadedAStreamPlaysSilenceAndWaits)
{
    VoiceEvents events;
    Voice* voice = Stream(events);
    Load(voice, 0, Words({1, 2, 3, 4}));
    EXPECT_EQ(Play(8), (std::vector<int16_t>{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Playing);
    Play(100);
    // Running dry is reported once, when the buffer finishes, and not again however long the
    // silence lasts.
    EXPECT_EQ(events.bufferEnds, 1);
    EXPECT_EQ(events.ends, 0);
    // The turn passes to buffer 1 even after the gap, and loading it is enough to resume.
    Load(voice, 1, Words({5, 6, 7, 8}));
    EXPECT_EQ(Play(4), (std::vector<int16_t>{5, 6, 7, 8}));
    ReleaseVoice(voice);
}

TEST_F(Streams, ABufferShorterThanTheBufferSizeEndsTheStreamOnceItHasPlayed)
{
    struct Case
    {
        const char* name;
        std::vector<int16_t> last;
    };
    for (const Case& test : {Case{"half a buffer", {5, 6}}, Case{"an empty buffer", {}}})
    {
        SCOPED_TRACE(test.name);
        VoiceEvents events;
        Voice* voice = Stream(events);
        Load(voice, 0, Words({1, 2, 3, 4}));
        Load(voice, 1, Words(test.last));
        std::vector<int16_t> expected = {1, 2, 3, 4};
        expected.insert(expected.end(), test.last.begin(), test.last.end());
        // Ten frames cover the full buffer, the zero to two frames of the short one, and silence
        // after it.
        expected.resize(10, 0);
        EXPECT_EQ(Play(10), expected);
        EXPECT_EQ(events.bufferEnds, 1) << "the short buffer is not reported as a buffer end";
        EXPECT_EQ(events.ends, 1);
        EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
        // A load that comes late does not start the finished stream again.
        Load(voice, GetVoiceBufferReady(voice) < 0 ? 0 : GetVoiceBufferReady(voice),
             Words({9, 9, 9, 9}));
        EXPECT_EQ(Play(4), std::vector<int16_t>(4, 0));
        EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
        ReleaseVoice(voice);
    }
}

TEST_F(Streams, AfterEndALateLoadFindsNoStream)
{
    VoiceEvents events;
    Voice* voice = Stream(events);
    Load(voice, 0, Words({1, 2, 3, 4}));
    EndVoice(voice);
    // Here -1 means that there is no stream any more, although neither buffer is waiting to play.
    EXPECT_EQ(GetVoiceBufferReady(voice), -1);
    Load(voice, 1, Words({5, 6, 7, 8}));
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
    EXPECT_EQ(Play(8), std::vector<int16_t>(8, 0));
    // Neither counter can go below zero, so a sum of 0 means that neither callback ran. Ending a
    // voice by hand reports nothing, not even the buffer it cuts off.
    EXPECT_EQ(events.ends + events.bufferEnds, 0);
    ReleaseVoice(voice);
}

// The usual use: the buffer-end callback reads on and fills the buffer that is free.
TEST_F(Streams, RefillsFromTheBufferEndCallbackPlayTheDataWithoutGaps)
{
    std::vector<int16_t> data;
    // 1001 frames are 2002 bytes: 31 full buffers of 64 and a last one of 18, whose shortness ends
    // the stream. Starting at 1 keeps real samples apart from silence.
    for (int frame = 0; frame < 1001; ++frame)
    {
        data.push_back(int16_t(frame + 1));
    }
    const std::string bytes = Words(data);
    constexpr uint32_t kBuffer = 64;
    // Shared with the callback thread without a lock. The two direct refills run before anything
    // is rendered, and Play waits for callbacks to finish before it returns.
    size_t streamed = 0;
    auto refill = [&](Voice* voice)
    {
        const int index = GetVoiceBufferReady(voice);
        if (index < 0)
        {
            return;
        }
        // Once the data is used up the count is 0. This does occur: the 31st buffer end asks for a
        // 33rd load when 32 have already carried everything.
        const size_t count = std::min<size_t>(kBuffer, bytes.size() - streamed);
        LoadVoiceBuffer(voice, index, bytes.data() + streamed, uint32_t(count));
        streamed += count;
    };
    VoiceEvents events;
    Voice* voice = Stream(events, kFormat16Bit, kFlagSigned, uint32_t(bytes.size()), kBuffer);
    events.onBufferEnd = refill;
    // Fills both buffers by hand, since no buffer end can arrive before something plays. The first
    // call also starts the voice.
    refill(voice);
    refill(voice);
    std::vector<int16_t> played;
    for (int piece = 0; piece < 80; ++piece)
    {
        // A buffer holds 32 frames, so a piece of 13 can finish at most one, and its refill is in
        // place before the next piece. 80 pieces make 1040 frames, 39 more than the data.
        const std::vector<int16_t> samples = Play(13);
        played.insert(played.end(), samples.begin(), samples.end());
    }
    std::vector<int16_t> expected = data;
    expected.resize(played.size(), 0);
    EXPECT_EQ(played, expected);
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(GetVoiceStatus(voice), VoiceStatus::Done);
    for (const std::thread::id thread : events.threads)
    {
        // Callbacks must run on a thread other than the one that renders, which here is the test's
        // own.
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    ReleaseVoice(voice);
}

TEST_F(Streams, TypesAndSignedness)
{
    struct Case
    {
        const char* name;
        uint32_t format;
        uint32_t flags;
        std::string bytes;
        std::vector<int16_t> expected; // on a stereo output
    };
    // Unsigned types are centred first: 0xc0 is (192-128)*256 = 16384, and 0xc000 less 0x8000 is
    // the same. Signed 0x80 is -128*256 = -32768. Mono samples go to both sides. The string with a
    // zero first byte needs its explicit length, or it would be empty.
    const Case cases[] = {
        {"8-bit unsigned", 0, 0, "\xc0\x80", {16384, 16384, 0, 0}},
        {"8-bit signed", 0, kFlagSigned, "\x40\x80", {16384, 16384, -32768, -32768}},
        {"16-bit unsigned", kFormat16Bit, 0, std::string("\x00\xc0", 2), {16384, 16384}},
        {"16-bit signed stereo",
         kFormat16Bit | kFormatStereo,
         kFlagSigned,
         Words({100, -200, 300, -400}),
         {100, -200, 300, -400}},
        {"8-bit stereo", kFormatStereo, 0, "\x80\xc0", {0, 16384}},
    };
    // SetUp opened a mono output. It is closed before Open overwrites the only pointer to it.
    CloseOutput(output);
    ASSERT_NE(Open(8000, 16, 2), nullptr);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        VoiceEvents events;
        // The buffer size is far above any case's data, so each load is a short buffer that plays
        // once and ends.
        Voice* voice = Stream(events, test.format, test.flags, 1000, 2048);
        Load(voice, 0, test.bytes);
        std::vector<int16_t> expected = test.expected;
        // Four stereo frames are eight samples, so shorter cases are padded with the silence that
        // follows them.
        expected.resize(8, 0);
        EXPECT_EQ(Play(4), expected);
        ReleaseVoice(voice);
    }
}

} // namespace
