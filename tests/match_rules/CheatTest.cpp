// The cheat words: what the typed characters make of the history, each action, and the cheats
// that need the local character when there is none.

#include "RulesFixture.h"

#include "world/DrawList.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Squad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RulesTest;

namespace
{

// Types words into the shared game object one character at a time and reads the effect from the
// world, the message lines and the log.
class CheatTest : public RulesFixture
{
protected:
    // The game object outlives each test, so the state the cheats depend on is set afresh: in a
    // level, not in a network game, and no message waiting.
    CheatTest()
    {
        Game* game = Game::Get();
        game->m_inGame = true;
        game->m_networkGame = false;
        // The position report quotes this name.
        game->m_levelFileName = "t.pbl";
        game->m_messageLines.clear();
        game->m_messagePending = false;
    }
    ~CheatTest() override
    {
        Game* game = Game::Get();
        game->m_inGame = false;
        game->m_networkGame = false;
        // m_localSquad may point at the member m_squad, which is destroyed right after this body.
        game->m_localSquad = nullptr;
        game->m_messageLines.clear();
        game->m_messagePending = false;
        // The draw list is global too and exists only once a test has created it, hence the check
        // for null.
        if (DrawList* drawList = DrawList::GetGlobal())
        {
            drawList->SetHardwareMode(false);
        }
    }
    // Characters 0 and 3 and 5 in a boundary of 400 x 400 at (100, 100); character 0 leads the
    // local squad.
    void LoadLevelWithSquad()
    {
        LoadRulesLevel({{100, 100, 400, 400}},
                       {{HeroBase(0), 200, 200}, {HeroBase(3), 300, 300}, {HeroBase(5), 350, 350}});
        m_squad.AddCharacter(&m_controller, Hero(0), true);
        Game::Get()->m_localSquad = &m_squad;
    }
    // Sends each character as its own event, as typing would. The message can be changed to send
    // the same letters as key presses, which must not count as typed text.
    static void Type(const std::string& text, uint32_t message = Karvo::kInpChar)
    {
        for (const char character : text)
        {
            Karvo::KInpEvent event{};
            event.message = message;
            // Going through an unsigned byte keeps a character above 127 from turning into a huge
            // value by sign extension.
            event.wParam = static_cast<uint8_t>(character);
            event.down = 1;
            Game::Get()->CheckCheats(event);
        }
    }
    // Compares whole lines, so the text passed in must end in the same \r\n as the logged one.
    static int Count(const std::string& line)
    {
        int count = 0;
        for (const std::string& logged : LoggedLines())
        {
            count += logged == line;
        }
        return count;
    }

    Squad m_squad;
    ScriptedController m_controller;
};

struct TypedCase
{
    const char* typed;
    bool network;
    uint32_t message;
    bool runs;
};

// The letters must stand together and in order at the end of what was typed. Words before them do
// no harm, while a letter or a blank in between does.
TEST_F(CheatTest, AWordRunsWhenItsLettersWereTypedLastInAnyCase)
{
    const TypedCase cases[] = {
        {"bez", false, Karvo::kInpChar, true},     {"BEZ", false, Karvo::kInpChar, true},
        {"bEz", false, Karvo::kInpChar, true},     {"glob wux bez", false, Karvo::kInpChar, true},
        {"bqez", false, Karvo::kInpChar, false},   {"be z", false, Karvo::kInpChar, false},
        {"zeb", false, Karvo::kInpChar, false},    {"bez", true, Karvo::kInpChar, false},
        {"bez", false, Karvo::kInpKeyDown, false},
    };
    LoadLevelWithSquad();
    for (const TypedCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.typed) + (row.network ? " in a network game" : ""));
        // Ten blanks separate the rows, so that letters left from one cannot complete a word in
        // the next.
        Type("          ");
        // The cheat is a toggle: without this a row that follows a successful one would free the
        // teams instead of freezing them.
        m_world->GetTeamStatus(1).SetFrozen(false);
        m_world->GetTeamStatus(2).SetFrozen(false);
        Game::Get()->m_networkGame = row.network;
        ClearLog();
        Type(row.typed, row.message);
        Game::Get()->m_networkGame = false;
        EXPECT_EQ(m_world->GetTeamStatus(1).IsFrozen(), row.runs);
        EXPECT_EQ(m_world->GetTeamStatus(2).IsFrozen(), row.runs);
        // The line is logged once for each team, so a single use gives two.
        EXPECT_EQ(Count("NoPaintCheat Enabled\r\n"), row.runs ? 2 : 0);
    }
    // Far more than 20 characters were typed by now, so the history keeps a fixed number and lets
    // the older ones go.
    EXPECT_EQ(Game::Get()->GetCheatHistory().GetLength(), 20);
}

