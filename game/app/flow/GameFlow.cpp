/*
 * Runs the program as a state machine: each Evaluate call does the work of m_state and usually
 * stores the state for the next frame. Start-up normally passes through StartMovie, PlayMovie and
 * AfterMovie to a menu. A finished network match reuses that path for the winners' dance, with
 * m_movieName and m_nextMenu as its parameters. Leaving for good goes from Farewell through
 * FarewellWait to FinalWait, which ends the program.
 */
#include "GameFlow.h"

#include "GameRandom.h"
#include "RegistrySettings.h"
#include "app/frontend/MainMenu.h"
#include "app/frontend/MenuManager.h"
#include "app/frontend/PlayerProfile.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"

#include "characters/HardwareController.h"
#include "net/NetworkSession.h"

#include "Gfx/KGfxMovie.h"
#include "Sys/KSysLog.h"

bool LobbyStarted = false;

namespace
{

GameFlow* s_flow = nullptr;

constexpr const char* kIntroMovie = "\\DbxIntro.avi";
constexpr int32_t kMenuCdTrack = 3;
// Movies fill the whole back buffer.
constexpr int32_t kMovieFit = 2;

bool IsNetworkGame()
{
    return Game::Get()->m_networkGame;
}

// Null when the menu is absent or of another class, so callers must test the result; the class
// check is what makes the cast valid.
MainMenu* FindMainMenu()
{
    Karvo::KGuiWindow* menu = MenuManager::Get()->FindMenu(MenuId::MainMenu);
    if (menu == nullptr || !menu->IsKindOf(KSYS_CLASS(MainMenu)))
    {
        return nullptr;
    }
    return static_cast<MainMenu*>(menu);
}

void PauseSound()
{
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->PauseAll();
    }
}

void ResumeSound()
{
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->ResumeAll();
    }
}

} // namespace

GameFlow::GameFlow(GameFlowFrame& frame, CommandLineOptions& options)
    : m_frame(frame), m_options(options)
{
    s_flow = this;
}

GameFlow::~GameFlow()
{
    // Destroying an older flow must not clear the pointer to a newer one.
    if (s_flow == this)
    {
        s_flow = nullptr;
    }
    delete m_movie;
}

GameFlow* GameFlow::Get()
{
    return s_flow;
}

const char* GameFlow::WinnersDance(int32_t localTeam, int32_t matchResult, bool secondVillain)
{
    // The result is seen from the local team, so a loss for team 1 is a win for team 2. With
    // localTeam 1, Lost and no second villain, vDance01 plays; any result that is not a team 2 win
    // gives wDance.
    const bool team2Won = (localTeam == 2 && matchResult == Game::Won) ||
                          (localTeam == 1 && matchResult == Game::Lost);
    if (team2Won)
    {
        return secondVillain ? "\\vDance02.avi" : "\\vDance01.avi";
    }
    return "\\wDance.avi";
}

const char* GameFlow::FarewellSound(int32_t choice)
{
    static const char* const kSounds[] = {"263_zel_showsover.wav", "206_nuggin_showsover.wav",
                                          "120_tibbet_good_night.wav"};
    // The choice must not be negative, which GameRandom::Next guarantees; 32767 gives index 1.
    return kSounds[choice % 3];
}

int32_t GameFlow::GetReturnMenu() const
{
    if (!IsNetworkGame())
    {
        return MenuId::LeagueMenu;
    }
    const NetworkSession* session = GetNetworkSession();
    // Without a session, a network game falls back to the join lobby.
    return session != nullptr && session->m_isHost ? MenuId::HostMenu : MenuId::JoinLobbyMenu;
}

void GameFlow::EndGameAndShowMenu(bool normalEnd, int32_t menu)
{
    Game::Get()->EndGame(normalEnd);
    MenuManager::Get()->ShowMenu(menu);
    SaveProfiles();
    m_frame.ShowCursor(false);
    Game::Get()->SetLeftCursor();
    m_frame.ShowCursor(true);
}

