// The parts of the window that other threads use: the page mapping, read by the input thread,
// and the wake that ends the main thread's wait.
#include "platform/window/PageMapping.h"
#include "platform/window/SdlWindowBackend.h"
#include "platform/window/TestWindowBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace platform::window;

namespace
{

// A reader sees one of the window sizes, never a mix of two.
TEST(WindowThreads, AMappingReaderNeverSeesHalfAnUpdate)
{
    PageMapping mapping;
    mapping.SetPageSize(640, 480);
    mapping.SetWindowSize(640, 480);
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            for (int round = 0; round < 20000; ++round)
                mapping.SetWindowSize(round % 2 ? 1280 : 640, round % 2 ? 960 : 480);
            stop = true;
        });
    int torn = 0;
    while (!stop)
    {
        int32_t x = 0;
        int32_t y = 0;
        mapping.WindowToPage(640, 480, x, y);
        const bool once = x == 640 && y == 480;
        const bool twice = x == 320 && y == 240;
        torn += (once || twice) ? 0 : 1;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
}

TEST(WindowThreads, AWakeFromAnotherThreadEndsTheTestWindowsWait)
{
    TestWindowBackend window;
    std::thread waker([&] { window.Wake(); });
    EXPECT_TRUE(window.WaitEvent());
    waker.join();
    EXPECT_EQ(window.CallCount(WindowCall::Wake), 1);
}

TEST(WindowThreads, AWakeFromAnotherThreadEndsTheSdlWait)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlWindowBackend window;
    ASSERT_TRUE(window.StartVideo()) << window.LastError();
    window.PumpEvents();
    std::thread waker([&] { window.Wake(); });
    EXPECT_TRUE(window.WaitEvent());
    waker.join();
    window.Shutdown();
    // A wake after the video is gone does nothing.
    window.Wake();
    SDL_Quit();
}

} // namespace
