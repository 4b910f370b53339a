// Exit asked for on a thread that the shut-down waits for: the sound thread, from a sample's end
// callback, and the mouse's input thread, from its callback. Each runs in a child process on the
// real system back end, so that the exit really ends it; a watchdog ends a child that hangs.

#include "AppFixture.h"

#include "Inp/KInpMouse.h"
#include "Snd/KSndChannel.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysMemoryPools.h"

#include "platform/input/InputDevice.h"

#include <chrono>
#include <thread>
#include <unistd.h>

using namespace apptest;
using Karvo::KSysApp;

namespace
{

constexpr int kHung = 99;
constexpr auto kWatchdog = std::chrono::seconds(3);

// Ends the child with kHung when its exit has not come in time.
void StartWatchdog()
{
    std::thread(
        []
        {
            std::this_thread::sleep_for(kWatchdog);
            _exit(kHung);
        })
        .detach();
}

void RunInChild(TestApp& app)
{
    platform::system::InstallBackend(nullptr);
    StartWatchdog();
    app.Run();
}

void ExitFromTheEndCallback(Karvo::KSndChannel*)
{
    KSysApp::GetApp()->Exit(true, "Ended from the sound thread");
}

// Calls Exit from the mouse's callback once armed.
class MouseExitApp : public TestApp
{
public:
    using TestApp::TestApp;

    void UpdateCursor() override
    {
        if (armed.load())
            Exit(true, "Ended from the mouse thread");
        TestApp::UpdateCursor();
    }

    std::atomic<bool> armed{false};
};

// Data that is no WAV file: the stream ends at once, and its end callback runs on the sound
// thread.
char g_notAWave[] = "RIFF";

class AppExitThreads : public AppTest
{
protected:
    AppExitThreads() { GTEST_FLAG_SET(death_test_style, "fast"); }

    void ExpectEndedBy(const char* message)
    {
        const std::string log = folder.ReadFile("Daubrix.log");
        EXPECT_NE(log.find(std::string("APP: *** Fatal Error ***\nAPP: ") + message + "\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("unable to exit"), std::string::npos) << log;
    }
};

TEST_F(AppExitThreads, AnExitFromASampleEndCallbackEndsTheProgram)
{
    TestApp app(folder);
    app.body = [](TestApp& running)
    {
        Karvo::KSndChannel* channel = running.GetSoundInterface()->GetChannel(-1);
        ASSERT_NE(channel, nullptr);
        channel->SetSampleEndCallback(&ExitFromTheEndCallback);
        auto* file = new (Karvo::KSysPoolPlacement{Karvo::kSysHeapPool}) Karvo::KSysMemFile;
        file->Attach(g_notAWave, sizeof g_notAWave - 1, 0);
        channel->PlayStream(file, true, true);
        running.DefaultMain();
    };
    EXPECT_EXIT(RunInChild(app), ::testing::ExitedWithCode(KSysApp::kExitCodeFatal), "");
    ExpectEndedBy("Ended from the sound thread");
}

TEST_F(AppExitThreads, AnExitFromTheMouseThreadsCallbackEndsTheProgram)
{
    MouseExitApp app(folder);
    app.body = [this, &app](TestApp& running)
    {
        Karvo::KGfxModeRequest mode;
        mode.width = 640;
        mode.height = 480;
        mode.bitsPerPixel = 16;
        ASSERT_EQ(running.SetVideoMode(mode), 0);
        window.PushWindowEvent({platform::window::WindowEventKind::Activated});
        running.PumpMessages();
        ASSERT_TRUE(running.GetMouse()->IsAcquired());
        app.armed = true;
        input.Push(platform::input::DeviceKind::Mouse, platform::input::kMouseX, 5, 0);
        running.DefaultMain();
    };
    EXPECT_EXIT(RunInChild(app), ::testing::ExitedWithCode(KSysApp::kExitCodeFatal), "");
    ExpectEndedBy("Ended from the mouse thread");
}

} // namespace
