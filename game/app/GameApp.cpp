/*
 * Brings the game up on the engine, runs it frame by frame and takes it down again. StartUp sets
 * the video mode, resource paths, dialogs, random seed and game layer in that order, since later
 * steps use what earlier ones made. RunFrames then asks the game flow whether to go on before it
 * pumps messages, routes input, updates, draws and presents. The engine reaches the same object
 * through its hooks, and the flow reaches it through FlowFrame. The flags of Game decide where
 * input and drawing go, and m_postInitDone tells the hooks whether the game layer is up.
 */
#include "GameApp.h"

#include "app/flow/GameRandom.h"
#include "app/flow/RegistrySettings.h"
#include "app/frontend/MenuManager.h"
#include "app/frontend/PlayerProfile.h"
#include "app/match/DbxElementAnimation.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"

#include "characters/HardwareController.h"
#include "net/NetworkSession.h"
#include "world/DrawList.h"
#include "world/art/AppKarvo.h"
#include "world/art/DbxImage.h"
#include "world/art/ResourceDatabase.h"
#include "world/art/SprindleBinding.h"

#include "Gfx/KGfxDX6Movie.h"
#include "Gfx/KGfxDX6System.h"
#include "Gfx/KGfxElement.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxMovie.h"
#include "Gfx/KGfxSurface.h"
#include "Gfx/KGfxSurfaceDesc.h"
#include "Gui/KGuiDialog.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindow.h"
#include "Inp/KInpDXSystem.h"
#include "Inp/KInpKeyboard.h"
#include "Inp/KInpMouse.h"
#include "Snd/KSndMilesInterface.h"
#include "Snd/KSndMilesSystem.h"
#include "Sys/KSysConsole.h"
#include "Sys/KSysDataDrive.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysScript.h"

#include "platform/system/Path.h"
#include "platform/system/SystemBackend.h"

#include <filesystem>

namespace
{

constexpr const char* kWorkingFolderMarker = "mouse.bmp";
constexpr const char* kProductName = "Smudgeon";
constexpr const char* kLobbyTitle = "Smudgeon Demo";
constexpr uint8_t kConsoleKey = 0x3F; // F5
constexpr uint8_t kEnterKey = 0x1C;
constexpr int32_t kBlitSize = 64;
constexpr int kBlitRounds = 75;

GameApp* s_app = nullptr;

const char* ConsoleStatus()
{
    return "Hello";
}

// The working folder holds the data tree: its pointer file is the sign.
bool IsWorkingFolderSet()
{
    const std::string path = platform::system::ToHostPath(kWorkingFolderMarker);
    return platform::system::Backend().Exists(path.c_str());
}

// The time of the blits from a 64 x 64 surface of the kind to every 64-pixel step of the back
// buffer, 75 times over, in time-stamp counter ticks; -1 when no such surface can be made.
uint32_t TimeBlits(Karvo::KGfxInterface* display, bool hardware)
{
    Karvo::KGfxSurface* back = display->GetBackPage();
    Karvo::KGfxSurfaceDesc desc;
    // The descriptor takes the display's own pixel format, so the blits convert no colours; only
    // the memory kind in caps differs between the two runs.
    desc.Set(kBlitSize, kBlitSize, display->GetMode().pixelFormat, 0, nullptr);
    desc.caps = Karvo::KGfxCapsOffscreenPlain |
                (hardware ? Karvo::KGfxCapsVideoMemory : Karvo::KGfxCapsSystemMemory);
    // Without a back buffer no surface is made either, so one test below covers both failures.
    Karvo::KGfxSurface* surface = back != nullptr ? display->CreateSurface(desc) : nullptr;
    if (surface == nullptr)
    {
        Karvo::KSysLog(hardware ? "Not enough video memory to run hardware\r\n"
                                : "WHOAH -- not enough memory for system 640x480 in detection\r\n");
        return 0xFFFFFFFFu;
    }
    surface->SetColour(0);
    surface->FillRect(0, 0, kBlitSize, kBlitSize);
    // The system-memory run holds both surfaces locked for the whole measurement; the locks are
    // taken and released outside the timed part and undone in reverse order.
    if (!hardware)
    {
        back->Lock();
        surface->Lock();
    }
    const Karvo::KGfxRect whole = {0, 0, kBlitSize, kBlitSize};
    platform::system::SystemBackend& system = platform::system::Backend();
    const uint64_t start = system.TimestampCounter();
    for (int round = 0; round < kBlitRounds; ++round)
    {
        // Both bounds are inclusive: y takes 0 to 448 in 8 steps and x takes 0 to 640 in 11, so a
        // round is 88 blits and the 75 rounds make 6600.
        for (int32_t y = 0; y <= GameApp::kScreenHeight; y += kBlitSize)
        {
            for (int32_t x = 0; x <= GameApp::kScreenWidth; x += kBlitSize)
            {
                back->Blt(x, y, surface, whole, 0);
            }
        }
    }
    const uint64_t end = system.TimestampCounter();
    if (!hardware)
    {
        surface->Unlock();
        back->Unlock();
    }
    display->DestroySurface(surface);
    // Subtracting the low halves stays right across a wrap as long as the run takes fewer than
    // 2^32 ticks: from 0xFFFFFFF0 to 0x00000010 gives 0x20, or 32 ticks.
    return static_cast<uint32_t>(end) - static_cast<uint32_t>(start);
}

} // namespace

