// The league menu on the sample tree: the league's texts and levels with the points they can
// still bring, the level choice, difficulty changes and their questions, the leagues' ends with
// their movies, the team choice after the All Star league, and the training level.

#include "MenuFixture.h"

#include "app/frontend/LeagueMenu.h"

#include <functional>

namespace
{

using Strings = std::vector<std::string>;

// Control ids of the menu. The tests also pass id ranges to Visible and Enabled, so ids without a
// name here turn up in the expected strings. The groups are 203 to 213 for the menu itself, 214 to
// 219 for the difficulty choice, 220 to 223 for the question about lowering it, 224 to 227 for the
// team choice and 228 to 231 for the question about raising it.
enum : int32_t
{
    kLevels = 203,
    kTitle = 204,
    kPoints = 205,
    kLeaguePoints = 207,
    kPlay = 208,
    kBack = 209,
    kDifficulty = 210,
    kLeagueDown = 211,
    kLeagueUp = 212,
    kMessage = 213,
    kHard = 215,
    kNormal = 216,
    kEasy = 217,
    kLowerCancel = 221,
    kLowerConfirm = 223,
    kTeam2 = 225,
    kTeam1 = 226,
    kRaiseConfirm = 230,
    kRaiseCancel = 231,
};

// The points and the finished flag are separate so that a test can set 50 points with the flag
// still false, which is a league whose end has not been shown yet.
struct League
{
    int32_t points;
    bool finished;
};

class LeagueMenuTest : public MenuTest
{
protected:
    // One signed-in player, read from a profile file: its difficulty, its three leagues and the
    // levels it won.
    void SignIn(int32_t difficulty, League amateur, League pro, League allStar,
                const std::string& levels = "")
    {
        // A league takes two lines in the profile text: {7, false} becomes "7\n0\n".
        const auto league = [](League l)
        { return std::to_string(l.points) + "\n" + (l.finished ? "1\n" : "0\n"); };
        // The order of the lines matters: the name, the difficulty, two more lines, the three
        // leagues from Amateur to All Star, then the won levels up to the end marker. A level
        // takes three lines, the second being its score, as in "Stagehand\n3\n0\n".
        folder.WriteFile(kProfileFileName,
                         "1\n1\n1\n50\n50\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\nZel\n" +
                             std::to_string(difficulty) + "\n0\n0\n" + league(amateur) +
                             league(pro) + league(allStar) + levels + "[player end]\n");
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(LoadProfiles());
        ASSERT_TRUE(SelectProfile("Zel"));
        Game::Get()->m_league = GetCurrentProfile()->GetLeague();
    }
    // A new player.
    void SignInNew()
    {
        SelectProfile("Voskel");
        Game::Get()->m_league = 0;
    }

    // Joins the file name kept by the game object with the name and score kept in the current
    // level result, as in "Backlot_A.pbl Snack Bar 2". One comparison then shows whether the two
    // places agree on the level.
    std::string LevelChoice() const
    {
        const CurrentLevelResult& result = GetCurrentLevelResult();
        return std::string(Game::Get()->m_levelFileName.GetText()) + " " + result.name.GetText() +
               " " + std::to_string(result.score);
    }

