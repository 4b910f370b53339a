#pragma once

#include "Inp/KInpEvent.h"
#include "Sys/KSysArray.h"
#include "Sys/KSysList.h"
#include "Sys/KSysPtrMap.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{
class KGfxElementImage;
struct KSysClassRecord;
class KGfxSurface;
class KGuiWindow;
} // namespace Karvo

class GameEvents;
class Squad;
class SquadFactory;
class World;

// Program-wide: the overhead view is shown in place of the world.
extern bool OverheadViewShown;

// The game object: one for the whole run, made on first use and never deleted. It holds what a
// level's play needs beyond the world: it starts a level with its world, teams, controllers and
// game events, and ends it with its statistics, and it holds the key map and the pointers. Still
// minimal: the frame update, the drawing, the in-game input and the side panels do nothing yet.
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

    // The character id that stands for none and ends a list of characters.
    static constexpr int32_t kNoCharacter = 6;
    // The view between the two side panels.
    static constexpr int32_t kViewLeft = 96;
    static constexpr int32_t kViewRight = 576;
    static constexpr int32_t kViewBottom = 480;
    static constexpr int32_t kMenuCdTrack = 3;
    // The captures that win a match.
    static constexpr int32_t kWinningCaptures = 4;

    // One record per character id, taken at the end of a game.
    struct Statistics
    {
        int32_t captures;
        int32_t timesCovered;
        int32_t accuracy; // per cent of the paint fired that hit; 100 when nothing was fired
        int32_t shots;
    };

    // Starts the level named by the level file name: the world, its teams with their
    // controllers, the game events of the mode and the in-game windows. 1 on success, -2 when the
    // level file cannot be loaded.
    int32_t LoadLevel();
    // Ends the current game with its statistics and tears the level down; with no level loaded
    // only the cursor changes.
    void EndGame(bool normalEnd);
    // The match result, the local team and one record per character id.
    void CollectStatistics(bool normalEnd);
    // Deletes the controllers, the tutorial, the world and the game events; the network flag
    // stays when asked.
    void EndLevel(bool keepNetwork);
    // Deletes every squad and brain and every controller of the world's characters but the human
    // one; with releaseCharacters also their override controllers.
    void DeleteControllers(bool releaseCharacters);

    // The game events of the mode, in place of the current ones.
    void CreateLocalEvents();
    void CreateHostEvents();
    void CreateClientEvents();

    // The squad makers. Each makes one squad or brain, appends it to the squad list and gives each
    // character (by id, up to the first kNoCharacter) a controller, the first character becoming
    // the squad's current one.
    // The local player's: the human controller for a, patrolling controllers for b and c.
    void CreateLocalSquad(int32_t a, int32_t b, int32_t c);
    // A computer team: striker controllers for the first strikers, patrolling for the rest.
    void CreateComputerSquad(int32_t strikers, int32_t a, int32_t b, int32_t c);
    // The local player's in a network game: the human controller counts as one of the strikers.
    void CreateNetworkLocalSquad(int32_t strikers, int32_t a, int32_t b, int32_t c);
    // Computer-filled slots of a network game: striker controllers for a and b.
    void CreateNetworkComputerSquad(int32_t strikers, int32_t a, int32_t b, int32_t c);
    // The characters of other machines: a network controller each.
    void CreateRemoteSquad(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    // The maker of squads and controllers; null puts the default one back.
    void SetSquadFactory(SquadFactory* factory);

    // The side panels. Still minimal: there are none yet.
    void CreateSidePanels() {}
    void DestroySidePanels() {}
    // Panel news from the characters. Still minimal: there are no panels to tell.
    void SetPortraitDucking(bool, int32_t) {}
    void ShowSelectedCharacter(Squad*, int32_t) {}
    void StartFlagBlink(int32_t) {}
    void StopFlagBlink(int32_t) {}
    void SetPaused(bool paused);
    // The team (1 or 2) of the local player's character; only meaningful while a level is loaded.
    int32_t GetLocalTeam();
    // Stores the control system (0 keyboard, 1 and 2 mouse); a change resets the human
    // controller's key and button state.
    void SetControlSystem(int32_t system);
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
    bool m_secondVillain = false;

    // What the world, the characters and the game events read. The second villain: MrSprocket
    // takes Grisby's place in team 2.
    bool m_tutorial = false;  // the level being started or played is the training level
    World* m_world = nullptr; // the level's world
    GameEvents* m_gameEvents = nullptr;
    Karvo::KSysListOf<Squad*> m_squads; // every squad and squad brain, in creation order
    Squad* m_localSquad = nullptr;
    int32_t m_difficulty = 1;          // 0, 1 or 2
    int32_t m_league = 0;              // 0 Amateur, 1 Pro, 2 All Star
    Karvo::KSysString m_levelFileName; // the level to load, with the extension pbl
    int32_t m_levelCdTrack = 2;
    Karvo::KSysArrayOf<Statistics> m_statistics;
    int32_t m_localTeamAtEnd = 1;

    // The key map: physical keys (keyboard key codes, kMouseLeft, kMouseRight) to action keys.
    static constexpr int32_t kMouseLeft = 2560;
    static constexpr int32_t kMouseRight = 2561;
    static constexpr int32_t kFireAction = 2562;
    static constexpr int32_t kSecondButtonAction = 2563;
    static constexpr int32_t kUnbound = 2564;

    // Reads the key map file; without one, the default bindings.
    void LoadKeyMap();
    // True, with the action, when the physical key is bound.
    bool LookupKey(int32_t key, int32_t& action) const;
    // The key becomes the action's only key: the first key that had the action loses it.
    void BindKey(int32_t key, int32_t action);
    // True, with the key, when some key is bound to the action; kUnbound and false otherwise.
    bool GetKeyForAction(int32_t& key, int32_t action) const;
    int32_t GetKeyMapCount() const { return m_keyMap.GetCount(); }

    // The pointer by the screen area: the crosshair over the world, the left and right arrows
    // over the side panels; the left one is also the pointer of every menu.
    enum CursorMode : int32_t
    {
        CrosshairCursor = 0,
        LeftCursor = 1,
        RightCursor = 2,
        NoCursor = 3,
    };
    void SetCrosshairCursor();
    void SetLeftCursor();
    void SetRightCursor();
    int32_t GetCursorMode() const { return m_cursorMode; }

    bool m_seeThrough = true;
    bool m_layerOption = true;
    bool m_animatedPortraits = true;
    int32_t m_controlSystem = 0;

private:
    Game() = default;

    // The cursor's image, made on first use; null when it cannot be loaded.
    Karvo::KGfxElementImage* CursorImage(int32_t mode);
    void SetCursor(int32_t mode);

    Karvo::KSysPtrMapOf<int32_t, int32_t> m_keyMap;
    Karvo::KGfxElementImage* m_cursors[3] = {};
    int32_t m_cursorMode = NoCursor;

    // The squad is appended to the squad list; null when it cannot be made.
    Squad* AddSquad(int32_t kind);
    // The world's character of the id joins the squad with a controller of the class (with the
    // human controller when the class is null); nothing when the world has no such character or
    // the controller cannot be made. The first to join becomes the squad's current character.
    void AddToSquad(Squad* squad, int32_t id, const Karvo::KSysClassRecord* controllerClass,
                    bool& first);
    SquadFactory& Factory();

    SquadFactory* m_squadFactory = nullptr;
};
