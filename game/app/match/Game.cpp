/*
 * Creates the single Game object, names its characters and portrait states, and switches the
 * control system.
 */
#include "Game.h"

#include "characters/HardwareController.h"

bool OverheadViewShown = false;

const char* const Game::kCharacterNames[7] = {"Tibbet", "Nuggin", "Zel",       "Voskel",
                                              "Gorbo",  "grisby", "MrSprocket"};
const char* const Game::kPortraitStateNames[kPortraitStates] = {"still", "hit",  "duck", "look",
                                                                "blink", "idle", "peek", "nurse"};

Game* Game::Get()
{
    // The initializer runs once, on the first call, so the overhead view is reset only then and
    // not at each level.
    static Game* const s_game = []
    {
        OverheadViewShown = false;
        return new Game();
    }();
    return s_game;
}

Game::Game()
{
    // The portrait controls of the left panel, by character id.
    static constexpr int32_t kPortraitControls[6] = {16, 22, 26, 17, 23, 27};
    // The index is the character id, so character 3 gets control 17.
    for (int32_t id = 0; id < 6; ++id)
    {
        m_portraits[id].controlId = kPortraitControls[id];
    }
}

void Game::SetControlSystem(int32_t system)
{
    // Setting the same system again leaves keys and buttons now held untouched.
    if (system != m_controlSystem)
    {
        m_controlSystem = system;
        GetHardwareController()->Reset();
    }
}
