// The character: entering the world, the frame's update through a scripted controller at a
// fixed 20 ms frame, its action table, effects, facing, firing, ducking, idling and its sounds,
// what it carries, and how it is drawn.

#include "CharacterFixture.h"

#include "world/objects/Flag.h"
#include "world/objects/Powerup.h"

#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "characters/Character.h"
#include "net/LocalGameEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CharacterTest;

namespace
{

// A powerup whose drops are counted.
class CountingPowerup : public Powerup
{
public:
    // The base Drop is not called, so dropping one of these records the holder and the effect flag
    // and leaves everything else as it was.
    void Drop(Character* holder, bool applyEffect) override
    {
        drops.push_back({holder, applyEffect});
    }
    // Replaces the powerup's own per-frame work with a count, so a test can tell how many updates
    // reached it while it was held.
    void HeldUpdate() override { ++heldUpdates; }

    std::vector<std::pair<Character*, bool>> drops;
    int heldUpdates = 0;
};

// A flag whose drops are recorded.
class CountingFlag : public Flag
{
public:
    // As with the powerup above, the base Drop is left out, so the carrier stays as the test set
    // it until the test itself clears the flag.
    void Drop(Character* holder, bool applyEffect) override
    {
        drops.push_back({holder, applyEffect});
    }

    std::vector<std::pair<Character*, bool>> drops;
};

// The local events with the shower orders recorded.
class ShowerEvents : public LocalGameEvents
{
public:
    // Records the order in place of the local handling, so a test reads the id and the voluntary
    // flag and the character's state is not touched by this call.
    void SendCharacterToShower(int32_t id, bool voluntary) override
    {
        orders.push_back({id, voluntary});
    }

    std::vector<std::pair<int32_t, bool>> orders;
};

class CharacterTest : public CharacterFixture
{
protected:
    // The random generator is seeded so that random choices repeat from run to run. The view
    // rectangle fixes where screen points lie, and the events object is hooked in so that shower
    // orders reach m_events.
    CharacterTest()
    {
        GameRandom::Seed(1);
        m_world->SetViewRect({96, 0, 576, 480});
        Game::Get()->m_gameEvents = &m_events;
    }
    // Game outlives the fixture but holds a plain pointer to m_events. It is cleared here, before
    // the members and then the base fixture are torn down, so that it does not point at a
    // destroyed object.
    ~CharacterTest() override { Game::Get()->m_gameEvents = nullptr; }

    // A character of the id at (x, y) driven by the test's controller.
    Character* Driven(int32_t id = 0, int32_t x = 400, int32_t y = 400)
    {
        // The link is needed both ways: the character has to know whose Update and queue to use,
        // and the controller has to know its character. There is one m_controller for the whole
        // test, so a second call hands it to the new character, and a test that loops must undo
        // the old link first.
        Character* character = AddHero(id, x, y);
        character->SetOwnController(&m_controller);
        m_controller.SetCharacter(character);
        return character;
    }

    int Count(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : LoggedLines())
        {
            // The comparison yields 0 or 1, and it is on the whole line, so the text has to match
            // a logged line completely, including a trailing line break if there is one.
            count += line == text;
        }
        return count;
    }

    ScriptedController m_controller;
    ShowerEvents m_events;
};

// The centre of the world window, and a point of it in each direction from there.
constexpr int32_t kCentreX = 336;
// Both constants follow from the view rectangle set in the fixture: x is (96 + 576) / 2 = 336 and
// y is (0 + 480) / 2 = 240. If the rectangle changes, these have to change with it.
constexpr int32_t kCentreY = 240;

