// Reads arbitrary bytes as the profile file, signs in with the first profile, records a won
// level, checks its league, writes the file and reads what was written again: the second read
// finds as many players as the first.

#include "app/frontend/PlayerProfile.h"
#include "app/match/Game.h"

#include "Sys/KSysMemoryPools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

void WriteProfileFile(const uint8_t* data, size_t size)
{
    std::ofstream(kProfileFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The start-up state: no players, the shared defaults, the default key bindings.
void Restart()
{
    FreeProfiles();
    GetProfileSettings() = ProfileSettings();
    Game::Get()->LoadKeyMap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Karvo::InitMemoryPools();
    char folder[] = "/tmp/daubrix-profile-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
    {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Restart();
    WriteProfileFile(data, size);
    LoadProfiles();
    const int players = GetProfiles().GetCount();
    if (players > 0)
    {
        PlayerProfile* first = GetProfiles().GetHead()->value;
        SelectProfile(first->GetName());
        SetCurrentLevelResult("Snack Bar", 2);
        first->RecordLevelResult();
        int32_t league = first->GetLeague();
        first->CheckLeagueComplete(league);
    }
    SaveProfiles();
    Restart();
    LoadProfiles();
    if (GetProfiles().GetCount() != players)
    {
        std::abort();
    }
    Restart();
    return 0;
}
