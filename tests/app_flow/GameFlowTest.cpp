/*
 * Steps the game flow frame by frame and checks the state, the result and the calls each frame
 * leaves behind. A frame handles one state, so the number of frames run before a check is part of
 * what is tested: Startup, StartMovie, PlayMovie once per update, AfterMovie, then the menus. Many
 * tests write m_state directly to enter the flow in the middle. Those that create a network
 * session must destroy it themselves, since the fixture does not.
 */
#include "FlowFixture.h"

#include "app/flow/GameRandom.h"
#include "app/frontend/MainMenu.h"
#include "app/frontend/MenuIds.h"
#include "net/NetworkSession.h"

#include "platform/audio/Audio.h"

#include <filesystem>

namespace
{

using Strings = std::vector<std::string>;

// Built from the default root ".", the Movies folder and the movie's name, which brings its own
// leading backslash.
const std::string kIntroPath = ".\\Movies\\DbxIntro.avi";

TEST_F(FlowTest, IntroPlaysToItsEndAndTheMainMenuFollows)
{
    // The movie ends with its third update. With the frames for Startup and StartMovie before it,
    // the fifth frame is the one that reaches AfterMovie.
    MovieScript::Instance().framesLong = 3;
    // The first frame opens nothing; it just names the movie and the menu that is to follow it.
    EXPECT_EQ(Run(), GameFlow::kContinue);
    EXPECT_EQ(flow.m_state, GameFlow::StartMovie);
    EXPECT_STREQ(flow.m_movieName, "\\DbxIntro.avi");
    EXPECT_EQ(flow.m_nextMenu, MenuId::MainMenu);

    Run();
    EXPECT_EQ(flow.m_state, GameFlow::PlayMovie);
    EXPECT_EQ(MovieCalls(), (Strings{"open " + kIntroPath + " 2", "play"}));
    EXPECT_EQ(frame.calls, (Strings{"hide cursor"}));
    EXPECT_EQ(MovieScript::Instance().live, 1);

    // Two updates leave the movie playing. The third one ends it, and the same frame also stops
    // and frees it.
    Run(2);
    EXPECT_EQ(flow.m_state, GameFlow::PlayMovie);
    Run();
    EXPECT_EQ(flow.m_state, GameFlow::AfterMovie);
    EXPECT_EQ(MovieCalls(),
              (Strings{"open " + kIntroPath + " 2", "play", "update", "update", "update", "stop"}));
    EXPECT_EQ(MovieScript::Instance().live, 0);
    EXPECT_EQ(flow.m_movie, nullptr);

    frame.calls.clear();
    Run();
    EXPECT_EQ(flow.m_state, GameFlow::MenuFromOptions);
    // The first call undoes the hiding done for the movie. The hide and show after it are the same
    // pair that QuitLevel and MatchOver give on their way to the menus.
    EXPECT_EQ(frame.calls, (Strings{"show cursor", "hide cursor", "show cursor"}));
    EXPECT_EQ(GameSoundManager::Get()->GetCdTrack(), 3);
    // The menus run in the GUI: the state stays until a menu writes another.
    EXPECT_EQ(Run(50), GameFlow::kContinue);
    EXPECT_EQ(flow.m_state, GameFlow::MenuFromOptions);
    EXPECT_TRUE(LogRecorder::Instance().Texts().empty());
}

// The sound is paused while the movie plays and resumed when it ends: only the movie is heard.
TEST_F(FlowTest, SoundIsPausedForTheMovieAndResumedAfterIt)
{
    MovieScript::Instance().framesLong = 1;
    // The pause can be seen from outside as the driver's output being released.
    EXPECT_FALSE(platform::audio::IsOutputReleased(sound->GetDriver()));
    Run(2);
    ASSERT_EQ(flow.m_state, GameFlow::PlayMovie);
    EXPECT_TRUE(platform::audio::IsOutputReleased(sound->GetDriver()));
    Run();
    ASSERT_EQ(flow.m_state, GameFlow::AfterMovie);
    EXPECT_FALSE(platform::audio::IsOutputReleased(sound->GetDriver()));
}

// A failed open goes from StartMovie to AfterMovie in one frame and never reaches PlayMovie, so
// the resuming cannot be left to the end of playback.
TEST_F(FlowTest, AMovieThatDoesNotOpenLeavesTheSoundResumed)
{
    MovieScript::Instance().opens = false;
    Run(2);
    ASSERT_EQ(flow.m_state, GameFlow::AfterMovie);
    EXPECT_FALSE(platform::audio::IsOutputReleased(sound->GetDriver()));
}

TEST_F(FlowTest, SkipIntroSkipsOnlyTheFirstMovie)
{
    options.skipIntro = true;
    Run(3);
    EXPECT_EQ(flow.m_state, GameFlow::MenuFromOptions);
    EXPECT_TRUE(MovieCalls().empty());
    // The first movie uses the option up. If it stayed set, the movie started below would be
    // skipped too.
    EXPECT_FALSE(options.skipIntro);
    EXPECT_TRUE(LogRecorder::Instance().Texts().empty());

    // A later movie, as the main menu's movie item starts it, plays.
    flow.m_movieName = "\\SmudgeonGame.avi";
    // The name and the following menu are set before the state, because the next frame already
    // opens the movie by that name.
    flow.m_nextMenu = MenuId::MainMenu;
    flow.m_state = GameFlow::StartMovie;
    Run();
    EXPECT_EQ(flow.m_state, GameFlow::PlayMovie);
    EXPECT_EQ(MovieCalls(), (Strings{"open .\\Movies\\SmudgeonGame.avi 2", "play"}));
}

TEST_F(FlowTest, AKeyOrThePrimaryButtonCutsTheMovieInThatFrame)
{
    struct Case
    {
        bool key;
        bool button;
    };
    for (const Case c : {Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(c.key ? "key" : "button");
        // Both cases share one fixture, so the recorded calls, the state and the inputs are put
        // back. A button still pressed from the case before would cut the movie on its first
        // playing frame.
        MovieScript::Instance().Clear();
        flow.m_state = GameFlow::Startup;
        frame.keyboardInput = false;
        frame.buttonPressed = false;
        // Startup, StartMovie and two updates. The frame with the input still makes the third
        // update before it stops the movie.
        Run(4);
        ASSERT_EQ(flow.m_state, GameFlow::PlayMovie);
        frame.keyboardInput = c.key;
        frame.buttonPressed = c.button;
        Run();
        EXPECT_EQ(flow.m_state, GameFlow::AfterMovie);
        EXPECT_EQ(MovieCalls(), (Strings{"open " + kIntroPath + " 2", "play", "update", "update",
                                         "update", "stop"}));
        EXPECT_EQ(MovieScript::Instance().live, 0);
    }
}

TEST_F(FlowTest, AMovieThatDoesNotOpenIsLoggedAndTheMenuFollows)
{
    MovieScript::Instance().opens = false;
    Run(2);
    EXPECT_EQ(flow.m_state, GameFlow::AfterMovie);
    // The movie object is created before the open is tried, so the failure has to free it as well.
    EXPECT_EQ(MovieScript::Instance().live, 0);
    EXPECT_EQ(flow.m_movie, nullptr);
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              (Strings{"Could not load in intro AVI " + kIntroPath + "\r\n"}));
    EXPECT_TRUE(frame.calls.empty()); // the cursor was never hidden
    Run();
    EXPECT_EQ(flow.m_state, GameFlow::MenuFromOptions);
}

// The movies folder comes from the settings when they name one.
TEST_F(FlowTest, MoviesAreLookedForInTheFolderTheSettingsName)
{
    // The file is written after the fixture is built, which works as long as nothing loads the
    // settings before the first frame.
    folder.WriteFile("config/daubrix/Kerfunkles Daubrix.reg", "Paths\\Movies=/opt/dbx\n");
    Run(2);
    // The folder is used as written, and the backslash parts are added to it unchanged.
    EXPECT_EQ(MovieCalls().front(), "open /opt/dbx\\Movies\\DbxIntro.avi 2");
}

TEST_F(FlowTest, FarewellLastsFourteenSecondsThenThreeAndEndsTheProgram)
{
    GameRandom::Seed(1); // 41 first: 41 % 3 = 2
    flow.m_state = GameFlow::Farewell;
    frame.time = 5000;
    EXPECT_EQ(Run(), GameFlow::kContinue);
    EXPECT_EQ(flow.m_state, GameFlow::FarewellWait);
    EXPECT_EQ(flow.m_farewellTime, 5000u);
    const Karvo::KSysStringMap& cache = sound->GetSampleCache();
    void* sample = nullptr;
    // The sample is cached under its full path. Finding the sound of index 2 there shows both that
    // it was loaded and that the random number chose it.
    EXPECT_TRUE(cache.Lookup(".\\Sounds\\120_tibbet_good_night.wav", sample));

    // At 18999 one millisecond of the 14000 is missing; at 19000 the wait is over, so reaching the
    // limit exactly is enough.
    frame.time = 5000 + 13999;
    EXPECT_EQ(Run(), GameFlow::kContinue);
    EXPECT_EQ(flow.m_state, GameFlow::FarewellWait);
    frame.time = 5000 + 14000;
    EXPECT_EQ(Run(), GameFlow::kContinue);
    EXPECT_EQ(flow.m_state, GameFlow::FinalWait);
    // The second wait counts from this new start, not from 5000, so the program ends at 19000 +
    // 3000 = 22000.
    EXPECT_EQ(flow.m_farewellTime, 19000u);
    frame.time = 19000 + 2999;
    EXPECT_EQ(Run(), GameFlow::kContinue);
    frame.time = 19000 + 3000;
    // Zero here is the program's result, no longer kContinue.
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(LogRecorder::Instance().Texts().empty());
}

TEST_F(FlowTest, EachFarewellSoundIsChosenByTheRandomNumber)
{
    EXPECT_STREQ(GameFlow::FarewellSound(0), "263_zel_showsover.wav");
    EXPECT_STREQ(GameFlow::FarewellSound(1), "206_nuggin_showsover.wav");
    EXPECT_STREQ(GameFlow::FarewellSound(2), "120_tibbet_good_night.wav");
    // The number is taken modulo three: 32767 = 3 * 10922 + 1, which gives the sound of index 1.
    EXPECT_STREQ(GameFlow::FarewellSound(32767), "206_nuggin_showsover.wav");
}

TEST_F(FlowTest, AMissingFarewellSoundIsLoggedAndTheFarewellGoesOn)
{
    std::filesystem::remove(folder.Path("Sounds/120_tibbet_good_night.wav"));
    // The same seed as above picks index 2, the very file that was just removed.
    GameRandom::Seed(1);
    flow.m_state = GameFlow::Farewell;
    Run();
    EXPECT_EQ(flow.m_state, GameFlow::FarewellWait);
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              (Strings{"Could not load in transient sound 120_tibbet_good_night.wav\r\n"}));
}