TEST_F(CharacterTest, EnteringTheWorldTakesTheIdTeamValuesAndSlot)
{
    struct Case
    {
        int32_t id;
        int32_t team;
        uint32_t ownBits;
    };
    // The bits do not simply follow the ids: id 3 has 0x80 and id 4 has 0x40. Together the six
    // make 0x1F8.
    const Case cases[] = {{0, 1, 0x08}, {1, 1, 0x10}, {2, 1, 0x20},
                          {3, 2, 0x80}, {4, 2, 0x40}, {5, 2, 0x100}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.id);
        // The characters stand 50 units apart and are 16 wide, so their footprints do not share a
        // blocking cell.
        Character* character = AddHero(test.id, 100 + 50 * test.id, 100);
        EXPECT_EQ(character->GetId(), test.id);
        EXPECT_EQ(character->GetTeam(), test.team);
        EXPECT_EQ(character->GetOwnBits(), test.ownBits);
        // A character is blocked by everything in 0x1FB but itself. For id 0 that is 0x1FB without
        // 0x08, or 0x1F3; with its own bit left in, it would be stopped by the cells it stands on.
        EXPECT_EQ(character->GetBlockedByMask(), 0x1FB & ~test.ownBits);
        EXPECT_EQ(m_world->GetCharacter(test.id), character);
        EXPECT_EQ(character->GetMaxPaintHits(), 3);
        EXPECT_FALSE(character->IsCovered());
        EXPECT_TRUE(character->IsInGrid());
        // A blocking cell is 8 units wide, so id 1 at (150, 100) is looked up in cell (18, 12).
        // Equality, not a bit test, shows that nothing else is marked there.
        EXPECT_EQ(m_world->GetBlockingMap().GetCell((100 + 50 * test.id) / 8, 100 / 8),
                  test.ownBits);
    }

    ClearLog();
    // An id outside 0 to 5 is logged but the character is still created. It has no team and no bit
    // of its own, so nothing is taken out of its mask and 0x1FB stays whole.
    Character* invalid = AddCharacter(kInvalidHero, 600, 600);
    EXPECT_TRUE(Logged("Character set to invalid id"));
    EXPECT_EQ(invalid->GetTeam(), 0);
    EXPECT_EQ(invalid->GetOwnBits(), 0u);
    EXPECT_EQ(invalid->GetBlockedByMask(), 0x1FB);
}

TEST_F(CharacterTest, WithoutMaximumPaintHitsACharacterIsNotCoveredFromTheStart)
{
    ClearLog();
    Character* character = AddCharacter(kNoMaximumHero, 100, 100);
    EXPECT_TRUE(
        Logged("CHARACTER WARNING:  Character 0 does not have a maximum paint hits assigned\r\n"));
    // The fallback is 1 and not 0, because a maximum of 0 with no hits taken already counts as
    // covered, which would put the character in paint from the start.
    EXPECT_EQ(character->GetMaxPaintHits(), 1);
    EXPECT_FALSE(character->IsCovered());
    EXPECT_FALSE(character->IsOutOfPlay());

    // The instance's own property comes first.
    Character* own = dynamic_cast<Character*>(Place(kNoMaximumHero, 200, 200));
    // The property is set between placing and AddToWorld, so it is already there when the
    // character enters the world.
    own->GetProperties().SetInt(Character::kMaxPaintHitsProperty, 5);
    own->AddToWorld();
    EXPECT_EQ(own->GetMaxPaintHits(), 5);
}

