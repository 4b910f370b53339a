// The display on SDL under the dummy video driver: a known picture drawn into the back page,
// presented and read back from the renderer.
#include "GoldenFrame.h"

#include "Gfx/KGfxDX6Interface.h"
#include "Gfx/KGfxDX6System.h"
#include "Gfx/KGfxDevice.h"
#include "platform/display/SdlDisplayBackend.h"
#include "platform/window/SdlWindowBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using namespace Karvo;
using namespace Karvo::Test;
namespace pd = platform::display;
namespace pw = platform::window;

// Each test gets a fresh window, display backend and gfx system. The members are built in
// declaration order and destroyed in reverse, so the window exists before the backend that refers
// to it, and the ScopedBackend goes before the backend it was given.
class SdlDisplay : public testing::Test
{
protected:
    // The last argument overwrites a value already in the environment. It has to be set before
    // StartVideo, because SDL reads the variable when its video part starts.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_window.StartVideo()) << m_window.LastError();
        pw::WindowSettings settings;
        settings.outer = {0, 0, 640, 480};
        ASSERT_TRUE(m_window.CreateWindow(settings)) << m_window.LastError();
        m_window.Show();
        m_system = new KGfxDX6System;
        ASSERT_TRUE(m_system->Init());
        m_display = static_cast<KGfxDX6Interface*>(m_system->CreateInterface(m_window.GetHandle()));
    }

    void TearDown() override
    {
        // The system goes first, while the backend and the window still run, and then the backend
        // before the window it was built on. If SetUp stopped early, TearDown still runs and the
        // delete meets a null pointer, which does nothing.
        delete m_system;
        m_backend.Shutdown();
        m_window.Shutdown();
    }

    KGfxModeRequest Request(uint32_t depth, bool fullScreen)
    {
        KGfxModeRequest request;
        request.width = 640;
        request.height = 480;
        request.bitsPerPixel = depth;
        request.fullScreen = fullScreen;
        return request;
    }

    // Draws, presents and compares what the renderer shows; the number of wrong pixels.
    int PresentGolden()
    {
        DrawGolden(m_display->GetBackPage());
        EXPECT_TRUE(m_display->Present(1));
        m_window.PumpEvents();
        std::vector<uint32_t> shown;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(m_backend.ReadBack(shown, width, height));
        // -1 cannot be taken for a count of wrong pixels, so a test that expects 0 also fails when
        // nothing was read back.
        if (shown.empty())
            return -1;
        return CompareGolden(shown, width, height, 640, 480);
    }

    pw::SdlWindowBackend m_window;
    // Counts the pacer's waits. The callback below only adds to it instead of sleeping, and it is
    // declared before the backend so that it outlives the callback.
    int m_sleeps = 0;
    pd::SdlDisplayBackend m_backend{m_window,
                                    [this](pd::FramePacer::Clock::time_point) { ++m_sleeps; }};
    pd::ScopedBackend m_installed{m_backend};
    KGfxDX6System* m_system = nullptr;
    KGfxDX6Interface* m_display = nullptr;
};

TEST_F(SdlDisplay, StartsOnlyOnceTheVideoIsStarted)
{
    pw::SdlWindowBackend window;
    pd::SdlDisplayBackend display(window);
    // The fixture's window had started the video. With that shut down, and the local window never
    // started, the display has no video to run on and must say so.
    m_window.Shutdown();
    EXPECT_FALSE(display.Start());
    EXPECT_EQ(display.LastError(), "SDL video is not started");
}

TEST_F(SdlDisplay, OffersTheStandardModesOnOnePrimaryDriver)
{
    ASSERT_EQ(m_system->GetDrivers().GetCount(), 1);
    KGfxDevice* device = m_system->GetFirstDevice();
    EXPECT_EQ(device->GetFlags(), 0x1D);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const auto& modes = device->GetFilteredModes();
    // A desktop that is itself 640x480 leaves two modes, another size four. The list begins with
    // the desktop's width at 32 bits and ends with a 5-6-5 mode.
    ASSERT_EQ(modes.GetSize(), (desktop.w == 640 && desktop.h == 480) ? 2 : 4);
    EXPECT_EQ(modes[0]->width, static_cast<uint32_t>(desktop.w));
    EXPECT_EQ(modes[0]->bitsPerPixel, 32u);
    EXPECT_EQ(modes[modes.GetSize() - 1]->pixelFormat, uint32_t{KGfxPixelFormat565});
    EXPECT_EQ(m_backend.DesktopDepth(), 16u);
}

TEST_F(SdlDisplay, AWindowedFrameReadsBackAsDrawn)
{
    ASSERT_EQ(m_display->Open(Request(16, false)), 0);
    int32_t width = 0;
    int32_t height = 0;
    m_window.Mapping().GetPageSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(PresentGolden(), 0);
}

TEST_F(SdlDisplay, AFullScreenFrameReadsBackScaledInsideBlackBars)
{
    ASSERT_EQ(m_display->Open(Request(16, true)), 0);
    EXPECT_TRUE(SDL_GetWindowFlags(m_window.GetSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(PresentGolden(), 0);
    // The next frame is drawn into the other page and shown as well.
    EXPECT_EQ(PresentGolden(), 0);
}

TEST_F(SdlDisplay, AThirtyTwoBitFrameReadsBackAsDrawn)
{
    ASSERT_EQ(m_display->Open(Request(32, true)), 0);
    EXPECT_EQ(m_display->GetPixelFormat().bitsPerPixel, 32u);
    EXPECT_EQ(PresentGolden(), 0);
}

TEST_F(SdlDisplay, ALostRendererIsRepairedAtTheNextFrame)
{
    ASSERT_EQ(m_display->Open(Request(16, false)), 0);
    ASSERT_EQ(PresentGolden(), 0);
    // From the reset until the next Present there is no picture to read. That Present has to make
    // the renderer usable again without a new Open.
    m_backend.OnRenderReset();
    std::vector<uint32_t> shown;
    int width = 0;
    int height = 0;
    EXPECT_FALSE(m_backend.ReadBack(shown, width, height)) << "nothing shown since";
    EXPECT_EQ(PresentGolden(), 0);
    // An exposed window must show the last frame again by itself: nothing is drawn or presented
    // between this call and the read back.
    m_backend.OnWindowExposed();
    ASSERT_TRUE(m_backend.ReadBack(shown, width, height));
    EXPECT_EQ(CompareGolden(shown, width, height, 640, 480), 0);
}

// The dummy driver does not wait for a refresh: frames are paced by the presenter, what is shown
// at once (the loading bar's pictures) is not.
TEST_F(SdlDisplay, FramesArePacedAndThePrimaryShownAtOnceIsNot)
{
    ASSERT_EQ(m_display->Open(Request(16, false)), 0);
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(m_display->Present(1));
    // This is a lower bound and not an exact count of waits. The later check is exact, since five
    // ShowPrimary calls may not add a single one.
    EXPECT_GE(m_sleeps, 2);
    const int paced = m_sleeps;
    for (int shown = 0; shown < 5; ++shown)
        m_display->ShowPrimary();
    EXPECT_EQ(m_sleeps, paced);
}

TEST_F(SdlDisplay, ClosingLeavesFullScreen)
{
    ASSERT_EQ(m_display->Open(Request(16, true)), 0);
    m_display->Close();
    EXPECT_FALSE(SDL_GetWindowFlags(m_window.GetSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

} // namespace
