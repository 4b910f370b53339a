#pragma once

// The profile file and the key map in a working folder of their own, with the game object, the
// shared settings and the profile list put back to how the program starts.

#include "FakeSound.h"

#include "app/flow/RegistrySettings.h"
#include "app/frontend/PlayerProfile.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"

#include "Sys/KSysMemoryPools.h"

#include "platform/system/TestSystemBackend.h"

#include "../platform/ScopedEnvironment.h"
#include "../platform/TempFolder.h"
#include "../sys_files/LogRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The game object's profile-related state as the program starts with it.
inline void ResetProfileState()
{
    FreeProfiles();
    GetProfileSettings() = ProfileSettings();
    SetCurrentLevelResult("", 0);
    Game* game = Game::Get();
    game->m_seeThrough = true;
    game->m_layerOption = true;
    game->m_animatedPortraits = true;
    game->m_controlSystem = 0;
    game->m_league = 0;
    game->m_difficulty = 1;
    game->m_team2 = false;
    game->m_tutorial = false;
    game->m_networkGame = false;
    game->m_levelFileName = "";
    game->m_levelCdTrack = 2;
    // No key map file in a fresh folder: the default bindings.
    game->LoadKeyMap();
}

// The profile at that place of the list, or null.
inline PlayerProfile* ProfileAt(int index)
{
    auto* node = GetProfiles().GetHead();
    for (int at = 0; node != nullptr && at < index; ++at)
    {
        node = node->next;
    }
    return node != nullptr ? node->value : nullptr;
}

class ProfileTest : public ::testing::Test
{
protected:
    ProfileTest()
    {
        Karvo::InitMemoryPools();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        ResetProfileState();
        GameSoundManager::Create(&sound);
        LogRecorder::Instance().Clear();
    }
    ~ProfileTest() override
    {
        GameSoundManager::Destroy();
        ResetProfileState();
        RegistrySettings::Destroy();
        std::filesystem::current_path(m_previous);
    }

    static std::string Logged()
    {
        std::string text;
        for (const std::string& line : LogRecorder::Instance().Texts())
        {
            text += line;
        }
        return text;
    }

    std::string ProfileFile() const { return folder.ReadFile(kProfileFileName); }

    TempFolder folder;
    platform::system::TestSystemBackend system;
    platform::system::ScopedBackend installed{system};
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path("config").c_str()};
    FakeSoundInterface sound;

private:
    std::filesystem::path m_previous;
};
