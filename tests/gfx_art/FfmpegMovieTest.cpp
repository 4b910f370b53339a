/*
 * Plays real AVI clips through the FFmpeg back end and checks the pixels, sound, waits and log
 * lines that come out. A test builds a ClipSpec, has WriteClip encode it into a temporary folder,
 * opens the file with a movie object and calls Update once per expected picture. The fixture
 * installs the back end and a test clock before the test body runs, so frame timing is read from
 * recorded sleeps. Open must succeed before Play, and Play must come before an Update can draw.
 */
#include "Gfx/KGfxDX6Movie.h"
#include "Gfx/KGfxMemSurface.h"
#include "platform/audio/Audio.h"
#include "platform/audio/TestAudioBackend.h"
#include "platform/movie/FfmpegMovieBackend.h"

#include "../platform/TempFolder.h"
#include "MovieClip.h"
#include "MovieTestSupport.h"

extern "C"
{
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Karvo;
using namespace ArtTest;

namespace
{

// Differs from the 5-6-5 form of the colours in kFrames, so an undrawn pixel can't pass for a
// frame.
constexpr uint16_t kBackground = 0x1111;

// Turns a clip colour word, red in the low byte, into a 5-6-5 pixel with red at the top. It keeps
// the upper 5, 6 and 5 bits of the channels by truncation: 0x0000FF becomes 0xF800, 0x00FF00
// becomes 0x07E0 and 0xFF0000 becomes 0x001F.
uint16_t To565(uint32_t colour)
{
    return static_cast<uint16_t>(((colour & 0xF8) << 8) | ((colour >> 5) & 0x07E0) |
                                 ((colour >> 19) & 0x1F));
}

// Neighbouring frames differ in both halves, so a frame shown one step early or late fails the top
// and the bottom comparison.
const std::vector<ClipFrame> kFrames = {
    {0x0000FF, 0x00FF00}, // red over green
    {0x00FF00, 0xFF0000}, // green over blue
    {0xFF0000, 0xFFFFFF}, // blue over white
    {0xFFFFFF, 0x000000}, // white over black
    {0x000000, 0x0000FF}, // black over red
};

// The members are built in this order and destroyed in reverse, so m_installed, which holds a
// pointer to m_backend, goes before it.
class FfmpegMovie : public ::testing::Test
{
protected:
    // The recorder is a shared instance; lines left from an earlier test could otherwise satisfy a
    // check for a logged message.
    void SetUp() override { LogRecorder::Instance().Clear(); }

    // Writes the clip into the test's folder and returns its path. A failed write is reported but
    // doesn't stop the test, so the following Open fails as well. Tests with several files need
    // different names.
    std::string Clip(const ClipSpec& spec, const std::string& name = "clip.avi")
    {
        const std::string path = m_folder.Path(name);
        EXPECT_TRUE(WriteClip(path, spec));
        return path;
    }

    // With the defaults of ClipSpec this is 8 x 6 pixels at 10 frames a second, so 500 ms of
    // pictures and of mono 22050 Hz sound.
    static ClipSpec FiveFrames()
    {
        ClipSpec spec;
        spec.frames = kFrames;
        return spec;
    }

    platform::movie::FfmpegMovieBackend m_backend;
    ScopedMovieBackend m_installed{&m_backend};
    TestClock m_clock;
    TempFolder m_folder;
    std::unique_ptr<KGfxMemSurface> m_target = MakeSurface(16, 12, kBackground);
};

} // namespace

TEST_F(FfmpegMovie, PlaysItsFramesIntoAMemorySurfaceWithItsSound)
{
    const std::string path = Clip(FiveFrames());
    SoundRecordingMovie movie(44100, 2);
    ASSERT_TRUE(movie.Open(path.c_str(), m_target.get(), KGfxMovie::FitStretch));
    EXPECT_EQ(movie.GetWidth(), 8);
    EXPECT_EQ(movie.GetHeight(), 6);
    movie.Play();
    bool first = true;
    for (const ClipFrame& frame : kFrames)
    {
        movie.Update(m_target.get());
        ASSERT_TRUE(movie.IsPlaying());
        // Samples are interleaved stereo, so half their number is the count of sample frames. The
        // bound is 0.3 s, 13230 frames, less 100 for what the resampler may still hold back.
        if (first)
        {
            // The sound is decoded ahead of the first picture, so that it can start with it.
            EXPECT_GE(movie.Sink()->samples_.size() / 2, 44100u * 3 / 10 - 100);
            first = false;
        }
        // The 8 x 6 frame stretched to 16 x 12: the top half is rows 0 to 5.
        EXPECT_EQ(Pixel(*m_target, 0, 0), To565(frame.top));
        EXPECT_EQ(Pixel(*m_target, 15, 5), To565(frame.top));
        EXPECT_EQ(Pixel(*m_target, 0, 6), To565(frame.bottom));
        EXPECT_EQ(Pixel(*m_target, 15, 11), To565(frame.bottom));
    }
    // Five pictures need four waits: the first is shown at once and the others follow 100 ms
    // apart.
    EXPECT_EQ(m_clock.Sleeps(), (std::vector<int64_t>{100, 100, 100, 100}));
    // The sixth update finds no frame left, and that is what ends the movie; showing the fifth
    // picture does not.
    movie.Update(m_target.get());
    EXPECT_FALSE(movie.IsPlaying());

    // Half a second of a 441 Hz tone, resampled to 44100 Hz stereo.
    const std::vector<int16_t>& samples = movie.Sink()->samples_;
    const size_t frames = samples.size() / 2;
    EXPECT_GT(frames, 44100u / 2 - 200);
    EXPECT_LE(frames, 44100u / 2 + 200);
    int crossings = 0;
    int16_t loudest = 0;
    // Starts at 1 because each step compares a sample with the one before it. Both channels must
    // be equal, as the source is mono, so the left one is enough for counting.
    for (size_t index = 1; index < frames; ++index)
    {
        const int16_t left = samples[2 * index];
        EXPECT_EQ(left, samples[2 * index + 1]);
        crossings += (samples[2 * index - 2] < 0) != (left < 0);
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(left)));
    }
    // A sine changes sign twice a period: 441 Hz for 0.5 s gives 441 changes. The margin covers
    // the edges of the clip and the resampler.
    EXPECT_NEAR(crossings, 441, 6);
    EXPECT_NEAR(loudest, 8000, 400);
}