GameApp* GetApp()
{
    return s_app;
}

void SetApp(GameApp* app)
{
    s_app = app;
}

// Only fills in the application info; nothing is opened here. The movie class is read back later
// by FlowFrame::CreateMovie.
GameApp::GameApp()
{
    Karvo::KSysAppInfo& info = GetAppInfo();
    info.SetSettingsFileName("Daubrix.ini");
    info.SetLogFileName("Daubrix.log");
    info.SetFactoryClass(KSYS_CLASS(AppKarvo));
    info.SetVideoSystemClass(KSYS_CLASS(Karvo::KGfxDX6System));
    info.SetInputSystemClass(KSYS_CLASS(Karvo::KInpDXSystem));
    info.SetSoundSystemClass(KSYS_CLASS(Karvo::KSndMilesSystem));
    info.SetMovieClass(KSYS_CLASS(Karvo::KGfxDX6Movie));
}

// Takes back the two global pointers this object may have handed out, each only if it still points
// here, so that a script or application set by someone else stays in place.
GameApp::~GameApp()
{
    // Must come before the delete, or the GUI would be left with a pointer to a freed script.
    if (Karvo::KGuiDialog::GetDescriptionScript() == m_dialogs)
    {
        Karvo::KGuiDialog::SetDescriptionScript(nullptr);
    }
    delete m_dialogs;
    if (s_app == this)
    {
        s_app = nullptr;
    }
}

bool GameApp::ParseCommandLine()
{
    // The program's path goes first, as in a usual process command line, and a blank and the
    // arguments follow only when there are some.
    std::string line = GetModulePath();
    const char* arguments = GetAppInfo().commandLine;
    if (arguments != nullptr && *arguments != '\0')
    {
        line += ' ';
        line += arguments;
    }
    ReadCommandLine(line.c_str(), m_options);
    return true;
}

int GameApp::Main()
{
    // A start-up that fails has ended the program through the exit already.
    return StartUp() ? RunFrames() : 1;
}

