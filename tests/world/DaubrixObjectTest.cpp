// The world-object base: timed frame stepping with frame events, the grid and static blocking,
// properties, paint hits, hit sounds, dispensers, the overhead icon and the draw flags.

#include "WorldFixture.h"

#include "world/DaubrixObject.h"
#include "world/art/BaseObjectHandle.h"

#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"
#include "net/LocalGameEvents.h"

#include <gtest/gtest.h>

#include <set>

using namespace WorldTest;

namespace
{

// Counts its fire frames and triggers; its trigger id and whether it blocks can be set.
class ProbeObject : public DaubrixObject
{
public:
    void OnFireFrame() override { ++fires; }
    int32_t GetTriggerId() override { return triggerId; }
    void Trigger() override { triggered.push_back(this); }
    // Can be switched while the object is already in the tile map, as the test on clearing marks
    // does.
    bool IsBlocking() override { return blocking; }

    int fires = 0;
    int32_t triggerId = -1;
    bool blocking = true;
    // Shared by all probes, so that one list shows the order in which several of them were
    // triggered. It outlives a single test and is therefore cleared by the fixture's constructor.
    static inline std::vector<ProbeObject*> triggered;
};

// The local events, with the world decided elsewhere when asked.
class RecordingEvents : public LocalGameEvents
{
public:
    // False makes the world behave as on a client, where a dispenser sends a request instead of
    // making a pickup.
    bool DecidesWorld() override { return decidesWorld; }
    // Keeps the pointers in order and repeats included, so the size of the list is the number of
    // requests.
    void DispenseRequest(DaubrixObject* object) override { requests.push_back(object); }

    bool decidesWorld = true;
    std::vector<DaubrixObject*> requests;
};

class DaubrixObjectTest : public WorldFixture
{
protected:
    // Runs after the base fixture and the event recorder are built, so the game can be pointed at
    // the recorder before a test creates any object.
    DaubrixObjectTest()
    {
        Game::Get()->m_gameEvents = &m_events;
        ProbeObject::triggered.clear();
    }

    // Builds a probe on a named base object and hands it to the world. It is not yet in the tile
    // map; a test calls InsertIntoTileMap() or AddToWorld() for that, after setting any properties
    // that are read on entry.
    ProbeObject* Probe(const char* baseName, int32_t x, int32_t y)
    {
        auto* probe = new ProbeObject();
        BaseObjectHandle* handle = m_resources.Database().FindBaseObject(baseName);
        probe->AttachBaseObject(handle);
        // Gives back the reference obtained by the lookup, once the probe has been attached.
        Karvo::KSysObject::Release(handle);
        m_world->AddObject(probe);
        probe->SetPosition(x, y, 0);
        return probe;
    }

    // Steps the object's animation by frame times, expecting each result.
    void ExpectSteps(DaubrixObject* object, std::vector<std::pair<uint32_t, int32_t>> steps,
                     uint32_t keptAtEnd)
    {
        for (const auto& [frameTime, result] : steps)
        {
            // NextFrame() takes the elapsed time from this global and not from an argument, so it
            // has to be set before each call.
            WorldFrameTime = frameTime;
            EXPECT_EQ(object->NextFrame(), result) << "after " << frameTime << " ms";
        }
        // The kept time is what remains after whole frames were taken out, and it counts toward
        // the next frame.
        EXPECT_EQ(object->GetFrameTime(), keptAtEnd);
    }

    // Looks at the 16 by 16 cells in the corner of the map, so an object has to be placed there to
    // be found. The result is a set: a cell that lists the object twice would look the same as one
    // that lists it once.
    std::set<std::pair<int32_t, int32_t>> CellsOf(const DaubrixObject* object)
    {
        std::set<std::pair<int32_t, int32_t>> cells;
        for (int32_t x = 0; x < 16; ++x)
        {
            for (int32_t y = 0; y < 16; ++y)
            {
                // Several objects can touch one cell, so each cell holds a linked list of nodes
                // that has to be walked to the end.
                for (auto* node = m_world->GetStaticTileMap().GetCell(x, y); node;
                     node = node->next)
                {
                    if (node->object == object)
                    {
                        cells.insert({x, y});
                    }
                }
            }
        }
        return cells;
    }

