// Squads: selecting and switching characters by exchanging their controllers, the switch target
// when characters are covered, shower orders with their walkers, and the return from the shower.

#include "CharacterFixture.h"
#include "ControlSupport.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/HardwareController.h"
#include "characters/PlayerSquad.h"
#include "characters/Squad.h"
#include "characters/ai/AI.h"
#include "net/LocalGameEvents.h"

#include <gtest/gtest.h>

#include <vector>

using namespace CharacterTest;

namespace
{

// Counts its resets and the modules it was sent to patrol.
class RecordingController : public Controller
{
public:
    // Doesn't call the base class, so a test that sees further effects of a return from the shower
    // knows they did not come from this method.
    void Reset() override { ++resets; }
    void PatrolModule(int32_t module) override { patrols.push_back(module); }

    int resets = 0;
    std::vector<int32_t> patrols;
};

// The state of a character before a shower order.
enum class State
{
    Available,
    Covered,
    OnWayToShower,
};

// Three heroes with ids 0 to 2 in one squad, hero 0 current. Hero i starts on m_controllers[i], so
// m_controllers[0] plays the part of the player's controller and every swap can be followed by its
// address.
class SquadTest : public CharacterFixture
{
protected:
    SquadTest()
    {
        // The squad reaches the view through the Game singleton, so the singleton has to point at
        // this fixture's world, events and squad before a test selects anyone. The view follows a
        // selection only when m_localSquad is the squad that made it.
        Game* game = Game::Get();
        game->m_world = m_world.get();
        game->m_gameEvents = &m_events;
        game->m_localSquad = &m_squad;
        for (int32_t id = 0; id < 3; ++id)
        {
            // The array index equals the character id, and the heroes stand in one row at x 100,
            // 200 and 300.
            m_heroes[id] = AddHero(id, 100 + 100 * id, 100);
            m_squad.AddCharacter(&m_controllers[id], m_heroes[id], id == 0);
        }
        m_world->SetCurrentCharacter(m_heroes[0]);
    }

    ~SquadTest() override
    {
        // The walkers the squads made are the test's to delete.
        for (Character* hero : m_heroes)
        {
            if (hero)
            {
                // The override controller is the walker of a shower order. A hero that was never
                // sent has none, and deleting null does nothing. The pointer is cleared afterwards
                // so the hero does not keep the address of a deleted walker.
                delete hero->GetOverrideController();
                hero->SetOverrideController(nullptr);
            }
        }
    }

    // Goes straight to the character and past the squad, so the squad gets no chance to hand the
    // selection over. GoToShower(true) puts the character on its way, GoToShower(false) makes it
    // covered.
    static void SetState(Character* character, State state)
    {
        if (state != State::Available)
        {
            character->GoToShower(state == State::OnWayToShower);
        }
    }

    // The current character's id, or -1.
    int32_t Current() const
    {
        // Id 0 is a real hero, so a missing character has to show as -1 and not as 0.
        const Character* current = m_squad.GetCurrentCharacter();
        return current ? current->GetId() : -1;
    }
    int32_t Previous() const
    {
        const Character* previous = m_squad.GetPreviousCharacter();
        return previous ? previous->GetId() : -1;
    }

    LocalGameEvents m_events;
    PlayerSquad m_squad;
    RecordingController m_controllers[3];
    Character* m_heroes[3] = {};
};

// Going from hero 0 to hero 2 crosses the two controllers: m_controllers[0] ends on hero 2 and
// m_controllers[2] on hero 0, while hero 1 is not involved. The link is checked from both ends,
// because the hero's pointer and the controller's pointer have to change together.
TEST_F(SquadTest, SelectingACharacterHandsItTheCurrentOnesController)
{
    m_squad.SelectCharacter(2);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Previous(), 0);
    EXPECT_EQ(m_heroes[2]->GetOwnController(), &m_controllers[0]);
    EXPECT_EQ(m_heroes[0]->GetOwnController(), &m_controllers[2]);
    EXPECT_EQ(m_controllers[0].GetCharacter(), m_heroes[2]);
    EXPECT_EQ(m_controllers[2].GetCharacter(), m_heroes[0]);
    EXPECT_EQ(m_heroes[1]->GetOwnController(), &m_controllers[1]);
    // The view follows the local squad's selection.
    EXPECT_EQ(m_world->GetCurrentCharacter(), m_heroes[2]);

