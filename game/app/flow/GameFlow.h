#pragma once

#include "CommandLine.h"

#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{
class KGfxMovie;
class KGfxSurface;
} // namespace Karvo

// What the game-flow states ask of the application frame.
class GameFlowFrame
{
public:
    virtual ~GameFlowFrame() = default;

    // The application stopwatch in milliseconds, and stopping and resuming it for a pause.
    virtual uint32_t GetTime() = 0;
    virtual void StopClock() = 0;
    virtual void ResumeClock() = 0;
    // A new movie of the application's movie class, or null.
    virtual Karvo::KGfxMovie* CreateMovie() = 0;
    // The surface drawn this frame.
    virtual Karvo::KGfxSurface* GetBackBuffer() = 0;
    // Whether the keyboard holds input not read yet, and whether the primary mouse button is
    // down or went down in the previous frame: either cuts a movie short.
    virtual bool HasKeyboardInput() = 0;
    virtual bool IsPrimaryButtonPressed() = 0;
    virtual void ShowCursor(bool show) = 0;
};

// The game flow of the whole program (intro movie, menus, level start, play, pause, results,
// farewell screen, exit): one state, evaluated once at the top of every frame. Menus, the game
// object, the world and the network session change the flow only by writing m_state; the work of
// the new state is done in the next frame.
class GameFlow
{
public:
    enum State : int32_t
    {
        Startup = 0,
        StartMovie = 1,
        PlayMovie = 2,
        AfterMovie = 3,
        MenuActive = 4,
        MenuFromOptions = 5,
        MenuNetwork = 6,
        MenuOptions = 7,
        StartLevel = 8,
        QuitLevel = 9,
        Playing = 10,
        MatchOver = 11,
        ResultsClosed = 12,
        PauseForOptions = 13,
        ResumePlay = 14,
        QuitToFarewell = 15,
        QuitToMainMenu = 16,
        FinalWait = 17,
        Farewell = 18,
        SessionLostInMenus = 19,
        SessionLostInGame = 20,
        HostDroppedInMenus = 21,
        HostDroppedInGame = 22,
        Exit = 23,
        FarewellWait = 24,
    };

    // What an evaluation returns while the program goes on.
    static constexpr int32_t kContinue = -1;
    // How long the farewell screen and then its last page stay.
    static constexpr uint32_t kFarewellTime = 14000;
    static constexpr uint32_t kFinalWaitTime = 3000;

    GameFlow(GameFlowFrame& frame, CommandLineOptions& options);
    ~GameFlow();
    // The flow made last that still exists (the program's), or null: the menus write its state.
    static GameFlow* Get();
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // One frame's work of the current state: kContinue, or the result GameApp::Main returns (0
    // when the program is done, 1 when a level failed to load).
    int32_t Evaluate();

    // Stops and deletes the movie being played, if any: at exit, before the sound and the display
    // that it plays on go.
    void ReleaseMovie();

    // The menu to show after a game.
    int32_t GetReturnMenu() const;
    // Ends the game and shows a menu with the menu cursor.
    void EndGameAndShowMenu(bool normalEnd, int32_t menu);

    // The winners' dance after a network match, and the farewell sound of a random choice.
    static const char* WinnersDance(int32_t localTeam, int32_t matchResult, bool secondVillain);
    static const char* FarewellSound(int32_t choice);

    int32_t m_state = Startup;
    // The next movie's file name (with a leading backslash) and the menu shown after it.
    Karvo::KSysString m_movieName;
    int32_t m_nextMenu = 0;
    Karvo::KGfxMovie* m_movie = nullptr;
    // The stopwatch time at which the farewell phases began.
    uint32_t m_farewellTime = 0;

private:
    void DoStartup();
    void DoStartMovie();
    void DoPlayMovie();
    void DoAfterMovie();
    void DoMatchOver();
    void DoLeaveOptions(bool toFarewell);
    void DoFarewell();
    void DoFarewellWait();
    // The movie is given up and the sound paused for it resumed.
    void EndMovie();

    GameFlowFrame& m_frame;
    CommandLineOptions& m_options;
};

// Whether a lobby program started the network game; the network menus read and write it too.
extern bool LobbyStarted;
