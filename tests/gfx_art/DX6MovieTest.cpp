// Movies on the DirectDraw back end of the engine, over the test display.

#include "../gfx_display/DisplayFixture.h"
#include "Gfx/KGfxDX6Movie.h"
#include "platform/movie/TestMovieBackend.h"

#include "MovieTestSupport.h"

using namespace Karvo;
using namespace Karvo::Test;

namespace
{

uint16_t PixelOf(KGfxSurface* surface, int32_t x, int32_t y)
{
    // Locks for the one read and gives the lock back, so the surface's lock count ends as it
    // began.
    EXPECT_TRUE(surface->Lock());
    const uint16_t pixel = static_cast<uint16_t>(surface->Ops().GetPixel(surface, x, y));
    surface->Unlock();
    return pixel;
}

class DX6Movie : public DisplayTest
{
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        m_movies.script.width = 8;
        m_movies.script.height = 6;
        // Colours keep red in the low byte, so the first frame is red, 0xF800 on the 16-bit page,
        // and the second blue, 0x001F.
        m_movies.script.frames = {{0, 0x0000FF}, {40, 0xFF0000}};
        StartSystem();
        ASSERT_EQ(m_display->Open(Request(640, 480, 16, true, 2)), 0);
        // From here on the call counts cover just what the test itself causes.
        m_backend.ClearRecords();
    }

    platform::movie::TestMovieBackend m_movies;
    // Declared after the backend it points to, so it is destroyed first.
    ArtTest::ScopedMovieBackend m_installedMovies{&m_movies};
    ArtTest::TestClock m_clock;
};

} // namespace

TEST_F(DX6Movie, FramesAreStretchedByTheDisplay)
{
    KGfxSurface* page = m_display->GetBackPage();
    KGfxDX6Movie movie;
    ASSERT_TRUE(movie.Open("intro.avi", page, KGfxMovie::FitStretch));
    // The sample is a surface of the display, made and listed by the interface.
    ASSERT_NE(movie.GetSampleSurface(), nullptr);
    EXPECT_TRUE(movie.GetSampleSurface()->IsKindOf(KSYS_CLASS(KGfxDX6Surface)));
    EXPECT_EQ(m_display->GetSurfaces().GetCount(), 1);
    EXPECT_EQ(movie.GetDestRect(), (KGfxRect{0, 0, 640, 480}));

    movie.Play();
    page->Lock(); // the caller's lock stays as it was
    movie.Update(page);
    EXPECT_EQ(page->GetLockCount(), 1);
    page->Unlock();
    // A single display blit stretches the 8 x 6 sample over the whole 640 x 480 page.
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Blt), 1);
    EXPECT_EQ(PixelOf(page, 0, 0), 0xF800);
    EXPECT_EQ(PixelOf(page, 639, 479), 0xF800);
    movie.Update(page);
    EXPECT_EQ(PixelOf(page, 320, 240), 0x001F);

    movie.Close();
    EXPECT_EQ(m_display->GetSurfaces().GetCount(), 0);
}

TEST_F(DX6Movie, ADestinationPastThePageIsCutInSoftware)
{
    KGfxSurface* page = m_display->GetBackPage();
    KGfxDX6Movie movie;
    ASSERT_TRUE(movie.Open("intro.avi", page, KGfxMovie::FitStretch));
    movie.SetDestRect({600, 440, 680, 500}, KGfxMovie::FitStretch);
    movie.Play();
    movie.Update(page);
    // The destination runs to (680, 500) on a 640 x 480 page, so the display is not asked to blit.
    // Software fills the part that fits, from (600, 440) to (639, 479), and the pixel to its left
    // shows that nothing spilled over.
    EXPECT_EQ(m_backend.CallCount(pd::DisplayCall::Blt), 0);
    EXPECT_EQ(PixelOf(page, 600, 440), 0xF800);
    EXPECT_EQ(PixelOf(page, 639, 479), 0xF800);
    EXPECT_NE(PixelOf(page, 599, 440), 0xF800);
}