TEST_F(CheatTest, UnlimitedPaintFillsAndFreezesBothTeamsAndTheSecondUseFreesThem)
{
    LoadLevelWithSquad();
    m_world->GetTeamStatus(1).SetPaint(20);
    m_world->GetTeamStatus(2).SetPaint(30);
    Type("bez");
    for (const int32_t team : {1, 2})
    {
        EXPECT_EQ(m_world->GetTeamStatus(team).GetPaint(), 50);
        EXPECT_TRUE(m_world->GetTeamStatus(team).IsFrozen());
        // A frozen team's paint does not change, so it stays at 50; once freed, the same call
        // takes it to 49.
        m_world->GetTeamStatus(team).AddPaint(-1);
        EXPECT_EQ(m_world->GetTeamStatus(team).GetPaint(), 50);
    }
    Type("bez");
    for (const int32_t team : {1, 2})
    {
        EXPECT_FALSE(m_world->GetTeamStatus(team).IsFrozen());
        m_world->GetTeamStatus(team).AddPaint(-1);
        EXPECT_EQ(m_world->GetTeamStatus(team).GetPaint(), 49);
    }
    // Two uses for two teams. The text is the same when the cheat is switched off.
    EXPECT_EQ(Count("NoPaintCheat Enabled\r\n"), 4);
}

TEST_F(CheatTest, TheCaptureCheatScoresForTheLocalCharactersTeam)
{
    LoadLevelWithSquad();
    Type("hsonalg");
    EXPECT_EQ(m_world->GetTeamStatus(1).GetCaptures(), 1);
    EXPECT_EQ(m_world->GetTeamStatus(2).GetCaptures(), 0);
    EXPECT_EQ(Count("Capture flag cheat used\r\n"), 1);
    // A second squad led by character 3, who is in team 2, shows that the capture goes by the
    // local character's team and not always to team 1.
    Squad other;
    ScriptedController controller;
    other.AddCharacter(&controller, Hero(3), true);
    Game::Get()->m_localSquad = &other;
    Type("hsonalg");
    EXPECT_EQ(m_world->GetTeamStatus(2).GetCaptures(), 1);
    // Both locals end with this test, so the game must not be left pointing at them.
    Game::Get()->m_localSquad = &m_squad;
}

// The cheats that need the local squad's current character do nothing without one (it was read
// unchecked).
TEST_F(CheatTest, TheCheatsOfTheLocalCharacterDoNothingWithoutOne)
{
    LoadRulesLevel({{100, 100, 400, 400}}, {{HeroBase(0), 200, 200}});
    const Squad empty;
    // The cast gives both entries the same type, which the list needs. The two rows are no squad
    // at all and a squad with nobody in it.
    for (const Squad* squad : {static_cast<const Squad*>(nullptr), &empty})
    {
        SCOPED_TRACE(squad ? "an empty squad" : "no squad");
        Game::Get()->m_localSquad = const_cast<Squad*>(squad);
        ClearLog();
        Type("hsonalg juw");
        EXPECT_EQ(m_world->GetTeamStatus(1).GetCaptures(), 0);
        EXPECT_EQ(m_world->GetTeamStatus(2).GetCaptures(), 0);
        EXPECT_TRUE(Game::Get()->m_messageLines.empty());
        EXPECT_FALSE(Game::Get()->m_messagePending);
    }
}

