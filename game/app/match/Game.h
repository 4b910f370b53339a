#pragma once

#include "characters/ControlSettings.h"

#include "Gui/KGuiEdit.h"
#include "Inp/KInpEvent.h"
#include "Sys/KSysArray.h"
#include "Sys/KSysList.h"
#include "Sys/KSysPtrMap.h"
#include "Sys/KSysString.h"

#include <cstdint>
#include <vector>

namespace Karvo
{
class KGfxAnimation;
class KGfxElementImage;
struct KSysClassRecord;
class KGfxSurface;
class KGuiWindow;
} // namespace Karvo

class GameEvents;
class LeftDlg;
class RightDlg;
class Squad;
class SquadFactory;
class World;

// Program-wide: the overhead view is shown in place of the world.
extern bool OverheadViewShown;

// The game object: one for the whole run, made on first use and never deleted. It holds what a
// level's play needs beyond the world: it starts a level with its world, teams, controllers and
// game events, and ends it with its statistics. During play it updates and draws the world and
// the side panels, filters the keyboard, and keeps the key map, the pointers and the state behind
// the panels: portraits, meters, flag indicators and chat. It is the human controller's key map
// and control system.
class Game : public ControlSettings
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

    ~Game() override = default;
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

    void SetPaused(bool paused);
    // The team (1 or 2) of the local player's character; only meaningful while a level is loaded.
    int32_t GetLocalTeam();
    // Stores the control system (0 keyboard, 1 and 2 mouse); a change resets the human
    // controller's key and button state.
    void SetControlSystem(int32_t system);

    // One frame of play: the world and the sound manager (only the world of a paused network
    // game), the pointer by the mouse's place, the flag indicators' blink.
    void Update();
    // The world or the overhead view, then the side panels; nothing while paused.
    void Draw(Karvo::KGfxSurface* surface);
    // The pointer for the mouse at screen x: the left arrow over the left panel (x below 96), the
    // crosshair over the world (96 to 576), the right arrow over the right panel.
    void UpdateCursorZone(int32_t mouseX);
    // The flag indicators of the blinking teams show their status and the next phase, every
    // 500 ms of the application clock.
    void UpdateFlagBlink(uint32_t now);
    // Every visible panel window in the surface's place of it, the meters cut, then the held
    // items' overlays; the surface's origin, clip and viewport come back as they were.
    void DrawSidePanels(Karvo::KGfxSurface* surface);
    // The held powerups of the local team's characters over the left panel, each uncovered as
    // it is used up.
    void DrawHeldItemIcons(Karvo::KGfxSurface* surface);
    // The width of a held item's icon for the percent of it that remains: (100 - percent) x 32
    // / 100, truncated.
    static int32_t HeldItemIconWidth(int32_t remainingPercent);

    // The in-game key filter, for every keyboard record of a running level: true when the game
    // took the record (Escape pauses, T opens the chat of a network game, M shows or hides the
    // overhead view).
    bool OnInput(const Karvo::KInpEvent& event);
    // The cheat words typed during a single-player level: each character record goes into the
    // history, newest first, and every word the history now begins with runs its action.
    void CheckCheats(const Karvo::KInpEvent& event);
    // The cheat actions.
    enum CheatAction : int32_t
    {
        UnlimitedPaintCheat = 0,
        CaptureCheat = 1,
        NextCharacterCheat = 2,
        PositionCheat = 3,
        HardwareSpritesCheat = 4,
    };
    // 0 fills and freezes (or frees again) both teams' paint, 1 scores a capture for the local
    // team, 2 moves the view to the next character, 3 reports the local character's position in
    // the panel's message lines, 4 switches the sprites between software and video memory.
    void RunCheat(int32_t action);
    // The most recent characters typed, upper case, newest first.
    const Karvo::KSysString& GetCheatHistory() const { return m_cheatHistory; }
    // Sends the chat line being typed and closes it.
    void SendChatLine();
    // The control the chat line is typed into (the left panel's 32); none without panels.
    Karvo::KGuiEdit* GetChatEdit();
    // Moves the texts and values of three lines up by one and empties the last text; a missing
    // line gives and takes an empty text.
    static void ScrollChatLines(Karvo::KGuiEdit* const (&lines)[3], uint32_t (&values)[3]);
    // Shows the map of the whole level in place of the world, or the world again.
    void ToggleOverheadView();

    // The side panels: made from their descriptions at level start, gone at the game's end.
    void CreateSidePanels();
    void DestroySidePanels();
    LeftDlg* GetLeftPanel() const { return m_leftPanel; }
    RightDlg* GetRightPanel() const { return m_rightPanel; }
    // The panels' windows, depth first from each dialog.
    const Karvo::KSysListOf<Karvo::KGuiWindow*>& GetPanelWindows() const { return m_panelWindows; }
    // Panel news from the squads, characters and world.
    void ShowSelectedCharacter(Squad* squad, int32_t id);
    void HighlightCharacterButton(int32_t id);
    void SetPortraitShowering(int32_t id);
    // The animated-portrait option.
    bool SetPortraitHits(int32_t id, int32_t hits);
    void SetPortraitDucking(bool ducking, int32_t id);
    void SetFlagStatus(int32_t team, int32_t status);
    void StopFlagBlink(int32_t team);
    void StartFlagBlink(int32_t team);
    void SetPaintMeter(int32_t team, int32_t paint);
    // The portrait step of the local team: a portrait whose picture has played out gets its next
    // state. Run by each portrait button on every GUI tick.
    void UpdatePortraitAnimations();
    // The other team's icons, animated or still.
    void ShowOpponentIcons(bool animated);

    // Portrait states.
    enum PortraitState : int32_t
    {
        PortraitStill = 0,
        PortraitHit = 1,
        PortraitDuck = 2,
        PortraitLook = 3,
        PortraitBlink = 4,
        PortraitIdle = 5,
        PortraitPeek = 6,
        PortraitNurse = 7,
        kPortraitStates = 8,
    };
    struct Portrait
    {
        bool started = false;
        int32_t state = PortraitIdle;
        int32_t controlId = 0;
        int32_t hitToggle = 0;
        bool nurseToggle = false;
    };
    // The state after a picture of the portrait played out. Only the still, look, blink, idle
    // and peek states draw a number (0 to 32767) from random, or from the program's generator
    // when it is null. A hit's picture plays once and is followed by the blink, the nurse's
    // once and then the idle one.
    static int32_t NextPortraitState(Portrait& portrait, int32_t (*random)());
    const Portrait& GetPortrait(int32_t id) const { return m_portraits[id]; }
    // The random source of the portraits (0 to 32767); null puts the program's generator back.
    void SetPortraitRandom(int32_t (*random)());
    int32_t GetEnemyMeter(int32_t position) const { return m_enemyMeters[position]; }
    int32_t GetPaintMeter() const { return m_paintMeter; }
    int32_t GetFlagStatus(int32_t team) const { return m_flagStatus[team - 1]; }
    bool IsFlagBlinking(int32_t team) const { return m_flagBlink[team - 1]; }

    // Character names by id (the seventh is MrSprocket), and portrait state names.
    static const char* const kCharacterNames[7];
    static const char* const kPortraitStateNames[kPortraitStates];

    // The lines the left panel's message display shows (the training level's texts), and whether
    // they changed since it showed them.
    std::vector<Karvo::KSysString> m_messageLines;
    bool m_messagePending = false;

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
    bool LookupKey(int32_t key, int32_t& action) const override;
    int32_t GetControlSystem() const override { return m_controlSystem; }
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
    Game();

    // The cursor's image, made on first use; null when it cannot be loaded.
    Karvo::KGfxElementImage* CursorImage(int32_t mode);
    void SetCursor(int32_t mode);

    // The module whose boundary holds the point strictly (the point 3 units right and down when
    // none does), or -1.
    int32_t FindModuleAt(int32_t x, int32_t y) const;
    void ReportPosition();

    Karvo::KSysString m_cheatHistory;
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

    // Panels.
    static constexpr int32_t kTeamSize = 3;
    Karvo::KGuiWindow* LeftControl(int32_t id) const;
    Karvo::KGuiWindow* RightControl(int32_t id) const;
    void ShowControl(Karvo::KGuiWindow* control, bool show);
    void AddPanelWindows(Karvo::KGuiWindow* window);
    void HighlightCurrentCharacter();
    void SetUpPortraits();
    void LoadPortraitAnimations(int32_t id);
    void ReleasePortraitAnimations();
    void ShowPaintMeters();
    void ShowTeamItems();
    void UpdateFlagIndicator(int32_t team);
    // The indicator of the team: the left panel's for the local team, else the right panel's.
    Karvo::KGuiWindow* FlagIndicator(int32_t team);
    // The portrait control shows the animation of the character's state, looping.
    void PlayPortrait(int32_t id);
    int32_t LocalTeamFirstId();

    LeftDlg* m_leftPanel = nullptr;
    RightDlg* m_rightPanel = nullptr;
    Karvo::KSysListOf<Karvo::KGuiWindow*> m_panelWindows;
    int32_t m_enemyMeters[kTeamSize] = {};
    int32_t m_paintMeter = 0;
    Portrait m_portraits[6];
    Karvo::KGfxAnimation* m_portraitAnimations[6][kPortraitStates] = {};
    int32_t (*m_portraitRandom)() = nullptr;

    // Flags, by team - 1.
    bool m_flagBlink[2] = {};
    int32_t m_flagStatus[2] = {};
    uint32_t m_lastBlinkTime = 0;
    bool m_blinkPhase = false;
};
