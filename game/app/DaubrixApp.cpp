// The program: the real back ends installed, then the engine's entry point runs the one
// application, which ends the process after it shut the back ends down.

#include "GameApp.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/display/SdlDisplayBackend.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/movie/FfmpegMovieBackend.h"
#include "platform/movie/Movie.h"
#include "platform/system/ProgramInfo.h"
#include "platform/window/SdlWindowBackend.h"

#include <SDL.h>

#include <memory>

namespace
{

// Made and shut down in the order the platform layer asks for: the movies, the sound, the
// display, the window, the input, then SDL itself. The input needs SDL's video, so the video
// starts here; a video that will not start is left to the application, whose start-up reports it.
struct RealBackEnds
{
    platform::window::SdlWindowBackend window;
    platform::display::SdlDisplayBackend display{window};
    std::unique_ptr<platform::input::SdlInputBackend> input;
    platform::audio::SdlAudioBackend audio;
    platform::movie::FfmpegMovieBackend movie;

    void Install()
    {
        platform::movie::InstallBackend(&movie);
        platform::window::InstallBackend(&window);
        platform::display::InstallBackend(&display);
        platform::audio::InstallBackend(&audio);
        if (window.StartVideo())
        {
            input = std::make_unique<platform::input::SdlInputBackend>(window);
            platform::input::InstallBackend(input.get());
        }
    }

    // The engine's systems are gone by now: the sound's device is closed with its callback.
    void Shutdown()
    {
        platform::movie::InstallBackend(nullptr);
        platform::audio::InstallBackend(nullptr);
        display.Shutdown();
        window.Shutdown();
        platform::input::InstallBackend(nullptr);
        input.reset();
        SDL_Quit();
    }
};

RealBackEnds* s_backEnds = nullptr;

} // namespace

int main(int argc, char** argv)
{
    platform::system::SetVersionBlock(
        platform::system::VersionBlock{DAUBRIX_DESCRIPTION, DAUBRIX_PRODUCT_VERSION});
    s_backEnds = new RealBackEnds;
    s_backEnds->Install();
    Karvo::KSysApp::SetPlatformShutdown([] { s_backEnds->Shutdown(); });
    static GameApp app;
    const int code = Karvo::WinMain(argc, argv);
    s_backEnds->Shutdown();
    return code;
}