TEST_F(CharacterTest, TheActionTableInOneFrame)
{
    // Each row queues its actions for one frame of a character standing at (400, 400) facing
    // north, then checks its position, facings and moving direction. Steps are 5 units.
    struct Row
    {
        const char* name;
        std::vector<ActionRecord> actions;
        int32_t x;
        int32_t y;
        int32_t facing;
        int32_t facing16;
        int32_t movingDirection;
    };
    // Builds a record with just the type and the three coordinates given; whatever else a record
    // holds keeps its default.
    const auto act = [](int32_t type, int32_t x = 0, int32_t y = 0, int32_t z = 0)
    {
        ActionRecord record;
        record.type = type;
        record.x = x;
        record.y = y;
        record.z = z;
        return record;
    };
    // Directions run clockwise in steps of 45 degrees from 0 for north, with 8 for none, and the
    // sixteen-way facing is twice the eight-way one. A diagonal step is 3 units on each axis, so
    // north-west from (400, 400) ends at (397, 397). The offset added to MoveTowardNorth is not a
    // direction number: 2 gives direction 2, but 5 gives direction 3. The x and y of a move toward
    // are its step limit, not a target point.
    const Row rows[] = {
        {"nothing", {}, 400, 400, 0, 0, 8},
        {"a step east", {act(Action::StepEast)}, 405, 400, 0, 0, 2},
        {"two steps: the later one wins, once",
         {act(Action::StepEast), act(Action::StepSouth)},
         400,
         405,
         0,
         0,
         4},
        {"a step north-west", {act(Action::StepNorthWest)}, 397, 397, 0, 0, 7},
        {"face a point east",
         {act(Action::FacePoint, kCentreX + 100, kCentreY)},
         400,
         400,
         2,
         4,
         8},
        {"fire and face: the fire point wins",
         {act(Action::FacePoint, kCentreX + 100, kCentreY),
          act(Action::FireAtScreen, kCentreX, kCentreY + 100)},
         400,
         400,
         4,
         8,
         8},
        {"a world point beats a face point",
         {act(Action::FacePoint, kCentreX + 100, kCentreY), act(Action::FireAtWorld, 300, 376)},
         400,
         400,
         6,
         12,
         8},
        {"a point at (0, 0) is no point",
         {act(Action::FacePoint, 0, 0), act(Action::FireAtScreen, 0, 0)},
         400,
         400,
         0,
         0,
         8},
        {"a face point is set when either coordinate is",
         {act(Action::FacePoint, 0, kCentreY)},
         400,
         400,
         6,
         12,
         8},
        {"a face point on the top row",
         {act(Action::FacePoint, kCentreX + 240, 0)},
         400,
         400,
         1,
         2,
         8},
        {"move toward without a limit is a step",
         {act(Action::MoveTowardNorth + 2)},
         405,
         400,
         0,
         0,
         2},
        {"move toward stops on its limit",
         {act(Action::MoveTowardNorth + 2, 3, 0)},
         403,
         400,
         0,
         0,
         2},
        {"a step after a move toward keeps its limit",
         {act(Action::MoveTowardNorth + 2, 3, 2), act(Action::StepSouth)},
         400,
         402,
         0,
         0,
         4},
        {"a diagonal limit cuts both axes alike",
         {act(Action::MoveTowardNorth + 5, 1, 0)},
         401,
         401,
         0,
         0,
         3},
        {"placed at a free spot", {act(Action::Place, 600, 620, 0)}, 600, 620, 0, 0, 8},
        {"the stop action is not queued", {act(Action::Stop)}, 400, 400, 0, 0, 8},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The old world is destroyed before the new one is built; a plain assignment would have
        // both alive for a moment. Each row needs a new world, as a character left from the row
        // before would occupy the blocking map and the slot of id 0.
        m_world.reset();
        m_world = std::make_unique<World>();
        m_world->Initialise("test");
        // The rectangle set by the fixture went with the old world, and the screen points of the
        // rows are only right with this one.
        m_world->SetViewRect({96, 0, 576, 480});
        Character* character = Driven();
        for (const ActionRecord& action : row.actions)
        {
            // Actions are queued in the order of the row, which matters where two of the same kind
            // compete: the later step wins.
            m_controller.QueueAction(action.type, action.x, action.y, action.z);
        }
        Frame(character);
        EXPECT_EQ(character->GetX(), row.x);
        EXPECT_EQ(character->GetY(), row.y);
        EXPECT_EQ(character->GetFacing(), row.facing);
        EXPECT_EQ(character->GetFacing16(), row.facing16);
        // A character that never walked starts with moving direction 0 and stops to 8.
        EXPECT_EQ(character->GetMovingDirection(), row.movingDirection);
        // Both counts are checked because they can differ: an action could leave the queue without
        // its record being given back for reuse.
        EXPECT_EQ(m_controller.GetQueueCount(), 0);
        EXPECT_EQ(m_controller.GetRecordsInUse(), 0);
        // The controller outlives the row's world, so it lets go of the character before the next
        // row replaces that world.
        m_controller.SetCharacter(nullptr);
    }
}

TEST_F(CharacterTest, InvalidActionTypesAreLoggedAndPopped)
{
    Character* character = Driven();
    ClearLog();
    for (int32_t type : {0, int32_t{Action::Stop}, 28, -3})
    {
        m_controller.QueueAction(type);
    }
    // A valid step goes in behind the four bad ones. It can only be carried out if each of those
    // is removed and the loop continues, which gives 400 - 5 = 395.
    m_controller.QueueAction(Action::StepWest);
    Frame(character);
    EXPECT_EQ(Count("Invalid action type in character update"), 4);
    EXPECT_EQ(character->GetX(), 395);
    EXPECT_EQ(m_controller.GetRecordsInUse(), 0);
}

TEST_F(CharacterTest, TheFirstShotOfALevelFiresAtOnceAndTheNextWaitsForTheReload)
{
    Character* character = Driven();
    // The value kNever stands for no shot yet, and it lets the first shot pass without waiting for
    // the reload time.
    EXPECT_EQ(character->GetTimeSinceLastShot(), Character::kNever);
    m_controller.QueueAction(Action::FireAtWorld, 400, 300);
    Frame(character);
    EXPECT_EQ(character->GetTimeSinceLastShot(), 0u);

    // Within the reload time a fire action is dropped, not kept.
    m_controller.QueueAction(Action::FireAtWorld, 400, 300);
    Frame(character);
    EXPECT_EQ(character->GetTimeSinceLastShot(), 20u);
    EXPECT_EQ(m_controller.GetQueueCount(), 0);
    // The timer stands at 20 ms and 22 frames add 440, so it reads 460 here. The next frame brings
    // it to 480, where a shot is still refused.
    Frames(character, 22);
    m_controller.QueueAction(Action::FireAtScreen, kCentreX, kCentreY - 50);
    Frame(character);
    EXPECT_EQ(character->GetTimeSinceLastShot(), 480u);
    // This frame takes the timer from 480 to 500 ms and the shot goes off, which the timer's
    // return to 0 shows. The reload therefore ends after 480 and no later than 500 ms.
    m_controller.QueueAction(Action::FireAtScreen, kCentreX, kCentreY - 50);
    Frame(character);
    EXPECT_EQ(character->GetTimeSinceLastShot(), 0u);

    // Without team paint the shot is skipped and the reload time is not restarted.
    m_world->GetTeamStatus(1).SetPaint(0);
    // From 0 the 30 frames make 600 ms, far past the reload time, so paint is the one thing left
    // to hold back the next shot.
    Frames(character, 30);
    m_controller.QueueAction(Action::FireAtWorld, 400, 300);
    Frame(character);
    // The timer simply ran on, 600 + 20 = 620. A shot that had been counted would have set it to
    // 0.
    EXPECT_EQ(character->GetTimeSinceLastShot(), 620u);
}

