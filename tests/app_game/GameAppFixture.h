#pragma once

// GameApp run in-process on every test back end, in a fresh working folder: a window whose pump
// calls the test once a frame (to move the clock, change the game flow or feed events), the test
// movies in place of the DirectShow ones, and a run that ends where the process would end.

#include "SampleTreeOnce.h"
#include "TestMovie.h"

#include "app/GameApp.h"
#include "app/flow/RegistrySettings.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"

#include "SampleTree.h"

#include "Sys/KSysConsole.h"
#include "Sys/KSysConsoleMemory.h"
#include "Sys/KSysMemoryPools.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/TestAudioBackend.h"
#include "platform/display/TestDisplayBackend.h"
#include "platform/input/TestInputBackend.h"
#include "platform/system/ProgramInfo.h"
#include "platform/system/TestSystemBackend.h"
#include "platform/window/TestWindowBackend.h"

#include "../platform/ScopedEnvironment.h"
#include "../platform/TempFolder.h"
#include "../snd_audio/WavFixtures.h"
#include "../sys_files/LogRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The test window: each pump of the frame loop calls the test first.
class FrameWindow : public platform::window::TestWindowBackend
{
public:
    void PumpEvents() override
    {
        if (onPump)
        {
            onPump(pumps);
        }
        ++pumps;
        TestWindowBackend::PumpEvents();
    }

    std::function<void(int)> onPump;
    int pumps = 0;
};

// The game's application with the test movies; display-mode changes counted.
class TestGameApp : public GameApp
{
public:
    TestGameApp() { GetAppInfo().SetMovieClass(KSYS_CLASS(TestMovie)); }

    int Main() override
    {
        mainResult = GameApp::Main();
        return mainResult;
    }
    void BeforeVideoModeChange() override
    {
        ++modeChanges;
        GameApp::BeforeVideoModeChange();
    }

    int modeChanges = 0;
    // What Main returned; -1 while it has not.
    int mainResult = -1;
};

class GameAppTest : public ::testing::Test
{
protected:
    GameAppTest()
        : m_runtime("XDG_RUNTIME_DIR", folder.Path().c_str()),
          m_state("XDG_STATE_HOME", folder.Path("state").c_str()),
          m_config("XDG_CONFIG_HOME", folder.Path("config").c_str())
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        Karvo::KSysApp::SetModulePath(folder.Path("DaubrixApp"));
        platform::system::SetVersionBlock(std::nullopt);
        Karvo::KSysConsole::SetOutput(&console);
        ResetGame();
        MovieScript::Instance().Clear();
        LogRecorder::Instance().Clear();
    }
    ~GameAppTest() override
    {
        Karvo::KSysConsole::SetOutput(nullptr);
        Karvo::KSysConsole::Show(false);
        std::filesystem::current_path(m_previous);
        RegistrySettings::Destroy();
        SetApp(nullptr);
    }

    static void ResetGame()
    {
        Game* game = Game::Get();
        game->m_matchResult = Game::NoResult;
        game->m_inGame = false;
        game->m_paused = false;
        game->m_chatEntry = false;
        game->m_networkGame = false;
        game->m_matchRunning = false;
        game->m_team2 = false;
        game->m_secondVillain = false;
    }

    // The sample tree, with the farewell sounds replaced by a second of a loud square wave each
    // and a profile file of the default settings, at the loudest master volume, without players.
    void WriteTree()
    {
        std::filesystem::copy(SampleTree().Path(), folder.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        folder.WriteFile("PlayerProfile.txt",
                         "1\n1\n1\n50\n127\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n");
        std::vector<int16_t> samples(22050);
        for (size_t i = 0; i < samples.size(); ++i)
        {
            samples[i] = (i / 25) % 2 == 0 ? 12000 : -12000;
        }
        for (const char* name :
             {"263_zel_showsover.wav", "206_nuggin_showsover.wav", "120_tibbet_good_night.wav"})
        {
            folder.WriteFile(std::string("Sounds/") + name, wav::PcmWav(16, 1, 22050, samples));
        }
    }

    // Made once for the test program.
    static const TempFolder& SampleTree() { return SampleTreeOnce(); }

    // Runs the application to its end; the exit code, or -1 when the run came back.
    int Run(const std::string& commandLine = "windowed")
    {
        app.SetCommandLine(commandLine.c_str());
        try
        {
            app.Run();
        }
        catch (const platform::system::ProcessEnded& ended)
        {
            return ended.code;
        }
        ADD_FAILURE() << "the run came back";
        return -1;
    }

    std::string Log() const { return folder.ReadFile("Daubrix.log"); }

    TempFolder folder;
    platform::system::TestSystemBackend system;
    FrameWindow window;
    platform::display::TestDisplayBackend display;
    platform::input::TestInputBackend input;
    platform::audio::TestAudioBackend audio;
    Karvo::KSysConsoleMemory console;
    TestGameApp app;

private:
    std::filesystem::path m_previous;
    ScopedEnvironment m_runtime;
    ScopedEnvironment m_state;
    ScopedEnvironment m_config;
    platform::system::ScopedBackend m_system{system};
    platform::window::ScopedBackend m_window{window};
    platform::display::ScopedBackend m_display{display};
    platform::input::ScopedBackend m_input{input};
    platform::audio::ScopedAudioBackend m_audio{audio};
};
