// The fixtures of the sample league levels, started through Game::LoadLevel by the match driver:
// one of each kind, entered in the world's lists with the settings the sample tool gave them,
// standing on free floor, every crossing over water or impassable floor, and every place by a
// fixture reachable on foot from both bases without any crossing.

#include "MatchDriver.h"

#include "world/World.h"
#include "world/art/BaseObject.h"
#include "world/art/FrameExtra.h"
#include "world/art/IsoAnimation.h"
#include "world/objects/Flag.h"
#include "world/objects/FloorChangingObject.h"
#include "world/objects/MovingSidewalk.h"
#include "world/objects/PopupTurret.h"
#include "world/objects/Raft.h"
#include "world/objects/Teleporter.h"
#include "world/objects/Turret.h"

#include "app/match/Game.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using MatchDriver::Match;
using MatchDriver::MatchOptions;

namespace
{

// Each test loads a level through a Match, finds the objects by exact class or in the world's own
// lists, and checks their settings. It then gives ExpectReached a list of places beside the
// fixtures. ExpectReached builds a Walkable, which reads the blocking map with the floor under
// rafts turned back into water, and floods outward from each team's flag. Positions are world
// units until they are divided by kCell, and box offsets are added to the object's position first.
constexpr int32_t kCell = 8;
// A cell with either of these bits stops a walker. Other bits of the cell do not count here.
constexpr uint16_t kGround = BlockingMap::kStatic | BlockingMap::kImpassableFloor;
// The characters' footprint from their position.
constexpr int32_t kFootLeft = -10;
// Together with the left offset, a character at (100, 100) covers x 90 to 109 and y 94 to 105,
// which is cells 11 to 13 on both axes.
constexpr int32_t kFootTop = -6;
constexpr int32_t kFootWidth = 20;
constexpr int32_t kFootLength = 12;

// The cast alone would also accept derived classes, so the class comparison narrows the result to
// exactly Kind: a PopupTurret is a Turret but is left out of ObjectsOf<Turret>. Objects come back
// in the world's order.
template <class Kind> std::vector<Kind*> ObjectsOf(const World& world)
{
    std::vector<Kind*> objects;
    for (int32_t index = 0; index < world.GetObjectCount(); ++index)
    {
        if (auto* object = dynamic_cast<Kind*>(world.GetObject(index)))
        {
            if (object->GetClass() == KSYS_CLASS(Kind))
            {
                objects.push_back(object);
            }
        }
    }
    return objects;
}

// The flag of the team, found among the level's objects.
const Flag* FlagOf(const World& world, int32_t team)
{
    // The first flag of the team wins, and a team without one gives null, which callers must test
    // before use.
    for (const Flag* flag : ObjectsOf<Flag>(world))
    {
        if (flag->GetTeam() == team)
        {
            return flag;
        }
    }
    return nullptr;
}

// Copies the list from head to tail, so an index into the result follows list order and the count
// can be asserted before indexing.
template <class Kind> std::vector<Kind*> ListOf(const Karvo::KSysListOf<Kind*>& list)
{
    std::vector<Kind*> values;
    for (auto* node = list.GetHead(); node; node = node->next)
    {
        values.push_back(node->value);
    }
    return values;
}

// The blocking cells of a rectangle of world units, inclusive of its last unit.
template <class Visit>
void ForEachCell(int32_t x, int32_t y, int32_t width, int32_t length, Visit visit)
{
    // The minus one keeps a rectangle that ends on a cell edge out of the next cell: x 8 with
    // width 16 ends at unit 23 and visits cells 1 and 2, not 3.
    for (int32_t cx = x / kCell; cx <= (x + width - 1) / kCell; ++cx)
    {
        for (int32_t cy = y / kCell; cy <= (y + length - 1) / kCell; ++cy)
        {
            visit(cx, cy);
        }
    }
}

// Where a character can stand with the crossings out of play: cells whose footprint touches no
// static object and no impassable floor, the floor under the rafts and lowered bridges counted
// as the water it is.
class Walkable
{
public:
    // The rafts are gathered once, here, so the level must already be loaded. Their positions are
    // read again on each query.
    explicit Walkable(World& world) : m_world(world)
    {
        const Karvo::KSysArrayOf<MovingObject*>& moving = world.GetMovingObjects();
        for (int32_t index = 0; index < moving.GetSize(); ++index)
        {
            if (auto* raft = dynamic_cast<Raft*>(moving[index]))
            {
                m_water.push_back(raft);
            }
        }
    }

