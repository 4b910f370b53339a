/*
 * Drives the movie classes with a scripted back end and a test clock, so frame times, errors and
 * call order are exact and no media file is needed. A test edits the script before Open, starts
 * the movie, then alternates Update with clock changes and looks at the target's pixels, the
 * recorded sleeps and the recorded back-end calls. Frame times are in milliseconds. The script
 * must be complete before the movie is opened.
 */
#include "Gfx/KGfxDX6Movie.h"
#include "Gfx/KGfxMemSurface.h"
#include "platform/movie/TestMovieBackend.h"

#include "MovieTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Karvo;
using namespace ArtTest;
using platform::movie::TestFrame;

namespace
{

// The scripted colours have red in the low byte, while the 5-6-5 pixels below have it in the top
// bits, so a swap of red and blue on the way would show.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kGreen565 = 0x07E0;
constexpr uint16_t kBlue565 = 0x001F;
constexpr uint16_t kBackground = 0x1111;

// The back end is declared before the object that installs it, so it outlives the installation
// when the members are destroyed in reverse.
class Movie : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each entry is a time and a colour for the whole frame. Tests that need other frames
        // replace the list before they open the movie.
        m_backend.script.frames = {{0, kRed}, {40, kGreen}, {80, kBlue}};
        LogRecorder::Instance().Clear();
    }

    // Opens the movie for a 16 x 12 target of 5-6-5 pixels and starts it.
    bool OpenAndPlay(KGfxDXMovie& movie, int32_t fitMode = KGfxMovie::FitStretch)
    {
        // Play is not reached after a failed Open, and the result lets a test stop there with
        // ASSERT_TRUE.
        if (!movie.Open("intro.avi", m_target.get(), fitMode))
        {
            return false;
        }
        movie.Play();
        return true;
    }

    platform::movie::TestMovieBackend m_backend;
    ScopedMovieBackend m_installed{&m_backend};
    TestClock m_clock;
    std::unique_ptr<KGfxMemSurface> m_target = MakeSurface(16, 12, kBackground);
};

} // namespace

TEST_F(Movie, TheMovieClassRecordNamesKGfxMovieAsItsBase)
{
    const KSysClassRecord* record = KSYS_CLASS(KGfxDX6Movie);
    EXPECT_STREQ(record->name, "KGfxDX6Movie");
    EXPECT_EQ(record->base, KSYS_CLASS(KGfxMovie));
    ASSERT_NE(record->create, nullptr);
    KSysObject* made = record->create(2);
    EXPECT_TRUE(made->IsKindOf(KSYS_CLASS(KGfxMovie)));
    delete made;
    // The two base classes have records for type checks but no create function, so just the
    // concrete class can be made from its record.
    EXPECT_EQ(KSYS_CLASS(KGfxMovie)->create, nullptr);
    EXPECT_EQ(KSYS_CLASS(KGfxDXMovie)->create, nullptr);
}

TEST_F(Movie, OpenFailuresAreLoggedStepByStep)
{
    struct Case
    {
        const char* what;
        std::function<void(platform::movie::TestMovieScript&)> change;
        const char* logged;
    };
    // Each case breaks a later step of Open than the one before, and each step logs its own text.
    // Results appear as unsigned hex: -2 is 0xFFFFFFFE, -0x52545300 is ADABAD00 and -1094995529 is
    // 0xBEBBB1B7.
    const Case cases[] = {
        {"no movie can be made", [](auto& s) { s.refuseCreate = true; },
         "CoCreateInstance( CLSID_AMMultiMediaStream, 0, CLSCTX_INPROC_SERVER, "
         "IID_IAMMultiMediaStream, ( void ** )&m_stream )  failed with HRESULT( 0xFFFFFFFF )\n"},
        {"the file does not open", [](auto& s) { s.openResult = -2; },
         "m_stream->OpenFile( wPath, 0 )  failed with HRESULT( 0xFFFFFFFE )\n"},
        {"no video stream", [](auto& s) { s.findVideoResult = -0x52545300; },
         "GetMediaStream failed with ADABAD00\n"},
        {"no decoder", [](auto& s) { s.decoderResult = -1094995529; },
         "pDDStream->CreateSample( 0, 0, 0, &m_sample )  failed with HRESULT( 0xBEBBB1B7 )\n"},
        {"a size of nothing", [](auto& s) { s.width = 0; },
         "m_sample->GetSurface( &m_sampleSurface, &m_sourceRect )  failed with HRESULT( "
         "0xFFFFFFFF )\n"},
    };
    for (const Case& test : cases)
    {
        // Drops the failure set by the previous case, which would otherwise stop Open at the
        // earlier step and log the wrong message. It also clears the frames from SetUp.
        m_backend.script = {};
        test.change(m_backend.script);
        LogRecorder::Instance().Clear();
        KGfxDX6Movie movie;
        EXPECT_FALSE(movie.Open("intro.avi", m_target.get(), 0)) << test.what;
        EXPECT_TRUE(Logged(test.logged)) << test.what;
        EXPECT_EQ(movie.GetWidth(), -1) << test.what;
        EXPECT_EQ(movie.GetHeight(), -1) << test.what;
        // Play and Update must be harmless on a movie that failed to open: it has no stream and
        // doesn't start.
        movie.Play();
        movie.Update(m_target.get());
        EXPECT_FALSE(movie.IsPlaying()) << test.what;
    }
}