    uint16_t Blocking(int32_t cellX, int32_t cellY)
    {
        return m_world->GetBlockingMap().GetCell(cellX, cellY);
    }

    RecordingEvents m_events;
};

TEST_F(DaubrixObjectTest, FramesStepByWholeMillisecondsPerFrameAndCarryTheRest)
{
    DaubrixObject* object = Place(kStepper, 100, 100);
    ASSERT_EQ(object->SetAnimation(1), 1); // 12 fps: every 83 ms
    // 1000 / 12 gives 83 whole milliseconds. 82 is one short and 1 more reaches frame 1. 166 is
    // exactly two frames, to frame 3. 100 passes one more, back to frame 0, and leaves 100 - 83 =
    // 17. The second number of a pair is the frame reached, not the number of steps.
    ExpectSteps(object, {{82, 0}, {1, 1}, {166, 3}, {100, 0}}, 17);
    ASSERT_EQ(object->SetAnimation(2), 2); // 0 fps counts as 10: every 100 ms
    // A change of animation drops the 17 ms kept from the one before.
    EXPECT_EQ(object->GetFrameTime(), 0u);
    // 99 + 1 completes the first frame; 250 then passes two frames and keeps 50.
    ExpectSteps(object, {{99, 0}, {1, 1}, {250, 3}}, 50);
}

TEST_F(DaubrixObjectTest, ALongFrameRunsTheEventsOfEveryFrameItPasses)
{
    // Frame events run during play alone, so the flag has to be set before stepping.
    Game::Get()->m_inGame = true;
    // As a client, the dispense event shows up as a request in the recorder, whatever the state of
    // the dispenser's pause.
    m_events.decidesWorld = false;
    ProbeObject* probe = Probe(kStepper, 100, 100);
    // Has to be set before AddToWorld(), which reads it and makes the object a dispenser.
    probe->GetProperties().SetInt(DaubrixObject::kDispenserProperty, 0);
    probe->AddToWorld();
    ASSERT_EQ(probe->SetAnimation(4), 4);
    WorldFrameTime = 350; // frames 1 (dispense), 2 (fire) and 3
    // At 100 ms a frame, 350 ms pass three frames and keep 50. The events of the frames in between
    // must run too, not just those of the frame it stops on.
    EXPECT_EQ(probe->NextFrame(), 3);
    EXPECT_EQ(probe->fires, 1);
    EXPECT_EQ(m_events.requests, std::vector<DaubrixObject*>{probe});
    EXPECT_EQ(probe->GetFrameTime(), 50u);

    Game::Get()->m_inGame = false; // no events outside play
    // With the 50 ms kept this makes 350 again: from frame 3 through 0 and 1 to 2. Both event
    // frames are passed, yet the counts stay as they were.
    WorldFrameTime = 300;
    EXPECT_EQ(probe->NextFrame(), 2);
    EXPECT_EQ(probe->fires, 1);
    EXPECT_EQ(m_events.requests.size(), 1u);
}

TEST_F(DaubrixObjectTest, AOneShotThatEndsDropsTheRestAndUpdateFallsBackToTheStanding)
{
    DaubrixObject* object = Place(kStepper, 100, 100);
    ASSERT_EQ(object->SetAnimation(3), 3); // three frames, once, 10 fps
    // 150 ms reach frame 1 and keep 50. The next 200 make 250, which is more than the frames left,
    // so the result is -1, the rest is dropped and the last frame stays.
    ExpectSteps(object, {{150, 1}, {200, -1}}, 0);
    EXPECT_EQ(object->GetFrame(), 2);

    object->SetFrame(0);
    // Three frames and a half at 100 ms, enough to run past the end from frame 0 within one
    // update.
    WorldFrameTime = 350;
    object->Update(1);
    EXPECT_EQ(object->GetChosenAnimation(), 0);
    EXPECT_EQ(object->GetAnimationId(), 0);
    EXPECT_EQ(object->GetFrame(), 0);
}

TEST_F(DaubrixObjectTest, AOneFrameAnimationOtherThanTheStandingEndsAtTheNextUpdate)
{
    DaubrixObject* object = Place(kStepper, 100, 100);
    WorldFrameTime = 10;
    object->Update(1); // animation 0 has one frame: it stays
    EXPECT_EQ(object->GetChosenAnimation(), 0);
    // Animation 5 also has a single frame, but unlike animation 0 it must not stay.
    ASSERT_EQ(object->SetAnimation(5), 5);
    object->Update(1); // the same stamp: nothing
    EXPECT_EQ(object->GetChosenAnimation(), 5);
    // The argument is a stamp: a new value lets the object be updated again, and the one-frame
    // animation then ends.
    object->Update(2);
    EXPECT_EQ(object->GetChosenAnimation(), 0);
}

TEST_F(DaubrixObjectTest, SettingTheCurrentOrAMissingAnimationChangesNothing)
{
    DaubrixObject* object = Place(kStepper, 100, 100);
    ASSERT_EQ(object->SetAnimation(1), 1);
    // Less than the 83 ms of a frame, so it is merely kept. It is the state that a wrong restart
    // of the animation would lose.
    WorldFrameTime = 40;
    object->NextFrame();
    // Asking for the animation that is already running gives -1, the same answer as for one that
    // does not exist.
    EXPECT_EQ(object->SetAnimation(1), -1);
    EXPECT_EQ(object->SetAnimation(77), -1);
    EXPECT_EQ(object->GetChosenAnimation(), 1);
    EXPECT_EQ(object->GetFrameTime(), 40u);
}

TEST_F(DaubrixObjectTest, SetFrameRunsTheEventsOfANewFrameOrOfOneWhoseEventsHaveNotRun)
{
    Game::Get()->m_inGame = true;
    ProbeObject* probe = Probe(kStepper, 100, 100);
    // Animation 4 has its fire event on frame 2, so the fire counter shows when the events of that
    // frame ran.
    probe->SetAnimation(4);
    EXPECT_EQ(probe->SetFrame(2), 2);
    EXPECT_EQ(probe->fires, 1);
    EXPECT_EQ(probe->SetFrame(2), 2); // the same frame, its events have run
    EXPECT_EQ(probe->fires, 1);
    EXPECT_EQ(probe->SetFrame(9), 3); // clamped to the last frame
    probe->SetAnimation(1);           // keeps frame 3, events not yet run
    probe->SetAnimation(4);
    // The frame number does not change here, but the change of animation marked its events as not
    // run, so they run now.
    EXPECT_EQ(probe->SetFrame(3), 3);
    EXPECT_TRUE(probe->HaveFrameEventsRun());
    // Coming back to frame 2 from another frame counts as new, so it fires a second time.
    EXPECT_EQ(probe->SetFrame(2), 2);
    EXPECT_EQ(probe->fires, 2);
}

TEST_F(DaubrixObjectTest, TheFootprintCoversEveryGridCellItTouchesBothEndsIncluded)
{
    // Cells are 16 units wide and a box that ends exactly on a cell border still touches the next
    // cell. From x 30 the wall reaches 62, cells 1 to 3; from y 0 it reaches 16, cells 0 and 1.
    // From x 32 it ends at 64, which adds cell 4.
    const struct
    {
        int32_t x;
        int32_t y;
        std::set<std::pair<int32_t, int32_t>> cells;
    } cases[] = {
        // The wall's first box is 32 x 16 at the position.
        {30, 0, {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}},
        {32, 16, {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}},
        {40, 4, {{2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}}},
    };
    for (const auto& c : cases)
    {
        DaubrixObject* wall = Place(kWall, c.x, c.y);
        wall->InsertIntoTileMap();
        EXPECT_EQ(CellsOf(wall), c.cells) << c.x << ", " << c.y;
        // Each wall is taken out again before the next case, so the node count after the loop can
        // show that no node was left behind.
        wall->RemoveFromTileMap();
        EXPECT_TRUE(CellsOf(wall).empty());
    }
    EXPECT_EQ(m_world->GetStaticTileMap().GetNodesInUse(), 0);
}

TEST_F(DaubrixObjectTest, CellsLeftOfTheGridAreLoggedAndSkipped)
{
    // Cells are found by rounding down: -20 / 16 gives -2, where cutting toward zero would give
    // -1.
    DaubrixObject* wall = Place(kWall, -20, 0); // box from x -20 to 12: cells -2 to 0
    wall->InsertIntoTileMap();
    EXPECT_TRUE(Logged("Object does not fit in tilemap: -2, 0 to 0, 1, cut to the map\r\n"));
    // Cell 0 is the part of the footprint inside the map. The columns -2 and -1 are dropped
    // without dropping the whole object.
    EXPECT_EQ(CellsOf(wall), (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}}));
    EXPECT_EQ(Blocking(0, 0), BlockingMap::kStatic); // the part inside is marked
    wall->RemoveFromTileMap();
    EXPECT_TRUE(CellsOf(wall).empty());
    EXPECT_EQ(Blocking(0, 0), 0);
}