// What counts is which team won, not whether the local player did: team 2 winning, or team 1
// losing, shows a vDance movie, and secondVillain picks between its two versions. In the other
// cases, a match without a result included, wDance plays and secondVillain is ignored.
TEST_F(FlowTest, WinnersDanceFollowsTheWinningTeam)
{
    struct Case
    {
        int32_t localTeam;
        int32_t result;
        bool secondVillain;
        const char* movie;
    };
    const Case cases[] = {
        {1, Game::Won, false, "\\wDance.avi"},     {1, Game::Won, true, "\\wDance.avi"},
        {1, Game::Lost, false, "\\vDance01.avi"},  {1, Game::Lost, true, "\\vDance02.avi"},
        {2, Game::Won, false, "\\vDance01.avi"},   {2, Game::Won, true, "\\vDance02.avi"},
        {2, Game::Lost, true, "\\wDance.avi"},     {1, Game::NoResult, false, "\\wDance.avi"},
        {2, Game::NoResult, true, "\\wDance.avi"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GameFlow::WinnersDance(c.localTeam, c.result, c.secondVillain), c.movie)
            << c.localTeam << " " << c.result << " " << c.secondVillain;
    }
}

// One frame of each state from a single-player game (the network ones below): the next state,
// the result of the evaluation and what the frame was asked.
TEST_F(FlowTest, StatesOfASinglePlayerGame)
{
    struct Case
    {
        int32_t state;
        int32_t next;
        int32_t result;
        Strings frameCalls;
        bool paused;
    };
    const Strings menuCursor = {"hide cursor", "show cursor"};
    // Exit gives the result 0 and keeps its state. The numbers 25 and -1 match no state, and the
    // flow must leave them as they are and go on.
    const Case cases[] = {
        {GameFlow::MenuActive, GameFlow::MenuActive, GameFlow::kContinue, {}, false},
        {GameFlow::MenuFromOptions, GameFlow::MenuFromOptions, GameFlow::kContinue, {}, false},
        {GameFlow::MenuNetwork, GameFlow::MenuNetwork, GameFlow::kContinue, {}, false},
        {GameFlow::MenuOptions, GameFlow::MenuOptions, GameFlow::kContinue, {}, false},
        {GameFlow::Playing, GameFlow::Playing, GameFlow::kContinue, {}, false},
        {GameFlow::QuitLevel, GameFlow::MenuActive, GameFlow::kContinue, menuCursor, false},
        {GameFlow::MatchOver, GameFlow::MenuActive, GameFlow::kContinue, menuCursor, false},
        {GameFlow::ResultsClosed, GameFlow::MenuActive, GameFlow::kContinue, {}, false},
        {GameFlow::PauseForOptions,
         GameFlow::MenuActive,
         GameFlow::kContinue,
         {"stop clock"},
         true},
        {GameFlow::ResumePlay, GameFlow::Playing, GameFlow::kContinue, {"resume clock"}, false},
        {GameFlow::QuitToFarewell,
         GameFlow::Farewell,
         GameFlow::kContinue,
         {"resume clock", "hide cursor", "show cursor"},
         false},
        {GameFlow::QuitToMainMenu,
         GameFlow::MenuActive,
         GameFlow::kContinue,
         {"resume clock", "hide cursor", "show cursor"},
         false},
        {GameFlow::SessionLostInMenus, GameFlow::MenuActive, GameFlow::kContinue, {}, false},
        {GameFlow::SessionLostInGame, GameFlow::MenuActive, GameFlow::kContinue, menuCursor, false},
        {GameFlow::HostDroppedInMenus, GameFlow::MenuActive, GameFlow::kContinue, {}, false},
        {GameFlow::Exit, GameFlow::Exit, 0, {}, false},
        {25, 25, GameFlow::kContinue, {}, false},
        {-1, -1, GameFlow::kContinue, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        frame.calls.clear();
        // The three states that leave a pause start out paused, which is why their rows expect
        // "resume clock" and a cleared flag. Setting this for each row also removes the pause that
        // the PauseForOptions row leaves behind.
        Game::Get()->m_paused = c.state == GameFlow::ResumePlay ||
                                c.state == GameFlow::QuitToFarewell ||
                                c.state == GameFlow::QuitToMainMenu;
        flow.m_state = c.state;
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(flow.m_state, c.next);
        EXPECT_EQ(frame.calls, c.frameCalls);
        EXPECT_EQ(Game::Get()->m_paused, c.paused);
    }
    // The MatchOver row is covered by this too: without a network game it goes to the menu with no
    // winners' dance.
    EXPECT_TRUE(MovieCalls().empty());
}

// A network game keeps its clock running while its player is in the options menu.
TEST_F(FlowTest, PausingANetworkGameLeavesTheClockRunning)
{
    Game::Get()->m_networkGame = true;
    for (int32_t state :
         {GameFlow::PauseForOptions, GameFlow::ResumePlay, GameFlow::QuitToMainMenu})
    {
        flow.m_state = state;
        Run();
    }
    // In a single-player game the same states stop or resume the clock. Here the one pair of
    // cursor calls comes from QuitToMainMenu alone.
    EXPECT_EQ(frame.calls, (Strings{"hide cursor", "show cursor"}));
}

TEST_F(FlowTest, ALevelThatFailsToLoadEndsTheProgramWithOne)
{
    options.badGuys = true;
    flow.m_state = GameFlow::StartLevel;
    EXPECT_EQ(Run(), 1);
    // The state is already Playing although the load failed, so a caller has to end on the result
    // and not on the state.
    EXPECT_EQ(flow.m_state, GameFlow::Playing);
    // The team is chosen before the level is loaded, so it is set even though the load fails.
    EXPECT_TRUE(Game::Get()->m_team2);
    // No level was chosen: the empty name is no file of the levels folder.
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              (Strings{"Opening level file \r\n",
                       "WORLD ERROR: level file name  is not a file of the levels folder\r\n",
                       "Could not open level file", "Could not load level file"}));
}