    // Selecting the current character, or one the squad does not hold, changes nothing.
    for (int32_t id : {2, 4, 6})
    {
        // Id 2 is the current hero, ids 4 and 6 are unknown to the squad. A selection of 2 that
        // was not ignored would show as a previous character of 2 in place of 0.
        SCOPED_TRACE(id);
        m_squad.SelectCharacter(id);
        EXPECT_EQ(Current(), 2);
        EXPECT_EQ(Previous(), 0);
        EXPECT_EQ(m_heroes[2]->GetOwnController(), &m_controllers[0]);
        EXPECT_EQ(m_controllers[0].GetCharacter(), m_heroes[2]);
    }

    // Another squad's selection leaves the view alone.
    Game::Get()->m_localSquad = nullptr;
    m_squad.SelectCharacter(1);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(m_world->GetCurrentCharacter(), m_heroes[2]);
}

// With no current character there is no controller to hand over, so hero 4 becomes current on the
// controller it was added with and no previous character is recorded.
TEST_F(SquadTest, ASquadWithoutACurrentCharacterSelectsWithoutASwap)
{
    Squad squad;
    RecordingController controllers[2];
    Character* heroes[2] = {AddHero(3, 500, 100), AddHero(4, 600, 100)};
    squad.AddCharacter(&controllers[0], heroes[0], false);
    squad.AddCharacter(&controllers[1], heroes[1], false);
    ASSERT_EQ(squad.GetCurrentCharacter(), nullptr);

    squad.SelectCharacter(4);
    EXPECT_EQ(squad.GetCurrentCharacter(), heroes[1]);
    EXPECT_EQ(squad.GetPreviousCharacter(), nullptr);
    EXPECT_EQ(heroes[1]->GetOwnController(), &controllers[1]);
    EXPECT_EQ(controllers[1].GetCharacter(), heroes[1]);
    EXPECT_EQ(heroes[0]->GetOwnController(), &controllers[0]);

    // From there on the squad switches as any other.
    squad.SelectCharacter(3);
    // Now hero 4 is current and holds controllers[1], so this second selection does swap: hero 3
    // receives controllers[1] and hero 4 is left with controllers[0].
    EXPECT_EQ(heroes[0]->GetOwnController(), &controllers[1]);
    EXPECT_EQ(heroes[1]->GetOwnController(), &controllers[0]);
}

// With nobody to switch to, SelectNext must also skip the patrol order, or the sole hero would be
// sent off on the player's own controller. A shower order still succeeds and leaves the covered
// hero selected.
TEST_F(SquadTest, ASquadOfOneNeverSwitches)
{
    Squad squad;
    RecordingController controller;
    Character* hero = AddHero(3, 500, 100);
    squad.AddCharacter(&controller, hero, true);

    EXPECT_EQ(squad.FindNextCharacter(false), nullptr);
    squad.SelectNext(4);
    EXPECT_EQ(squad.GetCurrentCharacter(), hero);
    EXPECT_TRUE(controller.patrols.empty());

    EXPECT_TRUE(squad.SendToShower(3, false));
    EXPECT_EQ(squad.GetCurrentCharacter(), hero);
    EXPECT_EQ(hero->GetOwnController(), &controller);
    EXPECT_TRUE(hero->IsCovered());
    // This hero is not in m_heroes, so the fixture's destructor does not reach its walker.
    delete hero->GetOverrideController();
    hero->SetOverrideController(nullptr);
}

