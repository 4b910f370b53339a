// Flags: the touch table and the training level's flag, taking, carrying, dropping and returning,
// the walk home after 5000 ms, captures, and the host's moves on a client.

#include "RulesFixture.h"

#include "world/objects/Flag.h"
#include "world/objects/TutorialFlag.h"

#include "app/match/Game.h"
#include "app/match/Tutorial.h"
#include "characters/Character.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RulesTest;

namespace
{

// Notes what the flags tell it.
class RecordingTutorial : public Tutorial
{
public:
    // The journal is held by reference, so the vector must outlive this object. The touch test
    // declares its vector first and calls Tutorial::Destroy() before that vector goes out of
    // scope.
    explicit RecordingTutorial(std::vector<std::string>& journal) : m_journal(journal) {}
    void OnFlagCaptured(Character* character) override { Note("captured", character); }
    void OnOwnFlagReturned(Character* character) override { Note("returned", character); }
    void OnEnemyFlagTaken(Character* character) override { Note("taken", character); }

private:
    // Builds entries such as "taken by 3". They leave out the flag's team, which the fixture's own
    // journal gives as "taken 1 by 3", so the touch table needs a separate column for each
    // journal.
    void Note(const std::string& what, const Character* character)
    {
        m_journal.push_back(what + " by " + std::to_string(character->GetId()));
    }