// A box far larger than the level (32767 units) is cut to the map before the cells are walked:
// one log line for the object, however often it enters and leaves the map.
TEST_F(DaubrixObjectTest, AFootprintPastTheMapIsCutToItAndLoggedOnce)
{
    DaubrixObject* crate = Place(kLongCrate, 8000, 8000); // cells 500 to 2547 by 500 to 501
    // Removes whatever placing the object has logged, so the lines compared below come from the
    // moves.
    ClearLog();
    // With the insert after the loop the object enters the map four times, and still one line is
    // expected.
    for (int move = 0; move < 3; ++move)
    {
        crate->InsertIntoTileMap();
        crate->RemoveFromTileMap();
    }
    crate->InsertIntoTileMap();
    const ObjectTileMap& map = m_world->GetStaticTileMap();
    // The map ends at column 511, so columns 500 to 511 remain, 12 of them, in rows 500 and 501.
    // The repeated moves must not add nodes either.
    EXPECT_EQ(map.GetNodesInUse(), 12 * 2);
    // Two opposite corners of the part that was kept.
    for (const auto& [x, y] : {std::pair{500, 500}, {511, 501}})
    {
        ASSERT_NE(map.GetCell(x, y), nullptr);
        EXPECT_EQ(map.GetCell(x, y)->object, crate);
    }
    EXPECT_EQ(LoggedLines(), (std::vector<std::string>{"Object does not fit in tilemap: 500, 500 "
                                                       "to 2547, 501, cut to the map\r\n"}));
    crate->RemoveFromTileMap();
    EXPECT_EQ(m_world->GetStaticTileMap().GetNodesInUse(), 0);
}

