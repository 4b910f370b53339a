// Reads arbitrary bytes as the key map file and rebinds every saved action: the key given for an
// action is bound to it, and a new binding is found by its key.

#include "app/match/Game.h"

#include "Sys/KSysMemoryPools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Karvo::InitMemoryPools();
    char folder[] = "/tmp/daubrix-keymap-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
    {
        std::abort();
    }
    std::filesystem::create_directories("data/cfg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream("data/cfg/keyboard_data_file.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Game* game = Game::Get();
    game->LoadKeyMap();
    for (int32_t action :
         {Game::kFireAction, Game::kSecondButtonAction, 57, 200, 208, 203, 205, 50, 20})
    {
        int32_t key = 0;
        int32_t found = 0;
        if (game->GetKeyForAction(key, action) && (!game->LookupKey(key, found) || found != action))
        {
            std::abort();
        }
        game->BindKey(1000 + action, action);
        if (!game->LookupKey(1000 + action, found) || found != action)
        {
            std::abort();
        }
    }
    return 0;
}