    // One blocked cell under the footprint is enough to refuse the spot. After the first one the
    // short circuit skips further lookups, though the loop runs on.
    bool Free(int32_t x, int32_t y) const
    {
        bool free = true;
        ForEachCell(x + kFootLeft, y + kFootTop, kFootWidth, kFootLength,
                    [&](int32_t cx, int32_t cy) { free = free && (Cell(cx, cy) & kGround) == 0; });
        return free;
    }

    // Every free spot reached on foot from the start, on a grid of whole cells.
    std::vector<bool> ReachedFrom(int32_t x, int32_t y) const
    {
        // One flag per blocking cell of the whole map, laid out as Index addresses it.
        std::vector<bool> reached(static_cast<size_t>(BlockingMap::kCells) * BlockingMap::kCells);
        std::deque<std::pair<int32_t, int32_t>> open = {{x / kCell, y / kCell}};
        // The start is marked without a Free test, so the flood can leave a flag even if the cell
        // it starts from is not free.
        reached[Index(x / kCell, y / kCell)] = true;
        while (!open.empty())
        {
            const auto [cx, cy] = open.front();
            open.pop_front();
            // Steps go only along the axes, so a walker cannot slip diagonally between two blocked
            // cells.
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            {
                const int32_t nx = cx + dx;
                const int32_t ny = cy + dy;
                // The range test comes first because Index and Free do no checking of their own.
                // The two-cell margin leaves room for the footprint: at cell 2 the position is 16
                // and the footprint begins at unit 6, still in cell 0.
                if (nx < 2 || ny < 2 || nx >= BlockingMap::kCells - 2 ||
                    ny >= BlockingMap::kCells - 2 || reached[Index(nx, ny)] ||
                    !Free(nx * kCell, ny * kCell))
                {
                    continue;
                }
                // Marking on entry to the queue, not on removal, keeps a cell from being queued
                // twice by two neighbours.
                reached[Index(nx, ny)] = true;
                open.push_back({nx, ny});
            }
        }
        return reached;
    }

    // Cells with the same cx lie side by side. There is no bounds check: both coordinates must be
    // from 0 to kCells - 1, or the result addresses another cell or lies past the end.
    static size_t Index(int32_t cx, int32_t cy)
    {
        return static_cast<size_t>(cx) * BlockingMap::kCells + static_cast<size_t>(cy);
    }

private:
    // The blocking map alone does not show the water under a raft, so the impassable bit is added
    // for cells within a raft's box before Free tests them.
    uint16_t Cell(int32_t cx, int32_t cy) const
    {
        uint16_t value = m_world.GetBlockingMap().GetCell(cx, cy);
        for (const Raft* raft : m_water)
        {
            // The box is an offset from the raft's position, so each raft needs a first box for
            // this to work.
            const BBoxKey* box = raft->GetFirstBox();
            const int32_t left = (raft->GetX() + box->x) / kCell;
            const int32_t top = (raft->GetY() + box->y) / kCell;
            // Both ends count. A box from x 0 with width 32 covers cells 0 to 4, one more than
            // ForEachCell would visit for the same rectangle.
            if (cx >= left && cx <= (raft->GetX() + box->x + box->width) / kCell && cy >= top &&
                cy <= (raft->GetY() + box->y + box->length) / kCell)
            {
                value |= BlockingMap::kImpassableFloor;
            }
        }
        return value;
    }

    // Held by reference, so the world must outlive this object.
    World& m_world;
    // Filled only by the constructor; a raft that joins the world later is not taken into account.
    std::vector<const Raft*> m_water;
};

// Shared ground for the level tests: the game setting made before a level starts, the options that
// name a level, and the walk check from both flags.
class SampleObjectsTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture before each test body, so this is set before the
    // Match in that body loads its level.
    SampleObjectsTest() { Game::Get()->m_seeThrough = true; }