TEST_F(DaubrixObjectTest, OnlySolidBoxesMarkTheStaticValue)
{
    DaubrixObject* wall = Place(kWall, 64, 64);
    wall->InsertIntoTileMap();
    // Covers a border of one cell around the wall, so marks that reach too far are noticed.
    for (int32_t x = 7; x <= 12; ++x)
    {
        for (int32_t y = 7; y <= 10; ++y)
        {
            // Blocking cells are 8 units wide, half the size of the tile map's. The 32 x 16 box at
            // 64 covers x 8 to 11 and y 8 to 9. Unlike in the tile map, the far end is left out:
            // 96 / 8 = 12 stays free.
            const bool under = x >= 8 && x <= 11 && y >= 8 && y <= 9;
            EXPECT_EQ(Blocking(x, y), under ? BlockingMap::kStatic : 0) << x << ", " << y;
        }
    }
    // That box begins at 64 - 40 = 24, and 24 / 8 = 3, so a mark made for it would show in this
    // cell.
    EXPECT_EQ(Blocking(3, 3), 0); // the kind-2 box at (-40, -40) is not solid
    wall->RemoveFromTileMap();
    EXPECT_EQ(Blocking(8, 8), 0);
}

TEST_F(DaubrixObjectTest, RemovingAWallKeepsTheOverlappingWallBlocking)
{
    DaubrixObject* left = Place(kWall, 64, 64);  // cells x 8 to 11
    DaubrixObject* right = Place(kWall, 80, 64); // cells x 10 to 13
    left->InsertIntoTileMap();
    right->InsertIntoTileMap();
    // Cells 10 and 11 belong to both walls. Removing one clears its marks there, so those of the
    // other have to be put back.
    left->RemoveFromTileMap();
    for (int32_t x = 8; x <= 13; ++x)
    {
        EXPECT_EQ(Blocking(x, 8), x >= 10 ? BlockingMap::kStatic : 0) << x;
    }
    // The same in the other direction, so the result cannot depend on which wall was inserted
    // first.
    left->InsertIntoTileMap();
    right->RemoveFromTileMap();
    for (int32_t x = 8; x <= 13; ++x)
    {
        EXPECT_EQ(Blocking(x, 8), x <= 11 ? BlockingMap::kStatic : 0) << x;
    }
}

