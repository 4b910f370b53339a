// The showers and the shower walker: the standing spot, washing by character id, the end of a
// wash, and a covered character walked to its team's shower, waiting there and washed.

#include "PaintFixture.h"

#include "world/objects/Shower.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Squad.h"
#include "characters/ai/ShowerAI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace PaintTest;

namespace
{

// Counts the shower's news of a finished wash.
class FinishCounter : public ScriptedController
{
public:
    void OnFinished() override { ++finished; }

    int finished = 0;
};

class ShowerTest : public PaintFixture
{
protected:
    ShowerTest() { Game::Get()->m_squads.AddTail(&m_squad); }
    ~ShowerTest() override
    {
        // The walkers still at work go as the game's end of a level deletes them.
        for (int32_t index = 0; index < m_squad.GetCharacterCount(); ++index)
        {
            Character* character = m_squad.GetCharacterAt(index);
            delete character->GetOverrideController();
            character->SetOverrideController(nullptr);
        }
        Game::Get()->m_squads.RemoveAll();
        Game::Get()->m_secondVillain = false;
    }

    Shower* AddShower(int32_t x, int32_t y, int32_t team = 0)
    {
        auto* shower = dynamic_cast<Shower*>(Place(kShower, x, y));
        if (shower && team != 0)
        {
            shower->GetProperties().SetInt(Shower::kTeamProperty, team);
        }
        if (shower)
        {
            shower->AddToWorld();
        }
        return shower;
    }

    // A character of the squad, with an own controller of the test.
    Character* Member(int32_t id, int32_t x, int32_t y)
    {
        Character* character = AddHero(id, x, y);
        m_controllers.push_back(std::make_unique<ScriptedController>());
        m_squad.AddCharacter(m_controllers.back().get(), character,
                             m_squad.GetCharacterCount() == 0);
        return character;
    }

    // One world frame of the characters, then of the shower.
    void WorldFrame(const std::vector<Character*>& characters, Shower* shower)
    {
        WorldFrameTime = kFrameTime;
        WorldClock += kFrameTime;
        ++m_stamp;
        for (Character* character : characters)
        {
            character->Update(m_stamp);
        }
        if (shower)
        {
            shower->Update(m_stamp);
        }
    }

    Squad m_squad;
    std::vector<std::unique_ptr<ScriptedController>> m_controllers;
};

TEST_F(ShowerTest, AShowerStandsForItsTeamWithItsSpotBeyondItsFarSide)
{
    Shower* second = AddShower(300, 400);
    Shower* first = AddShower(1000, 2000, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTeam(), 2);
    EXPECT_EQ(second->GetStandingX(), 300 + 64 + 32);
    EXPECT_EQ(second->GetStandingY(), 400 + 32);
    EXPECT_EQ(m_world->GetTeamShower(2), second);
    EXPECT_EQ(first->GetTeam(), 1);
    EXPECT_EQ(m_world->GetTeamShower(1), first);
    // It stands in the static grid with its blocking.
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(310 >> 3, 410 >> 3), 1);
    EXPECT_NE(m_world->GetStaticTileMap().GetCell(310 >> 4, 410 >> 4), nullptr);
}

TEST_F(ShowerTest, EachCharacterHasItsWashAndTheSecondVillainHisOwn)
{
    struct Case
    {
        int32_t id;
        bool secondVillain;
        int32_t animation;
    };
    const Case cases[] = {{0, false, 177}, {1, false, 178}, {2, false, 179}, {3, false, 180},
                          {4, false, 181}, {5, false, 182}, {5, true, 183},  {1, true, 178}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.animation);
        Game::Get()->m_secondVillain = c.secondVillain;
        Shower* shower = AddShower(300, 400);
        Character* character = AddHero(c.id, 2000, 2000);
        shower->ShowerCharacter(character);
        EXPECT_EQ(shower->GetShoweredCharacter(), character);
        EXPECT_EQ(shower->GetChosenAnimation(), c.animation);
        EXPECT_EQ(shower->GetFrame(), 0);
        // Played out, the shower is free again.
        for (int frame = 0; frame < 15 && shower->GetShoweredCharacter(); ++frame)
        {
            WorldFrame({}, shower);
        }
        // Id 4's wash loops and never ends.
        EXPECT_EQ(shower->GetShoweredCharacter(), c.animation == 181 ? character : nullptr);
        EXPECT_EQ(shower->GetChosenAnimation(), c.animation == 181 ? 181 : 0);
    }
}

TEST_F(ShowerTest, ABusyShowerAndAnInvalidIdAreRefused)
{
    Shower* shower = AddShower(300, 400);
    Character* first = AddHero(1, 2000, 2000);
    Character* second = AddHero(2, 2100, 2000);
    shower->ShowerCharacter(first);
    shower->ShowerCharacter(second);
    EXPECT_TRUE(Logged("WORLD ERROR:  Shower told to shower a character, but it's already "
                       "showering someone!\r\n"));
    EXPECT_EQ(shower->GetShoweredCharacter(), first);
    EXPECT_EQ(shower->GetChosenAnimation(), 178);

    Shower* other = AddShower(600, 400);
    Character* nobody = AddCharacter(kInvalidHero, 2200, 2000);
    other->ShowerCharacter(nobody);
    EXPECT_TRUE(Logged("WORLD ERROR:  Shower told to shower a character with invalid id"));
    EXPECT_EQ(other->GetShoweredCharacter(), nullptr);
    EXPECT_EQ(other->GetChosenAnimation(), 0);
}