bool GameApp::StartUp()
{
    if (!IsWorkingFolderSet())
    {
        Karvo::KSysLog("Working Directory not set correctly.  %s not found.", kWorkingFolderMarker);
        // Exit is asked for before anything of the game layer exists, so the shut-down has to cope
        // with a start-up that got no further than this.
        Exit(false, nullptr);
        return false;
    }
    // The options must be read before the mode request below, which takes fullScreen from them.
    ParseCommandLine();
    // The video-mode hooks look up the global draw list and do nothing without one, so it is made
    // before the first mode is set.
    DrawList::CreateGlobal();
    Karvo::KGfxModeRequest mode;
    mode.width = kScreenWidth;
    mode.height = kScreenHeight;
    mode.bitsPerPixel = kScreenBits;
    mode.fullScreen = m_options.fullScreen;
    // A result other than 0 means the mode was refused. A refused window is tried again as full
    // screen, and m_options is changed along with it so that it matches the last request.
    if (SetVideoMode(mode) != 0)
    {
        m_options.fullScreen = true;
        mode.fullScreen = true;
        SetVideoMode(mode);
    }
    DetectHardwareBlit();
    // The product is named before SetUpResources and LoadDialogDescriptions ask the settings for
    // data paths.
    RegistrySettings::Get()->SetProduct(kProductName);
    SetUpResources();
    LoadDialogDescriptions();
    SetApp(this);
    GameRandom::Seed(platform::system::Backend().Milliseconds());
    if (Karvo::KInpKeyboard* keyboard = GetKeyboard())
    {
        keyboard->SetEventsEnabled(true);
        // Drops keys buffered during start-up, so that they do not reach the first frame.
        keyboard->FlushEvents();
    }
    Karvo::KSysConsole::SetStatusCallback(&ConsoleStatus);
    // The result is not used: profiles that could not be read do not stop the start-up. The
    // network session used below is created in this call.
    InitGame();
    if (NetworkSession* session = GetNetworkSession())
    {
        session->ConnectFromLobby();
    }
    Game::Get()->SetLeftCursor();
    ShowCursor(false);
    return true;
}

void GameApp::SetUpResources()
{
    // The one database lives until the process ends.
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    if (database == nullptr)
    {
        database = new ResourceDatabase();
    }
    database->SetSoundInterface(GetSoundInterface());
    DbxImage::Register();
    if (Karvo::KGfxInterface* display = GetVideoInterface())
    {
        database->SetDisplayFormat(display->GetMode().pixelFormat);
    }
    // Both folders are added to the database's own drive and to the default drive, the built-in
    // one first. The backslash is appended so that a file name can follow directly.
    for (const int32_t kind :
         {RegistrySettings::BuiltInResourceFolder, RegistrySettings::ResourceFolder})
    {
        Karvo::KSysString folder;
        RegistrySettings::Get()->GetDataPath(folder, kind);
        folder += "\\";
        database->GetDataDrive().AddSearchPath(folder);
        if (Karvo::KSysDataDrive* drive = Karvo::KSysDataDrive::GetDefault())
        {
            drive->AddSearchPath(folder);
        }
    }
    Karvo::KGfxElement::RegisterClass("Animation", KSYS_CLASS(DbxElementAnimation));
}

// Parses Dlg.ini from the GUI folder into a script that m_dialogs owns. The GUI gets the same
// pointer without ownership, and the destructor withdraws it before freeing the script.
void GameApp::LoadDialogDescriptions()
{
    Karvo::KSysString folder;
    RegistrySettings::Get()->GetDataPath(folder, RegistrySettings::GuiFolder);
    // Opened by its full host path, so that the fatal message of a missing file names the path
    // it was looked for at.
    const std::filesystem::path path =
        std::filesystem::absolute(platform::system::ToHostPath((folder + "\\Dlg.ini").GetText()))
            .lexically_normal();
    Karvo::KSysFile file(path.c_str(), Karvo::KSysFile::AccessRead);
    auto* script = new Karvo::KSysScript();
    script->LoadFromFile(&file);
    file.Close();
    m_dialogs = script;
    Karvo::KGuiDialog::SetDescriptionScript(script);
}

void GameApp::ConnectMovieSound()
{
    // The cast gives null both for a missing sound interface and for one that is not Miles; in
    // either case, or when sound is closed, movies are given no output. Shutdown clears the output
    // again.
    auto* sound = dynamic_cast<Karvo::KSndMilesInterface*>(GetSoundInterface());
    if (sound != nullptr && sound->IsOpen())
    {
        Karvo::KGfxDX6Movie::SetSoundOutput(sound->GetDriver());
    }
}

