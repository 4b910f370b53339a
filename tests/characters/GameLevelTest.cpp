// The game object's level: the start through Game::LoadLevel with the teams, controllers and
// game events of each mode, the squad makers against a recording factory, the statistics, the
// end of a game and of a level, and the point-in-rectangle test.

#include "CharacterFixture.h"

#include "../platform/TempFolder.h"

#include "app/flow/RegistrySettings.h"
#include "app/match/Game.h"
#include "app/match/PointInRect.h"
#include "app/match/SquadFactory.h"
#include "app/match/Tutorial.h"
#include "characters/Character.h"
#include "characters/HardwareController.h"
#include "characters/Squad.h"
#include "characters/ai/AIPlayer.h"
#include "characters/ai/PatrollingAI.h"
#include "net/LocalGameEvents.h"
#include "net/NetworkGameEvents.h"
#include "net/NetworkSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace CharacterTest;

namespace
{

// Makes what the default factory makes and records it; fails the kinds and classes it is told.
class RecordingFactory : public SquadFactory
{
public:
    // The kind is recorded before the failure check, so a request that is told to fail still shows
    // up in the list. Other kinds go on to the base factory, so the squads under test are real
    // ones.
    Squad* MakeSquad(Kind kind) override
    {
        squads.push_back(kind);
        return kind == failedSquad ? nullptr : SquadFactory::MakeSquad(kind);
    }
    // The class record is compared by address and its name is stored for reading in a test. A
    // match returns null, which is how a test plays a controller allocation that fails.
    Controller* MakeController(const Karvo::KSysClassRecord* record) override
    {
        controllers.push_back(record->name);
        return record == failedController ? nullptr : SquadFactory::MakeController(record);
    }

    std::vector<Kind> squads;
    std::vector<std::string> controllers;
    // An int rather than a Kind, so that -1 can stand for "fail nothing". A test sets it before
    // LoadLevel, because squads are requested while the level starts.
    int failedSquad = -1;
    const Karvo::KSysClassRecord* failedController = nullptr;
};

// A controller that counts its deletions.
class CountedController : public Controller
{
public:
    ~CountedController() override { ++deleted; }
    // Static, so the count outlives each controller and each test; a test must set it to zero
    // before it relies on the value.
    static inline int deleted = 0;
};

// Runs the real game object on a small level written to disk for each test. The constructor points
// the settings at the level folder, installs the recording factory and writes a level of six
// characters; the tests then call LoadLevel, inspect the game through the helpers below and end
// it. The game object is shared by the whole process, so its fields are set at the start and its
// borrowed factory is taken away at the end.
class GameLevelTest : public CharacterFixture
{
protected:
    GameLevelTest()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string at once, because the pointer from getenv may become invalid when
        // setenv changes the same variable below.
        m_oldConfig = old ? old : "";
        // Kept apart from the text, since an unset variable and an empty one both give an empty
        // string but have to be restored differently.
        m_hadConfig = old != nullptr;
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        // The Levels path names the fixture's resource folder, so the game looks for "t.pbl"
        // there. The file has to exist before a test calls LoadLevel.
        m_config.WriteFile("daubrix/Kerfunkles Daubrix.reg",
                           "Paths\\Levels=" + m_resources.Folder() + "\n");
        // Game::Get() hands every test the same object, so values left by an earlier test are
        // overwritten here instead of being taken for defaults.
        Game* game = Game::Get();
        game->SetSquadFactory(&m_factory);
        game->m_levelFileName = "t.pbl";
        game->m_team2 = false;
        game->m_networkGame = false;
        game->m_matchRunning = false;
        game->m_matchResult = Game::NoResult;
        Level({0, 1, 2, 3, 4, 5});
    }

