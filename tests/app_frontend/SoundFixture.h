#pragma once

// The game's sound manager over the recording sound interface, in a working folder of its own
// whose "Sounds/" holds the stream files, with the application's stopwatch on the test clock.

#include "FakeSound.h"

#include "app/flow/RegistrySettings.h"
#include "app/sound/GameSoundManager.h"

#include "Sys/KSysApp.h"
#include "Sys/KSysMemoryPools.h"

#include "platform/system/TestSystemBackend.h"

#include "../platform/ScopedEnvironment.h"
#include "../platform/TempFolder.h"
#include "../sys_files/LogRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class SoundTest : public ::testing::Test
{
protected:
    SoundTest()
    {
        Karvo::InitMemoryPools();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        for (const char* stream : {"hum.wav", "water.wav", "boing.wav"})
        {
            folder.WriteFile(std::string("Sounds/") + stream, "RIFF");
        }
        LogRecorder::Instance().Clear();
    }
    ~SoundTest() override
    {
        GameSoundManager::Destroy();
        RegistrySettings::Destroy();
        std::filesystem::current_path(m_previous);
    }

    // Makes the manager; the built-in samples' loads are left out of the interface's log.
    void Create()
    {
        GameSoundManager::Create(&sound);
        sound.log.clear();
    }

    GameSoundManager& Manager() { return *GameSoundManager::Get(); }

    // The lines the game logged, in one text.
    static std::string Logged()
    {
        std::string text;
        for (const std::string& line : LogRecorder::Instance().Texts())
        {
            text += line;
        }
        return text;
    }

    TempFolder folder;
    platform::system::TestSystemBackend system;
    platform::system::ScopedBackend installed{system};
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path("config").c_str()};
    Karvo::KSysApp app;
    FakeSoundInterface sound;

private:
    std::filesystem::path m_previous;
};
