#pragma once

#include "app/flow/CommandLine.h"
#include "app/flow/GameFlow.h"

#include "Inp/KInpEvent.h"
#include "Sys/KSysApp.h"

#include <cstdint>

namespace Karvo
{
class KInpDevice;
class KSysScript;
} // namespace Karvo

// The game's application: the one application object. It brings the game layer up on the
// engine, evaluates the game flow once a frame, runs the frame loop with its input routing and
// answers the engine's hooks (activation, display-mode changes, the end of a CD track, the exit).
class GameApp : public Karvo::KSysApp
{
public:
    static constexpr int32_t kNoCdTrack = 6;
    static constexpr int32_t kScreenWidth = 640;
    static constexpr int32_t kScreenHeight = 480;
    static constexpr int32_t kScreenBits = 16;

    // Names the engine's classes and files: "Daubrix.ini", "Daubrix.log", AppKarvo, the DirectX
    // display, input and sound systems and the DirectShow movie.
    GameApp();
    ~GameApp() override;

    // Start-up, then the frame loop: 0 when the game flow reaches its end, 1 when the loop ends
    // on the quit flag or a level fails to load.
    int Main() override;
    void BeforeVideoModeChange() override;
    void AfterVideoModeChange() override;
    void Activate(bool active) override;
    void OnExit() override;
    void OnCDAudioEnd() override;

    // The game layer's start-up after the engine's: the result of reading the profiles.
    bool InitGame();
    // The game layer's shut-down; true.
    bool Shutdown();
    // Reads the process's whole command line, the program's path included; true.
    bool ParseCommandLine();
    // Times blits from video and from system memory into the back buffer and logs both.
    void DetectHardwareBlit();
    int32_t GetReturnMenu() const { return m_flow.GetReturnMenu(); }
    void EndGameAndShowMenu(bool normalEnd, int32_t menu)
    {
        m_flow.EndGameAndShowMenu(normalEnd, menu);
    }

    // The data drive's archive-name resolver: "group::file" opens the member file of the
    // archive "group.res" for ".img", "group.a" for ".anm", and "group" itself for any other
    // ending (compared with case). Both buffers hold 260 bytes; path holds the name on entry and
    // the archive's name on a true return, member receives the member name. Without "::", or
    // when the archive would lie outside the data folders (a ".." or an absolute name; one
    // leading '\' is the data root), nothing is written and false is returned; a refused name
    // is logged.
    static bool ResolveResourceName(char* path, char* member);

    // The keyboard's and the mouse's records of one frame, to where they belong: dropped unread
    // while a level is loaded but its match has not begun; keys to the console toggle, the chat
    // line, the game and the human controller, or else to the GUI; mouse records to the GUI.
    void DispatchInput(Karvo::KInpDevice* keyboard, Karvo::KInpDevice* mouse);

private:
    // What the game flow asks of the frame.
    class FlowFrame : public GameFlowFrame
    {
    public:
        explicit FlowFrame(GameApp& app) : m_app(app) {}
        uint32_t GetTime() override;
        void StopClock() override;
        void ResumeClock() override;
        Karvo::KGfxMovie* CreateMovie() override;
        Karvo::KGfxSurface* GetBackBuffer() override;
        bool HasKeyboardInput() override;
        bool IsPrimaryButtonPressed() override;
        void ShowCursor(bool show) override;

    private:
        GameApp& m_app;
    };

    FlowFrame m_flowFrame{*this};

public:
    CommandLineOptions m_options;
    // Set at the end of InitGame: gates the activation work and the saving of profiles at exit.
    bool m_postInitDone = false;
    // The parsed dialog descriptions, also the GUI's description script.
    Karvo::KSysScript* m_dialogs = nullptr;
    // The CD track to play again after reactivation; kNoCdTrack: none.
    int32_t m_rememberedCdTrack = kNoCdTrack;
    GameFlow m_flow{m_flowFrame, m_options};

private:
    bool StartUp();
    void SetUpResources();
    void LoadDialogDescriptions();
    // Movies play their sound on the sound system's output.
    void ConnectMovieSound();
    int RunFrames();
    // The frame's steps after the game flow.
    void PumpFrameMessages();
    void UpdateFrame();
    void DrawFrame();
    void RouteKey(const Karvo::KInpEvent& event);
};

// The application as game code reaches it; null until start-up set it.
GameApp* GetApp();
void SetApp(GameApp* app);