TEST_F(FfmpegMovie, ItsSoundReachesTheAudioOutputAlsoWhileTheOutputIsReleased)
{
    const std::string path = Clip(FiveFrames());
    platform::audio::TestAudioBackend audio;
    platform::audio::ScopedAudioBackend installed(audio);
    platform::audio::Startup();
    platform::audio::Output* output = platform::audio::OpenOutput({44100, 16, 2});
    ASSERT_NE(output, nullptr);
    KGfxDX6Movie::SetSoundOutput(output);
    {
        // The inner scope destroys the movie while the output it plays to still exists; the output
        // is detached and closed after that.
        KGfxDX6Movie movie;
        ASSERT_TRUE(movie.Open(path.c_str(), m_target.get(), KGfxMovie::FitStretch));
        // The game pauses its own sound before the intro movie.
        platform::audio::ReleaseOutput(output);
        movie.Play();
        movie.Update(m_target.get());
        movie.Update(m_target.get());

        // The first 0.2 s of the tone, at full level on both sides.
        const std::vector<int16_t> sound = audio.Render16(44100 / 5);
        // The same sign count as for the whole clip, over 8820 frames: 441 * 2 / 5 is 176 in
        // integers.
        int crossings = 0;
        int16_t loudest = 0;
        for (size_t frame = 1; frame < sound.size() / 2; ++frame)
        {
            crossings += (sound[2 * frame - 2] < 0) != (sound[2 * frame] < 0);
            loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(sound[2 * frame])));
            EXPECT_EQ(sound[2 * frame], sound[2 * frame + 1]);
        }
        EXPECT_NEAR(crossings, 441 * 2 / 5, 4);
        EXPECT_NEAR(loudest, 8000, 400);

        movie.Stop();
        // 100 stereo frames are 200 samples, and all must be zero: sound already queued may not
        // play on after Stop.
        EXPECT_EQ(audio.Render16(100), std::vector<int16_t>(200, 0));
    }
    KGfxDX6Movie::SetSoundOutput(nullptr);
    platform::audio::ReacquireOutput(output);
    platform::audio::CloseOutput(output);
    platform::audio::Shutdown();
}

TEST_F(FfmpegMovie, RewindPlaysFromTheFirstFrameAgain)
{
    const std::string path = Clip(FiveFrames());
    KGfxDX6Movie movie;
    ASSERT_TRUE(movie.Open(path.c_str(), m_target.get(), KGfxMovie::FitStretch));
    movie.Play();
    // Leaves the movie in the middle, on kFrames[2], so that a Rewind without effect would show
    // kFrames[3] next.
    for (int frame = 0; frame < 3; ++frame)
    {
        movie.Update(m_target.get());
    }
    EXPECT_EQ(Pixel(*m_target, 0, 0), To565(kFrames[2].top));
    movie.Rewind();
    movie.Update(m_target.get());
    EXPECT_EQ(Pixel(*m_target, 0, 0), To565(kFrames[0].top));
    EXPECT_EQ(Pixel(*m_target, 0, 11), To565(kFrames[0].bottom));
}

