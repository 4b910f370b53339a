// The loading bar in the running program on the test back ends: its backdrop, bar and splats
// reach the screen at once, each step, and the window messages are pumped every eighth step, on
// the sample tree; a tree without its pictures loads with nothing drawn.

#include "../app_game/GameAppFixture.h"

#include "app/match/LoadBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

namespace pd = platform::display;

class LoadBarDrawTest : public GameAppTest
{
protected:
    // The sample tree without the loading screen's pictures.
    void RemoveLoadBarArt()
    {
        for (const char* extension : {".res", ".a", ".o"})
        {
            std::filesystem::remove(folder.Path(std::string("Resource/loadbar") + extension));
        }
    }

    // Runs a load of total steps once the menus show, after a load that failed before freeing
    // the bar when asked; the pumps of each step.
    void RunLoad(int32_t total, bool afterFailedLoad = false)
    {
        bool loading = false;
        window.onPump = [&, total, afterFailedLoad](int pump)
        {
            system.AdvanceMilliseconds(100);
            if (loading || pump != 5)
            {
                return;
            }
            loading = true;
            display.ClearRecords();
            const int live = display.LiveSurfaces();
            if (afterFailedLoad)
            {
                LoadBar::Create();
            }
            LoadBar::Create();
            for (int32_t step = 0; step <= total; ++step)
            {
                const int before = window.pumps;
                LoadBar::Progress(step, total);
                pumpsPerStep.push_back(window.pumps - before);
            }
            LoadBar::Free();
            surfacesLeft = display.LiveSurfaces() - live;
            frames = display.Frames();
            app.m_flow.m_state = GameFlow::Exit;
        };
        EXPECT_EQ(Run("SkipIntro windowed"), 0);
    }

    std::vector<int> pumpsPerStep;
    std::vector<pd::PresentedFrame> frames;
    int surfacesLeft = -1;
};

bool IsRed(uint32_t pixel)
{
    const uint32_t red = pixel >> 11;
    return red > 16 && red >= 2 * (pixel & 0x1F);
}

// Something is drawn in the row between the two columns.
bool RowHasInk(const pd::PresentedFrame& frame, uint32_t y, uint32_t left, uint32_t right)
{
    for (uint32_t x = left; x < right; ++x)
    {
        if (frame.Pixel(x, y) != 0)
        {
            return true;
        }
    }
    return false;
}

// First: the process's data drive keeps the archives it opened, the loading bar's among them.
TEST_F(LoadBarDrawTest, WithoutItsPicturesTheLoadDrawsNothingAndStillPumps)
{
    WriteTree();
    RemoveLoadBarArt();
    RunLoad(9);
    EXPECT_TRUE(frames.empty());
    std::vector<int> expected(10, 0);
    expected[0] = expected[8] = 1;
    EXPECT_EQ(pumpsPerStep, expected);
}

TEST_F(LoadBarDrawTest, TheBarGrowsOnTheScreenStepByStep)
{
    WriteTree();
    RunLoad(16);
    // Steps 0, 8 and 16 pump the messages first.
    std::vector<int> expected(17, 0);
    expected[0] = expected[8] = expected[16] = 1;
    EXPECT_EQ(pumpsPerStep, expected);

    // The backdrop, then every step that widened the bar: 1 to 15 (16 counts as 15).
    ASSERT_EQ(frames.size(), 16u);
    for (const pd::PresentedFrame& frame : frames)
    {
        EXPECT_EQ(frame.kind, pd::ShowKind::ShowPrimary);
    }
    constexpr int32_t kBarY = LoadBar::kBarY + 5;
    EXPECT_EQ(frames[0].Pixel(LoadBar::kBarX + 2, kBarY), 0u) << "the backdrop's empty groove";
    EXPECT_TRUE(RowHasInk(frames[0], 150, 200, 440)) << "the backdrop's title";
    // After step 1 the first 24 columns are red (394 / 16), the next ones not yet.
    EXPECT_TRUE(IsRed(frames[1].Pixel(LoadBar::kBarX, kBarY)));
    EXPECT_TRUE(IsRed(frames[1].Pixel(LoadBar::kBarX + 23, kBarY)));
    EXPECT_FALSE(IsRed(frames[1].Pixel(LoadBar::kBarX + 25, kBarY)));
    // At the end the bar stops short of its full width.
    const pd::PresentedFrame& last = frames.back();
    EXPECT_TRUE(IsRed(last.Pixel(LoadBar::kBarX + 368, kBarY)));
    EXPECT_FALSE(IsRed(last.Pixel(LoadBar::kBarX + 370, kBarY)));
    // The first splat shows from 10 per cent (step 2 of 16), the last one from 90 (step 15).
    const uint32_t splat1 = frames[2].Pixel(123 + 22, 189 + 13);
    EXPECT_EQ(frames[1].Pixel(123 + 22, 189 + 13), 0u);
    EXPECT_NE(splat1, 0u);
    EXPECT_EQ(frames[14].Pixel(410 + 22, 193 + 13), 0u);
    EXPECT_NE(frames[15].Pixel(410 + 22, 193 + 13), 0u);
    EXPECT_EQ(surfacesLeft, 0);
}

TEST_F(LoadBarDrawTest, ANewLoadFreesTheSurfacesAFailedLoadLeft)
{
    WriteTree();
    RunLoad(4, true);
    EXPECT_EQ(surfacesLeft, 0);
    EXPECT_EQ(frames.size(), 4u);
}

// The mouse's thread draws the cursor on the same page under the application's lock, so the bar
// draws and shows under it too: a step waits while another thread holds it.
TEST_F(LoadBarDrawTest, TheBarDrawsUnderTheApplicationLock)
{
    WriteTree();
    bool loaded = false;
    bool waitedForTheLock = false;
    window.onPump = [&](int pump)
    {
        system.AdvanceMilliseconds(100);
        if (loaded || pump != 5)
        {
            return;
        }
        loaded = true;
        LoadBar::Create();
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
        std::thread holder(
            [&]
            {
                app.GetLock().Enter();
                held = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                released = true;
                app.GetLock().Leave();
            });
        while (!held)
        {
            std::this_thread::yield();
        }
        // Step 1 pumps nothing (which takes the lock as well) and draws the backdrop and the bar.
        LoadBar::Progress(1, 4);
        waitedForTheLock = released;
        holder.join();
        LoadBar::Free();
        app.m_flow.m_state = GameFlow::Exit;
    };
    EXPECT_EQ(Run("SkipIntro windowed"), 0);
    EXPECT_TRUE(waitedForTheLock);
}

} // namespace