    // Only the level is chosen; the remaining options keep their defaults.
    static MatchOptions Level(const char* name)
    {
        MatchOptions options;
        options.level = name;
        return options;
    }

    // The places beside a fixture that must be reached on foot from both flags.
    static void ExpectReached(World& world, const std::vector<std::pair<int32_t, int32_t>>& places)
    {
        // One Walkable serves both teams, since the ground is the same and only the starting flag
        // differs.
        Walkable walkable(world);
        for (int32_t team : {1, 2})
        {
            // A missing flag ends this helper alone. The calling test carries on after it, with
            // the failure recorded.
            const Flag* flag = FlagOf(world, team);
            ASSERT_NE(flag, nullptr);
            const std::vector<bool> reached =
                walkable.ReachedFrom(flag->GetX() + 24, flag->GetY() + 24);
            for (const auto& [x, y] : places)
            {
                // The two checks look at different spots. Free tests the exact position, while the
                // flood tested the cell's corner: for x 100 that is cell 12, or x 96. A place must
                // pass both.
                EXPECT_TRUE(walkable.Free(x, y)) << x << ", " << y;
                EXPECT_TRUE(reached[Walkable::Index(x / kCell, y / kCell)])
                    << x << ", " << y << " from team " << team << "'s flag";
            }
        }
    }
};

TEST_F(SampleObjectsTest, StagehandHoldsTheTurretsTheBeltAndTheTeleporters)
{
    Match match(Level("Backlot_AB1"));
    // A failed load stops the test here, before the world pointer is dereferenced.
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    World& world = *match.GetWorld();

    const std::vector<Turret*> turrets = ObjectsOf<Turret>(world);
    const std::vector<PopupTurret*> popups = ObjectsOf<PopupTurret>(world);
    // The exact-class lookup splits the turrets into two and one, while the world's turret list
    // holds all three together.
    ASSERT_EQ(turrets.size(), 2u);
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_EQ(world.GetTurrets().GetSize(), 3);
    for (int32_t index = 0; index < 3; ++index)
    {
        EXPECT_NE(world.GetTurrets()[index], nullptr);
    }
    // The two turrets are told apart by tracking, not by their order in the level. If both
    // tracked, or neither did, one of the IsTracking checks below would fail.
    Turret* slots = turrets[0]->IsTracking() ? turrets[1] : turrets[0];
    Turret* guard = turrets[0]->IsTracking() ? turrets[0] : turrets[1];
    // The slot turret's slots come from its level record.
    EXPECT_FALSE(slots->IsTracking());
    // This must be an assertion that stops the test, because slots 0 and 3 are indexed next.
    ASSERT_EQ(slots->GetSlots().GetSize(), 4);
    EXPECT_EQ(slots->GetSlots()[0].facing, 6);
    EXPECT_FALSE(slots->GetSlots()[3].fire);
    // Team 2's guard stands by its base.
    EXPECT_TRUE(guard->IsTracking());
    EXPECT_EQ(guard->GetTeam(), 2);
    EXPECT_EQ(guard->GetSweepEnd(), Turret::kFullCircle);
    const Flag* home = FlagOf(world, 2);
    ASSERT_NE(home, nullptr);
    // The distance is the sum of the differences on both axes, not the straight line.
    EXPECT_LT(std::abs(guard->GetX() - home->GetX()) + std::abs(guard->GetY() - home->GetY()), 400);
    EXPECT_TRUE(popups[0]->IsTracking());
    EXPECT_EQ(popups[0]->GetTeam(), 0);
    // This is read before the loop below puts the same turret through its idle animations.
    EXPECT_EQ(popups[0]->GetChosenAnimation(), PopupTurret::kRisingAnimation);
    for (Turret* turret : {slots, guard, static_cast<Turret*>(popups[0])})
    {
        // Every facing has its idle animation with a muzzle.
        for (int32_t facing = 0; facing < 16; ++facing)
        {
            // The idle animation is chosen first because the frame extra is then read from the
            // turret itself. Box 1 is the muzzle, recognised by the value in its time field.
            turret->SetIdleAnimation(facing);
            const FrameExtra* extra = turret->GetFrameExtra();
            ASSERT_NE(extra, nullptr);
            ASSERT_EQ(extra->boxes.GetSize(), 2) << facing;
            EXPECT_EQ(extra->boxes[1].time, Turret::kMuzzleBox);
        }
    }

    const std::vector<MovingSidewalk*> sidewalks = ListOf(world.GetSidewalks());
    ASSERT_EQ(sidewalks.size(), 1u);
    // Direction 4 is east, so the places checked at the belt's ends lie to its left and right.
    EXPECT_FLOAT_EQ(sidewalks[0]->GetSpeed(), 0.2f);
    EXPECT_EQ(sidewalks[0]->GetDirection16(), 4);
    const std::vector<Teleporter*> teleporters = ListOf(world.GetTeleporters());
    ASSERT_EQ(teleporters.size(), 2u);
    // Asked both ways, since a partner lookup need not be mutual when more than two share an id.
    EXPECT_EQ(world.FindTeleporterPartner(teleporters[0]), teleporters[1]);
    EXPECT_EQ(world.FindTeleporterPartner(teleporters[1]), teleporters[0]);

    // The floor under the belt and the pads shows them.
    const auto floorBase = [&world](const DaubrixObject* region)
    {
        // The sample is taken 16 units in from the region's corner, so that it falls inside the
        // region and not on its edge.
        const int32_t value =
            world.GetFloorCellMap().GetCellValue(region->GetX() + 16, region->GetY() + 16);
        return value;
    };
    EXPECT_GE(floorBase(sidewalks[0]), 32768);
    EXPECT_GE(floorBase(teleporters[0]), 32768);
    EXPECT_GE(floorBase(teleporters[1]), 32768);

    const BBoxKey* belt = sidewalks[0]->GetFirstBox();
    ASSERT_NE(belt, nullptr);
    const int32_t beltMiddle = sidewalks[0]->GetY() + belt->length / 2;
    // The belt is tried 16 units beyond each end at half its length, the teleporters on their
    // pads, and the turrets from a spot next to each one.
    ExpectReached(world, {{sidewalks[0]->GetX() - 16, beltMiddle},
                          {sidewalks[0]->GetX() + belt->width + 16, beltMiddle},
                          {teleporters[0]->GetX() + 16, teleporters[0]->GetY() + 16},
                          {teleporters[1]->GetX() + 16, teleporters[1]->GetY() + 16},
                          {slots->GetX() + 16, slots->GetY() + 48},
                          {guard->GetX() - 16, guard->GetY() + 16},
                          {popups[0]->GetX() + 16, popups[0]->GetY() - 16}});
}

