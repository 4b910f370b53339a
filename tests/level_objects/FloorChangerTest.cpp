// Floor-changing objects: their properties, the change started by a paint hit or by their
// trigger group on the machine that decides (asked for elsewhere), the queries of each state, the
// impassable floor freed while changed, the change back that waits for the characters to leave,
// a trigger that keeps a changed object changed, and a state that is not one.

#include "LevelObjectsFixture.h"

#include "world/World.h"
#include "world/objects/FloorChangingObject.h"
#include "world/objects/Projectile.h"

#include "characters/Character.h"

#include <gtest/gtest.h>

using namespace LevelObjectsTest;

namespace
{

using Properties = std::vector<std::pair<uint16_t, int32_t>>;

// Its state can be set to any value.
class ProbeBridge : public FloorChangingObject
{
public:
    using FloorChangingObject::SetState;
};

// Changes are started by a hit, a trigger or a group, then time is moved on by hand and the state,
// the blocking cells and the reports in m_events are compared. A default step of 100 ms is one
// frame of the 10 fps change animation, so its three frames take three steps.
class FloorChangerTest : public LevelObjectsFixture
{
protected:
    // Both are multiples of 8, so the bridge's corner is also the corner of blocking cell (25,
    // 25).
    static constexpr int32_t kX = 200;
    static constexpr int32_t kY = 200;

    // The water fills columns 25 to 28 and rows 27 to 32, 4 x 6 = 24 cells. Rows 25 and 26 stay
    // dry, since the upright box, 16 deep, stands on them.
    FloorChangerTest()
    {
        // Water under the lowered bridge, beyond its upright foot.
        Block(kX / 8, (kY + 16) / 8, (kX + 31) / 8, (kY + 63) / 8, BlockingMap::kImpassableFloor);
    }

    // The default position is the one over the water; further bridges are put elsewhere. An object
    // of another class fails the expectation and gives null, so callers assert before they use the
    // result.
    FloorChangingObject* AddBridge(const Properties& properties, int32_t x = kX, int32_t y = kY)
    {
        auto* bridge = dynamic_cast<FloorChangingObject*>(
            Record(kBridge, AnimatedRecord(0, static_cast<int16_t>(x), static_cast<int16_t>(y), 0,
                                           IntKeyList(properties))));
        EXPECT_NE(bridge, nullptr);
        if (bridge)
        {
            bridge->AddToWorld();
        }
        return bridge;
    }

    // Sets the frame time on every call because ShootNorth leaves its own 20 ms in the same
    // global. The stamp is raised for each update and is shared with the pellets' updates.
    void Step(DaubrixObject* object, uint32_t frameTime = 100)
    {
        WorldFrameTime = frameTime;
        object->Update(++m_stamp);
    }

    // Steps until the state changes, at most 50 times; the number of steps.
    int StepUntilStateChanges(FloorChangingObject* bridge)
    {
        const int32_t state = bridge->GetState();
        int steps = 0;
        // The cap ends the loop for a bridge that stays in its state; an untimed one is recognised
        // by the result 50.
        while (bridge->GetState() == state && steps < 50)
        {
            Step(bridge);
            ++steps;
        }
        return steps;
    }

    // Gives the whole cell value, so flags lying on the same cell show up together: y 240 is row
    // 30, which can hold water and static blocking at once.
    uint16_t Cell(int32_t x, int32_t y) const
    {
        return m_world->GetBlockingMap().GetCell(x >> 3, y >> 3);
    }