int32_t GameFlow::Evaluate()
{
    Game* game = Game::Get();
    switch (m_state)
    {
    case Startup:
        DoStartup();
        break;
    case StartMovie:
        DoStartMovie();
        break;
    case PlayMovie:
        DoPlayMovie();
        break;
    case AfterMovie:
        DoAfterMovie();
        break;
    case StartLevel:
        // Set before loading, so a state written during LoadLevel is not overwritten here.
        m_state = Playing;
        MenuManager::Get()->DestroyAll();
        if (m_options.badGuys)
        {
            game->m_team2 = true;
        }
        // Any answer but 1 is a failed load and ends the program with result 1.
        if (game->LoadLevel() != 1)
        {
            return 1;
        }
        break;
    case QuitLevel:
        EndGameAndShowMenu(false, IsNetworkGame() ? MenuId::MainMenu : MenuId::LeagueMenu);
        m_state = MenuActive;
        break;
    case MatchOver:
        DoMatchOver();
        break;
    case ResultsClosed:
        m_state = MenuActive;
        MenuManager::Get()->ShowMenu(GetReturnMenu());
        break;
    case PauseForOptions:
        // Only a single-player pause stops the stopwatch; in a network game it runs on.
        if (!IsNetworkGame())
        {
            m_frame.StopClock();
        }
        game->SetPaused(true);
        MenuManager::Get()->ShowMenu(MenuId::OptionsMenu);
        m_state = MenuActive;
        break;
    case ResumePlay:
        MenuManager::Get()->DestroyOptionsMenus();
        if (!IsNetworkGame())
        {
            m_frame.ResumeClock();
        }
        game->SetPaused(false);
        GetHardwareController()->Reset();
        m_state = Playing;
        break;
    case QuitToFarewell:
        DoLeaveOptions(true);
        break;
    case QuitToMainMenu:
        DoLeaveOptions(false);
        break;
    case FinalWait:
        // The unsigned difference stays right when the timer wraps. A phase begun at 20000 ends
        // once the time reaches 23000.
        if (m_frame.GetTime() - m_farewellTime >= kFinalWaitTime)
        {
            return 0;
        }
        break;
    case Farewell:
        DoFarewell();
        break;
    case SessionLostInMenus:
    case HostDroppedInMenus:
        if (NetworkSession* session = GetNetworkSession())
        {
            session->Leave();
        }
        MenuManager::Get()->ShowMenu(MenuId::MainMenu);
        m_state = MenuActive;
        break;
    case HostDroppedInGame:
        // Set before the shared code below shows the main menu, which is where the notice belongs.
        MainMenu::SetHostDroppedNotice(true);
        [[fallthrough]];
    case SessionLostInGame:
        EndGameAndShowMenu(false, MenuId::MainMenu);
        m_state = MenuActive;
        break;
    case Exit:
        return 0;
    case FarewellWait:
        DoFarewellWait();
        break;
    default: // the menu states and play: their work is done elsewhere
        break;
    }
    return kContinue;
}

void GameFlow::DoStartup()
{
    const NetworkSession* session = GetNetworkSession();
    if (session != nullptr && session->m_lobbyConnected)
    {
        m_frame.ShowCursor(true);
        m_state = MenuActive;
        // Must precede GetReturnMenu, which would otherwise choose the league menu.
        Game::Get()->m_networkGame = true;
        LobbyStarted = true;
        MenuManager::Get()->ShowMenu(GetReturnMenu());
        return;
    }
    m_movieName = kIntroMovie;
    m_nextMenu = MenuId::MainMenu;
    m_state = StartMovie;
}

void GameFlow::DoStartMovie()
{
    if (m_options.skipIntro)
    {
        // Cleared on use, so the option skips one movie and later ones can play.
        m_options.skipIntro = false;
        m_state = AfterMovie;
        return;
    }
    Karvo::KSysString path;
    RegistrySettings::Get()->GetDataPath(path, RegistrySettings::MoviesFolder);
    path += m_movieName;
    m_movie = m_frame.CreateMovie();
    // Paused before the movie opens; the failure branch below and EndMovie each resume it, so
    // every way out of these states needs that call.
    PauseSound();
    if (m_movie == nullptr || !m_movie->Open(path, m_frame.GetBackBuffer(), kMovieFit))
    {
        Karvo::KSysLog("Could not load in intro AVI %s\r\n", path.GetText());
        delete m_movie;
        m_movie = nullptr;
        ResumeSound();
        m_state = AfterMovie;
        return;
    }
    m_frame.ShowCursor(false);
    m_movie->Play();
    m_state = PlayMovie;
}

