// The results menu on the sample tree: its title and its one picture by result and team, the
// characters' statistics, and the way on.

#include "MenuFixture.h"

namespace
{

class YouWonMenuTest : public MenuTest
{
protected:
    // Call this before showing the results menu: it writes the outcome into the shared Game
    // object, which the tests then expect the menu to display.
    void Finish(int32_t result, int32_t localTeam)
    {
        Game* game = Game::Get();
        game->m_matchResult = result;
        game->m_localTeamAtEnd = localTeam;
        // The Game object outlives a call, so without this the six records would pile up when one
        // test calls Finish repeatedly.
        game->m_statistics.RemoveAll();
        for (int32_t character = 0; character < 6; ++character)
        {
            // Captures, times covered, accuracy, shots; one that fired nothing has 100.
            const int32_t shots = character == 4 ? 0 : 10 * (character + 1);
            // Character 4 becomes {1, 5, 100, 0}, while character 5 becomes {2, 6, 33, 60}.
            game->m_statistics.Add({character % 3, character + 1, shots == 0 ? 100 : 33, shots});
        }
    }
};

TEST_F(YouWonMenuTest, TheTitleAndThePictureFollowTheResultAndTheTeam)
{
    struct Case
    {
        int32_t result;
        int32_t team;
        const char* title;
        const char* picture;
    };
    // A match without a result is expected to look like a lost one.
    const Case cases[] = {
        {Game::Won, 1, "You Won!", "335"},       {Game::Lost, 1, "You Lost!", "336"},
        {Game::Won, 2, "You Won!", "337"},       {Game::Lost, 2, "You Lost!", "338"},
        {Game::NoResult, 1, "You Lost!", "336"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title + std::string(" ") + c.picture);
        Finish(c.result, c.team);
        // Passing through the main menu makes each case enter the results menu afresh.
        Show(MenuId::MainMenu);
        Show(MenuId::YouWonMenu);
        EXPECT_EQ(Text(339), c.title);
        // The range covers all four pictures, so a leftover one from an earlier case fails too.
        EXPECT_EQ(Visible(335, 338), c.picture);
    }
}

TEST_F(YouWonMenuTest, EachCharacterShowsCapturesCoveredShotsAndAccuracy)
{
    Finish(Game::Won, 1);
    Show(MenuId::YouWonMenu);
    std::vector<std::string> rows;
    for (int32_t character = 0; character < 6; ++character)
    {
        std::string row;
        for (int32_t column = 0; column < 4; ++column)
        {
            // Each character owns four consecutive controls from 341: character 2, column 1 is 341
            // + 8 + 1 = 350.
            row += (column == 0 ? "" : " ") + Text(341 + 4 * character + column);
        }
        rows.push_back(row);
    }
    // Shots come before accuracy here, the reverse of the order in the records.
    EXPECT_EQ(rows, (std::vector<std::string>{"0 1 10 33", "1 2 20 33", "2 3 30 33", "0 4 40 33",
                                              "1 5 0 100", "2 6 60 33"}));
}

TEST_F(YouWonMenuTest, ContinueLeadsToTheReturnMenu)
{
    Finish(Game::Won, 1);
    Show(MenuId::YouWonMenu);
    Command(340, 1);
    EXPECT_EQ(flow.m_state, kNoState);
    EXPECT_EQ(Clicks(), 0);
    Command(339);
    EXPECT_EQ(flow.m_state, kNoState);
    Command(340);
    EXPECT_EQ(flow.m_state, GameFlow::ResultsClosed);
    // This total covers both commands since the zero count above, although only 340 changed the
    // state.
    EXPECT_EQ(Clicks(), 2);
}

} // namespace
