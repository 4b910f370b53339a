// A real X window (run under Xvfb): a known frame presented windowed and full screen, read back
// from the renderer and compared.
#include "GoldenFrame.h"

#include "Gfx/KGfxDX6Interface.h"
#include "Gfx/KGfxDX6System.h"
#include "platform/display/SdlDisplayBackend.h"
#include "platform/window/SdlWindowBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

using namespace Karvo;
using namespace Karvo::Test;
namespace pd = platform::display;
namespace pw = platform::window;

// The longest wait for a window to reach its size; SettleAt returns as soon as the size is right.
constexpr uint32_t kSettleMilliseconds = 3000;

class XvfbDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        // A driver name left in the environment, such as "dummy", would keep SDL off the X
        // display. The check of the driver's name below stops the test if SDL chose another one.
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_TRUE(m_window.StartVideo()) << m_window.LastError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "this test needs an X display";
        pw::WindowSettings settings;
        settings.title = "Daubrix";
        settings.outer = {0, 0, 640, 480};
        ASSERT_TRUE(m_window.CreateWindow(settings)) << m_window.LastError();
        m_window.Show();
        m_system = new KGfxDX6System;
        ASSERT_TRUE(m_system->Init());
        m_display = static_cast<KGfxDX6Interface*>(m_system->CreateInterface(m_window.GetHandle()));
    }

    void TearDown() override
    {
        delete m_system;
        m_backend.Shutdown();
        m_window.Shutdown();
        // Each test starts the video again in SetUp, so SDL is ended here, after the window and
        // the backend are down.
        SDL_Quit();
    }

    // Pumps the window's events until the renderer's output has the size wanted, or time is up.
    void SettleAt(int width, int height)
    {
        const uint32_t start = SDL_GetTicks();
        int outputWidth = 0;
        int outputHeight = 0;
        // The subtraction is unsigned, so it holds when the tick counter wraps: a start of
        // 0xFFFFFFF0 and a present tick of 0x10 give 32 milliseconds.
        while (SDL_GetTicks() - start < kSettleMilliseconds)
        {
            m_window.PumpEvents();
            SDL_GetWindowSizeInPixels(m_window.GetSdlWindow(), &outputWidth, &outputHeight);
            if (outputWidth == width && outputHeight == height)
                return;
            SDL_Delay(10);
        }
        // The failure is recorded without ending the test, so the caller still goes on to present
        // and compare.
        ADD_FAILURE() << "the window stayed at " << outputWidth << "x" << outputHeight;
    }

    // The width and height are those expected of the renderer's output, while the page stays
    // 640x480 and CompareGolden receives both sizes. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void PresentAndCompare(int width, int height)
    {
        DrawGolden(m_display->GetBackPage());
        ASSERT_TRUE(m_display->Present(1));
        std::vector<uint32_t> shown;
        int outputWidth = 0;
        int outputHeight = 0;
        ASSERT_TRUE(m_backend.ReadBack(shown, outputWidth, outputHeight)) << SDL_GetError();
        EXPECT_EQ(outputWidth, width);
        EXPECT_EQ(outputHeight, height);
        EXPECT_EQ(CompareGolden(shown, outputWidth, outputHeight, 640, 480), 0);
    }

    static KGfxModeRequest Request(bool fullScreen)
    {
        KGfxModeRequest request;
        request.width = 640;
        request.height = 480;
        request.bitsPerPixel = 16;
        request.fullScreen = fullScreen;
        return request;
    }

    pw::SdlWindowBackend m_window;
    pd::SdlDisplayBackend m_backend{m_window};
    pd::ScopedBackend m_installed{m_backend};
    KGfxDX6System* m_system = nullptr;
    KGfxDX6Interface* m_display = nullptr;
};

// An X window does not take its new size at once, so each Open is followed by SettleAt before a
// frame is drawn. Comparing earlier could read back an output of the former size.
TEST_F(XvfbDisplay, AFrameShowsWindowedAndFullScreen)
{
    ASSERT_EQ(m_display->Open(Request(false)), 0);
    SettleAt(640, 480);
    PresentAndCompare(640, 480);

    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    ASSERT_EQ(m_display->Open(Request(true)), 0);
    SettleAt(desktop.w, desktop.h);
    PresentAndCompare(desktop.w, desktop.h);
    int32_t pageX = 0;
    int32_t pageY = 0;
    // The page's top left corner in the window must map to page position 0, 0, wherever the full
    // screen placement has put it.
    const pw::PageRect placed = m_window.Mapping().Placement();
    m_window.Mapping().WindowToPage(placed.x, placed.y, pageX, pageY);
    EXPECT_EQ(pageX, 0);
    EXPECT_EQ(pageY, 0);

    // Back in a window, the window has its size from before.
    ASSERT_EQ(m_display->Open(Request(false)), 0);
    SettleAt(640, 480);
    PresentAndCompare(640, 480);
}

} // namespace