bool GameApp::InitGame()
{
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    Karvo::KGfxInterface* display = GetVideoInterface();
    // With no display the root window is still created, with a size of 0 by 0.
    const int32_t width = display != nullptr ? static_cast<int32_t>(display->GetMode().width) : 0;
    const int32_t height = display != nullptr ? static_cast<int32_t>(display->GetMode().height) : 0;
    auto* root = new (Karvo::KSysPoolPlacement{2}) Karvo::KGuiWindow();
    // A window that cannot be created is deleted, and the start-up goes on with a null root.
    if (root != nullptr && !root->Create(0, Karvo::WS_VISIBLE, 0, 0, width, height, nullptr, 0))
    {
        delete root;
        root = nullptr;
    }
    if (gui != nullptr)
    {
        gui->SetRootWindow(root);
        gui->SetAlwaysRedraw(RefreshOption);
    }
    BindSprindle();
    if (Karvo::KSysDataDrive* drive = Karvo::KSysDataDrive::GetDefault())
    {
        // From here on the default drive can open names of the form "group::file" as members of an
        // archive.
        drive->m_splitFunction = &GameApp::ResolveResourceName;
    }
    ConnectMovieSound();
    GameSoundManager::Create(GetSoundInterface());
    // The window is handed over each time a CD track is started, so it has to be set before the
    // first one plays.
    GameSoundManager::SetCdNotifyWindow(reinterpret_cast<void*>(GetMainWindow()));
    CreateNetworkSession();
    GetNetworkSession()->RegisterLobbyApplication(kLobbyTitle);
    Game::Get()->LoadKeyMap();
    const bool profilesRead = LoadProfiles();
    // Set whatever LoadProfiles returned. From now on Activate may touch the game and the hardware
    // controller, and Shutdown saves the profiles.
    m_postInitDone = true;
    return profilesRead;
}

// The quit flag is tested only at the top, so a quit that arrives while messages are pumped still
// lets the current frame run to its end. Any flow result other than kContinue becomes the
// program's result at once, before that frame's input is read.
int GameApp::RunFrames()
{
    while (!IsQuitting())
    {
        const int32_t result = m_flow.Evaluate();
        if (result != GameFlow::kContinue)
        {
            return result;
        }
        PumpFrameMessages();
        EndInputFrame();
        DispatchInput(GetKeyboard(), GetMouse());
        UpdateFrame();
        DrawFrame();
        PresentFrame();
    }
    return 1;
}

void GameApp::PumpFrameMessages()
{
    PumpMessages();
    // While the application is inactive the loop sleeps until a message comes, so no frame is
    // updated or drawn. The quit test lets a closed, inactive window leave the loop.
    while (IsInactive() && !IsQuitting())
    {
        WaitForMessage();
        PumpMessages();
    }
}

// Network messages come first, then the GUI, then the match, so the match updates with what peers
// and menus changed in this frame.
void GameApp::UpdateFrame()
{
    Game* game = Game::Get();
    NetworkSession* session = GetNetworkSession();
    if (game->m_networkGame && session != nullptr)
    {
        session->ReceiveMessages();
    }
    if (Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager())
    {
        gui->DispatchMessages();
        gui->Update();
    }
    // Read only after the GUI has run, so a GUI handler that starts or ends a match takes effect
    // in the same frame.
    if (game->m_inGame)
    {
        game->Update();
    }
}

void GameApp::DrawFrame()
{
    Game* game = Game::Get();
    Karvo::KGfxInterface* display = GetVideoInterface();
    Karvo::KGfxSurface* back = display != nullptr ? display->GetBackPage() : nullptr;
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    // The match and the GUI are alternatives here: a running match draws itself, and a paused one
    // leaves the frame to the GUI. Only the GUI path takes the back buffer's lock in this method.
    if (game->m_inGame && !game->m_paused)
    {
        game->Draw(back);
    }
    else if (gui != nullptr && back != nullptr)
    {
        LockBackBuffer();
        gui->Render(back);
        UnlockBackBuffer();
    }
}