TEST_F(DaubrixObjectTest, ClearingRestoresNoMarksOfObjectsThatDoNotBlock)
{
    ProbeObject* flat = Probe(kWall, 80, 64);
    flat->InsertIntoTileMap();
    // The marks are cleared but the object stays in the tile map, where the removal of a neighbour
    // will still find it.
    flat->ClearStaticBlocking(); // as a changed floor does
    // From here on the object no longer blocks, so nothing may mark its cells again.
    flat->blocking = false;
    DaubrixObject* wall = Place(kWall, 64, 64);
    wall->InsertIntoTileMap();
    // Clearing the wall's marks looks for overlapping objects whose marks must be restored. The
    // flat one shares cells with it and has to be passed over because it does not block.
    wall->RemoveFromTileMap();
    // Covers the cells of both objects, 8 to 11 for the wall and 10 to 13 for the flat one.
    for (int32_t x = 8; x <= 13; ++x)
    {
        EXPECT_EQ(Blocking(x, 8), 0) << x;
    }
}

TEST_F(DaubrixObjectTest, PropertiesComeFromTheObjectFirstThenItsBaseObject)
{
    DaubrixObject* flag = Place(kFlag, 0, 0); // its base object sets property 2 to 1
    // A stored 0 must stay distinct from a missing property, which reads as -1.
    flag->GetProperties().SetInt(7, 0);
    flag->GetProperties().SetString(23, "hum.wav");
    // The lookup in the object alone does not fall back, while GetProperty() below goes on to the
    // base object and finds 1.
    EXPECT_EQ(flag->GetInstanceProperty(2), -1);
    EXPECT_EQ(flag->GetBaseProperty(2), 1);
    EXPECT_EQ(flag->GetProperty(2), 1);
    EXPECT_EQ(flag->GetProperty(7), 0);
    EXPECT_EQ(flag->GetProperty(8), -1);
    EXPECT_EQ(flag->GetInstanceProperty(23), -1); // not an integer
    EXPECT_STREQ(flag->FindStringProperty(23), "hum.wav");
    // Property 2 exists but holds an integer, so asking for a string gives null.
    EXPECT_EQ(flag->FindStringProperty(2), nullptr);
    EXPECT_EQ(flag->FindProperty(9), nullptr);
    // Once the object has a value of its own, it hides the one of the base object.
    flag->GetProperties().SetInt(2, 2);
    EXPECT_EQ(flag->GetProperty(2), 2);
}