TEST_F(FfmpegMovie, DecodesIntoEveryDisplayDepth)
{
    const std::string path = Clip(FiveFrames());
    struct Case
    {
        uint32_t format;
        uint32_t red;
    };
    // The expected values are full red in each layout, since the first pixel belongs to the red
    // top half of the first frame.
    for (const Case& test : {Case{KGfxPixelFormat555, 0x7C00}, Case{KGfxPixelFormat565, 0xF800},
                             Case{KGfxPixelFormatARGB32, 0xFF0000}})
    {
        auto target = ImageTest::MakeSurface(8, 6, test.format);
        KGfxDX6Movie movie;
        ASSERT_TRUE(movie.Open(path.c_str(), target.get(), KGfxMovie::FitTopLeft));
        movie.Play();
        movie.Update(target.get());
        uint32_t pixel = 0;
        // Copies two or four bytes into a zeroed word, so on a little-endian machine a 16-bit
        // pixel compares directly as a number.
        std::memcpy(&pixel, target->GetPixels(), target->GetPixelFormat().BytesPerPixel());
        const uint32_t colour =
            target->GetPixelFormat().bitsPerPixel == 32 ? pixel & 0xFFFFFF : pixel;
        EXPECT_EQ(colour, test.red) << test.format;
    }
}

TEST_F(FfmpegMovie, FilesThatDoNotPlay)
{
    ClipSpec soundOnly;
    soundOnly.video = false;
    const std::string noVideo = Clip(soundOnly, "sound.avi");
    m_folder.WriteFile("junk.avi", std::string(2000, 'j'));
    char noStream[64];
    // Built from the libav constant, since this code comes from the real library's stream search
    // and is printed as unsigned hex.
    std::snprintf(noStream, sizeof noStream, "GetMediaStream failed with %X\n",
                  static_cast<uint32_t>(AVERROR_STREAM_NOT_FOUND));
    struct Case
    {
        std::string path;
        std::string logged;
    };
    // The logged results are libav's negative error codes as 32-bit hex: 0xFFFFFFFE is -2, the
    // negated ENOENT of a missing file, and 0xBEBBB1B7 is AVERROR_INVALIDDATA for a file in no
    // known format.
    const Case cases[] = {
        {m_folder.Path("missing.avi"),
         "m_stream->OpenFile( wPath, 0 )  failed with HRESULT( 0xFFFFFFFE )\n"},
        {m_folder.Path("junk.avi"),
         "m_stream->OpenFile( wPath, 0 )  failed with HRESULT( 0xBEBBB1B7 )\n"},
        {noVideo, noStream},
    };
    for (const Case& test : cases)
    {
        LogRecorder::Instance().Clear();
        KGfxDX6Movie movie;
        EXPECT_FALSE(movie.Open(test.path.c_str(), m_target.get(), 0)) << test.path;
        EXPECT_TRUE(Logged(test.logged)) << test.path;
        EXPECT_EQ(movie.GetWidth(), -1);
    }
}

TEST_F(FfmpegMovie, AMovieThatCannotSeekDoesNotOpen)
{
    const std::string clip = Clip(FiveFrames());
    const std::string bytes = m_folder.ReadFile("clip.avi");
    // The clip is roughly 23 KB: five frames of 144 bytes and 22050 bytes of sound, plus the AVI
    // structure.
    ASSERT_LT(bytes.size(), 60000u); // fits the pipe: the writer never waits for the reader
    const std::string fifo = m_folder.Path("pipe.avi");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The movie may close its end before the writer has written. The write then fails with EPIPE,
    // where the default signal action would kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // The writer's open waits for the movie to open the pipe for reading.
    std::thread writer(
        [&]
        {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd >= 0)
            {
                [[maybe_unused]] const ssize_t written = ::write(fd, bytes.data(), bytes.size());
                ::close(fd);
            }
        });
    KGfxDX6Movie movie;
    EXPECT_FALSE(movie.Open(fifo.c_str(), m_target.get(), 0));
    // A writer still waiting for a reader is let go.
    const int unblock = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The join must follow the non-blocking open above, or a movie that never opened the pipe
    // would leave both threads waiting. It also has to precede the end of the test, because the
    // thread uses the path and the bytes by reference.
    writer.join();
    ::close(unblock);
    bool refused = false;
    for (const std::string& line : LogRecorder::Instance().Texts())
    {
        refused = refused ||
                  line.find(": Multimedia stream doesn't support seeking\n") != std::string::npos;
    }
    EXPECT_TRUE(refused);
}