void GameApp::DispatchInput(Karvo::KInpDevice* keyboard, Karvo::KInpDevice* mouse)
{
    const Game* game = Game::Get();
    // Flushing rather than just returning keeps keys and clicks made during loading from being
    // acted on when the match begins.
    if (game->m_inGame && !game->m_matchRunning)
    {
        if (keyboard != nullptr)
        {
            keyboard->FlushEvents();
        }
        if (mouse != nullptr)
        {
            mouse->FlushEvents();
        }
        return;
    }
    Karvo::KInpEvent event = {};
    // RouteKey reads the game's state anew for each record, so if one key pauses the game, the
    // next key of the same frame already goes to the GUI.
    while (keyboard != nullptr && keyboard->DispatchEvent(&event))
    {
        RouteKey(event);
    }
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    while (mouse != nullptr && mouse->DispatchEvent(&event))
    {
        if (gui != nullptr)
        {
            gui->PostMessage(nullptr, event.message, event.wParam, event.lParam);
        }
    }
}

void GameApp::RouteKey(const Karvo::KInpEvent& event)
{
    // Toggles on release, so holding the key down does not flip the console repeatedly. There is
    // no return: the same event also goes on to the routing below.
    if (event.message == Karvo::kInpKeyUp && event.code == kConsoleKey)
    {
        Karvo::KSysConsole::Show(!Karvo::KSysConsole::IsVisible());
    }
    Game* game = Game::Get();
    Karvo::KGuiManager* gui = Karvo::KGuiManager::GetManager();
    // Chat entry is tested before play, so typed letters go to the edit window and do not steer
    // the game.
    if (game->m_inGame && game->m_chatEntry)
    {
        if (event.code == kEnterKey)
        {
            game->SendChatLine();
        }
        else if (gui != nullptr)
        {
            gui->PostMessage(game->GetChatEdit(), event.message, event.wParam, event.lParam);
        }
        return;
    }
    if (game->m_inGame && !game->m_paused)
    {
        // The game gets the key first; the controller sees only what OnInput did not take.
        if (!game->OnInput(event))
        {
            GetHardwareController()->HandleKeyMessage(event);
        }
        return;
    }
    if (gui != nullptr)
    {
        gui->PostMessage(nullptr, event.message, event.wParam, event.lParam);
    }
}

void GameApp::Activate(bool active)
{
    GameSoundManager* sound = GameSoundManager::Get();
    if (!active && sound != nullptr && sound->IsCdPlaying())
    {
        // Must be read before StopCd, which resets the manager's track to none. With track 3
        // playing, 3 is kept here, the manager falls back to 6, and reactivation plays 3 again.
        m_rememberedCdTrack = sound->GetCdTrack();
        sound->StopCd();
    }
    KSysApp::Activate(active);
    if (!active)
    {
        return;
    }
    const Game* game = Game::Get();
    // Done after the base class has been activated, so a paused local game ends up with its clock
    // stopped whatever the base did. A network game's clock is left alone.
    if (m_postInitDone && game->m_paused && !game->m_networkGame)
    {
        GetStopwatch().Stop();
    }
    if (m_postInitDone && game->m_inGame)
    {
        GetHardwareController()->Reset();
    }
    if (m_rememberedCdTrack != kNoCdTrack && sound != nullptr && !sound->IsCdPlaying())
    {
        sound->PlayCdTrack(m_rememberedCdTrack);
    }
    // Forgotten once used, so a later activation does not start a track that was not interrupted.
    m_rememberedCdTrack = kNoCdTrack;
}

// The game layer is shut down before the base class, because releasing the movie and the surfaces
// needs the engine's display and sound.
void GameApp::OnExit()
{
    RegistrySettings::Destroy();
    Shutdown();
    KSysApp::OnExit();
}

