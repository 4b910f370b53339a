// The application frame on the real back ends (SDL's dummy video and audio drivers), run the way
// a program's main runs it: the back ends installed, then WinMain, in a child process whose exit
// code is the program's.

#include "../platform/TempFolder.h"
#include "Gfx/KGfxDX6System.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxSurface.h"
#include "Inp/KInpDXSystem.h"
#include "Snd/KSndMilesSystem.h"
#include "Sys/KSysApp.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/display/SdlDisplayBackend.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/system/ProgramInfo.h"
#include "platform/window/SdlWindowBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace
{

namespace pw = platform::window;

// A program's application: one windowed frame, then the normal exit.
class SmokeApp : public Karvo::KSysApp
{
public:
    explicit SmokeApp(const std::string& folder)
        : m_settings(folder + "/Daubrix.ini"), m_log(folder + "/Daubrix.log")
    {
        GetAppInfo().SetSettingsFileName(m_settings.c_str());
        GetAppInfo().SetLogFileName(m_log.c_str());
        GetAppInfo().SetVideoSystemClass(KSYS_CLASS(Karvo::KGfxDX6System));
        GetAppInfo().SetInputSystemClass(KSYS_CLASS(Karvo::KInpDXSystem));
        GetAppInfo().SetSoundSystemClass(KSYS_CLASS(Karvo::KSndMilesSystem));
    }

    int Main() override
    {
        Karvo::KGfxModeRequest mode;
        mode.width = 640;
        mode.height = 480;
        mode.fullScreen = false;
        if (SetVideoMode(mode) != 0 || !LockBackBuffer())
            return 0;
        Karvo::KGfxSurface* page = GetVideoInterface()->GetBackPage();
        page->SetColour(0x7BEF);
        page->FillRect(0, 0, 640, 480);
        UnlockBackBuffer();
        PresentFrame();
        PumpMessages();
        SetQuit(true);
        return 1;
    }

private:
    std::string m_settings;
    std::string m_log;
};

// The real back ends, made and shut down in the order the platform layer asks for. The input
// back end needs SDL's video started, so the video starts here; a video that will not start is
// left to the application, whose start-up reports it.
struct RealBackEnds
{
    pw::SdlWindowBackend window;
    platform::display::SdlDisplayBackend display{window};
    std::unique_ptr<platform::input::SdlInputBackend> input;
    platform::audio::SdlAudioBackend audio;

    void Install()
    {
        pw::InstallBackend(&window);
        platform::display::InstallBackend(&display);
        platform::audio::InstallBackend(&audio);
        if (window.StartVideo())
        {
            input = std::make_unique<platform::input::SdlInputBackend>(window);
            platform::input::InstallBackend(input.get());
        }
    }
    void Shutdown()
    {
        platform::audio::InstallBackend(nullptr);
        display.Shutdown();
        window.Shutdown();
        platform::input::InstallBackend(nullptr);
        input.reset();
        SDL_Quit();
    }
};

RealBackEnds* g_backEnds = nullptr;

// In the child: what a program's main does.
void RunProgram(const std::string& folder, const char* videoDriver)
{
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    platform::system::SetVersionBlock(platform::system::VersionBlock{"Daubrix", "1, 0, 0, 3"});
    g_backEnds = new RealBackEnds;
    g_backEnds->Install();
    Karvo::KSysApp::SetPlatformShutdown([] { g_backEnds->Shutdown(); });
    static SmokeApp app(folder);
    std::string program = folder + "/DaubrixApp";
    char windowed[] = "windowed";
    char* argv[] = {program.data(), windowed, nullptr};
    Karvo::WinMain(2, argv);
}

TEST(AppSmoke, AProgramOnTheRealBackEndsRunsAFrameAndEndsWithCodeZero)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    TempFolder folder;
    EXPECT_EXIT(RunProgram(folder.Path(), "dummy"), ::testing::ExitedWithCode(0), "");
    const std::string log = folder.ReadFile("Daubrix.log");
    EXPECT_NE(log.find("APP: Daubrix 1.0.0.3 Release\n"), std::string::npos) << log;
    EXPECT_NE(log.find("KARVO: Video: Loading DirectDraw...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("APP: Exiting...\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Fatal"), std::string::npos) << log;
    EXPECT_NE(folder.ReadFile("Daubrix.ini").find("WindowPos"), std::string::npos);
}

TEST(AppSmoke, AVideoSystemThatWillNotStartIsAFatalExitWithSdlsReasonInTheLog)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    TempFolder folder;
    EXPECT_EXIT(RunProgram(folder.Path(), "no-such-driver"), ::testing::ExitedWithCode(1),
                "Fatal Error: Unable to register window class \\(error -1\\)\\.");
    const std::string log = folder.ReadFile("Daubrix.log");
    EXPECT_NE(log.find("KARVO: App: SDL video could not start: "), std::string::npos) << log;
    EXPECT_NE(log.find("APP: *** Fatal Error ***\nAPP: Unable to register window class (error "
                       "-1).\n"),
              std::string::npos)
        << log;
}

} // namespace