TEST_F(FlowTest, WithoutBadGuysTheTeamChoiceIsLeftAlone)
{
    flow.m_state = GameFlow::StartLevel;
    // Loading fails here as well; what matters is that m_team2 keeps the false that the fixture
    // gave it.
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(Game::Get()->m_team2);
}

TEST_F(FlowTest, AfterANetworkMatchTheWinnersDancePlaysBeforeTheResults)
{
    CreateNetworkSession();
    Game* game = Game::Get();
    game->m_networkGame = true;
    game->m_matchResult = Game::Lost;
    game->m_secondVillain = true;
    flow.m_state = GameFlow::MatchOver;
    Run();
    EXPECT_EQ(flow.m_state, GameFlow::StartMovie);
    // The movie matches the row for team 1, Lost, with a second villain in the table of dances
    // above.
    EXPECT_STREQ(flow.m_movieName, "\\vDance02.avi");
    // The results menu is only noted here; it waits in m_nextMenu while the dance plays.
    EXPECT_EQ(flow.m_nextMenu, MenuId::YouWonMenu);
    Run();
    EXPECT_EQ(MovieCalls(), (Strings{"open .\\Movies\\vDance02.avi 2", "play"}));
    DestroyNetworkSession();
}

TEST_F(FlowTest, TheHostDroppedInAGameSetsTheMainMenusNotice)
{
    // The notice is not part of the fixture, so the test clears it before and after to keep other
    // tests from seeing it.
    MainMenu::SetHostDroppedNotice(false);
    flow.m_state = GameFlow::HostDroppedInGame;
    Run();
    EXPECT_EQ(flow.m_state, GameFlow::MenuActive);
    EXPECT_TRUE(MainMenu::GetHostDroppedNotice());
    MainMenu::SetHostDroppedNotice(false);
}