// Each case sets up heroes 3, 4 and 5 with 3 current and 5 previous, puts the two team-mates into
// a state and then orders hero 3 to the shower. The previous character is preferred, then the
// squad's order decides.
TEST_F(SquadTest, ACoveredCurrentCharacterHandsOverToAnAvailableTeamMate)
{
    struct Case
    {
        const char* name;
        State one;
        State two;
        bool voluntary;
        int32_t expected; // the current character after the order
    };
    // In the third case hero 5 is covered, so the choice falls to hero 4, index 1. In the last
    // case neither team-mate is available and hero 3, index 0, stays current.
    const Case cases[] = {
        {"the previous one when it is available", State::Available, State::Available, false, 2},
        {"also on a voluntary order", State::Available, State::Available, true, 2},
        {"else the first available in order", State::Available, State::Covered, false, 1},
        {"one on its way to the shower is not available", State::OnWayToShower, State::Available,
         false, 2},
        {"none available keeps the covered one", State::Covered, State::OnWayToShower, false, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        PlayerSquad squad;
        RecordingController controllers[3];
        Character* heroes[3] = {AddHero(3, 500, 100), AddHero(4, 600, 100), AddHero(5, 700, 100)};
        for (int32_t index = 0; index < 3; ++index)
        {
            squad.AddCharacter(&controllers[index], heroes[index], index == 0);
        }
        // Hero 5 (index 2) becomes the previous character.
        squad.SelectCharacter(5);
        // Selecting 5 and then 3 swaps the same two controllers twice, so controllers[0] is back
        // on hero 3 before the order is given.
        squad.SelectCharacter(3);
        ASSERT_EQ(squad.GetPreviousCharacter(), heroes[2]);
        SetState(heroes[1], test.one);
        SetState(heroes[2], test.two);

        ASSERT_TRUE(squad.SendToShower(3, test.voluntary));
        // The ids start at 3, so taking 3 off gives the index: hero 5 becomes 2.
        EXPECT_EQ(squad.GetCurrentCharacter()->GetId() - 3, test.expected);
        // The covered character walks to the shower under a walker of its own.
        EXPECT_EQ(heroes[0]->IsOnWayToShower(), test.voluntary);
        // A voluntary order leaves the hero on its way but not covered; the other kind leaves it
        // covered but not on its way.
        EXPECT_EQ(heroes[0]->IsCovered(), !test.voluntary);
        Controller* walker = heroes[0]->GetOverrideController();
        ASSERT_NE(walker, nullptr);
        EXPECT_TRUE(walker->IsKindOf(KSYS_CLASS(AI)));
        EXPECT_EQ(walker->GetCharacter(), heroes[0]);
        // The player's controller went with the selection.
        EXPECT_EQ(squad.GetCurrentCharacter()->GetOwnController(), &controllers[0]);
        // The walkers go before this round's squad and controllers leave their scope.
        for (Character* hero : heroes)
        {
            delete hero->GetOverrideController();
            hero->SetOverrideController(nullptr);
        }
    }
}

TEST_F(SquadTest, SelectNextTakesACoveredTeamMateWhenNoneIsAvailable)
{
    SetState(m_heroes[1], State::Covered);
    SetState(m_heroes[2], State::Covered);
    EXPECT_EQ(m_squad.FindNextCharacter(true), nullptr);

    // FindNextCharacter(true) has just found nobody, yet SelectNext still switches: it falls back
    // to hero 1, the first covered team-mate in order.
    m_squad.SelectNext(7);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Previous(), 0);
    // The character left behind patrols the module on the controller it was handed.
    EXPECT_EQ(m_heroes[0]->GetOwnController(), &m_controllers[1]);
    // The patrol order comes after the swap. Given before it, module 7 would have gone to
    // m_controllers[0].
    EXPECT_EQ(m_controllers[1].patrols, std::vector<int32_t>{7});
    EXPECT_TRUE(m_controllers[0].patrols.empty());
}