TEST_F(DaubrixObjectTest, HitSoundCandidatesStopAtTheFirstMissingName)
{
    // The names are looked up under 17, 19, 21 and 37 in that order. With 21 missing, 37 is not
    // reached, so {17, 19, 37} gives two sounds; with 17 missing there are none at all.
    const struct
    {
        std::vector<uint16_t> named;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {}},
        {{19, 21}, {}},
        {{17}, {"s17"}},
        {{17, 21}, {"s17"}},
        {{17, 19, 37}, {"s17", "s19"}},
        {{17, 19, 21}, {"s17", "s19", "s21"}},
        {{17, 19, 21, 37}, {"s17", "s19", "s21", "s37"}},
    };
    for (const auto& c : cases)
    {
        DaubrixObject* object = Place(kPlain, 0, 0);
        for (uint16_t key : c.named)
        {
            object->GetProperties().SetString(key, ("s" + std::to_string(key)).c_str());
        }
        // Set in every case, also where 19 has no name, to show that the flag alone adds no sound.
        object->GetProperties().SetInt(20, 1); // the second sound plays as a one-shot
        // GetHitSounds() fills an array of the caller, which needs room for all four names.
        DaubrixObject::HitSound sounds[4];
        const int32_t count = object->GetHitSounds(sounds);
        // Asserted because the count is used below as an index into the expected names.
        ASSERT_EQ(count, static_cast<int32_t>(c.expected.size()));
        for (int32_t index = 0; index < count; ++index)
        {
            EXPECT_EQ(sounds[index].name, c.expected[index]);
            EXPECT_EQ(sounds[index].oneShot, index == 1);
        }
        object->PlayRandomHitSound(); // no sound manager: nothing plays, nothing breaks
    }
}

TEST_F(DaubrixObjectTest, APaintHitPlaysTheHitAnimationAndFiresTheTriggerGroup)
{
    ProbeObject* seven = Probe(kPlain, 0, 0);
    ProbeObject* eight = Probe(kPlain, 0, 0);
    ProbeObject* alsoSeven = Probe(kPlain, 0, 0);
    seven->triggerId = 7;
    eight->triggerId = 8;
    alsoSeven->triggerId = 7;
    // Registered in the order seven, eight, alsoSeven, which is the order in which the matching
    // ones are expected to fire.
    for (ProbeObject* trigger : {seven, eight, alsoSeven})
    {
        m_world->AddTriggerObject(trigger);
    }
    DaubrixObject* target = Place(kStepper, 50, 50);
    target->SetAnimation(1);
    // Moves off frame 0 so that the restart of the hit animation can be seen.
    target->SetFrame(2);
    target->GetProperties().SetInt(DaubrixObject::kTriggerProperty, 7);
    EXPECT_FALSE(target->HitByPaint(nullptr));
    EXPECT_EQ(target->GetChosenAnimation(), DaubrixObject::kPaintHitAnimation);
    EXPECT_EQ(target->GetFrame(), 0);
    // Both objects of group 7 are triggered, one time each, and the one of group 8 is left out.
    EXPECT_EQ(ProbeObject::triggered, (std::vector<ProbeObject*>{seven, alsoSeven}));

    DaubrixObject* plain = Place(kPlain, 50, 50); // no paint-hit animation, no group
    // With no hit animation to switch to, this frame must survive the hit.
    plain->SetFrame(2);
    ProbeObject::triggered.clear();
    EXPECT_FALSE(plain->HitByPaint(nullptr));
    EXPECT_EQ(plain->GetChosenAnimation(), 0);
    EXPECT_EQ(plain->GetFrame(), 2);
    EXPECT_TRUE(ProbeObject::triggered.empty());
}

