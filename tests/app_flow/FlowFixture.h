/*
 * Sets up the surroundings a GameFlow needs and takes them down again around each test. The flow
 * asks FlowFrame for time and input and calls it for the clock and cursor; those calls are
 * recorded, as are the movies' calls in MovieScript, so that tests can compare whole sequences.
 * The fixture changes state of the whole process, such as the working folder, an environment
 * variable and the shared game object, so its tests must not run at the same time in one process.
 */
#pragma once

// The game flow on a frame of the test's own: a clock the test sets, the test movies, input
// flags, and the engine's sound on the test audio back end with WAV files in a temporary working
// folder.

#include "app/flow/GameFlow.h"
#include "app/flow/RegistrySettings.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"

#include "Snd/KSndMilesInterface.h"
#include "Snd/KSndMilesSystem.h"
#include "Sys/KSysMemoryPools.h"

#include "platform/audio/TestAudioBackend.h"

#include "../app_game/TestMovie.h"
#include "../platform/TempFolder.h"
#include "../snd_audio/WavFixtures.h"
#include "../sys_files/LogRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

class FlowFrame : public GameFlowFrame
{
public:
    uint32_t GetTime() override { return time; }
    // The call is only noted: time stays where the test put it, whether the clock is stopped or
    // not.
    void StopClock() override { calls.push_back("stop clock"); }
    void ResumeClock() override { calls.push_back("resume clock"); }
    Karvo::KGfxMovie* CreateMovie() override
    {
        return static_cast<Karvo::KGfxMovie*>(KSYS_CLASS(TestMovie)->create(2));
    }
    Karvo::KGfxSurface* GetBackBuffer() override { return nullptr; }
    bool HasKeyboardInput() override { return keyboardInput; }
    bool IsPrimaryButtonPressed() override { return buttonPressed; }
    void ShowCursor(bool show) override { calls.push_back(show ? "show cursor" : "hide cursor"); }

    uint32_t time = 0;
    bool keyboardInput = false;
    bool buttonPressed = false;
    std::vector<std::string> calls;
};

class FlowTest : public ::testing::Test
{
protected:
    FlowTest() : m_audio(audioBackend)
    {
        Karvo::InitMemoryPools();
        // With a null buffer, getcwd allocates the string itself; the destructor frees it after
        // changing back.
        m_oldFolder = getcwd(nullptr, 0);
        EXPECT_EQ(chdir(folder.Path().c_str()), 0);
        // Settings are then looked for below the temporary folder, not in the user's own
        // configuration.
        setenv("XDG_CONFIG_HOME", folder.Path("config").c_str(), 1);
        for (const char* name :
             {"263_zel_showsover.wav", "206_nuggin_showsover.wav", "120_tibbet_good_night.wav"})
        {
            // 2205 samples at 22050 Hz make a tenth of a second of sound.
            folder.WriteFile(std::string("Sounds/") + name,
                             wav::PcmWav(16, 1, 22050, std::vector<int16_t>(2205, 1000)));
        }
        soundSystem = static_cast<Karvo::KSndMilesSystem*>(
            KSYS_CLASS(Karvo::KSndMilesSystem)->create(Karvo::kSysHeapPool));
        // The order matters: the system is initialised, its interface is created and opened, and
        // then the sound manager is built on that interface.
        soundSystem->Init();
        sound = static_cast<Karvo::KSndMilesInterface*>(soundSystem->CreateInterface(nullptr));
        EXPECT_TRUE(sound->Open(44100, 16, true, 16));
        GameSoundManager::Create(sound);
        ResetGame();
        MovieScript::Instance().Clear();
        LogRecorder::Instance().Clear();
    }
    ~FlowTest() override
    {
        // The manager was built on the sound interface, so it goes before the sound system.
        GameSoundManager::Destroy();
        delete soundSystem;
        RegistrySettings::Destroy();
        // The folder member is destroyed after this body, so the process has to leave that folder
        // first.
        EXPECT_EQ(chdir(m_oldFolder), 0);
        std::free(m_oldFolder);
        unsetenv("XDG_CONFIG_HOME");
    }

    // The game object's fields as the program starts with them.
    static void ResetGame()
    {
        // The tests share this one object, so fields set by one test would otherwise reach the
        // next.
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

    // Evaluates up to frames frames, stopping at a result.
    int32_t Run(int frames = 1)
    {
        int32_t result = GameFlow::kContinue;
        // No frame is evaluated after a result, so kContinue from Run(50) means that all 50 frames
        // ran.
        for (int i = 0; i < frames && result == GameFlow::kContinue; ++i)
        {
            result = flow.Evaluate();
        }
        return result;
    }

    std::vector<std::string>& MovieCalls() { return MovieScript::Instance().calls; }

    TempFolder folder;
    platform::audio::TestAudioBackend audioBackend;
    Karvo::KSndMilesSystem* soundSystem = nullptr;
    Karvo::KSndMilesInterface* sound = nullptr;
    CommandLineOptions options;
    FlowFrame frame;
    // Declared after frame and options, which it is built on. It works on the test's own options,
    // so a change by either side is seen by the other.
    GameFlow flow{frame, options};

private:
    platform::audio::ScopedAudioBackend m_audio;
    char* m_oldFolder = nullptr;
};