TEST_F(CharacterTest, FacingTowardAWorldPointUsesEachCharactersOwnBox)
{
    // The first character's box is at its position; the second's lies 80 units to the left, so
    // its centre is at x - 72. Both face the point (1000, 900) from (1000, 1000).
    Character* plain = Driven(0, 1000, 1000);
    Character* wide = AddCharacter(kWideHero, 1000, 1000);
    plain->FaceToward(1000, 900, false);
    EXPECT_EQ(plain->GetFacing(), 0);
    // The wide character's centre is at x 928, so the same point lies 72 units to its right and
    // roughly 100 above, which is north-east. For the plain one, with its centre at x 1008, the
    // point is 8 units to the left and still counts as north.
    wide->FaceToward(1000, 900, false);
    EXPECT_EQ(wide->GetFacing(), 1);
    // A character whose frames have no box faces from its position.
    Character* boxless = AddCharacter(kBoxlessHero, 1000, 1000);
    boxless->FaceToward(1100, 1000, false);
    EXPECT_EQ(boxless->GetFacing(), 2);
    EXPECT_EQ(boxless->GetFacing16(), 4);
}

TEST_F(CharacterTest, AStunnedCharacterDropsItsQueue)
{
    struct Case
    {
        const char* name;
        Character::Effect effect;
        bool animates;
    };
    const Case cases[] = {
        {"frozen", Character::Frozen, false},
        {"laughing", Character::Laughing, true},
        {"seeing stars", Character::SeeingStars, true},
        {"itching", Character::Itching, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Character* character = Driven(0, 400, 400);
        // At 10 fps a frame lasts 100 ms, exactly the five updates of 20 ms below, so an animation
        // that runs has reached frame 1 and a stopped one is still at 0.
        character->SetAnimation(127); // two frames at 10 fps
        // The effect lasts 1000 ms and the loop takes 100, so it cannot run out in the middle of
        // the check.
        character->StartEffect(test.effect, 1000);
        for (int frame = 0; frame < 5; ++frame)
        {
            m_controller.QueueAction(Action::StepEast);
            m_controller.QueueAction(Action::FireAtWorld, 400, 300);
            Frame(character);
        }
        // The queue is emptied even though nothing in it is carried out; otherwise the stored
        // steps would all come due when the effect ends.
        EXPECT_EQ(m_controller.GetQueueCount(), 0);
        EXPECT_EQ(m_controller.GetRecordsInUse(), 0);
        EXPECT_EQ(character->GetX(), 400);
        EXPECT_EQ(character->GetTimeSinceLastShot(), Character::kNever);
        EXPECT_EQ(character->GetFrame(), test.animates ? 1 : 0);
        m_controller.SetCharacter(nullptr);
        character->SetOwnController(nullptr);
        // The next case adds another character with id 0, so the links to the controller and the
        // world's slot are released first.
        m_world->SetCharacter(0, nullptr);
    }
}

TEST_F(CharacterTest, AnEffectEndsAtTheFirstUpdateThatTakesItsTimeBelowZero)
{
    Character* character = Driven();
    character->StartEffect(Character::Frozen, 100);
    Frames(character, 5); // 100 - 5 x 20 = 0: still frozen
    // This sixth update takes the time to -20 and ends the effect. The end comes before the queue
    // is read, so the step is carried out in the same update.
    m_controller.QueueAction(Action::StepEast);
    Frame(character);
    EXPECT_FALSE(character->HasEffect(Character::Frozen));
    EXPECT_EQ(character->GetX(), 405);

    // A slowed character gets its speed back doubled.
    character->SetSpeed(0.125f);
    // Starting the effect does not itself halve the speed, so the test sets the slowed value of
    // 0.125 by hand. The first update takes 10 ms to -10 and doubles the speed to 0.25, which is 5
    // units in a 20 ms frame.
    character->StartEffect(Character::Slowed, 10);
    Frame(character);
    EXPECT_FALSE(character->HasEffect(Character::Slowed));
    EXPECT_FLOAT_EQ(character->GetSpeed(), 0.25f);
}

TEST_F(CharacterTest, AReversedCharacterTurnsItsStepsAndFacings)
{
    Character* character = Driven();
    character->SetFacings(2, 4);
    character->StartEffect(Character::Reversed, 1000);
    m_controller.QueueAction(Action::StepEast);
    Frame(character);
    EXPECT_EQ(character->GetX(), 395);
    // A reversed direction is half a turn away: east is 2, and 2 + 4 = 6 is west.
    EXPECT_EQ(character->GetMovingDirection(), 6);

    // Standing still with nothing queued, the facings turn every update.
    character->SetFacings(2, 4);
    // The eight-way facing turns by 4 and the sixteen-way one by 8, so 2 and 4 become 6 and 12.
    // The turn is applied to the stored values, so the next update brings them back.
    Frame(character);
    EXPECT_EQ(character->GetFacing(), 6);
    EXPECT_EQ(character->GetFacing16(), 12);
    Frame(character);
    EXPECT_EQ(character->GetFacing(), 2);
    EXPECT_EQ(character->GetFacing16(), 4);
    // Here 8 and 16 mean no facing. They have no opposite and must stay as they are, where a plain
    // half turn would give 4 and 8, real directions.
    character->SetFacings(8, 16);
    Frame(character);
    EXPECT_EQ(character->GetFacing(), 8);
    EXPECT_EQ(character->GetFacing16(), 16);
}

TEST_F(CharacterTest, ADuckLastsOverASecondAndStopsTheCharacter)
{
    Character* character = Driven();
    character->SetFacings(3, 6);
    ClearLog();
    m_controller.QueueAction(Action::StepEast);
    // The step queued before the duck is still taken, which is why x is 405 further down; the duck
    // then ends the walk and the moving direction goes to 8.
    m_controller.QueueAction(Action::Duck);
    Frame(character);
    EXPECT_TRUE(character->IsDucking());
    // A ducking character no longer counts as blocking, although its cells in the blocking map
    // stay marked.
    EXPECT_FALSE(character->BlocksMovement());
    EXPECT_FALSE(character->IsBlocking());
    EXPECT_EQ(character->GetMovingDirection(), 8);
    // There is one duck animation for each of the eight facings, 157 to 164, so facing 3 gives
    // 160.
    EXPECT_EQ(character->GetChosenAnimation(), 157 + 3);
    EXPECT_TRUE(Logged("CHARACTER WARNING:  Character 0 does not have a duck sound assigned\r\n"));

    // 1000 ms later it still ducks; the next update ends the duck, and that update's actions
    // are read.
    for (int frame = 0; frame < 50; ++frame)
    {
        // A step is queued in every frame to show that a ducking character drops its actions: x
        // stays at 405 through all 50.
        m_controller.QueueAction(Action::StepEast);
        Frame(character);
    }
    EXPECT_TRUE(character->IsDucking());
    EXPECT_EQ(character->GetX(), 405);
    // The 50 frames used up exactly 1000 ms, and 0 is not yet the end. This update takes the time
    // below zero, so the duck ends and the step brings x to 410.
    m_controller.QueueAction(Action::StepEast);
    Frame(character);
    EXPECT_FALSE(character->IsDucking());
    EXPECT_TRUE(character->BlocksMovement());
    EXPECT_EQ(character->GetX(), 410);
}

TEST_F(CharacterTest, ADuckWithoutAFacingTakesTheFirstDuckAnimation)
{
    Character* character = Driven();
    character->SetFacings(8, 16);
    character->Duck();
    // Adding facing 8 to 157 would give 165, one past the duck animations, so no facing falls back
    // to the first.
    EXPECT_EQ(character->GetChosenAnimation(), 157);
    EXPECT_EQ(character->GetDuckTimeLeft(), 1000);
    character->Duck(); // ducking already: nothing restarts
    character->EndDuck();
    // Standing has the same fallback: its animations are 65 to 80, and 65 + 16 would be 81.
    EXPECT_EQ(character->GetChosenAnimation(), 65);
}

TEST_F(CharacterTest, AnIdleCharacterPlaysAnIdleAnimationAfterFifteenSeconds)
{
    Character* character = Driven();
    ClearLog();
    Frames(character, 749); // 14980 ms
    EXPECT_FALSE(character->IsIdling());
    Frame(character);
    EXPECT_TRUE(character->IsIdling());
    // Which of the three idle animations plays is left open; the test accepts the whole range 153
    // to 155.
    EXPECT_GE(character->GetChosenAnimation(), 153);
    EXPECT_LE(character->GetChosenAnimation(), 155);
    EXPECT_EQ(character->GetTimeSinceLastIdle(), 0u);
    EXPECT_TRUE(
        Logged("CHARACTER WARNING:  Character 0 does not have any idle sounds assigned\r\n"));

    // Three frames at 4 fps, once: the step after the last frame ends it, and the character
    // stands again.
    Frames(character, 36);
    // Three frames at 4 fps last 750 ms, and the 36 updates add 720, so the animation is still on
    // its last frame.
    EXPECT_TRUE(character->IsIdling());
    Frame(character);
    EXPECT_FALSE(character->IsIdling());
    EXPECT_EQ(character->GetChosenAnimation(), 65);
    // The end of an idle counts as an action, so this timer restarts here, while the idle timer
    // has been running since the idle began.
    EXPECT_EQ(character->GetTimeSinceLastAction(), 0u);

    // The next idle waits for 15000 ms since the last one began.
    Frames(character, 712);
    // The idle itself took 37 updates after the one that began it, and 37 + 712 = 749, or 14980
    // ms. One more update makes 15000.
    EXPECT_FALSE(character->IsIdling());
    Frame(character);
    EXPECT_TRUE(character->IsIdling());
}

TEST_F(CharacterTest, AnActionStopsTheIdleAndPutsItOff)
{
    Character* character = Driven();
    Frames(character, 750);
    ASSERT_TRUE(character->IsIdling());
    m_controller.QueueAction(Action::FacePoint, kCentreX + 100, kCentreY);
    Frame(character);
    EXPECT_FALSE(character->IsIdling());
    // Standing animations go by the sixteen-way facing: east is 4 there, so 65 + 4 = 69.
    EXPECT_EQ(character->GetChosenAnimation(), 65 + 4);

    // Both timers have to pass: 15000 ms since the idle and 3000 ms since the last action.
    character->PlayIdle();
    character->StopIdle();
    // That is 2980 ms, just short of the 3000 since the last action.
    Frames(character, 149);
    EXPECT_FALSE(character->IsIdling());
    // Now 749 updates, 14980 ms, have passed. The 3000 ms are long over, so it is the idle timer
    // that still holds the animation back until the next update.
    Frames(character, 600);
    EXPECT_FALSE(character->IsIdling());
    Frame(character);
    EXPECT_TRUE(character->IsIdling());
}

TEST_F(CharacterTest, InTheTutorialOnlyTheFirstTeamGivesIdleSounds)
{
    Game::Get()->m_tutorial = true;
    struct Case
    {
        int32_t id;
        bool warned;
    };
    for (const Case& test : {Case{0, true}, Case{2, true}, Case{3, false}, Case{5, false}})
    {
        SCOPED_TRACE(test.id);
        Character* character = AddHero(test.id, 100 + 40 * test.id, 100);
        ClearLog();
        // The idle animation starts for both teams; the tutorial affects the sound alone.
        character->PlayIdle();
        EXPECT_TRUE(character->IsIdling());
        // No idle sounds are assigned to these characters, so the warning serves as the sign that
        // a sound was asked for. Where it is missing, the sound was skipped before its names were
        // looked up.
        EXPECT_EQ(Logged("CHARACTER WARNING:  Character " + std::to_string(test.id) +
                         " does not have any idle sounds assigned\r\n"),
                  test.warned);
    }
    // With the tutorial off, a character of the second team is expected to ask for its sound
    // again, which the warning for id 4 shows.
    Game::Get()->m_tutorial = false;
    Character* outside = AddHero(4, 500, 500);
    ClearLog();
    outside->PlayIdleSound();
    EXPECT_TRUE(
        Logged("CHARACTER WARNING:  Character 4 does not have any idle sounds assigned\r\n"));
}

TEST_F(CharacterTest, ASoundFamilyTakesItsNamesWhileTheKeysFollowEachOther)
{
    Character* character = AddHero(1, 100, 100);
    ClearLog();
    character->PlayStartLevelSound();
    character->PlayFlagCaptureSound();
    EXPECT_TRUE(
        Logged("CHARACTER WARNING:  Character 1 does not have a start level sound assigned\r\n"));
    EXPECT_TRUE(
        Logged("CHARACTER WARNING:  Character 1 does not have a flag capture sound assigned\r\n"));

    // With names present nothing is logged, and with no sound manager nothing plays.
    character->GetProperties().SetString(70, "start.wav");
    character->GetProperties().SetString(66, "second.wav"); // without 64 the family is empty
    ClearLog();
    character->PlayStartLevelSound();
    character->PlayFlagCaptureSound();
    // The start level family finds its name under key 70 and stays quiet. The flag capture family
    // begins at 64, finds nothing there and stops, so the name under 66 does not count and the
    // warning still comes.
    EXPECT_FALSE(
        Logged("CHARACTER WARNING:  Character 1 does not have a start level sound assigned\r\n"));
    EXPECT_TRUE(
        Logged("CHARACTER WARNING:  Character 1 does not have a flag capture sound assigned\r\n"));
}

TEST_F(CharacterTest, ControllersTakeTurnsAndCanHoldTheCharacterStill)
{
    Character* character = Driven();
    ScriptedController walker;
    walker.SetCharacter(character);

    // The override comes first; removing it empties the own controller's queue.
    character->SetOverrideController(&walker);
    EXPECT_EQ(character->GetActiveController(), &walker);
    walker.QueueAction(Action::StepSouth);
    m_controller.QueueAction(Action::StepEast);
    Frame(character);
    EXPECT_EQ(walker.updates, 1);
    // The own controller is not even updated while an override is in place, and its queued step
    // waits, as the count of 1 below shows.
    EXPECT_EQ(m_controller.updates, 0);
    EXPECT_EQ(character->GetY(), 405);
    EXPECT_EQ(m_controller.GetQueueCount(), 1);
    character->SetOverrideController(nullptr);
    // Without this, the step east queued during the override would be carried out late, in the
    // first frame after control returns.
    EXPECT_EQ(m_controller.GetQueueCount(), 0);

    // A controller that answers true holds the character for the frame: its queue waits.
    m_controller.skipFrame = true;
    m_controller.QueueAction(Action::StepEast);
    Frame(character);
    EXPECT_EQ(character->GetX(), 400);
    EXPECT_EQ(m_controller.GetQueueCount(), 1);
    m_controller.skipFrame = false;
    // The step that waited is taken now, once the controller no longer answers true, and brings x
    // from 400 to 405.
    Frame(character);
    EXPECT_EQ(character->GetX(), 405);

    // The same stamp runs nothing twice.
    m_controller.QueueAction(Action::StepEast);
    // The stamp is still the one of the last Frame, so this call returns without reading the
    // queue; otherwise the step would give 410.
    character->Update(m_stamp);
    EXPECT_EQ(character->GetX(), 405);
}

TEST_F(CharacterTest, ACharacterWithoutAControllerStillUpdates)
{
    Character* character = AddHero(3, 400, 400);
    character->SetFacings(2, 4);
    Frames(character, 3);
    EXPECT_EQ(character->GetX(), 400);
    EXPECT_EQ(character->GetTimeSinceLastAction(), 60u);
    // While the action timer counts 3 x 20 = 60 ms, this one stays at kNever and does not count
    // up, so the character can still fire its first shot at once.
    EXPECT_EQ(character->GetTimeSinceLastShot(), Character::kNever);
}

TEST_F(CharacterTest, HeldPowerupsAreUpdatedAndDroppedOnOrder)
{
    Character* character = Driven();
    CountingPowerup ammo;
    CountingPowerup weapon;
    CountingPowerup general;
    character->SetHeldPowerups(&ammo, &weapon, &general);
    // The drops are queued in the reverse of the slots' order, so each action has to find its own
    // powerup by type and not by position.
    m_controller.QueueAction(Action::DropGeneral);
    m_controller.QueueAction(Action::DropWeapon);
    m_controller.QueueAction(Action::DropSpecialAmmo);
    Frame(character);
    for (CountingPowerup* powerup : {&ammo, &weapon, &general})
    {
        EXPECT_EQ(powerup->heldUpdates, 1);
        ASSERT_EQ(powerup->drops.size(), 1u);
        EXPECT_EQ(powerup->drops[0].first, character);
        EXPECT_TRUE(powerup->drops[0].second);
    }
    // The counting Drop does not empty the slots, so the test does. The next drop order then finds
    // no weapon and must pass without a call, leaving the count at 1.
    character->SetHeldPowerups(nullptr, nullptr, nullptr);
    m_controller.QueueAction(Action::DropWeapon);
    Frame(character);
    EXPECT_EQ(weapon.drops.size(), 1u);
}

TEST_F(CharacterTest, AShowerOrderGoesToTheGameEventsUnlessTheCharacterDucks)
{
    Character* character = Driven(4);
    m_controller.QueueAction(Action::GoToShower);
    Frame(character);
    ASSERT_EQ(m_events.orders.size(), 1u);
    EXPECT_EQ(m_events.orders[0].first, 4);
    // An order that comes from the character's own action is marked as voluntary.
    EXPECT_TRUE(m_events.orders[0].second);
    // The shower comes before the duck in the queue and is still not sent, so the decision has to
    // fall after the whole queue is read and not as each action is met.
    m_controller.QueueAction(Action::GoToShower);
    m_controller.QueueAction(Action::Duck);
    Frame(character);
    EXPECT_EQ(m_events.orders.size(), 1u);
    EXPECT_TRUE(character->IsDucking());
}

TEST_F(CharacterTest, AnInvisibleCharacterIsHiddenFromTheOtherTeam)
{
    Character* character = AddHero(3, 400, 400);
    IsoAnimation* animation = nullptr;
    int32_t frame = -1;
    // The frame and the flags start with values the call should not return, so the checks below
    // prove that GetDrawInfo writes both.
    uint32_t flags = 1;
    EXPECT_TRUE(character->GetDrawInfo(animation, frame, flags));
    EXPECT_EQ(animation, character->GetAnimation());
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(flags, 0u);

    character->SetInvisible(true);
    Game::Get()->m_team2 = false; // no local squad: the local team is 1
    // False tells the caller not to draw the character. Id 3 is on team 2, so it is hidden while
    // the local team is 1; its own team still sees it, drawn see-through.
    EXPECT_FALSE(character->GetDrawInfo(animation, frame, flags));
    Game::Get()->m_team2 = true;
    EXPECT_TRUE(character->GetDrawInfo(animation, frame, flags));
    EXPECT_EQ(flags, DaubrixObject::kSeeThroughFlags);
    Game::Get()->m_team2 = false;

    character->SetInvisible(false);
    character->SetPassingThrough(true, 0x1FB);
    EXPECT_TRUE(character->GetDrawInfo(animation, frame, flags));
    EXPECT_EQ(flags, DaubrixObject::kSeeThroughFlags);
    character->SetPassingThrough(false, 0);
    // A see-through stamp equal to the draw stamp makes the character see-through for that draw,
    // with neither invisibility nor passing through involved.
    character->SetSeeThroughStamp(character->GetDrawStamp());
    EXPECT_TRUE(character->GetDrawInfo(animation, frame, flags));
    EXPECT_EQ(flags, DaubrixObject::kSeeThroughFlags);
}

TEST_F(CharacterTest, PassingThroughEndsOnAFreeSpotWithTheSavedMask)
{
    Character* character = AddHero(0, 400, 400);
    character->SetPassingThrough(true, 0x1F3);
    // The mask is set to something else in between, so that 0x1F3 can only come back from the
    // value saved with SetPassingThrough. That value is the ordinary mask of id 0.
    character->SetBlockedByMask(0x0002);
    character->RestorePlacement();
    EXPECT_EQ(character->GetBlockedByMask(), 0x1F3);
    // Without path hubs no spot can be reached, so the character stays.
    EXPECT_EQ(character->GetX(), 400);
    EXPECT_EQ(character->GetY(), 400);
}

TEST_F(CharacterTest, ObjectsInFrontOfTheCharacterBecomeSeeThrough)
{
    // The character's image covers (200, 200) to (264, 264); the middle of it, x 216 to 248 and
    // y 200 to 248, decides.
    Character* character = AddCharacter(kPictureHero, 200, 200);
    // A larger y is nearer the viewer. This image covers y 230 to 294, so it is in front and
    // overlaps the middle of the character.
    DaubrixObject* inFront = AddWall(kPictureWall, 200, 230);
    // Its image also reaches over the middle, but its y is one less than the character's 200, so
    // it is behind and must stay solid.
    DaubrixObject* behind = AddWall(kPictureWall, 200, 199);
    DaubrixObject* aside = AddWall(kPictureWall, 200, 300); // its image starts below the middle
    for (DaubrixObject* object : {inFront, behind, aside})
    {
        object->SetDrawStamp(7);
    }
    character->MarkOccludingObjects();
    // The mark is the object's draw stamp plus one, 7 + 1 = 8, so it takes effect at the next draw
    // and lapses by itself once the stamps move on. The untouched objects keep 0xFFFF.
    EXPECT_EQ(inFront->GetSeeThroughStamp(), 8);
    EXPECT_EQ(behind->GetSeeThroughStamp(), 0xFFFF);
    EXPECT_EQ(aside->GetSeeThroughStamp(), 0xFFFF);
}

TEST_F(CharacterTest, AFlagCarrierDropsItsFlag)
{
    Character* character = AddHero(1, 400, 400);
    CountingFlag flag;
    character->SetCarriedFlag(&flag);
    EXPECT_EQ(character->GetCarriedFlag(), &flag);
    character->DropFlag();
    ASSERT_EQ(flag.drops.size(), 1u);
    EXPECT_EQ(flag.drops[0].first, character);
    // Unlike the powerups dropped on order, a flag is dropped with applyEffect false.
    EXPECT_FALSE(flag.drops[0].second);
    character->SetCarriedFlag(nullptr);
    // With no flag carried the call does nothing, so the count stays at 1.
    character->DropFlag();
    EXPECT_EQ(flag.drops.size(), 1u);
}

} // namespace