// The end of a wash reaches the walker; without one the shower is freed all the same.
TEST_F(ShowerTest, APlayedOutWashTellsTheWalkerAndALoopingOneNeverEnds)
{
    Shower* shower = AddShower(300, 400);
    Character* walked = AddHero(0, 2000, 2000);
    FinishCounter walker;
    walked->SetOverrideController(&walker);
    shower->ShowerCharacter(walked);
    for (int frame = 0; frame < 14; ++frame)
    {
        WorldFrame({}, shower);
    }
    EXPECT_EQ(shower->GetShoweredCharacter(), walked);
    EXPECT_EQ(walker.finished, 0);
    WorldFrame({}, shower);
    EXPECT_EQ(shower->GetShoweredCharacter(), nullptr);
    EXPECT_EQ(walker.finished, 1);
    walked->SetOverrideController(nullptr);

    Character* alone = AddHero(1, 2100, 2000);
    shower->ShowerCharacter(alone);
    for (int frame = 0; frame < 15; ++frame)
    {
        WorldFrame({}, shower);
    }
    EXPECT_EQ(shower->GetShoweredCharacter(), nullptr);

    Character* looping = AddHero(4, 2200, 2000);
    shower->ShowerCharacter(looping);
    for (int frame = 0; frame < 1000; ++frame)
    {
        WorldFrame({}, shower);
    }
    EXPECT_EQ(shower->GetShoweredCharacter(), looping);
}

// The walker

TEST_F(ShowerTest, ACoveredCharacterAtTheEntranceIsWashedAndPlaysOn)
{
    Shower* shower = AddShower(300, 400);
    Character* character = Member(3, 396, 432);
    EXPECT_TRUE(m_squad.SendToShower(3, false));
    auto* walker = dynamic_cast<ShowerAI*>(character->GetOverrideController());
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(walker->IsKindOf(KSYS_CLASS(AI)));
    EXPECT_EQ(walker->GetEntrance().x, 396);
    EXPECT_EQ(walker->GetEntrance().y, 432);
    EXPECT_TRUE(character->IsCovered());

    WorldFrame({character}, shower);
    EXPECT_TRUE(walker->HasStarted());
    EXPECT_EQ(m_events.journal, std::vector<std::string>{"showering 3"});
    EXPECT_TRUE(character->IsInShower());
    EXPECT_EQ(shower->GetShoweredCharacter(), character);

    for (int frame = 0; frame < 20 && character->IsInShower(); ++frame)
    {
        WorldFrame({character}, shower);
    }
    EXPECT_EQ(m_events.journal, (std::vector<std::string>{"showering 3", "showered 3"}));
    EXPECT_FALSE(character->IsInShower());
    EXPECT_FALSE(character->IsOutOfPlay());
    EXPECT_EQ(character->GetPaintHits(), 0);
    EXPECT_TRUE(character->IsInGrid());
    // The squad took the walker back; its own controller drives the character again.
    EXPECT_EQ(character->GetOverrideController(), nullptr);
    EXPECT_EQ(character->GetActiveController(), m_controllers[0].get());
}

TEST_F(ShowerTest, AWalkerWaitsWhileAnotherWashesAndStartsInTheFirstFreeFrame)
{
    Shower* shower = AddShower(300, 400);
    Character* first = Member(3, 396, 432);
    Character* second = Member(4, 390, 432);
    m_squad.SendToShower(3, false);
    m_squad.SendToShower(4, false);
    auto* waiting = dynamic_cast<ShowerAI*>(second->GetOverrideController());
    ASSERT_NE(waiting, nullptr);
    WorldFrame({first, second}, shower);
    EXPECT_TRUE(first->IsInShower());
    EXPECT_TRUE(waiting->IsWaiting());
    EXPECT_FALSE(waiting->HasStarted());

    // The frame in which the first wash ends frees the shower after the characters updated.
    while (first->IsInShower())
    {
        WorldFrame({first, second}, shower);
        EXPECT_FALSE(waiting->HasStarted());
    }
    WorldFrame({first, second}, shower);
    EXPECT_TRUE(waiting->HasStarted());
    EXPECT_EQ(shower->GetShoweredCharacter(), second);
    EXPECT_EQ(m_events.journal,
              (std::vector<std::string>{"showering 3", "showered 3", "showering 4"}));
}

// Until the path follower walks, a character sent from afar waits covered where it is.
TEST_F(ShowerTest, ACharacterAwayFromTheEntranceWaitsWhereItIs)
{
    Shower* shower = AddShower(300, 400);
    Character* character = Member(3, 1000, 1000);
    m_squad.SendToShower(3, false);
    auto* walker = dynamic_cast<ShowerAI*>(character->GetOverrideController());
    ASSERT_NE(walker, nullptr);
    for (int frame = 0; frame < 100; ++frame)
    {
        WorldFrame({character}, shower);
    }
    EXPECT_FALSE(walker->HasStarted());
    EXPECT_TRUE(m_events.journal.empty());
    EXPECT_TRUE(character->IsCovered());
    EXPECT_EQ(character->GetX(), 1000);
    EXPECT_EQ(character->GetY(), 1000);
}

// A team without a shower: the walker says so and has the character washed where it stands in
// its first update, which deletes the walker.
TEST_F(ShowerTest, ATeamWithoutAShowerHasTheCharacterWashedWhereItStands)
{
    AddShower(300, 400);
    Character* character = Member(0, 1000, 1000);
    m_squad.SendToShower(0, false);
    EXPECT_TRUE(Logged("CHARACTER WARNING:  No shower for team 1: character 0 is washed where it "
                       "stands\r\n"));
    WorldFrame({character}, nullptr);
    EXPECT_EQ(m_events.journal, (std::vector<std::string>{"showering 0", "showered 0"}));
    EXPECT_EQ(character->GetOverrideController(), nullptr);
    EXPECT_FALSE(character->IsOutOfPlay());
    EXPECT_FALSE(character->IsInShower());
    EXPECT_EQ(character->GetX(), 1000);
}

} // namespace