    bool InTriggerList(const DaubrixObject* object) const
    {
        for (auto* node = m_world->GetTriggerObjects().GetHead(); node; node = node->next)
        {
            if (node->value == object)
            {
                return true;
            }
        }
        return false;
    }
};

TEST_F(FloorChangerTest, ItsPropertiesWhenItEntersTheWorld)
{
    struct Case
    {
        const char* name;
        Properties properties;
        bool paint;
        uint32_t interval;
        bool timed;
        int32_t group;
    };
    // Properties 31 (paint) and 33 (timed) are switched on by the value 0; a missing key or
    // another value leaves them off. The interval, 32, is 10000 when missing. Group 0 is a real
    // group, and only a missing 34 gives -1 and keeps the bridge out of the trigger list.
    const Case cases[] = {
        {"none", {}, false, 10000, false, -1},
        {"all", {{31, 0}, {32, 2500}, {33, 0}, {34, 7}}, true, 2500, true, 7},
        {"other values", {{31, 1}, {33, 2}, {34, 0}}, false, 10000, false, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        FloorChangingObject* bridge = AddBridge(test.properties, 1000, 1000);
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->IsTriggeredByPaint(), test.paint);
        EXPECT_EQ(bridge->GetInterval(), test.interval);
        EXPECT_EQ(bridge->IsTimed(), test.timed);
        EXPECT_EQ(bridge->GetTriggerId(), test.group);
        EXPECT_EQ(InTriggerList(bridge), test.group != -1);
        EXPECT_TRUE(bridge->IsPaintReactive());
        EXPECT_FALSE(bridge->IsFlat());
        EXPECT_EQ(bridge->GetState(), FloorChangingObject::Standing);
        const auto& changers = m_world->GetFloorChangers();
        // The bridges of the earlier cases are still in the same world, so the new one is looked
        // for at the end.
        EXPECT_EQ(changers[changers.GetSize() - 1], bridge);
    }
}

// Follows one timed bridge through its full cycle: 3 steps to lower, 3 steps of 100 ms for its
// interval of 300, and 3 steps to rise.
TEST_F(FloorChangerTest, APaintHitChangesItAndEachStateAnswersItsQueries)
{
    FloorChangingObject* bridge = AddBridge({{31, 0}, {32, 300}, {33, 0}});
    ASSERT_NE(bridge, nullptr);
    struct Answers
    {
        bool blocks;
        bool hittable;
        bool splat;
    };
    const auto expect = [bridge](int32_t state, Answers answers)
    {
        SCOPED_TRACE(state);
        EXPECT_EQ(bridge->GetState(), state);
        EXPECT_EQ(bridge->IsBlocking(), answers.blocks);
        EXPECT_EQ(bridge->IsHittable(), answers.hittable);
        EXPECT_EQ(bridge->IsSplatSurface(), answers.splat);
    };
    expect(FloorChangingObject::Standing, {true, true, true});
    EXPECT_EQ(Cell(kX, kY), BlockingMap::kStatic);

    // The hit goes to TriggerObject of the events, which records it and, as this machine decides,
    // passes it on; the change then starts within the same call.
    EXPECT_FALSE(bridge->HitByPaint(nullptr));
    EXPECT_EQ(m_events.triggers, std::vector<DaubrixObject*>{bridge});
    EXPECT_EQ(m_events.floorChanges, std::vector<FloorChangingObject*>{bridge});
    expect(FloorChangingObject::Changing, {true, true, false});
    EXPECT_EQ(bridge->GetChosenAnimation(), FloorChangingObject::kChangeAnimation);
    EXPECT_EQ(bridge->GetFrame(), 0);

    // The boxes follow the frames into the static blocking while it lowers.
    Step(bridge);
    EXPECT_EQ(bridge->GetFrame(), 1);
    // The second frame's box is 32 deep and ends at kY + 32, so kY + 24 is covered and kY + 40 is
    // not yet. Both cells are over the water, hence only the static bit is compared.
    EXPECT_EQ(Cell(kX, kY + 24) & BlockingMap::kStatic, BlockingMap::kStatic);
    EXPECT_EQ(Cell(kX, kY + 40) & BlockingMap::kStatic, 0);
    EXPECT_EQ(StepUntilStateChanges(bridge), 2);
    expect(FloorChangingObject::Changed, {false, false, false});
    EXPECT_TRUE(bridge->IsFlat());
    EXPECT_EQ(bridge->GetFrame(), 2);
    // The water under it is walkable; what lay beside it is kept.
    for (int32_t y = kY; y < kY + 64; y += 8)
    {
        EXPECT_EQ(Cell(kX, y), 0) << y;
        EXPECT_EQ(Cell(kX + 24, y), 0) << y;
    }
    // The lowered box covers 4 x 8 cells, but the two rows under the upright foot held no water
    // and are not counted.
    EXPECT_EQ(bridge->GetFreedCellCount(), 4 * 6);

    // After its interval it changes back, blocking again at once, and plays the change back.
    EXPECT_EQ(StepUntilStateChanges(bridge), 3);
    expect(FloorChangingObject::ChangingBack, {true, true, false});
    EXPECT_FALSE(bridge->IsFlat());
    // The water's flag returns together with the blocking of the lowered box, which is still in
    // full length when the change back begins.
    EXPECT_EQ(Cell(kX, kY + 40), BlockingMap::kImpassableFloor | BlockingMap::kStatic);
    EXPECT_EQ(bridge->GetFreedCellCount(), 0);
    EXPECT_EQ(StepUntilStateChanges(bridge), 3);
    expect(FloorChangingObject::Standing, {true, true, true});
    EXPECT_EQ(bridge->GetChosenAnimation(), 0);
    EXPECT_EQ(bridge->GetFrame(), 0);
    EXPECT_EQ(Cell(kX, kY), BlockingMap::kStatic);
    EXPECT_EQ(Cell(kX, kY + 40), BlockingMap::kImpassableFloor);
    // Only the change itself was reported; the change back adds no report.
    EXPECT_EQ(m_events.floorChanges.size(), 1u);
}

TEST_F(FloorChangerTest, OnAClientAPaintHitOnlyAsksTheHost)
{
    // With the decision elsewhere, TriggerObject records the request and stops there, so a bridge
    // can only start through StartChange.
    m_events.decides = false;
    FloorChangingObject* bridge = AddBridge({{31, 0}, {34, 3}});
    FloorChangingObject* unpainted = AddBridge({{34, 4}}, 600, 600);
    ASSERT_TRUE(bridge && unpainted);
    bridge->HitByPaint(nullptr);
    unpainted->HitByPaint(nullptr);
    EXPECT_EQ(m_events.triggers, std::vector<DaubrixObject*>{bridge});
    // The bridge without property 31 ignored its hit above, but its group still reaches it, and
    // that too is only a request here.
    m_world->TriggerGroup(4);
    EXPECT_EQ(m_events.triggers, (std::vector<DaubrixObject*>{bridge, unpainted}));
    EXPECT_TRUE(m_events.floorChanges.empty());
    EXPECT_EQ(bridge->GetState(), FloorChangingObject::Standing);
    EXPECT_EQ(unpainted->GetState(), FloorChangingObject::Standing);
    // The host's packet starts it.
    bridge->StartChange();
    EXPECT_EQ(bridge->GetState(), FloorChangingObject::Changing);
}

// Property 35 of the target names the group it triggers, matched against property 34 of the
// bridges. Both bridges of group 7 start from a single hit, in the order they entered the world.
TEST_F(FloorChangerTest, ThePaintHitOnATargetTriggersItsGroup)
{
    FloorChangingObject* inGroup = AddBridge({{34, 7}});
    FloorChangingObject* alsoInGroup = AddBridge({{34, 7}}, 600, 200);
    FloorChangingObject* otherGroup = AddBridge({{34, 8}}, 1000, 200);
    DaubrixObject* target = Record(kTarget, AnimatedRecord(0, 400, 400, 0, IntKeyList({{35, 7}})));
    ASSERT_TRUE(inGroup && alsoInGroup && otherGroup && target);
    target->AddToWorld();
    EXPECT_TRUE(target->IsPaintReactive());
    target->HitByPaint(nullptr);
    EXPECT_EQ(inGroup->GetState(), FloorChangingObject::Changing);
    EXPECT_EQ(alsoInGroup->GetState(), FloorChangingObject::Changing);
    EXPECT_EQ(otherGroup->GetState(), FloorChangingObject::Standing);
    EXPECT_EQ(m_events.floorChanges, (std::vector<FloorChangingObject*>{inGroup, alsoInGroup}));
    // Neither bridge is triggered by paint: a hit on one only plays the usual hit.
    otherGroup->HitByPaint(nullptr);
    EXPECT_EQ(otherGroup->GetState(), FloorChangingObject::Standing);
    // On the deciding machine a group starts its bridges without going through TriggerObject, so
    // the target's hit has left nothing in this list either.
    EXPECT_TRUE(m_events.triggers.empty());
}

TEST_F(FloorChangerTest, TheChangeBackWaitsUntilNoCharacterStandsOnIt)
{
    FloorChangingObject* bridge = AddBridge({{32, 300}, {33, 0}});
    ASSERT_NE(bridge, nullptr);
    // Trigger works without a paint property or a group, neither of which this bridge has.
    bridge->Trigger();
    StepUntilStateChanges(bridge);
    ASSERT_EQ(bridge->GetState(), FloorChangingObject::Changed);
    Character* hero = AddHero(4, kX + 8, kY + 40);
    ASSERT_NE(hero, nullptr);
    // Ten frames are 1000 ms, well past the interval of 300, so only the character can be what
    // holds the bridge down.
    for (int frame = 0; frame < 10; ++frame)
    {
        Step(bridge);
        EXPECT_EQ(bridge->GetState(), FloorChangingObject::Changed) << frame;
    }
    EXPECT_FALSE(bridge->IsClear());
    // The timer is not set back while the bridge waits, which is why it can rise in the first
    // frame after the character has left.
    EXPECT_GE(bridge->GetTimer(), 300u);
    // A character's value in any cell under it keeps it down; once the last is gone it rises in
    // the next frame.
    hero->SetPosition(kX + 28, kY + 60, 0);
    Step(bridge);
    EXPECT_EQ(bridge->GetState(), FloorChangingObject::Changed);
    hero->SetPosition(kX + 40, kY + 64, 0);
    EXPECT_TRUE(bridge->IsClear());
    Step(bridge);
    EXPECT_EQ(bridge->GetState(), FloorChangingObject::ChangingBack);
}

TEST_F(FloorChangerTest, ATriggerWhileChangedRestartsItsInterval)
{
    FloorChangingObject* bridge = AddBridge({{32, 300}, {33, 0}, {34, 2}});
    ASSERT_NE(bridge, nullptr);
    m_world->TriggerGroup(2);
    StepUntilStateChanges(bridge);
    ASSERT_EQ(bridge->GetState(), FloorChangingObject::Changed);
    Step(bridge);
    Step(bridge);
    // One more step would have ended the interval of 300; after the restart it takes three.
    EXPECT_EQ(bridge->GetTimer(), 200u);
    m_world->TriggerGroup(2);
    EXPECT_EQ(bridge->GetTimer(), 0u);
    EXPECT_EQ(bridge->GetState(), FloorChangingObject::Changed);
    // A trigger that only restarts the interval is reported as a floor change too.
    EXPECT_EQ(m_events.floorChanges.size(), 2u);
    // A full interval from the trigger on.
    EXPECT_EQ(StepUntilStateChanges(bridge), 3);
    // One that is not timed stays changed.
    FloorChangingObject* lasting = AddBridge({{32, 300}}, 700, 700);
    ASSERT_NE(lasting, nullptr);
    lasting->Trigger();
    StepUntilStateChanges(lasting);
    // Without property 33 the interval is not used: 50 steps are 5000 ms against 300.
    EXPECT_EQ(StepUntilStateChanges(lasting), 50);
    EXPECT_EQ(lasting->GetState(), FloorChangingObject::Changed);
}

// Compares addresses and does not look into the pellet, so it can be asked about one whose flight
// has ended.
bool InChain(const World& world, const Projectile* pellet)
{
    for (const Projectile* link = world.GetProjectileChain(); link; link = link->GetNext())
    {
        if (link == pellet)
        {
            return true;
        }
    }
    return false;
}

// A pellet of team 1 launched north from the point and flown until it ends or rests; the
// northernmost point it flew to.
int32_t ShootNorth(World& world, int32_t x, int32_t y, uint16_t& stamp)
{
    Projectile* pellet = Projectile::NewFromPool(&world);
    if (!pellet)
    {
        // Without a pellet the starting point is returned, as if nothing had been flown.
        return y;
    }
    pellet->SetTeam(1);
    pellet->SetFlightDirection(0);
    pellet->Place(x, y, 0, nullptr);
    pellet->OnLaunched(true);
    int32_t reached = y;
    // InChain has to come first: it guards the call of IsResting from a pellet that has left the
    // chain.
    for (int frame = 0; frame < 50 && InChain(world, pellet) && !pellet->IsResting(); ++frame)
    {
        // Read before the update, since the update may end the flight. The result is therefore the
        // last position from which the pellet was still moved.
        reached = pellet->GetY();
        WorldFrameTime = 20;
        // Step leaves the clock alone, but here it advances with the frame time; 50 frames are one
        // second of flight at most.
        WorldClock += 20;
        pellet->Update(++stamp);
    }
    return reached;
}

TEST_F(FloorChangerTest, PaintFlyingIntoTheBridgeOrItsTargetLowersIt)
{
    struct Case
    {
        const char* name;
        int32_t bridgeX;
        int32_t targetX; // -1: no target, the bridge is shot
        int32_t group;
    };
    // The groups differ because the first bridge is untimed and still lies changed in the world
    // during the second round; in a shared group it would be triggered again and reported.
    const Case cases[] = {{"the bridge", 200, -1, 5}, {"its target", 400, 600, 6}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        m_events.floorChanges.clear();
        FloorChangingObject* bridge = AddBridge({{31, 0}, {34, test.group}}, test.bridgeX, kY);
        ASSERT_NE(bridge, nullptr);
        if (test.targetX != -1)
        {
            DaubrixObject* target =
                Record(kTarget,
                       AnimatedRecord(0, static_cast<int16_t>(test.targetX), kY, 0,
                                      IntKeyList({{DaubrixObject::kTriggerProperty, test.group}})));
            ASSERT_NE(target, nullptr);
            target->AddToWorld();
        }
        // Eight units in is the middle of the 16 wide target and well inside the 32 wide bridge.
        const int32_t aim = (test.targetX != -1 ? test.targetX : test.bridgeX) + 8;
        // The shot starts at y 300 and flies towards smaller y. Stopping short of 200 means it
        // ended at the box in its way.
        EXPECT_GT(ShootNorth(*m_world, aim, kY + 100, m_stamp), kY);
        EXPECT_EQ(bridge->GetState(), FloorChangingObject::Changing);
        EXPECT_EQ(m_events.floorChanges, std::vector<FloorChangingObject*>{bridge});
        StepUntilStateChanges(bridge);
        ASSERT_EQ(bridge->GetState(), FloorChangingObject::Changed);
        // Lowered, it lets paint fly over it.
        EXPECT_LT(ShootNorth(*m_world, test.bridgeX + 8, kY + 100, m_stamp), kY);
        // A hit on the lowered bridge would have been a trigger and so a second report.
        EXPECT_EQ(m_events.floorChanges.size(), 1u);
        EXPECT_EQ(bridge->GetState(), FloorChangingObject::Changed);
    }
}

TEST_F(FloorChangerTest, AStateThatIsNoneIsLoggedAndNothingElseHappens)
{
    // Made directly from the test's own class, since the world would create a plain
    // FloorChangingObject for this base object and SetState could not be reached.
    auto* bridge = Make<ProbeBridge>(kBridge, 900, 900);
    bridge->AddToWorld();
    bridge->SetState(7);
    // Clears what entering the world may have logged, so that the line found below comes from the
    // update.
    ClearLog();
    Step(bridge);
    EXPECT_TRUE(Logged("Invalid state reached in FloorChangingObject::Update()"));
    EXPECT_EQ(bridge->GetState(), 7);
    EXPECT_EQ(bridge->GetFrame(), 0);
}

} // namespace