TEST_F(Movie, WithoutABackEndNoMovieOpens)
{
    // Covers the fixture's back end with a null one for the length of this test.
    ScopedMovieBackend none(nullptr);
    KGfxDX6Movie movie;
    EXPECT_FALSE(movie.Open("intro.avi", m_target.get(), 0));
    EXPECT_FALSE(movie.HasStream());
}

TEST_F(Movie, AStreamThatCannotSeekIsRefused)
{
    m_backend.script.seekable = false;
    KGfxDX6Movie movie;
    EXPECT_FALSE(movie.Open("intro.avi", m_target.get(), 0));
    bool found = false;
    for (const std::string& line : LogRecorder::Instance().Texts())
    {
        const std::string ending = ": Multimedia stream doesn't support seeking\n";
        // rfind with position 0 tests the start of the line and compare its end. What stands
        // between the file name and the message is left open, so the test doesn't depend on it.
        found = found || (line.rfind("KGfxDXMovie.cpp ", 0) == 0 && line.size() > ending.size() &&
                          line.compare(line.size() - ending.size(), ending.size(), ending) == 0);
    }
    EXPECT_TRUE(found);
}

TEST_F(Movie, OpenFitsTheMovieToTheTargetsClipRectangle)
{
    m_backend.script.width = 8;
    m_backend.script.height = 6;
    // The 8 x 6 movie is centred in 16 x 12 by halving what is left over: (16 - 8) / 2 = 4 and (12
    // - 6) / 2 = 3. Right and bottom are exclusive, so the rectangle ends at 12 and 9.
    const std::pair<int32_t, KGfxRect> cases[] = {
        {KGfxMovie::FitTopLeft, {0, 0, 8, 6}},
        {KGfxMovie::FitCentred, {4, 3, 12, 9}},
        {KGfxMovie::FitStretch, {0, 0, 16, 12}},
    };
    for (const auto& [mode, destination] : cases)
    {
        KGfxDX6Movie movie;
        ASSERT_TRUE(movie.Open("\\movies\\intro.avi", m_target.get(), mode));
        EXPECT_EQ(movie.GetDestRect(), destination) << mode;
        EXPECT_EQ(movie.GetWidth(), 8);
        EXPECT_EQ(movie.GetHeight(), 6);
        ASSERT_NE(movie.GetSampleSurface(), nullptr);
        // The sample surface takes the target's depth but keeps the movie's own size in all three
        // modes; fitting is left to the drawing.
        EXPECT_EQ(movie.GetSampleSurface()->GetPixelFormat().bitsPerPixel, 16u);
        EXPECT_EQ(movie.GetSampleSurface()->GetWidth(), 8u);
    }
    // Calls pile up over the three rounds, so the first four belong to the first Open. They show
    // that backslashes in the path became slashes, and that the decoder is made for 16 bits before
    // the stream is sent to its start.
    EXPECT_EQ(m_backend.calls[0].rfind("Open ", 0), 0u);
    EXPECT_NE(m_backend.calls[0].find("movies/intro.avi"), std::string::npos);
    EXPECT_EQ(m_backend.calls[1], "FindVideo");
    EXPECT_EQ(m_backend.calls[2], "CreateDecoder 16");
    EXPECT_EQ(m_backend.calls[3], "SeekToStart");
}