    const TempFolder& folder = Tree();
};

TEST_F(LeagueMenuTest, ANewPlayerSeesTheAmateurLeague)
{
    SignInNew();
    Show(MenuId::LeagueMenu);
    EXPECT_EQ(Text(kTitle), "Amateur League");
    EXPECT_EQ(Text(kLeaguePoints), "0");
    EXPECT_EQ(Text(kMessage), "50 points are required to advance to the Pro League.");
    EXPECT_EQ(Text(kLeagueDown), "Training Level");
    EXPECT_EQ(Text(kLeagueUp), "Pro League");
    // The range is 211 to 213, and 212 is absent: the button to the next league stays hidden while
    // this league is unfinished.
    EXPECT_EQ(Visible(kLeagueDown, kMessage), "211 213");
    EXPECT_EQ(Items(kLevels), (Strings{"Snack Bar", "Stagehand", "Grip-it"}));
    EXPECT_EQ(Items(kPoints), (Strings{"2", "3", "4"}));
    // The first row is chosen without a click, so the level choice below is ready for Play at
    // once.
    EXPECT_EQ(ControlOf<Karvo::KGuiListBox>(kPoints)->GetCurSel(), 0);
    EXPECT_EQ(LevelChoice(), "Backlot_A.pbl Snack Bar 2");
    EXPECT_EQ(Game::Get()->m_levelCdTrack, 2);
    EXPECT_EQ(Game::Get()->m_difficulty, 1);
    // Showing the menu asks for no change of the program's flow.
    EXPECT_EQ(flow.m_state, kNoState);
}

TEST_F(LeagueMenuTest, AWonLevelHasNoPointsLeft)
{
    SignIn(1, {3, false}, {0, false}, {0, false}, "Stagehand\n3\n0\n");
    // Stagehand is worth 3 and was won with 3, so 3 - 3 leaves 0. The message counts from the
    // league's total: 50 - 3 = 47.
    Show(MenuId::LeagueMenu);
    EXPECT_EQ(Items(kPoints), (Strings{"2", "0", "4"}));
    EXPECT_EQ(Text(kLeaguePoints), "3");
    EXPECT_EQ(Text(kMessage), "47 points are required to advance to the Pro League.");
}

// Choosing a row in either list chooses it in the other and makes it the level to play.
TEST_F(LeagueMenuTest, ChoosingALevel)
{
    SignInNew();
    Show(MenuId::LeagueMenu);
    struct Case
    {
        int32_t list;
        int32_t row;
        const char* choice;
    };
    // The first row is chosen at the start, so the rows 2, 1, 0 make each step a real change, and
    // the last one shows that the first level can be chosen again.
    const Case cases[] = {
        {kLevels, 2, "Backlot_AB2.pbl Grip-it 4"},
        {kPoints, 1, "Backlot_AB1.pbl Stagehand 3"},
        {kLevels, 0, "Backlot_A.pbl Snack Bar 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.choice);
        ControlOf<Karvo::KGuiListBox>(c.list)->SetCurSel(c.row);
        EXPECT_EQ(ControlOf<Karvo::KGuiListBox>(kLevels)->GetCurSel(), c.row);
        EXPECT_EQ(ControlOf<Karvo::KGuiListBox>(kPoints)->GetCurSel(), c.row);
        EXPECT_EQ(LevelChoice(), c.choice);
    }
    // Play, the Enter key and Enter in a list start the chosen level.
    ControlOf<Karvo::KGuiListBox>(kLevels)->SetCurSel(1);
    for (const auto& start :
         std::vector<std::function<void()>>{
             [this] { Command(kPlay); },
             [this] { gui->SendMessage(Current(), Karvo::WM_KEYDOWN, LeagueMenu::kEnterKey, 1); },
             [this] { Command(kLevels, 6); }})
    {
        // Cleared before each way of starting, so that the state left by the one before cannot
        // pass for a new start.
        flow.m_state = kNoState;
        start();
        EXPECT_EQ(flow.m_state, GameFlow::StartLevel);
        EXPECT_EQ(LevelChoice(), "Backlot_AB1.pbl Stagehand 3");
    }
}

// The difficulty buttons show the current difficulty. In an unfinished league a lower one asks
// first and costs the league's points and every level's score; a higher one asks and keeps them.
TEST_F(LeagueMenuTest, ChangingTheDifficultyInAnUnfinishedLeague)
{
    // An answer of 0 means that no question is expected and no button is pressed for it.
    struct Case
    {
        const char* name;
        int32_t button;
        std::string question; // the controls shown
        int32_t answer;
        int32_t difficulty;
        std::string points;
    };
    const Case cases[] = {
        {"lower, confirmed", kEasy, "220 221 222 223", kLowerConfirm, 0, "0"},
        {"lower, cancelled", kEasy, "220 221 222 223", kLowerCancel, 1, "7"},
        {"higher, confirmed", kHard, "228 229 230 231", kRaiseConfirm, 2, "7"},
        {"higher, cancelled", kHard, "228 229 230 231", kRaiseCancel, 1, "7"},
        {"the same", kNormal, "", 0, 1, "7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A confirmed change alters the profile, so each case begins again from Normal with 7
        // points.
        ResetProfileState();
        SignIn(1, {7, false}, {0, false}, {0, false}, "Snack Bar\n2\n0\nStagehand\n5\n0\n");
        Show(MenuId::LeagueMenu);
        Command(kDifficulty);
        EXPECT_EQ(Visible(214, 219), "214 215 216 217 219");
        // With the choice open, nothing in the menu behind it can be used.
        EXPECT_EQ(Enabled(203, 213), "");
        EXPECT_FALSE(Toggled(kHard));
        EXPECT_TRUE(Toggled(kNormal));
        EXPECT_FALSE(Toggled(kEasy));
        Command(c.button);
        EXPECT_EQ(Visible(214, 219), "");
        // The range covers both questions and the team choice between them, so a wrong or an extra
        // panel would show up in the string.
        EXPECT_EQ(Visible(220, 231), c.question);
        if (c.answer != 0)
        {
            // The menu stays disabled from the choice through to the answer, and is enabled again
            // only after it.
            EXPECT_EQ(Enabled(203, 213), "");
            Command(c.answer);
        }
        EXPECT_EQ(Visible(220, 231), "");
        EXPECT_EQ(Enabled(203, 213), "203 204 205 206 207 208 209 210 211 212 213");
        EXPECT_EQ(Game::Get()->m_difficulty, c.difficulty);
        EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), c.difficulty);
        EXPECT_EQ(Text(kLeaguePoints), c.points);
        // The league's points and the level's score must go together: both are 0 after a confirmed
        // lowering, and otherwise they stay at 7 and 5.
        EXPECT_EQ(GetCurrentProfile()->GetLevelScore("Stagehand"), c.points == "0" ? 0 : 5);
    }
}

// In a finished league the difficulty changes at once, without a question or a loss.
TEST_F(LeagueMenuTest, ChangingTheDifficultyInAFinishedLeague)
{
    // Amateur is finished and Pro is not, so the loaded profile is in league 1.
    SignIn(2, {50, true}, {10, false}, {0, false});
    ASSERT_EQ(Game::Get()->m_league, 1);
    Show(MenuId::LeagueMenu);
    Command(kLeagueDown); // back to the finished Amateur league
    EXPECT_EQ(Text(kTitle), "Amateur League");
    // Up is offered because this league is finished, and the message about missing points is gone.
    EXPECT_EQ(Visible(kLeagueUp, kMessage), "212");
    Command(kDifficulty);
    EXPECT_TRUE(Toggled(kHard));
    // From Hard to Easy is a lowering, which in an unfinished league would ask first and cost the
    // points.
    Command(kEasy);
    EXPECT_EQ(Visible(220, 231), "");
    EXPECT_EQ(Game::Get()->m_difficulty, 0);
    EXPECT_EQ(GetCurrentProfile()->GetLeaguePoints(0), 50);
    Command(kLeagueUp);
    EXPECT_EQ(Text(kTitle), "Pro League");
    EXPECT_EQ(Game::Get()->m_league, 1);
}

// The leagues' texts, and what a show does when the league's points reached 50 since the last
// one: the league is finished, its exit movie plays, and the menu comes back in the next league.
TEST_F(LeagueMenuTest, TheLeaguesAndTheirEnds)
{
    struct Case
    {
        const char* name;
        League amateur, pro, allStar;
        int32_t league; // the league played when the menu is shown
        const char* title;
        const char* down;
        const char* up;
        const char* message; // empty: not shown
        const char* movie;   // empty: none
        int32_t leagueAfter;
    };
    // The message counts down from 50: 12 points leave 38, and 49 leave 1. In the cases just
    // finished the flag is still false at 50 points, and the show has to notice that. With the
    // flag already true, as in the last case, no movie plays again.
    const Case cases[] = {
        {"in the Pro league",
         {50, true},
         {12, false},
         {0, false},
         1,
         "Pro League",
         "Amateur League",
         "All Star League",
         "38 points are required to advance to the All Star League.",
         "",
         1},
        {"in the All Star league",
         {50, true},
         {50, true},
         {49, false},
         2,
         "All Star League",
         "Pro League",
         "",
         "1 points are required to win the game.",
         "",
         2},
        {"the Amateur league just finished",
         {50, false},
         {0, false},
         {0, false},
         0,
         "Pro League",
         "Amateur League",
         "All Star League",
         "You have advanced to the professional league.",
         "\\exit_bronze.avi",
         1},
        {"the Pro league just finished",
         {50, true},
         {50, false},
         {0, false},
         1,
         "All Star League",
         "Pro League",
         "",
         "You have advanced to the All Star League.",
         "\\exit_silver.avi",
         2},
        {"the game won",
         {50, true},
         {50, true},
         {50, false},
         2,
         "All Star League",
         "Pro League",
         "",
         "",
         "\\exit.avi",
         2},
        {"all finished",
         {50, true},
         {50, true},
         {50, true},
         2,
         "All Star League",
         "Pro League",
         "",
         "",
         "",
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetProfileState();
        SignIn(1, c.amateur, c.pro, c.allStar);
        // Replaces the league chosen on loading, so that the case decides where the show begins.
        GetCurrentProfile()->SetLeague(c.league);
        flow.m_state = kNoState;
        // Cleared because a case without a movie expects an empty name and must not see the one
        // from the case before.
        flow.m_movieName = "";
        Show(MenuId::LeagueMenu);
        EXPECT_EQ(Text(kTitle), c.title);
        EXPECT_EQ(Text(kLeagueDown), c.down);
        EXPECT_EQ(Text(kLeagueUp), c.up);
        const std::string message = c.message;
        EXPECT_EQ(Visible(kMessage, kMessage), message.empty() ? "" : "213");
        if (!message.empty())
        {
            EXPECT_EQ(Text(kMessage), message);
        }
        // Winning the All Star league leaves the player in league 2, as there is no league after
        // it.
        EXPECT_EQ(Game::Get()->m_league, c.leagueAfter);
        EXPECT_STREQ(flow.m_movieName, c.movie);
        // With a movie due, the texts are already those of the league to come, but no menu is
        // current. The flow holds the movie and the menu to open after it.
        if (*c.movie != '\0')
        {
            EXPECT_EQ(flow.m_state, GameFlow::StartMovie);
            EXPECT_EQ(flow.m_nextMenu, MenuId::LeagueMenu);
            EXPECT_EQ(Current(), nullptr);
        }
        else
        {
            EXPECT_EQ(flow.m_state, kNoState);
        }
    }
}

TEST_F(LeagueMenuTest, ALeagueWithoutLevelsPlaysTheLevelLastChosen)
{
    SignIn(1, {50, true}, {0, false}, {0, false});
    // Set before the show, so the test also proves that showing an empty league leaves the earlier
    // choice alone.
    Game::Get()->m_levelFileName = "Backlot_AB2.pbl";
    Show(MenuId::LeagueMenu);
    EXPECT_TRUE(Items(kLevels).empty());
    EXPECT_TRUE(Items(kPoints).empty());
    Command(kPlay);
    EXPECT_EQ(flow.m_state, GameFlow::StartLevel);
    EXPECT_STREQ(Game::Get()->m_levelFileName, "Backlot_AB2.pbl");
}

// After the last league, play asks for the team first.
TEST_F(LeagueMenuTest, AfterTheAllStarLeagueTheTeamIsChosen)
{
    for (const int32_t team : {kTeam1, kTeam2})
    {
        SCOPED_TRACE(team);
        ResetProfileState();
        SignIn(1, {50, true}, {50, true}, {50, true});
        GetCurrentProfile()->SetLeague(2);
        flow.m_state = kNoState;
        Show(MenuId::LeagueMenu);
        // Starts as the opposite of the team about to be chosen, so the button has to change it:
        // for kTeam1 it is true here and must be false afterwards.
        Game::Get()->m_team2 = team == kTeam1;
        Command(kPlay);
        EXPECT_EQ(Visible(224, 227), "224 225 226 227");
        // Play only opens the question; the level starts once a team is chosen.
        EXPECT_EQ(flow.m_state, kNoState);
        Command(team);
        EXPECT_EQ(Visible(224, 227), "");
        EXPECT_EQ(Game::Get()->m_team2, team == kTeam2);
        EXPECT_EQ(flow.m_state, GameFlow::StartLevel);
        EXPECT_EQ(GetCurrentProfile()->GetLeague(), 2);
    }
}

TEST_F(LeagueMenuTest, TheTrainingLevel)
{
    SignInNew();
    Show(MenuId::LeagueMenu);
    // In the Amateur league there is no league below, so this button starts the training level at
    // once, without Play.
    Command(kLeagueDown);
    EXPECT_TRUE(Game::Get()->m_tutorial);
    // The file is the same as Snack Bar's, but the result carries the name Tutorial and 0 points
    // in place of 2.
    EXPECT_EQ(LevelChoice(), "Backlot_A.pbl Tutorial 0");
    EXPECT_EQ(Game::Get()->m_levelCdTrack, 2);
    EXPECT_EQ(flow.m_state, GameFlow::StartLevel);
}

TEST_F(LeagueMenuTest, BackReturnsToTheMainMenu)
{
    SignInNew();
    Show(MenuId::LeagueMenu);
    Command(kBack);
    EXPECT_EQ(CurrentId(), MenuId::MainMenu);
    EXPECT_EQ(flow.m_state, GameFlow::MenuActive);
    // The count covers the whole test, so showing the menu adds no click of its own.
    EXPECT_EQ(Clicks(), 1);
}

} // namespace