TEST_F(FlowTest, ReturnMenuDependsOnTheNetworkAndTheHost)
{
    // Without a network game the player returns to the league menu. In one, the session's host
    // flag decides between the host's menu and the lobby a player joined.
    EXPECT_EQ(flow.GetReturnMenu(), MenuId::LeagueMenu);
    CreateNetworkSession();
    Game::Get()->m_networkGame = true;
    EXPECT_EQ(flow.GetReturnMenu(), MenuId::JoinLobbyMenu);
    GetNetworkSession()->m_isHost = true;
    EXPECT_EQ(flow.GetReturnMenu(), MenuId::HostMenu);
    DestroyNetworkSession();
}

// A game that a lobby program started goes to the lobby's menus at once, with no intro.
TEST_F(FlowTest, AGameStartedByALobbySkipsTheIntro)
{
    CreateNetworkSession();
    GetNetworkSession()->m_lobbyConnected = true;
    // This flag outlives the test. It has to start false for the check below to prove anything,
    // and it is cleared again at the end for the tests that follow.
    LobbyStarted = false;
    Run();
    EXPECT_EQ(flow.m_state, GameFlow::MenuActive);
    EXPECT_TRUE(Game::Get()->m_networkGame);
    EXPECT_TRUE(LobbyStarted);
    // A single call, without the hiding that a movie brings, as the flow goes from Startup to the
    // menus in one frame.
    EXPECT_EQ(frame.calls, (Strings{"show cursor"}));
    EXPECT_TRUE(MovieCalls().empty());
    DestroyNetworkSession();
    LobbyStarted = false;
}

} // namespace