// The selection runs 0, 1, 0, 1: with no previous character the first switch takes the first
// team-mate, later ones go back. Hero 2 is never reached. After each swap m_controllers[1] sits on
// the hero left behind, so it collects modules 3, 4 and 5.
TEST_F(SquadTest, SelectNextGoesBackToThePreviousCharacter)
{
    m_squad.SelectNext(3);
    EXPECT_EQ(Current(), 1);
    m_squad.SelectNext(4);
    EXPECT_EQ(Current(), 0);
    m_squad.SelectNext(5);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(m_heroes[1]->GetOwnController(), &m_controllers[0]);
    // The player's controller never patrols; the team-mate's does at every switch.
    EXPECT_EQ(m_controllers[1].patrols, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_TRUE(m_controllers[0].patrols.empty());
    EXPECT_EQ(m_world->GetCurrentCharacter(), m_heroes[1]);
}

TEST_F(SquadTest, AShowerOrderOfATeamMateLeavesTheSelectionAlone)
{
    EXPECT_TRUE(m_squad.SendToShower(2, false));
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(m_heroes[2]->IsCovered());
    EXPECT_EQ(m_heroes[2]->GetTimesCovered(), 1);
    EXPECT_NE(m_heroes[2]->GetOverrideController(), nullptr);

    // The worker without a walker only sends the character.
    EXPECT_EQ(m_squad.SendToShower(1, false, true), 1);
    EXPECT_TRUE(m_heroes[1]->IsOnWayToShower());
    EXPECT_EQ(m_heroes[1]->GetOverrideController(), nullptr);
}

// Hero 4 exists in the world but was not added to m_squad. The bool forms refuse with false and
// the forms that return an id with -1, and the hero itself must stay untouched.
TEST_F(SquadTest, OrdersForCharactersOfAnotherSquadAreRefused)
{
    Character* other = AddHero(4, 600, 100);
    EXPECT_FALSE(m_squad.SendToShower(4, false));
    EXPECT_EQ(m_squad.SendToShower(4, true, false), -1);
    EXPECT_FALSE(m_squad.ReturnFromShower(4));
    EXPECT_EQ(m_squad.ReturnFromShower(4, true), -1);
    EXPECT_FALSE(m_squad.OnFlagCaptured(4));
    EXPECT_TRUE(m_squad.OnFlagCaptured(1));
    EXPECT_FALSE(other->IsCovered());
    EXPECT_EQ(other->GetOverrideController(), nullptr);
    EXPECT_EQ(Current(), 0);
}

TEST_F(SquadTest, TheReturnFromTheShowerDeletesTheWalkerAndResetsTheOwnController)
{
    ASSERT_TRUE(m_squad.SendToShower(1, false));
    // Gives the queue something to lose. RecordingController::Reset only counts, so the empty
    // queue expected after the return has to be the work of something else.
    m_controllers[1].QueueAction(Action::StepNorth);
    ASSERT_TRUE(m_squad.ReturnFromShower(1));
    EXPECT_EQ(m_heroes[1]->GetOverrideController(), nullptr);
    EXPECT_EQ(m_controllers[1].resets, 1);
    EXPECT_EQ(m_controllers[1].GetQueueCount(), 0);
    EXPECT_FALSE(m_heroes[1]->IsCovered());
    EXPECT_FALSE(m_heroes[1]->IsOutOfPlay());

    // The worker that keeps the walker does not reset.
    ASSERT_TRUE(m_squad.SendToShower(2, true));
    EXPECT_EQ(m_squad.ReturnFromShower(2, false), 2);
    EXPECT_FALSE(m_heroes[2]->IsOnWayToShower());
    EXPECT_NE(m_heroes[2]->GetOverrideController(), nullptr);
    EXPECT_EQ(m_controllers[2].resets, 0);
}

// No key-up message is sent in this test, so the held direction can end only through the return
// from the shower. Otherwise the character would come back walking on an old key press.
TEST_F(SquadTest, TheHumanControllerForgetsItsKeysWhenItsCharacterComesBack)
{
    Squad squad;
    HardwareController human;
    TestControlSettings settings;
    human.SetControlSettings(&settings);
    RecordingController mate;
    Character* heroes[2] = {AddHero(3, 500, 100), AddHero(4, 600, 100)};
    squad.AddCharacter(&human, heroes[0], true);
    squad.AddCharacter(&mate, heroes[1], false);
    SetState(heroes[1], State::Covered);

    // Nobody can take over, so the player keeps the covered character.
    ASSERT_TRUE(squad.SendToShower(3, false));
    ASSERT_EQ(squad.GetCurrentCharacter(), heroes[0]);
    human.HandleKeyMessage({0, Karvo::kInpKeyDown, 200, 0, 200, 1});
    ASSERT_TRUE(human.IsDirectionHeld(0));

    ASSERT_TRUE(squad.ReturnFromShower(3));
    EXPECT_FALSE(human.IsDirectionHeld(0));
    // An update turns held keys into actions, so an empty queue after it shows that no step is
    // left over.
    human.Update();
    EXPECT_TRUE(Drain(human).empty());
}

TEST_F(SquadTest, AfterASwapNoStaleFireOfTheOldCharacterRuns)
{
    m_world->GetTeamStatus(2).SetPaint(50);
    m_world->SetViewRect({96, 0, 576, 480});
    Squad squad;
    HardwareController human;
    TestControlSettings settings;
    human.SetControlSettings(&settings);
    RecordingController mate;
    Character* heroes[2] = {AddHero(3, 500, 300), AddHero(4, 600, 300)};
    squad.AddCharacter(&human, heroes[0], true);
    squad.AddCharacter(&mate, heroes[1], false);

    const auto click = [&human]
    {
        // The high word is 240 and the low word 400, the same point as the mouse move sent before
        // the first click.
        const Karvo::KGuiLParam point = 240 << 16 | 400;
        human.HandleMouseMessage(nullptr, Karvo::kInpLeftButtonDown, 0, point);
        human.HandleMouseMessage(nullptr, Karvo::kInpLeftButtonUp, 0, point);
    };
    human.HandleMouseMessage(nullptr, Karvo::kInpMouseMove, 0, 240 << 16 | 400);
    // A click fires for the character it was made for.
    click();
    Frame(heroes[0]);
    ASSERT_EQ(heroes[0]->GetTimeSinceLastShot(), 0u);
    // Thirty frames without a shot. With the one frame hero 3 gets after the swap they make the 31
    // frame times expected below; a stale shot would have set the time back to 0.
    Frames(heroes[0], 30);

    // A click made for hero 3 neither follows the controller to hero 4 nor stays with hero 3.
    click();
    // No frame runs between the click and this selection, so the shot is still waiting when the
    // controllers change hands. Both queues must be empty afterwards.
    squad.SelectCharacter(4);
    ASSERT_EQ(heroes[1]->GetOwnController(), &human);
    ASSERT_EQ(heroes[0]->GetOwnController(), &mate);
    EXPECT_EQ(human.GetQueueCount(), 0);
    EXPECT_EQ(mate.GetQueueCount(), 0);
    Frame(heroes[1]);
    Frame(heroes[0]);
    // kNever tells a hero that has not fired from one that fired in this frame, which would read
    // 0.
    EXPECT_EQ(heroes[1]->GetTimeSinceLastShot(), Character::kNever);
    EXPECT_EQ(heroes[0]->GetTimeSinceLastShot(), 31 * kFrameTime);

    // The next click fires for hero 4.
    click();
    Frame(heroes[1]);
    EXPECT_EQ(heroes[1]->GetTimeSinceLastShot(), 0u);
}

} // namespace