void GameFlow::DoPlayMovie()
{
    // Covers a movie already released through the public ReleaseMovie, which does not change the
    // state.
    if (m_movie == nullptr)
    {
        m_state = AfterMovie;
        return;
    }
    m_movie->Update(m_frame.GetBackBuffer());
    if (m_frame.HasKeyboardInput() || m_frame.IsPrimaryButtonPressed() || !m_movie->IsPlaying())
    {
        EndMovie();
        m_state = AfterMovie;
    }
}

void GameFlow::EndMovie()
{
    ReleaseMovie();
    ResumeSound();
}

void GameFlow::ReleaseMovie()
{
    if (m_movie != nullptr)
    {
        m_movie->Stop();
        delete m_movie;
        m_movie = nullptr;
    }
}

void GameFlow::DoAfterMovie()
{
    m_frame.ShowCursor(true);
    MenuManager::Get()->ShowMenu(m_nextMenu);
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->PlayCdTrack(kMenuCdTrack);
    }
    // Evaluate does no work in this state, so the flow rests until something else writes m_state.
    m_state = MenuFromOptions;
    m_frame.ShowCursor(false);
    Game::Get()->SetLeftCursor();
    m_frame.ShowCursor(true);
}

void GameFlow::DoMatchOver()
{
    Game* game = Game::Get();
    NetworkSession* session = GetNetworkSession();
    // The host ends the session's game before the local game is ended below.
    if (game->m_networkGame && session != nullptr && session->m_isHost)
    {
        session->EndGame();
    }
    // Both values are taken before EndGameAndShowMenu ends the game, and choose the dance
    // afterwards.
    const int32_t localTeam = game->GetLocalTeam();
    const bool secondVillain = game->m_secondVillain;
    EndGameAndShowMenu(true, MenuId::YouWonMenu);
    if (game->m_networkGame)
    {
        // The results menu just shown is hidden for the dance; m_nextMenu brings it back in
        // AfterMovie.
        MenuManager::Get()->HideCurrent();
        m_movieName = WinnersDance(localTeam, game->m_matchResult, secondVillain);
        m_nextMenu = MenuId::YouWonMenu;
        m_state = StartMovie;
        return;
    }
    if (game->m_matchResult == Game::Won)
    {
        if (PlayerProfile* profile = GetCurrentProfile())
        {
            profile->RecordLevelResult();
        }
    }
    m_state = MenuActive;
}

void GameFlow::DoLeaveOptions(bool toFarewell)
{
    MenuManager::Get()->DestroyOptionsMenus();
    if (!IsNetworkGame())
    {
        // The stopwatch must run again before Farewell, because both farewell waits measure it and
        // would never finish while it stood still.
        m_frame.ResumeClock();
    }
    Game::Get()->SetPaused(false);
    EndGameAndShowMenu(false, MenuId::MainMenu);
    m_state = toFarewell ? Farewell : MenuActive;
}

void GameFlow::DoFarewell()
{
    MenuManager::Get()->ShowMenu(MenuId::MainMenu);
    if (MainMenu* menu = FindMainMenu())
    {
        menu->ShowFarewell();
    }
    m_farewellTime = m_frame.GetTime();
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->PlayTransient(FarewellSound(GameRandom::Next()), false, 0, 0);
    }
    m_state = FarewellWait;
}

void GameFlow::DoFarewellWait()
{
    if (m_frame.GetTime() - m_farewellTime < kFarewellTime)
    {
        return;
    }
    if (MainMenu* menu = FindMainMenu())
    {
        menu->HideFarewell();
    }
    // The start time is taken anew, so FinalWait counts its own 3000 ms after the 14000 ms here.
    m_farewellTime = m_frame.GetTime();
    m_state = FinalWait;
}
