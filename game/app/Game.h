#pragma once

#include "Inp/KInpEvent.h"
#include "Sys/KSysList.h"

#include <cstdint>

namespace Karvo
{
class KGfxSurface;
class KGuiWindow;
} // namespace Karvo

class GameEvents;
class Squad;
class World;

// The game object: one for the whole run, made on first use and never deleted. It holds what a
// level's play needs beyond the world. Still minimal: there is no level to load yet, so a level
// start fails with its log line, and with no level there is nothing to update, draw or take
// input.
class Game
{
public:
    // Match results.
    enum MatchResult : int32_t
    {
        Won = 0,
        Lost = 1,
        NoResult = 2,
    };

    static Game* Get();

    virtual ~Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // 1 on success, -2 when the level file cannot be loaded.
    int32_t LoadLevel();
    // Ends the current game; with no level loaded only the cursor changes.
    void EndGame(bool normalEnd);
    void SetPaused(bool paused);
    // The team (1 or 2) of the local player's character; only meaningful while a level is loaded.
    int32_t GetLocalTeam();
    // Reads the key map file into the key map.
    void LoadKeyMap();
    // The pointer of the menus.
    void SetLeftCursor();
    // The in-game key filter: true when the game took the record.
    bool OnInput(const Karvo::KInpEvent& event);
    // Sends the chat line being typed.
    void SendChatLine();
    // The control the chat line is typed into; none while no level is loaded.
    Karvo::KGuiWindow* GetChatEdit();
    // One frame of play, and its picture.
    void Update();
    void Draw(Karvo::KGfxSurface* surface);

    int32_t m_matchResult = NoResult;
    bool m_inGame = false;       // a level is loaded
    bool m_paused = false;       // the in-game options menu is open
    bool m_chatEntry = false;    // the chat line is open
    bool m_networkGame = false;  // played over the network
    bool m_matchRunning = false; // the match has begun
    bool m_team2 = false;        // the local player plays team 2
    bool m_secondVillain = false; // MrSprocket takes Grisby's place in team 2
    bool m_tutorial = false;      // the level being started or played is the training level
    World* m_world = nullptr;     // the level's world
    GameEvents* m_gameEvents = nullptr;
    Karvo::KSysListOf<Squad*> m_squads; // every squad and squad brain, in creation order
    Squad* m_localSquad = nullptr;
    int32_t m_difficulty = 1; // 0, 1 or 2
    int32_t m_league = 0;     // 0 Amateur, 1 Pro, 2 All Star

private:
    Game() = default;
};