TEST_F(DaubrixObjectTest, ADispenserWaitsItsPauseAfterThePickupWasTaken)
{
    Game::Get()->m_inGame = true;
    DaubrixObject* dispenser = Place(kStepper, 300, 300);
    dispenser->GetProperties().SetInt(DaubrixObject::kDispenserProperty, 0);
    dispenser->AddToWorld();
    ASSERT_TRUE(dispenser->IsDispenser());
    EXPECT_EQ(m_world->GetDispensers().GetSize(), 1);
    // The pause is 20000 ms, counted from the ready time. Ready at 0, the dispenser gives at 20000
    // and not at 19999. It then waits for the pickup to be taken: at 25000 nothing happens. Taken
    // at 30000, it gives again at 30000 + 20000 = 50000. At 90000 the second pickup still lies
    // there, so however long the wait, no third one follows.
    const struct
    {
        uint32_t clock;
        bool takenBefore; // the dispensed pickup was taken just before
        bool dispenses;
    } steps[] = {
        {0, false, false},    {19999, false, false}, {20000, false, true}, {25000, false, false},
        {30000, true, false}, {49999, false, false}, {50000, false, true}, {90000, false, false},
    };
    // Each new pickup uses up one id, so the next free id tells whether one was made without
    // looking for the object.
    uint16_t ids = m_world->GetNextPickupId();
    for (const auto& step : steps)
    {
        WorldClock = step.clock;
        if (step.takenBefore)
        {
            // Taking the pickup sets the ready time to the current clock, so the attempt just
            // below must still fail.
            dispenser->MarkDispenserReady();
            EXPECT_EQ(dispenser->GetReadyTime(), step.clock);
        }
        dispenser->DispensePowerup();
        if (step.dispenses)
        {
            ++ids;
        }
        EXPECT_EQ(m_world->GetNextPickupId(), ids) << step.clock;
        if (step.dispenses)
        {
            EXPECT_FALSE(dispenser->IsDispenserReady());
            // The highest value stands for not ready until the pickup is taken.
            EXPECT_EQ(dispenser->GetReadyTime(), 0xFFFFFFFFu);
        }
    }
    // This machine decides the world itself, so it makes the pickups and sends no request.
    EXPECT_TRUE(m_events.requests.empty());
}

TEST_F(DaubrixObjectTest, ADispenserOnAClientAsksTheHostEveryTime)
{
    m_events.decidesWorld = false;
    DaubrixObject* dispenser = Place(kStepper, 300, 300);
    // The same kind of object without the property, at the same place. Its calls must add nothing
    // to the requests.
    DaubrixObject* other = Place(kStepper, 300, 300);
    dispenser->GetProperties().SetInt(DaubrixObject::kDispenserProperty, 0);
    dispenser->AddToWorld();
    other->AddToWorld();
    // None of these times waits for the pause: the client asks at 0 and at 100 as well, and each
    // call gives one request.
    for (uint32_t clock : {0u, 100u, 30000u})
    {
        WorldClock = clock;
        dispenser->DispensePowerup();
        other->DispensePowerup(); // not a dispenser
    }
    EXPECT_EQ(m_events.requests.size(), 3u);
    // The request leaves the client's own state alone, so the dispenser can ask again.
    EXPECT_TRUE(dispenser->IsDispenserReady());
}