    std::vector<std::string>& m_journal;
};

// One constant serves both x and y of a home. 200 falls in blocking cell 25 (200 >> 3) and
// moving-grid cell 12 (200 >> 4), 600 in cells 75 and 37, so a mark found at one home cannot come
// from the other.
constexpr int16_t kHome1 = 200;
constexpr int16_t kHome2 = 600;

class FlagTest : public RulesFixture
{
protected:
    // Team 1's flag at (200, 200), team 2's at (600, 600); characters 0 and 1 (team 1) and 3
    // (team 2) stand apart from them.
    void LoadFlags()
    {
        // The character nearest to a flag stands 100 units off on both axes, so the tests
        // themselves decide when a touch happens.
        LoadRulesLevel({{0, 0, 1000, 1000}}, {{kFlag1, kHome1, kHome1},
                                              {kFlag2, kHome2, kHome2},
                                              {HeroBase(0), 300, 100},
                                              {HeroBase(1), 100, 300},
                                              {HeroBase(3), 700, 400}});
        // An ASSERT macro returns from the function it stands in, which must therefore be void.
        // The tests use both flags after this without asking for null again.
        ASSERT_NE(TeamFlag(1), nullptr);
        ASSERT_NE(TeamFlag(2), nullptr);
    }
    // Runs one frame for this flag alone. The frame time must be set before Update, because the
    // flag takes its lying time and its step length from it. Nothing else is updated, so a carrier
    // stays where the test has put it.
    void FlagFrame(Flag* flag, uint32_t time)
    {
        WorldFrameTime = time;
        WorldClock += time;
        flag->Update(++m_stamp);
    }
    // The flag value in the blocking cell under the flag's position.
    bool MarksFlagValue(int32_t x, int32_t y) const
    {
        // Blocking cells are 8 units wide: (420, 440) is cell (52, 55). Masking the one bit keeps
        // other marks in the same cell out of the answer.
        return (m_world->GetBlockingMap().GetCell(x >> 3, y >> 3) & BlockingMap::kFlag) != 0;
    }
    bool InMovingGridAt(const Flag* flag, int32_t x, int32_t y) const
    {
        // Cells here are 16 units wide and hold a linked list, since several objects can share
        // one. The search compares addresses, so the other team's flag in the same cell does not
        // count.
        for (const ObjectTileMap::Node* node = m_world->GetMovingTileMap().GetCell(x >> 4, y >> 4);
             node; node = node->next)
        {
            if (node->object == flag)
            {
                return true;
            }
        }
        return false;
    }
};

TEST_F(FlagTest, AFlagEntersTheWorldAtHomeAsItsTeamsFlag)
{
    LoadFlags();
    for (const int32_t team : {1, 2})
    {
        SCOPED_TRACE(team);
        const Flag* flag = TeamFlag(team);
        const int32_t home = team == 1 ? kHome1 : kHome2;
        EXPECT_EQ(flag->GetTeam(), team);
        EXPECT_TRUE(flag->IsAtHome());
        EXPECT_EQ(flag->GetHome().x, home);
        // The middle of its box: 16 x 16 around the pole, 64 high.
        EXPECT_EQ(flag->GetHomeCentre().x, home);
        EXPECT_EQ(flag->GetHomeCentre().y, home);
        EXPECT_EQ(flag->GetHomeCentre().z, 32);
        EXPECT_TRUE(MarksFlagValue(home, home));
        EXPECT_TRUE(InMovingGridAt(flag, home, home));
        // A flag is found through the moving grid but is absent from the list of moving objects.
        // Code that walks that list does not meet it, which is why the tests update the flag
        // directly.
        for (int32_t index = 0; index < m_world->GetMovingObjects().GetSize(); ++index)
        {
            EXPECT_NE(m_world->GetMovingObjects()[index], flag);
        }
    }
}

// One row of the touch table: who touches which flag, how far it lies from home, and the one line
// expected in each journal.
struct TouchCase
{
    const char* name;
    int32_t toucher;      // character id
    int32_t flagTeam;     // the flag touched
    int32_t awayBy;       // units the flag lies from home (on the axis)
    int32_t axis;         // 0 x, 1 y, 2 z
    bool carries;         // the toucher carries the other flag
    const char* reported; // "" for none
    const char* tutorial; // what the training level's flag tells the tutorial
};

// The rows cover the toucher's own flag and the enemy's, at home and away. An own flag at home
// counts as a capture with the other flag in hand and does nothing for empty hands. The row with
// the flag one unit up shows that home is compared on z too, and exactly: a single unit turns a
// capture into a return.
const TouchCase kTouches[] = {
    {"own flag at home, carrying", 0, 1, 0, 0, true, "captured by 0", "captured by 0"},
    {"own flag at home, empty-handed", 0, 1, 0, 0, false, "", ""},
    {"own flag away, carrying", 0, 1, 40, 0, true, "returned 1 by 0", "returned by 0"},
    {"own flag away, empty-handed", 1, 1, 40, 1, false, "returned 1 by 1", "returned by 1"},
    {"own flag one unit up, carrying", 0, 1, 1, 2, true, "returned 1 by 0", "returned by 0"},
    {"enemy flag at home", 3, 1, 0, 0, false, "taken 1 by 3", "taken by 3"},
    {"enemy flag away, carrying", 0, 2, 40, 1, true, "taken 2 by 0", "taken by 0"},
};

TEST_F(FlagTest, ATouchReportsAsTheTableSaysAndTheTrainingFlagTellsTheTutorial)
{
    for (const bool training : {false, true})
    {
        for (const TouchCase& touch : kTouches)
        {
            SCOPED_TRACE(std::string(touch.name) + (training ? " (training)" : ""));
            // Each row gets a fresh world, and the training setting comes before the flags are
            // loaded because it decides which flag class the loading creates, as the dynamic_cast
            // below confirms.
            NewWorld();
            m_world->SetTutorial(training);
            LoadFlags();
            std::vector<std::string> told;
            Tutorial::Adopt(new RecordingTutorial(told));
            // With apply off, the touch is checked by what it reports. The later tests leave this
            // setting alone and see the flag really move.
            m_events.apply = false;
            // The journals are compared as whole vectors below, so anything noted before the touch
            // would fail the row.
            m_events.journal.clear();

            Flag* flag = TeamFlag(touch.flagTeam);
            EXPECT_EQ(dynamic_cast<TutorialFlag*>(flag) != nullptr, training);
            const World::Position& home = flag->GetHome();
            // Moves the flag along one axis and leaves the other two at home. For axis 1 and 40
            // units, team 1's flag goes from (200, 200) to (200, 240).
            flag->SetPosition(home.x + (touch.axis == 0 ? touch.awayBy : 0),
                              home.y + (touch.axis == 1 ? touch.awayBy : 0),
                              home.z + (touch.axis == 2 ? touch.awayBy : 0));
            Character* toucher = Hero(touch.toucher);
            if (touch.carries)
            {
                // 3 - team gives the other team: 1 becomes 2 and 2 becomes 1. The carried flag is
                // set on the character directly, without a taking, so the journal stays empty
                // until the touch under test.
                toucher->SetCarriedFlag(TeamFlag(3 - toucher->GetTeam()));
            }
            flag->PickedUpByCharacter(toucher);

            // The first character decides: for "" it is the terminating zero, which gives an empty
            // vector, so the row demands that nothing at all was reported.
            const std::vector<std::string> reported = *touch.reported
                                                          ? std::vector<std::string>{touch.reported}
                                                          : std::vector<std::string>{};
            EXPECT_EQ(m_events.journal, reported);
            // A plain flag must leave the tutorial untold even where the row names a message, so
            // the expectation is empty unless training is on.
            const std::vector<std::string> tutorial = training && *touch.tutorial
                                                          ? std::vector<std::string>{touch.tutorial}
                                                          : std::vector<std::string>{};
            EXPECT_EQ(told, tutorial);
            // Takes back the carried flag set by hand above before the next round replaces the
            // world.
            toucher->SetCarriedFlag(nullptr);
            // The recorder refers to this round's vector, so it has to go before the vector does.
            Tutorial::Destroy();
        }
    }
}

TEST_F(FlagTest, ATakenFlagRidesOverTheCarriersHeadOffTheBlockingMap)
{
    LoadFlags();
    Character* carrier = Hero(0);
    Flag* flag = TeamFlag(2);
    flag->PickedUpByCharacter(carrier);
    EXPECT_TRUE(m_events.Has("taken 2 by 0"));
    EXPECT_EQ(flag->GetHolder(), carrier);
    EXPECT_EQ(carrier->GetCarriedFlag(), flag);
    EXPECT_FALSE(flag->CanBePickedUp());
    EXPECT_EQ(flag->GetChosenAnimation(), Flag::kCarriedAnimation);
    EXPECT_TRUE(Game::Get()->IsFlagBlinking(1));
    // Over the head: the top of the carrier's 32-high box and one more.
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    flag->GetCarryPosition(carrier, x, y, z);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(z, 33);
    // The taking itself has already moved the flag to the carrier; no frame has run yet.
    EXPECT_EQ(flag->GetX(), 300);
    EXPECT_EQ(flag->GetZ(), 33);
    // The mark must leave the home cell and must not appear under the carrier either. The moving
    // grid does the opposite and follows the flag to its new cell.
    EXPECT_FALSE(MarksFlagValue(kHome2, kHome2));
    EXPECT_FALSE(MarksFlagValue(300, 100));
    EXPECT_FALSE(InMovingGridAt(flag, kHome2, kHome2));
    EXPECT_TRUE(InMovingGridAt(flag, 300, 100));

    // It follows the carrier every frame.
    carrier->SetPosition(340, 180, 0);
    // The new spot lies in another grid cell, (21, 11) instead of (18, 6), so this update must
    // move the flag's grid entry along with its position.
    FlagFrame(flag, kFrameTime);
    EXPECT_EQ(flag->GetX(), 340);
    EXPECT_EQ(flag->GetY(), 180);
    EXPECT_EQ(flag->GetZ(), 33);
    EXPECT_TRUE(InMovingGridAt(flag, 340, 180));
    EXPECT_FALSE(MarksFlagValue(340, 180));
}

TEST_F(FlagTest, ADroppedFlagLiesWhereItsCarrierStood)
{
    LoadFlags();
    Character* carrier = Hero(0);
    Flag* flag = TeamFlag(2);
    flag->PickedUpByCharacter(carrier);
    // The carrier moves on after the taking, so the drop position cannot be confused with the
    // place of the taking at (300, 100).
    carrier->SetPosition(420, 440, 0);
    carrier->DropFlag();
    // No spot counts as reachable yet, so the big box's search leaves the carrier's spot.
    EXPECT_TRUE(m_events.Has("dropped 2 by 0 at 420,440"));
    EXPECT_EQ(flag->GetHolder(), nullptr);
    EXPECT_EQ(carrier->GetCarriedFlag(), nullptr);
    EXPECT_FALSE(Game::Get()->IsFlagBlinking(1));
    EXPECT_TRUE(flag->IsDropped());
    EXPECT_FALSE(flag->IsWalkingHome());
    // The lying time counts frame times from the drop on, and no frame has run since.
    EXPECT_EQ(flag->GetDropTime(), 0u);
    EXPECT_EQ(flag->GetChosenAnimation(), 0);
    EXPECT_EQ(flag->GetX(), 420);
    EXPECT_EQ(flag->GetY(), 440);
    EXPECT_EQ(flag->GetZ(), 0);
    EXPECT_TRUE(MarksFlagValue(420, 440));
    EXPECT_TRUE(flag->CanBePickedUp());
}

TEST_F(FlagTest, ADropWithoutACarrierIsLoggedAndStillPlacesTheFlag)
{
    LoadFlags();
    Flag* flag = TeamFlag(1);
    ClearLog();
    // The flag is still at home and has no holder, as when a drop arrives for a flag that nobody
    // carries on this machine. The height of 77 is not kept: the flag ends on the ground at z 0.
    flag->DropAt(500, 520, 77);
    EXPECT_TRUE(Logged("NETWORK GAME ERROR: flag removed from character, but no character has "
                       "it on this machine"));
    EXPECT_EQ(flag->GetX(), 500);
    EXPECT_EQ(flag->GetY(), 520);
    EXPECT_EQ(flag->GetZ(), 0);
    EXPECT_TRUE(flag->IsDropped());
    EXPECT_TRUE(MarksFlagValue(500, 520));
    EXPECT_FALSE(MarksFlagValue(kHome1, kHome1));
}

// A lying flag starts its walk home exactly when its time reaches 5000 ms; with no route to walk
// yet, the walk ends at once in the next frame and the flag is home.
TEST_F(FlagTest, ALyingFlagWalksHomeWhenItsTimeReaches5000Ms)
{
    // 49 frames of 100 ms make 4900. A last frame of 99 gives 4999 and the flag keeps lying; 100
    // gives exactly 5000 and the walk starts.
    for (const uint32_t last : {99u, 100u})
    {
        SCOPED_TRACE(last);
        NewWorld();
        LoadFlags();
        m_events.journal.clear();
        Flag* flag = TeamFlag(2);
        flag->PickedUpByCharacter(Hero(0));
        Hero(0)->SetPosition(420, 440, 0);
        Hero(0)->DropFlag();
        for (int frame = 0; frame < 49; ++frame)
        {
            FlagFrame(flag, 100);
        }
        FlagFrame(flag, last);
        const bool walking = last == 100;
        EXPECT_EQ(flag->GetDropTime(), 4900 + last);
        EXPECT_EQ(flag->IsWalkingHome(), walking);
        // The mover holds the flag only once the walk has begun; before that it has no object.
        EXPECT_EQ(flag->GetMover().GetObject(), walking ? flag : nullptr);
        if (walking)
        {
            EXPECT_EQ(flag->GetMover().GetGoalX(), flag->GetHomeCentre().x);
            EXPECT_EQ(flag->GetMover().GetGoalY(), flag->GetHomeCentre().y);
            EXPECT_EQ(flag->GetMover().GetGoalZ(), flag->GetHomeCentre().z);
            EXPECT_EQ(flag->GetMover().GetBlockedByMask(), Flag::kBlockedBy);
            // Starting the walk does not lift the mark: the flag has not moved yet and still marks
            // the cell it lies in.
            EXPECT_TRUE(MarksFlagValue(420, 440));
        }
        // The frame that starts the walk does not end it, so the arrival is not reported yet.
        EXPECT_FALSE(m_events.Has("home 2"));
        // In the 99 ms run this frame brings the time to 5099, which starts the walk but does not
        // finish it. The flag therefore still counts as dropped and no arrival is noted.
        FlagFrame(flag, 100);
        EXPECT_EQ(m_events.Has("home 2"), walking);
        EXPECT_EQ(flag->IsAtHome(), walking);
        EXPECT_EQ(flag->IsDropped(), !walking);
    }
}

TEST_F(FlagTest, ATeamMateReturnsALyingFlagAndTheNextDropStartsItsTimeAgain)
{
    LoadFlags();
    Flag* flag = TeamFlag(2);
    flag->PickedUpByCharacter(Hero(0));
    Hero(0)->SetPosition(420, 440, 0);
    Hero(0)->DropFlag();
    for (int frame = 0; frame < 30; ++frame)
    {
        FlagFrame(flag, 100);
    }
    // Hero 3 belongs to team 2, so touching its own flag away from home is a return, not a taking.
    flag->PickedUpByCharacter(Hero(3));
    EXPECT_TRUE(m_events.Has("returned 2 by 3"));
    EXPECT_TRUE(flag->IsAtHome());
    EXPECT_FALSE(flag->IsDropped());
    EXPECT_TRUE(MarksFlagValue(kHome2, kHome2));
    EXPECT_FALSE(MarksFlagValue(420, 440));

    // Hero 0 still stands at (420, 440); the direct call needs no contact with the flag at home.
    flag->PickedUpByCharacter(Hero(0));
    Hero(0)->DropFlag();
    EXPECT_EQ(flag->GetDropTime(), 0u);
    for (int frame = 0; frame < 30; ++frame)
    {
        FlagFrame(flag, 100);
    }
    // Without the new start the two spells would add up to 6000 ms and the flag would already be
    // walking.
    EXPECT_EQ(flag->GetDropTime(), 3000u);
    EXPECT_FALSE(flag->IsWalkingHome());
}

TEST_F(FlagTest, ACaptureSendsTheCarriedFlagHomeAndCountsForTheTeam)
{
    LoadFlags();
    Character* carrier = Hero(0);
    Flag* enemy = TeamFlag(2);
    enemy->PickedUpByCharacter(carrier);
    // The carrier stands four units from its own flag's home, in a different place from the enemy
    // flag's home, so the trip back of the carried flag can be seen.
    carrier->SetPosition(kHome1 + 4, kHome1, 0);
    TeamFlag(1)->PickedUpByCharacter(carrier);
    EXPECT_TRUE(m_events.Has("captured by 0"));
    EXPECT_EQ(carrier->GetCaptures(), 1);
    EXPECT_EQ(m_world->GetTeamStatus(1).GetCaptures(), 1);
    EXPECT_EQ(Game::Get()->GetFlagStatus(1), 1);
    EXPECT_EQ(carrier->GetCarriedFlag(), nullptr);
    EXPECT_EQ(enemy->GetHolder(), nullptr);
    EXPECT_TRUE(enemy->IsAtHome());
    // The captured flag goes home directly. It must not count as dropped, or its lying time would
    // start to run there.
    EXPECT_FALSE(enemy->IsDropped());
    EXPECT_TRUE(MarksFlagValue(kHome2, kHome2));
    EXPECT_TRUE(InMovingGridAt(enemy, kHome2, kHome2));
    EXPECT_FALSE(InMovingGridAt(enemy, kHome1 + 4, kHome1));
}

TEST_F(FlagTest, OnlyAPlainFlagStepsByItself)
{
    for (const bool training : {false, true})
    {
        SCOPED_TRACE(training);
        NewWorld();
        m_world->SetTutorial(training);
        LoadFlags();
        Flag* flag = TeamFlag(1);
        WorldFrameTime = 40; // 40 x 0.25: 10 units
        // Direction 2 is east. A limit of 0 does not cut the step, so the plain flag moves the
        // full 10 units, while the training flag stays where it is.
        flag->Step(2, 0, 0, 0);
        EXPECT_EQ(flag->GetX(), kHome1 + (training ? 0 : 10));
        // Starts from where the first step ended: x 210 plus the cut 4 makes 214. The y limit is
        // 0, so that axis keeps its full 7.
        flag->Step(3, 4, 0, 0); // a diagonal of 7 on each axis, x cut to 4
        EXPECT_EQ(flag->GetX(), kHome1 + (training ? 0 : 14));
        EXPECT_EQ(flag->GetY(), kHome1 + (training ? 0 : 7));
    }
}

// The host announces a change of the walk's direction only, stopping (8) included.
TEST_F(FlagTest, TheWalkAnnouncesOnlyAChangeOfDirection)
{
    LoadFlags();
    Flag* flag = TeamFlag(1);
    WorldFrameTime = 40;
    for (const int32_t direction : {2, 2, 8, 8, 4, 2})
    {
        // The three steps of direction 2 add 30 to x, the one step of direction 4 adds 10 to y,
        // and 8 stands still. The flag moves on a repeated direction too; it is just not announced
        // again.
        flag->ApplyWalkStep(direction, {0, 0, 0});
    }
    EXPECT_EQ(m_events.journal,
              (std::vector<std::string>{"moved 1 2", "moved 1 8", "moved 1 4", "moved 1 2"}));
    EXPECT_EQ(flag->GetX(), kHome1 + 30);
    EXPECT_EQ(flag->GetY(), kHome1 + 10);
    EXPECT_EQ(flag->GetLastDirection(), 2);
}

struct NetworkMoveCase
{
    std::vector<ActionRecord> queued;
    int32_t x; // where the flag stands after the frame
    int32_t y;
};

// On a client a dropped flag walks home only by the host's moves: place actions set its place at
// once, and the last step type of the queue is walked (9 stands still, other types are passed
// over).
TEST_F(FlagTest, AClientsFlagWalksByTheQueuedStepTypesAndPlaceActions)
{
    // Fields not given keep the record's own defaults, so a step needs no more than its type.
    const auto action = [](int32_t type, int32_t x = 0, int32_t y = 0)
    {
        ActionRecord record;
        record.type = type;
        record.x = x;
        record.y = y;
        return record;
    };
    // At 40 ms a straight step is 10 units and a diagonal one 7 on each axis. East followed by
    // Stop stays at 500 and Stop followed by West reaches 490, so the steps do not add up. The
    // empty queue shows that the flag does not walk by itself.
    const NetworkMoveCase cases[] = {
        {{action(Action::StepNorth)}, 500, 490},
        {{action(Action::StepSouth)}, 500, 510},
        {{action(Action::StepEast)}, 510, 500},
        {{action(Action::StepWest)}, 490, 500},
        {{action(Action::StepNorthEast)}, 507, 493},
        {{action(Action::StepSouthEast)}, 507, 507},
        {{action(Action::StepNorthWest)}, 493, 493},
        {{action(Action::StepSouthWest)}, 493, 507},
        {{action(Action::Stop)}, 500, 500},
        {{action(Action::StepEast), action(Action::Stop)}, 500, 500},
        {{action(Action::Stop), action(Action::StepWest)}, 490, 500},
        {{action(Action::Place, 300, 320)}, 300, 320},
        {{action(Action::Place, 300, 320), action(Action::StepSouth)}, 300, 330},
        {{action(Action::FireAtWorld, 10, 10)}, 500, 500},
        {{}, 500, 500},
    };
    for (const NetworkMoveCase& move : cases)
    {
        // Joins the expected place into one number: 500490 stands for (500, 490).
        SCOPED_TRACE(move.x * 1000 + move.y);
        NewWorld();
        LoadFlags();
        // Turns this machine into a client. It has to come before the drop, since the drop then
        // starts the walk at once instead of the lying time.
        m_events.decidesFlags = false;
        Flag* flag = TeamFlag(2);
        flag->DropAt(500, 500, 0);
        EXPECT_TRUE(flag->IsWalkingHome());
        for (const ActionRecord& record : move.queued)
        {
            flag->GetNetworkController().QueueAction(record.type, record.x, record.y, record.z);
        }
        FlagFrame(flag, 40);
        EXPECT_EQ(flag->GetX(), move.x);
        EXPECT_EQ(flag->GetY(), move.y);
        // One frame uses up the whole queue, including the types that it passes over.
        EXPECT_EQ(flag->GetNetworkController().GetQueueCount(), 0);
        EXPECT_FALSE(m_events.Has("home 2"));
    }
}

// A client's flag does not count its lying time: the drop the host sent walks it home at once.
TEST_F(FlagTest, OnAClientTheCarriersDropWalksTheFlagHomeByTheHostsMoves)
{
    LoadFlags();
    m_events.decidesFlags = false;
    Flag* flag = TeamFlag(2);
    flag->PickedUpByCharacter(Hero(0));
    Hero(0)->DropFlag();
    EXPECT_TRUE(flag->IsWalkingHome());
    // 60 frames of 100 ms are 6000 ms, past the 5000 after which the host's flag would have set
    // out.
    for (int frame = 0; frame < 60; ++frame)
    {
        FlagFrame(flag, 100);
    }
    EXPECT_EQ(flag->GetDropTime(), 0u);
    EXPECT_FALSE(m_events.Has("home 2"));
}

} // namespace