    // Ends whatever the test left running, also after a failed assertion stopped it halfway. Tests
    // that already ended their game lose nothing, because ending a game with no level loaded has
    // no level to tear down.
    ~GameLevelTest() override
    {
        Game* game = Game::Get();
        game->EndGame(false);
        game->EndLevel(false);
        // The game holds only a pointer to m_factory, a member that is destroyed right after this
        // body. Without this line the shared game would keep a dangling pointer into the next
        // test.
        game->SetSquadFactory(nullptr);
        game->m_team2 = false;
        game->m_networkGame = false;
        DestroyNetworkSession();
        // The settings object goes before the variable is restored and before m_config removes its
        // folder, so it does not carry this test's paths into another one.
        RegistrySettings::Destroy();
        if (m_hadConfig)
        {
            setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    // "t.pbl": one module with the characters of the ids, 64 units apart.
    void Level(const std::vector<int32_t>& ids)
    {
        std::vector<std::string> bases;
        std::vector<Bytes> records;
        for (int32_t id : ids)
        {
            // The record refers to its base by index, so bases.size() must be read before the base
            // is added. For ids 0, 3 and 4 the indexes are 0, 1 and 2, while x follows the id:
            // 200, 392 and 456.
            records.push_back(AnimatedRecord(static_cast<uint16_t>(bases.size()),
                                             static_cast<int16_t>(200 + 64 * id), 200));
            bases.push_back(HeroBase(id));
        }
        LevelText("t.off", "0 , 0 , 0 , 5\n");
        Module("m0.ddrv", bases, records);
        // The level list ties the other two files together by name, and its own name is the one
        // the constructor gave to m_levelFileName.
        LevelText("t.pbl", "t.off\n0 , \"m0.ddrv\"\n");
    }

    // Read from the game on each call, because LoadLevel makes a new world and EndGame leaves the
    // pointer null. A world or character pointer kept across those calls would be stale.
    World* GameWorld() const { return Game::Get()->m_world; }
    Character* CharacterOf(int32_t id) const { return GameWorld()->GetCharacter(id); }
    // The character must exist, since it is used without a null check. A missing controller gives
    // "none", so tables can state that a character has none as plainly as they name a class.
    std::string ControllerOf(int32_t id) const
    {
        const Controller* controller = CharacterOf(id)->GetOwnController();
        return controller ? controller->GetClassName() : "none";
    }
    // Copies the pointers in list order and leaves ownership with the game. They stop being valid
    // once the controllers and squads are deleted.
    std::vector<Squad*> Squads() const
    {
        std::vector<Squad*> squads;
        for (auto* node = Game::Get()->m_squads.GetHead(); node; node = node->next)
        {
            squads.push_back(node->value);
        }
        return squads;
    }

    TempFolder m_config;
    RecordingFactory m_factory;
    std::string m_oldConfig;
    bool m_hadConfig = false;
};

TEST_F(GameLevelTest, TheTeamsOfASinglePlayerGameByLeagueTutorialAndTeam)
{
    using Kind = SquadFactory::Kind;
    // The expected squads are in the order of the factory requests, which is team 1 first. That is
    // why the human's PlainSquad comes first for team 1 and second in the "badguys" row.
    struct Row
    {
        const char* name;
        bool tutorial;
        int32_t league;
        bool team2;
        std::vector<Kind> squads;
        std::vector<std::string> controllers; // by character id
        int32_t localCharacter;
        int32_t computerCharacter;
        bool secondVillain;
    };
    const std::string human = "HardwareController";
    // Characters 0 to 2 form team 1 and 3 to 5 team 2; 0 and 5 are the strikers. The human takes
    // the striker of the chosen team. In the training row the league is 2, so characters 1 and 2
    // keep All Star controllers and the second villain is on, while team 2 gets the tutorial
    // classes.
    const Row rows[] = {
        {"Amateur",
         false,
         0,
         false,
         {SquadFactory::PlainSquad, SquadFactory::AmateurBrain},
         {human, "AmateurPatrollingAI", "AmateurPatrollingAI", "AmateurPatrollingAI",
          "AmateurPatrollingAI", "AmateurStrikerAI"},
         0,
         5,
         false},
        {"Pro",
         false,
         1,
         false,
         {SquadFactory::PlainSquad, SquadFactory::ProfessionalBrain},
         {human, "ProfessionalPatrollingAI", "ProfessionalPatrollingAI", "ProfessionalPatrollingAI",
          "ProfessionalPatrollingAI", "ProfessionalStrikerAI"},
         0,
         5,
         false},
        {"All Star",
         false,
         2,
         false,
         {SquadFactory::PlainSquad, SquadFactory::AllStarBrain},
         {human, "AllStarPatrollingAI", "AllStarPatrollingAI", "AllStarPatrollingAI",
          "AllStarPatrollingAI", "AllStarStrikerAI"},
         0,
         5,
         true},
        {"another league plays as Pro",
         false,
         7,
         false,
         {SquadFactory::PlainSquad, SquadFactory::ProfessionalBrain},
         {human, "ProfessionalPatrollingAI", "ProfessionalPatrollingAI", "ProfessionalPatrollingAI",
          "ProfessionalPatrollingAI", "ProfessionalStrikerAI"},
         0,
         5,
         false},
        {"badguys",
         false,
         0,
         true,
         {SquadFactory::AmateurBrain, SquadFactory::PlainSquad},
         {"AmateurStrikerAI", "AmateurPatrollingAI", "AmateurPatrollingAI", "AmateurPatrollingAI",
          "AmateurPatrollingAI", human},
         5,
         0,
         false},
        {"the training level",
         true,
         2,
         false,
         {SquadFactory::TrainingSquad, SquadFactory::TutorialBrain},
         {human, "AllStarPatrollingAI", "AllStarPatrollingAI", "TutorialPatrollingAI",
          "TutorialPatrollingAI", "TutorialStrikerAI"},
         0,
         5,
         true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Game* game = Game::Get();
        game->m_tutorial = row.tutorial;
        game->m_league = row.league;
        game->m_team2 = row.team2;
        // The factory appends for as long as the fixture lives, so without clearing, the second
        // row would also see the first row's two squads.
        m_factory.squads.clear();
        // An assertion rather than an expectation, because everything after it follows pointers
        // that exist only in a loaded level.
        ASSERT_EQ(game->LoadLevel(), 1);
        EXPECT_EQ(m_factory.squads, row.squads);
        for (int32_t id = 0; id < 6; ++id)
        {
            EXPECT_EQ(ControllerOf(id), row.controllers[id]) << "character " << id;
            // The link runs both ways: the character knows its controller and the controller its
            // character. A controller set on one side only would pass the class name check above.
            EXPECT_EQ(CharacterOf(id)->GetOwnController()->GetCharacter(), CharacterOf(id));
        }
        const std::vector<Squad*> squads = Squads();
        ASSERT_EQ(squads.size(), 2u);
        Squad* local = game->m_localSquad;
        ASSERT_NE(local, nullptr);
        // The position in the list depends on the team played, so the computer's squad is found as
        // the one that is not local.
        Squad* computer = squads[0] == local ? squads[1] : squads[0];
        EXPECT_EQ(local->GetCurrentCharacter()->GetId(), row.localCharacter);
        EXPECT_EQ(computer->GetCurrentCharacter()->GetId(), row.computerCharacter);
        EXPECT_NE(dynamic_cast<AIPlayer*>(computer), nullptr);
        EXPECT_EQ(GameWorld()->GetCurrentCharacter(), local->GetCurrentCharacter());
        EXPECT_EQ(game->GetLocalTeam(), row.team2 ? 2 : 1);
        EXPECT_EQ(game->m_secondVillain, row.secondVillain);
        EXPECT_EQ(game->m_tutorial, row.tutorial);
        EXPECT_EQ(Tutorial::Get() != nullptr, row.tutorial);
        EXPECT_TRUE(game->m_inGame);
        EXPECT_TRUE(game->m_matchRunning);
        EXPECT_NE(dynamic_cast<LocalGameEvents*>(game->m_gameEvents), nullptr);
        // The first cast would also accept a class derived from LocalGameEvents, so this one rules
        // out the network kind.
        EXPECT_EQ(dynamic_cast<NetworkGameEvents*>(game->m_gameEvents), nullptr);
        // The four numbers are left, top, right and bottom: a view 480 units wide and high, with
        // its centre at (336, 240).
        EXPECT_EQ(GameWorld()->GetViewRect(), (Karvo::KGfxRect{96, 0, 576, 480}));
        // Ending the game lets the next row load into an empty game, and it must also remove the
        // tutorial object that the training row created.
        game->EndGame(true);
        EXPECT_EQ(Tutorial::Get(), nullptr);
    }
}

TEST_F(GameLevelTest, ALevelThatDoesNotLoadFails)
{
    Game* game = Game::Get();
    game->m_levelFileName = "missing.pbl";
    // Drops what the fixture's setup may have logged, so the message found below belongs to this
    // load.
    ClearLog();
    EXPECT_EQ(game->LoadLevel(), -2);
    EXPECT_TRUE(Logged("Could not load level file"));
    EXPECT_FALSE(game->m_inGame);
    EXPECT_TRUE(game->m_squads.IsEmpty());
    // A second start does not leave the first world behind.
    EXPECT_EQ(game->LoadLevel(), -2);
}

TEST_F(GameLevelTest, ANetworkGameTakesTheEventsOfItsSide)
{
    Game* game = Game::Get();
    // The session has to exist before the loop, which writes m_isHost through the pointer.
    CreateNetworkSession();
    game->m_networkGame = true;
    for (bool host : {true, false})
    {
        SCOPED_TRACE(host ? "host" : "client");
        // Set before LoadLevel, because the side is read when the game events object is chosen.
        GetNetworkSession()->m_isHost = host;
        ASSERT_EQ(game->LoadLevel(), 1);
        if (host)
        {
            EXPECT_NE(dynamic_cast<HostGameEvents*>(game->m_gameEvents), nullptr);
        }
        else
        {
            EXPECT_NE(dynamic_cast<ClientGameEvents*>(game->m_gameEvents), nullptr);
        }
        // The ready protocol starts the match, not the level start.
        EXPECT_FALSE(game->m_matchRunning);
        // A normal end keeps m_networkGame, and the second pass depends on that: the flag is set
        // once before the loop and not again for the client.
        game->EndGame(true);
        EXPECT_TRUE(game->m_networkGame);
    }
}

TEST_F(GameLevelTest, TheNetworkSquadMakers)
{
    Game* game = Game::Get();
    // An ordinary level start supplies a world with six characters. Its squads and controllers are
    // then removed, so each maker below begins with bare characters, and the network flag is set
    // only afterwards, so the load itself runs as a local game.
    ASSERT_EQ(game->LoadLevel(), 1);
    game->DeleteControllers(true);
    game->m_networkGame = true;
    m_factory.squads.clear();

    struct Row
    {
        const char* name;
        std::function<void()> make;
        SquadFactory::Kind kind;
        // Ids left out of the map are expected to have no controller. The map is sorted, so its
        // first key is the lowest id, which in these rows is also the squad's current character.
        std::map<int32_t, std::string> controllers;
    };
    // The first argument is the number of strikers and the ids follow. With (2, 0, 1, 2)
    // characters 0 and 1 are strikers, the human being one of them, and 2 patrols; with 3 all of
    // them are strikers. Id 6 has no character in this level and marks an empty slot. A computer
    // team takes NetworkBrain for two strikers and the league's brain for one.
    const Row rows[] = {
        {"the local player with two strikers",
         [game] { game->CreateNetworkLocalSquad(2, 0, 1, 2); },
         SquadFactory::NetworkLocalSquad,
         {{0, "HardwareController"}, {1, "AmateurStrikerAI"}, {2, "AmateurPatrollingAI"}}},
        {"the local player with three strikers",
         [game] { game->CreateNetworkLocalSquad(3, 0, 1, 2); },
         SquadFactory::NetworkLocalSquad,
         {{0, "HardwareController"}, {1, "AmateurStrikerAI"}, {2, "AmateurStrikerAI"}}},
        {"the local player alone",
         [game] { game->CreateNetworkLocalSquad(1, 0, 6, 2); },
         SquadFactory::NetworkLocalSquad,
         {{0, "HardwareController"}}},
        {"computer-filled slots",
         [game] { game->CreateNetworkComputerSquad(2, 3, 4, 5); },
         SquadFactory::NetworkComputerBrain,
         {{3, "AmateurStrikerAI"}, {4, "AmateurStrikerAI"}}},
        {"a computer team of two strikers",
         [game] { game->CreateComputerSquad(2, 3, 4, 5); },
         SquadFactory::NetworkBrain,
         {{3, "AmateurStrikerAI"}, {4, "AmateurStrikerAI"}, {5, "AmateurPatrollingAI"}}},
        {"a computer team of one striker",
         [game] { game->CreateComputerSquad(1, 3, 4, 6); },
         SquadFactory::AmateurBrain,
         {{3, "AmateurStrikerAI"}, {4, "AmateurPatrollingAI"}}},
        {"other machines' characters",
         [game] { game->CreateRemoteSquad(3, 4, 5, 6, 0); },
         SquadFactory::RemoteSquad,
         {{3, "NetworkController"}, {4, "NetworkController"}, {5, "NetworkController"}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_factory.squads.clear();
        row.make();
        // Comparing with a list of one element also checks that the maker asked for no second
        // squad.
        EXPECT_EQ(m_factory.squads, std::vector<SquadFactory::Kind>{row.kind});
        for (int32_t id = 0; id < 6; ++id)
        {
            const auto expected = row.controllers.find(id);
            EXPECT_EQ(ControllerOf(id),
                      expected == row.controllers.end() ? "none" : expected->second)
                << "character " << id;
        }
        Squad* squad = Squads().back();
        EXPECT_EQ(squad->GetCharacterCount(), static_cast<int32_t>(row.controllers.size()));
        EXPECT_EQ(squad->GetCurrentCharacter()->GetId(), row.controllers.begin()->first);
        // Returns every character to "none" and empties the squad list. Otherwise the next row
        // would find controllers on ids that it expects to be bare.
        game->DeleteControllers(true);
    }
}

TEST_F(GameLevelTest, AFailedAllocationAddsNothingForItsCharacter)
{
    Game* game = Game::Get();
    // Two failures at once: team 2's squad and the class of every patrolling character. Character
    // 5 has a striker class that does not fail, so its "none" below comes from the missing squad
    // alone.
    m_factory.failedSquad = SquadFactory::AmateurBrain;
    m_factory.failedController = KSYS_CLASS(AmateurPatrollingAI);
    ASSERT_EQ(game->LoadLevel(), 1);
    EXPECT_EQ(Squads().size(), 1u);
    EXPECT_EQ(ControllerOf(0), "HardwareController");
    for (int32_t id = 1; id < 6; ++id)
    {
        EXPECT_EQ(ControllerOf(id), "none") << id;
    }
    // Characters 1 and 2 belong to the local team, but without a controller they are not added to
    // its squad, which leaves the human alone.
    EXPECT_EQ(game->m_localSquad->GetCharacterCount(), 1);
    // Characters without a controller still take their updates.
    WorldFrameTime = kFrameTime;
    // No expectation follows the updates; the check is that four rounds with a null controller run
    // to the end without a crash.
    for (uint16_t stamp = 1; stamp < 5; ++stamp)
    {
        for (int32_t id = 0; id < 6; ++id)
        {
            CharacterOf(id)->Update(stamp);
        }
    }
}

TEST_F(GameLevelTest, ALevelWithFewerCharactersSkipsTheEmptySlots)
{
    // Replaces the six-character level written by the constructor. Ids 1, 2 and 5 have no
    // character, which leaves the computer's team without its striker.
    Level({0, 3, 4});
    Game* game = Game::Get();
    ASSERT_EQ(game->LoadLevel(), 1);
    EXPECT_EQ(CharacterOf(1), nullptr);
    EXPECT_EQ(game->m_localSquad->GetCharacterCount(), 1);
    EXPECT_EQ(ControllerOf(3), "AmateurPatrollingAI");
    EXPECT_EQ(ControllerOf(4), "AmateurPatrollingAI");
    game->CollectStatistics(true);
    // The records are indexed by character id and the size stays 6, so an absent character gets a
    // default record and the ids after it do not shift.
    ASSERT_EQ(game->m_statistics.GetSize(), 6);
    const Game::Statistics& empty = game->m_statistics[1];
    // The bitwise or of the three numbers is zero only if each of them is zero.
    EXPECT_EQ(empty.captures | empty.timesCovered | empty.shots, 0);
    EXPECT_EQ(empty.accuracy, 100);
    game->EndGame(true);
    // EndGame collects the statistics again; a size of 6 shows that the records are replaced, not
    // appended to the earlier ones.
    EXPECT_EQ(game->m_statistics.GetSize(), 6);
}

TEST_F(GameLevelTest, TheStatisticsOfAGame)
{
    struct Row
    {
        bool normalEnd;
        int32_t captures;
        int32_t result;
    };
    // Four captures win and three lose, although three is still more than the other team's one, so
    // the result does not come from comparing the teams. An end that is not normal gives no result
    // even with four captures.
    for (const Row& row :
         {Row{true, 4, Game::Won}, Row{true, 3, Game::Lost}, Row{false, 4, Game::NoResult}})
    {
        SCOPED_TRACE(::testing::Message() << row.normalEnd << " " << row.captures);
        Game* game = Game::Get();
        // Each row needs a fresh world. If team 1's captures carried over, the second row would
        // reach seven and count as won.
        ASSERT_EQ(game->LoadLevel(), 1);
        for (int32_t capture = 0; capture < row.captures; ++capture)
        {
            GameWorld()->GetTeamStatus(1).AddCapture();
        }
        GameWorld()->GetTeamStatus(2).AddCapture();
        // The arguments are captures, times covered, hits and shots. Accuracy is hits times 100
        // over shots, cut to a whole number: 1 of 3 gives 33, 7 of 10 gives 70, and no shots at
        // all counts as 100.
        CharacterOf(0)->SetTallies(2, 1, 1, 3);
        CharacterOf(4)->SetTallies(0, 3, 5, 5);
        CharacterOf(5)->SetTallies(0, 0, 7, 10);
        game->EndGame(row.normalEnd);
        EXPECT_EQ(game->m_matchResult, row.result);
        EXPECT_EQ(game->m_localTeamAtEnd, 1);
        // The world and its characters are gone by now, so the tallies must have been copied into
        // the game before the teardown.
        ASSERT_EQ(game->m_statistics.GetSize(), 6);
        const Game::Statistics expected[] = {{2, 1, 33, 3},  {0, 0, 100, 0}, {0, 0, 100, 0},
                                             {0, 0, 100, 0}, {0, 3, 100, 5}, {0, 0, 70, 10}};
        for (int32_t id = 0; id < 6; ++id)
        {
            const Game::Statistics& record = game->m_statistics[id];
            EXPECT_EQ(record.captures, expected[id].captures) << id;
            EXPECT_EQ(record.timesCovered, expected[id].timesCovered) << id;
            EXPECT_EQ(record.accuracy, expected[id].accuracy) << id;
            EXPECT_EQ(record.shots, expected[id].shots) << id;
        }
    }
}

TEST_F(GameLevelTest, EndingAGameTearsTheLevelDownAndKeepsTheNetworkFlagOnANormalEnd)
{
    Game* game = Game::Get();
    CreateNetworkSession();
    struct Row
    {
        bool network;
        bool normalEnd;
        bool networkAfter;
    };
    // The network flag survives only a normal end. The middle row clears it, so every row sets the
    // flag itself before loading.
    for (const Row& row : {Row{true, true, true}, Row{true, false, false}, Row{false, true, false}})
    {
        SCOPED_TRACE(::testing::Message() << row.network << " " << row.normalEnd);
        game->m_networkGame = row.network;
        ASSERT_EQ(game->LoadLevel(), 1);
        game->m_paused = true;
        game->EndGame(row.normalEnd);
        EXPECT_EQ(game->m_networkGame, row.networkAfter);
        EXPECT_FALSE(game->m_inGame);
        EXPECT_FALSE(game->m_paused);
        EXPECT_FALSE(game->m_matchRunning);
        EXPECT_EQ(game->m_world, nullptr);
        EXPECT_EQ(game->m_gameEvents, nullptr);
        EXPECT_EQ(game->m_localSquad, nullptr);
        EXPECT_TRUE(game->m_squads.IsEmpty());
        // The human controller is a shared object that outlives the level. It is only detached,
        // because its character was deleted with the world.
        EXPECT_EQ(GetHardwareController()->GetCharacter(), nullptr);
    }

    // With no level loaded only the pointer changes.
    game->m_matchResult = Game::Won;
    // With a level loaded, this same call would set the result to NoResult. Here Won has to stay,
    // so a second end cannot wipe out the result of the game before it.
    game->EndGame(false);
    EXPECT_EQ(game->m_matchResult, Game::Won);
}

TEST_F(GameLevelTest, DeletingTheControllersSparesOnlyTheHumanOne)
{
    Game* game = Game::Get();
    ASSERT_EQ(game->LoadLevel(), 1);
    CountedController::deleted = 0;
    // The test does not delete this controller itself; the character holds it until
    // DeleteControllers(true) does.
    CharacterOf(2)->SetOverrideController(new CountedController());
    // The human controller now sits in both slots of character 0, so the second call meets it as
    // an override and has to detach it without deleting it.
    CharacterOf(0)->SetOverrideController(GetHardwareController());
    // False removes the own controllers and the squads but leaves the overrides in place, hence
    // the count of zero.
    game->DeleteControllers(false);
    EXPECT_EQ(CountedController::deleted, 0);
    EXPECT_NE(CharacterOf(2)->GetOverrideController(), nullptr);
    for (int32_t id = 0; id < 6; ++id)
    {
        EXPECT_EQ(CharacterOf(id)->GetOwnController(), nullptr) << id;
    }
    EXPECT_TRUE(game->m_squads.IsEmpty());
    EXPECT_EQ(game->m_localSquad, nullptr);

    game->DeleteControllers(true);
    EXPECT_EQ(CountedController::deleted, 1);
    EXPECT_EQ(CharacterOf(2)->GetOverrideController(), nullptr);
    EXPECT_EQ(CharacterOf(0)->GetOverrideController(), nullptr);
    EXPECT_EQ(GetHardwareController()->GetCharacter(), nullptr);
}

TEST(PointInRectTest, APointOnAnEdgeIsOutside)
{
    // The fields are left, top, width and height, so the far corner is (40, 60), not (30, 40).
    const World::Rectangle rect = {10, 20, 30, 40};
    struct Case
    {
        int32_t x;
        int32_t y;
        bool inside;
    };
    // Both comparisons are strict: (11, 21) and (39, 59) are the outermost whole points inside,
    // and a coordinate equal to 10 or 40 in x, or 20 or 60 in y, is outside.
    const Case cases[] = {
        {11, 21, true},  {39, 59, true},  {25, 40, true},   {10, 40, false}, {40, 40, false},
        {25, 20, false}, {25, 60, false}, {9, 40, false},   {41, 40, false}, {25, 61, false},
        {10, 20, false}, {40, 60, false}, {-25, 40, false},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(IsPointInRect(test.x, test.y, rect), test.inside) << test.x << ", " << test.y;
    }
    // An empty rectangle holds no point; an inverted one holds those between its corners.
    EXPECT_FALSE(IsPointInRect(10, 20, {10, 20, 0, 0}));
    // A size of -10 puts the second corner at (0, 10). The point (5, 15) lies between the corners
    // in both directions, while (15, 25) lies beyond (10, 20).
    EXPECT_TRUE(IsPointInRect(5, 15, {10, 20, -10, -10}));
    EXPECT_FALSE(IsPointInRect(15, 25, {10, 20, -10, -10}));
}

} // namespace