TEST_F(Movie, PlaysFrameByFrameOnTheEngineClock)
{
    KGfxDX6Movie movie;
    ASSERT_TRUE(OpenAndPlay(movie));
    EXPECT_TRUE(movie.IsPlaying());
    // The frame count and the number of updates match: one Update shows one frame as long as the
    // caller keeps pace.
    const uint16_t expected[] = {kRed565, kGreen565, kBlue565};
    for (uint16_t pixel : expected)
    {
        movie.Update(m_target.get());
        EXPECT_TRUE(AllPixels(*m_target, pixel)) << std::hex << pixel;
        EXPECT_TRUE(movie.IsPlaying());
    }
    // Each update waited until its frame was due: 40 ms after the one before.
    EXPECT_EQ(m_clock.Sleeps(), (std::vector<int64_t>{40, 40}));

    // After the last frame the next update ends the movie and draws nothing.
    m_target->SetColour(0);
    // Wipes the blue of the last frame, so a repeated draw by the ending update would be seen.
    m_target->FillRect(0, 0, 16, 12);
    movie.Update(m_target.get());
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_TRUE(AllPixels(*m_target, 0));
}

TEST_F(Movie, TheCallersLocksArePutBack)
{
    KGfxDX6Movie movie;
    ASSERT_TRUE(OpenAndPlay(movie, KGfxMovie::FitCentred));
    // The movie has to unlock the surface to draw. It must then restore the full count of 2, as
    // the caller's own unlocks would no longer match otherwise.
    m_target->Lock(); // locked twice
    movie.Update(m_target.get());
    EXPECT_EQ(m_target->GetLockCount(), 2);
    // The centred movie fills columns 4 to 11 and rows 3 to 8. Two of its corners are checked,
    // with a neighbour just outside each that must stay background.
    EXPECT_EQ(Pixel(*m_target, 4, 3), kRed565);
    EXPECT_EQ(Pixel(*m_target, 11, 8), kRed565);
    EXPECT_EQ(Pixel(*m_target, 3, 3), kBackground);
    EXPECT_EQ(Pixel(*m_target, 12, 8), kBackground);
}

TEST_F(Movie, LateFramesArePassedOver)
{
    KGfxDX6Movie movie;
    ASSERT_TRUE(OpenAndPlay(movie));
    // At 85 ms the frames for 0, 40 and 80 are all due, so the first update goes straight to the
    // third and has nothing to wait for.
    m_clock.Advance(85);
    movie.Update(m_target.get());
    EXPECT_TRUE(AllPixels(*m_target, kBlue565));
    EXPECT_TRUE(m_clock.Sleeps().empty());
    int converted = 0;
    for (const std::string& call : m_backend.calls)
    {
        converted += call == "ConvertFrame";
    }
    // Skipped frames are read but not converted, which saves the cost of pictures nobody sees.
    EXPECT_EQ(converted, 1);
}

// A caller slower than the movie sees its frames passed over, but never its last one: ten frames
// of 100 ms read every 250 ms show frames 0, 2, 5, 7 and 9, and the next read ends the movie.
TEST_F(Movie, ASlowCallerStillSeesTheLastFrame)
{
    m_backend.script.frames.clear();
    std::vector<uint16_t> shades;
    for (uint32_t frame = 0; frame < 10; ++frame)
    {
        // Gives each frame its own shade of red: frame 5 is 120, whose upper five bits are 15. The
        // largest value, 216, still fits the red byte.
        m_backend.script.frames.push_back({frame * 100, frame * 24});
        shades.push_back(static_cast<uint16_t>((frame * 24 >> 3) << 11));
    }
    // The last frame has no successor to tell how long it lasts, so its length is scripted: it
    // starts at 900 and ends at 1000.
    m_backend.script.frameDuration = 100;
    KGfxDX6Movie movie;
    ASSERT_TRUE(OpenAndPlay(movie));
    std::vector<uint16_t> shown;
    // The limit of 20 stops the loop if the movie never ends, so a fault shows as a failed
    // comparison and not as a hang.
    while (movie.IsPlaying() && shown.size() < 20)
    {
        movie.Update(m_target.get());
        // The update that ends the movie draws nothing; without this check the last shade would be
        // recorded twice.
        if (movie.IsPlaying())
        {
            shown.push_back(Pixel(*m_target, 0, 0));
        }
        m_clock.Advance(250);
    }
    // Updates fall at 0, 250, 500, 750 and 1000 ms. At 1000 the movie's time is already over, yet
    // frame 9 has not been seen and is shown before the end is reported.
    EXPECT_EQ(shown,
              (std::vector<uint16_t>{shades[0], shades[2], shades[5], shades[7], shades[9]}));
    EXPECT_FALSE(movie.IsPlaying());
}