TEST_F(DaubrixObjectTest, EnteringTheWorldReadsTheDispenserFlatTriggerAndAmbientSettings)
{
    // The ambient sounds are registered as the objects enter the world, so the manager has to
    // exist before the first AddToWorld().
    GameSoundManager::Create(nullptr);
    // The value matters as well as the key: property 16 makes a dispenser and property 72 a flat
    // object when it is 0, and neither does so when it is 1. A dispenser reacts to paint, and so
    // does an object with property 35 set.
    const struct
    {
        std::vector<std::pair<uint16_t, int32_t>> properties;
        bool dispenser;
        bool flat;
        bool paintReactive;
    } cases[] = {
        {{}, false, false, false},        {{{16, 0}}, true, false, true},
        {{{16, 1}}, false, false, false}, {{{72, 0}}, false, true, false},
        {{{72, 1}}, false, false, false}, {{{35, 4}}, false, false, true},
    };
    for (const auto& c : cases)
    {
        DaubrixObject* object = Place(kWall, 200, 200);
        for (const auto& [key, value] : c.properties)
        {
            object->GetProperties().SetInt(key, value);
        }
        object->AddToWorld();
        EXPECT_EQ(object->IsDispenser(), c.dispenser);
        EXPECT_EQ(object->IsFlat(), c.flat);
        EXPECT_EQ(object->IsPaintReactive(), c.paintReactive);
        // 200 / 8 = 25, the first blocking cell under the wall. Entering the world marks it
        // without a separate InsertIntoTileMap().
        EXPECT_EQ(Blocking(25, 25), BlockingMap::kStatic);
    }
    // Of the six walls, just the one with property 16 at 0 may be in the list.
    EXPECT_EQ(m_world->GetDispensers().GetSize(), 1);
    DaubrixObject* humming = Place(kWall, 400, 400);
    DaubrixObject* alsoHumming = Place(kWall, 600, 400);
    humming->GetProperties().SetString(DaubrixObject::kAmbientProperty, "hum.wav");
    alsoHumming->GetProperties().SetString(DaubrixObject::kAmbientProperty, "hum.wav");
    humming->AddToWorld();
    alsoHumming->AddToWorld();
    // Two objects with the same file share one sound and count as two emitters of it.
    EXPECT_EQ(GameSoundManager::Get()->GetAmbientSoundCount(), 1);
    EXPECT_EQ(GameSoundManager::Get()->GetAmbientEmitterCount(), 2);
    GameSoundManager::Destroy();
}

TEST_F(DaubrixObjectTest, TheRadarImageIsTheOverheadIconAndTheAnimationIsKept)
{
    DaubrixObject* object = Place(kStepper, 120, 340);
    object->SetAnimation(1);
    object->SetFrame(2);
    int32_t x = 0;
    int32_t y = 0;
    Karvo::KGfxImage* icon = object->GetRadarImage(x, y);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetHeader().width, 4);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 340);
    // Whatever is done to find the icon, the animation and frame the object was showing must be in
    // place again afterwards.
    EXPECT_EQ(object->GetAnimationId(), 1);
    EXPECT_EQ(object->GetFrame(), 2);
    // A value no placement here would give, so it shows that the coordinates are left alone when
    // there is no icon.
    x = y = -7;
    EXPECT_EQ(Place(kPlain, 0, 0)->GetRadarImage(x, y), nullptr);
    EXPECT_EQ(x, -7);

    // Without animation 0 the object shows nothing before and after.
    DaubrixObject* iconOnly = Place(kIconOnly, 10, 20);
    ASSERT_EQ(iconOnly->GetAnimation(), nullptr);
    // The icon has to be found even though the object has no current animation to go back to.
    EXPECT_NE(iconOnly->GetRadarImage(x, y), nullptr);
    EXPECT_EQ(iconOnly->GetAnimation(), nullptr);
    EXPECT_EQ(iconOnly->GetAnimationId(), 0);
}

TEST_F(DaubrixObjectTest, AnObjectIsDrawnSeeThroughInTheDrawsInWhichItHidesTheCharacter)
{
    DaubrixObject* object = Place(kStepper, 0, 0);
    object->SetAnimation(1);
    object->SetFrame(3);
    IsoAnimation* animation = nullptr;
    int32_t frame = -1;
    // Starts as non-zero so that the 0 expected below proves the flags were written.
    uint32_t flags = 1;
    EXPECT_TRUE(object->GetDrawInfo(animation, frame, flags));
    EXPECT_EQ(animation, object->GetAnimation());
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(flags, 0u);
    // The object is drawn see-through when its see-through stamp equals its draw stamp, which
    // gives the flag 0x20000.
    object->SetDrawStamp(41);
    object->SetSeeThroughStamp(41);
    object->GetDrawInfo(animation, frame, flags);
    EXPECT_EQ(flags, 0x20000u);
    // With the next draw the stamps differ, 42 against 41, so the flag goes away without anyone
    // having to reset it.
    object->SetDrawStamp(42);
    object->GetDrawInfo(animation, frame, flags);
    EXPECT_EQ(flags, 0u);
}

} // namespace