TEST_F(CheatTest, TheNextCharacterCheatMovesTheViewOnByOneId)
{
    LoadLevelWithSquad();
    const struct
    {
        int32_t from;
        // Null stands for the character with the next id, whatever the world returns for it. Only
        // from id 5 is a character named, as the view goes round to id 0.
        Character* to;
    } cases[] = {{0, nullptr}, {3, nullptr}, {5, Hero(0)}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.from);
        m_world->SetCurrentCharacter(Hero(row.from));
        // The word is complete at its fourth letter. The two letters after it must not move the
        // view a second time.
        Type("privzz");
        EXPECT_EQ(m_world->GetCurrentCharacter(),
                  row.to ? row.to : m_world->GetCharacter(row.from + 1));
    }
    m_world->SetCurrentCharacter(nullptr);
    ClearLog();
    Type("priv");
    // Without a current character there is no id to count on from: the use is logged, but the view
    // stays empty.
    EXPECT_EQ(m_world->GetCurrentCharacter(), nullptr);
    EXPECT_EQ(Count("Next Char cheat used\r\n"), 1);
}

struct PositionCase
{
    int32_t x;
    int32_t y;
    // -1 when the point is in no module, even after the second look.
    int32_t module;
};

// A point on a boundary line lies in no boundary; the report then looks 3 units right and down.
TEST_F(CheatTest, ThePositionReportNamesTheModuleAndLooksBesideABoundaryLine)
{
    // The boundary runs from 100 to 500. The point 100,200 is on its left line, and 103,203 is
    // inside, so module 0 is named. From 500,300 the second look goes to 503,303, which is
    // outside, and the answer is -1.
    const PositionCase cases[] = {
        {250, 250, 0},  {100, 200, 0},  {200, 100, 0},  {100, 100, 0}, {497, 497, 0},
        {500, 300, -1}, {300, 500, -1}, {499, 500, -1}, {50, 50, -1},
    };
    LoadLevelWithSquad();
    for (const PositionCase& row : cases)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        Hero(0)->SetPosition(row.x, row.y, 0);
        Game::Get()->m_messagePending = false;
        ClearLog();
        Type("juw");
        const std::string line = "Location is " + std::to_string(row.x) + ", " +
                                 std::to_string(row.y) + " in module " +
                                 std::to_string(row.module) + " of level t.pbl";
        // The lines are not emptied between the rows, so a count of 1 shows that each report
        // replaces the last.
        ASSERT_EQ(Game::Get()->m_messageLines.size(), 1u);
        EXPECT_EQ(Game::Get()->m_messageLines[0].GetText(), line);
        EXPECT_TRUE(Game::Get()->m_messagePending);
        EXPECT_TRUE(Logged(line + "\r\n"));
    }
}

TEST_F(CheatTest, TheHardwareCheatSwitchesTheSpritesOnlyDuringALevel)
{
    LoadLevelWithSquad();
    // The cheat switches a setting of the global draw list, which has to exist first.
    DrawList::CreateGlobal();
    DrawList::GetGlobal()->SetHardwareMode(false);
    Type("zfulbmoq");
    EXPECT_TRUE(DrawList::GetGlobal()->IsHardwareMode());
    EXPECT_TRUE(Logged("Toggled hardware usage to 1\r\n"));
    Type("zfulbmoq");
    EXPECT_FALSE(DrawList::GetGlobal()->IsHardwareMode());
    EXPECT_TRUE(Logged("Toggled hardware usage to 0\r\n"));
    // Outside a level neither word may act: the mode stays off and no position is reported.
    Game::Get()->m_inGame = false;
    Type("zfulbmoq juw");
    EXPECT_FALSE(DrawList::GetGlobal()->IsHardwareMode());
    EXPECT_TRUE(Game::Get()->m_messageLines.empty());
}

TEST_F(CheatTest, TheWorldCheatsNeedAWorldAndAnUnknownActionIsLogged)
{
    // No level is loaded in this test, and without a world the four words must not even log their
    // use.
    Game::Get()->m_world = nullptr;
    ClearLog();
    Type("bez hsonalg priv juw");
    EXPECT_TRUE(LoggedLines().empty());
    // Calls the action directly, past the typed words, to reach a number that belongs to no cheat.
    Game::Get()->RunCheat(5);
    EXPECT_TRUE(Logged("Invalid cheat action"));
}

} // namespace