TEST_F(Movie, AJumpInTheFileTimesDoesNotStallTheProgram)
{
    // The second frame lies 500 seconds after the first, as in a file with broken time stamps.
    m_backend.script.frames = {{0, kRed}, {500000, kGreen}, {500040, kBlue}};
    KGfxDX6Movie movie;
    ASSERT_TRUE(OpenAndPlay(movie));
    for (int frame = 0; frame < 3; ++frame)
    {
        movie.Update(m_target.get());
    }
    EXPECT_TRUE(AllPixels(*m_target, kBlue565));
    // Green is shown without a wait and the clock is set anew from its time, so blue waits just
    // its own 40 ms after green.
    EXPECT_EQ(m_clock.Sleeps(), (std::vector<int64_t>{40}));
}

TEST_F(Movie, AnErrorEndsTheMovieLikeItsEnd)
{
    m_backend.script.errorAtFrame = 1;
    KGfxDX6Movie movie;
    ASSERT_TRUE(OpenAndPlay(movie));
    movie.Update(m_target.get());
    EXPECT_TRUE(movie.IsPlaying());
    movie.Update(m_target.get());
    EXPECT_FALSE(movie.IsPlaying());
    // The update that met the error left the last good picture in place.
    EXPECT_TRUE(AllPixels(*m_target, kRed565));
}

TEST_F(Movie, StopKeepsItsPlaceAndRewindGoesBackToTheStart)
{
    SoundRecordingMovie movie;
    ASSERT_TRUE(OpenAndPlay(movie));
    movie.Update(m_target.get());
    movie.Stop();
    EXPECT_FALSE(movie.IsPlaying());
    // A stopped movie draws nothing.
    movie.Update(m_target.get());
    EXPECT_TRUE(AllPixels(*m_target, kRed565));
    // Time that passes while the movie is stopped must not count. If it did, green and blue would
    // both be overdue and the next update would skip to blue.
    m_clock.Advance(5000);
    m_clock.ClearRecords();
    movie.Play();
    movie.Update(m_target.get());
    EXPECT_TRUE(AllPixels(*m_target, kGreen565));
    // The wait to the second frame is whole again, as Play restarted the timing from the place
    // where the movie stopped.
    EXPECT_EQ(m_clock.Sleeps(), (std::vector<int64_t>{40}));

    movie.Rewind();
    EXPECT_TRUE(movie.IsPlaying());
    movie.Update(m_target.get());
    EXPECT_TRUE(AllPixels(*m_target, kRed565));
    // Rewind during play discards queued sound with Flush and sends neither Stop nor Play, so the
    // sink keeps running.
    EXPECT_EQ(movie.Sink()->events, (std::vector<std::string>{"Play", "Stop", "Play", "Flush"}));
}

TEST_F(Movie, SoundIsWrittenAsFramesAreRead)
{
    m_backend.script.soundPerFrame = 3;
    SoundRecordingMovie movie(22050, 1);
    ASSERT_TRUE(OpenAndPlay(movie));
    movie.Update(m_target.get());
    movie.Update(m_target.get());
    // The script's samples carry the number of their frame, counted from 1. After two updates the
    // third frame's sound must not have been written yet.
    EXPECT_EQ(movie.Sink()->samples_, (std::vector<int16_t>{1, 1, 1, 2, 2, 2}));
    movie.Close();
    // Close takes away the stream and puts the size back to -1, the same state as after a failed
    // Open.
    EXPECT_FALSE(movie.HasStream());
    EXPECT_EQ(movie.GetWidth(), -1);
}

TEST_F(Movie, ReopeningClosesThePreviousStream)
{
    KGfxDX6Movie movie;
    ASSERT_TRUE(OpenAndPlay(movie));
    EXPECT_EQ(m_backend.moviesAlive, 1);
    ASSERT_TRUE(movie.Open("other.avi", m_target.get(), 0));
    // Still one: the second Open must release the first stream, or the count would be 2. The new
    // movie is stopped until Play is called again.
    EXPECT_EQ(m_backend.moviesAlive, 1);
    EXPECT_FALSE(movie.IsPlaying());
    movie.Close();
    EXPECT_EQ(m_backend.moviesAlive, 0);
}

TEST_F(Movie, AMovieDrawnByItsElementFillsTheClipRectangle)
{
    KGfxDX6Movie movie;
    ASSERT_TRUE(OpenAndPlay(movie, KGfxMovie::FitTopLeft));
    // Replaces the place chosen at Open while the movie is already playing, and the next update
    // must use it without a reopen.
    movie.SetDestRect({0, 0, 16, 12}, KGfxMovie::FitStretch);
    movie.Update(m_target.get());
    EXPECT_TRUE(AllPixels(*m_target, kRed565));
}