bool GameApp::Shutdown()
{
    // A movie closed in the middle goes while its display and sound still exist.
    m_flow.ReleaseMovie();
    Karvo::KGfxDX6Movie::SetSoundOutput(nullptr);
    // The draw list outlives the display that made its surfaces.
    if (DrawList* drawList = DrawList::GetGlobal())
    {
        drawList->ReleaseVideoSurfaces();
    }
    DestroyHardwareController();
    // The GUI deletes the menus' windows after this; the menu manager keeps no pointer to them.
    MenuManager::Get()->HideCurrent();
    UnbindSprindle();
    GameSoundManager::Destroy();
    DestroyNetworkSession();
    // An exit before InitGame finished saves nothing, so profiles that were not loaded cannot
    // overwrite stored ones. Saving comes before FreeProfiles for the same data.
    if (m_postInitDone)
    {
        SaveProfiles();
    }
    return FreeProfiles();
}

// Works as a pair with AfterVideoModeChange: surfaces are given up before the mode changes, and
// the spare one is made again afterwards on the new mode.
void GameApp::BeforeVideoModeChange()
{
    if (DrawList* drawList = DrawList::GetGlobal())
    {
        drawList->ReleaseVideoSurfaces();
    }
}

void GameApp::AfterVideoModeChange()
{
    if (DrawList* drawList = DrawList::GetGlobal())
    {
        drawList->CreateSpareSurface();
    }
}

// Makes CD music loop: the track that ended is started again, unless the manager remembers none.
void GameApp::OnCDAudioEnd()
{
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->ReplayCdTrack();
    }
}

void GameApp::DetectHardwareBlit()
{
    Karvo::KGfxInterface* display = GetVideoInterface();
    if (display == nullptr)
    {
        return;
    }
    const uint32_t hardware = TimeBlits(display, true);
    const uint32_t software = TimeBlits(display, false);
    // The figures are only logged, and no setting follows from them. A value of 4294967295 means
    // that the surface for that run could not be made.
    Karvo::KSysLog("Time for hardware: %u, time for software: %u\r\n", hardware, software);
}

// The flow's time is the application's stopwatch, so it stands still between StopClock and
// ResumeClock.
uint32_t GameApp::FlowFrame::GetTime()
{
    return m_app.GetStopwatch().GetElapsed();
}

void GameApp::FlowFrame::StopClock()
{
    m_app.GetStopwatch().Stop();
}

void GameApp::FlowFrame::ResumeClock()
{
    m_app.GetStopwatch().Resume();
}

// Makes the movie from the class named in the application info, so the flow needs no knowledge of
// the concrete type. Null means there is no movie to play.
Karvo::KGfxMovie* GameApp::FlowFrame::CreateMovie()
{
    const Karvo::KSysClassRecord* record = m_app.GetAppInfo().movieClass;
    if (record == nullptr || record->create == nullptr)
    {
        return nullptr;
    }
    Karvo::KSysObject* movie = record->create(2);
    // The record can create any engine object, so the kind is checked before the cast below; an
    // object of another kind is deleted here.
    if (movie != nullptr && !movie->IsKindOf(KSYS_CLASS(Karvo::KGfxMovie)))
    {
        delete movie;
        return nullptr;
    }
    return static_cast<Karvo::KGfxMovie*>(movie);
}

Karvo::KGfxSurface* GameApp::FlowFrame::GetBackBuffer()
{
    Karvo::KGfxInterface* display = m_app.GetVideoInterface();
    return display != nullptr ? display->GetBackPage() : nullptr;
}

bool GameApp::FlowFrame::HasKeyboardInput()
{
    Karvo::KInpKeyboard* keyboard = m_app.GetKeyboard();
    return keyboard != nullptr && keyboard->HasBufferedInput();
}

bool GameApp::FlowFrame::IsPrimaryButtonPressed()
{
    Karvo::KInpMouse* mouse = m_app.GetMouse();
    if (mouse == nullptr)
    {
        return false;
    }
    const uint8_t state = mouse->GetButtonState(0);
    // Either bit counts as pressed.
    return (state & (Karvo::KInpDevice::kDown | Karvo::KInpDevice::kWentDownBefore)) != 0;
}

void GameApp::FlowFrame::ShowCursor(bool show)
{
    m_app.ShowCursor(show);
}