TEST_F(SampleObjectsTest, GripItHoldsTheRaftTheDrawbridgeAndItsTarget)
{
    Match match(Level("Backlot_AB2"));
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    World& world = *match.GetWorld();
    const BlockingMap& blocking = world.GetBlockingMap();

    const std::vector<Raft*> rafts = ObjectsOf<Raft>(world);
    ASSERT_EQ(rafts.size(), 1u);
    Raft* raft = rafts[0];
    bool moving = false;
    for (int32_t index = 0; index < world.GetMovingObjects().GetSize(); ++index)
    {
        // The raft may stand anywhere in the list, so the whole list is searched.
        moving = moving || world.GetMovingObjects()[index] == raft;
    }
    EXPECT_TRUE(moving);
    ASSERT_EQ(raft->GetPath().GetSize(), 2);
    EXPECT_EQ(raft->GetPath()[0].direction, 2);
    EXPECT_EQ(raft->GetPath()[1].direction, 6);
    // The first leg runs toward greater x and the second back again; equal distances bring the
    // raft to where it started.
    EXPECT_EQ(raft->GetPath()[0].distance, raft->GetPath()[1].distance);
    EXPECT_EQ(raft->GetPath()[0].waitTime, 3000u);
    EXPECT_EQ(raft->GetPath()[1].waitTime, 3000u);
    EXPECT_TRUE(raft->IsFlat());
    // Its lane is water from one landing to the other.
    const BBoxKey* box = raft->GetFirstBox();
    ASSERT_NE(box, nullptr);
    // The lane runs from the raft's left edge to its right edge at the far landing: a box 64 wide
    // with a path of 200 makes 264.
    const int32_t laneLength = box->width + raft->GetPath()[0].distance;
    EXPECT_GT(raft->GetFreedCellCount(), 0);
    EXPECT_FALSE(
        Walkable(world).Free(raft->GetX() + laneLength / 2, raft->GetY() + box->length / 2));
    // The strip begins one cell past the raft and stops one cell short of the lane's end. With the
    // numbers above it runs from 72 to 256. It reads the blocking map directly, so the raft
    // correction in Walkable cannot hide missing water.
    ForEachCell(raft->GetX() + box->width + kCell, raft->GetY(),
                laneLength - box->width - 2 * kCell, box->length,
                [&](int32_t cx, int32_t cy) {
                    EXPECT_TRUE(blocking.GetCell(cx, cy) & BlockingMap::kImpassableFloor)
                        << cx << ", " << cy;
                });

    const std::vector<FloorChangingObject*> bridges = ObjectsOf<FloorChangingObject>(world);
    ASSERT_EQ(bridges.size(), 1u);
    FloorChangingObject* bridge = bridges[0];
    ASSERT_EQ(world.GetFloorChangers().GetSize(), 1);
    EXPECT_EQ(world.GetFloorChangers()[0], bridge);
    EXPECT_TRUE(bridge->IsTriggeredByPaint());
    EXPECT_TRUE(bridge->IsTimed());
    EXPECT_EQ(bridge->GetInterval(), 10000u);
    const std::vector<DaubrixObject*> triggers = ListOf(world.GetTriggerObjects());
    ASSERT_EQ(triggers.size(), 1u);
    // The bridge must be the same object in both lists, as a floor changer and as something a
    // trigger can fire.
    EXPECT_EQ(triggers[0], bridge);
    // The target beside it fires its group.
    DaubrixObject* target = nullptr;
    // Only plain objects are looked at here, so the bridge cannot be taken for its own target. If
    // several matched, the last would be kept.
    for (DaubrixObject* object : ObjectsOf<DaubrixObject>(world))
    {
        if (object->GetProperty(DaubrixObject::kTriggerProperty) == bridge->GetTriggerId())
        {
            target = object;
        }
    }
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->IsPaintReactive());
    // Lowered, its deck spans water between two banks.
    const BaseObject* base = bridge->GetBaseObject();
    ASSERT_NE(base, nullptr);
    const int32_t lowering = base->FindAnimation(FloorChangingObject::kChangeAnimation);
    ASSERT_NE(lowering, -1);
    const IsoAnimation* animation = base->GetAnimation(lowering);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetPlayMode(), 0);
    // The last frame of the change animation gives the deck's lowered shape, so the test can
    // measure it without firing the bridge.
    const FrameExtra* flat = animation->GetFrameExtra(animation->GetFrameCount() - 1);
    ASSERT_NE(flat, nullptr);
    const BBoxKey& deck = flat->boxes[0];
    const int32_t middle = bridge->GetY() + deck.y + deck.length / 2;
    // The target stands beside the lowered deck.
    const int32_t deckLeft = bridge->GetX() + deck.x;
    const int32_t deckTop = bridge->GetY() + deck.y;
    // How far a value lies outside a range, and 0 within it: for 100 to 150, both 90 and 160 give
    // 10, and 120 gives 0.
    const auto gap = [](int32_t value, int32_t low, int32_t high) {
        return value < low ? low - value : value > high ? value - high : 0;
    };
    EXPECT_LT(gap(target->GetX(), deckLeft, deckLeft + deck.width) +
                  gap(target->GetY(), deckTop, deckTop + deck.length),
              64);
    EXPECT_TRUE(
        blocking.GetCell((bridge->GetX() + deck.x + deck.width / 2) / kCell, middle / kCell) &
        BlockingMap::kImpassableFloor);
    // Both banks and both landings must be reached from each flag. As the flood cannot enter
    // water, this shows that neither crossing is the only way over.
    ExpectReached(world, {{bridge->GetX() - 16, middle},
                          {bridge->GetX() + deck.x + deck.width + 16, middle},
                          {target->GetX() + 16, target->GetY() + 24},
                          {raft->GetX() - 16, raft->GetY() + box->length / 2},
                          {raft->GetX() + laneLength + 16, raft->GetY() + box->length / 2}});
}

} // namespace
