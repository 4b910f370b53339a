// Moving sidewalks and teleporters: the carry of a frame in each direction, the one sidewalk that
// carries, walls that stop the carry, teleporter pairs by id, the destination a character is not
// sent back from, and a teleporter without a partner.

#include "LevelObjectsFixture.h"

#include "world/World.h"
#include "world/objects/MovingSidewalk.h"
#include "world/objects/Teleporter.h"

#include "characters/Character.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace LevelObjectsTest;

namespace
{

// The helpers add regions to the fixture's world, where they stay for the rest of the test, so the
// order of adding decides which one is found first. Some tests ask a region directly for its step,
// partner or landing point. Others place a hero and call ApplyFloorObjects, or run the character's
// whole update, and look at where it ends. A carry is speed times WorldFrameTime, so that global
// is set before a direct call. The hero remembers its last teleporter between calls, which is what
// stops it bouncing between a pair.
class SidewalkTeleporterTest : public LevelObjectsFixture
{
protected:
    // A wrong type is only recorded, because an assertion that returns cannot be used in a
    // function with a result. The caller then gets null.
    MovingSidewalk* AddSidewalk(int32_t x, int32_t y, int32_t width, int32_t length,
                                const std::vector<std::pair<uint16_t, int32_t>>& properties)
    {
        auto* sidewalk =
            dynamic_cast<MovingSidewalk*>(AddRegion(kSidewalk, x, y, width, length, properties));
        EXPECT_NE(sidewalk, nullptr);
        return sidewalk;
    }

    // An id of -1 leaves the property out, so the teleporter keeps its default id. The pad is
    // always 32 by 32, which puts its centre 16 units in from the corner.
    Teleporter* AddTeleporter(int32_t x, int32_t y, int32_t id)
    {
        std::vector<std::pair<uint16_t, int32_t>> properties;
        if (id != -1)
        {
            properties.push_back({Teleporter::kIdProperty, id});
        }
        auto* teleporter =
            dynamic_cast<Teleporter*>(AddRegion(kTeleporter, x, y, 32, 32, properties));
        EXPECT_NE(teleporter, nullptr);
        return teleporter;
    }

    // The match is on the whole line, with its line ending, and repeats are counted, which the yes
    // or no of Logged cannot tell.
    int CountLogged(const std::string& text) const
    {
        const std::vector<std::string> lines = LoggedLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};

TEST_F(SidewalkTeleporterTest, RegionsKeepOutOfTheGridsAndAnswerNoToEveryQuery)
{
    MovingSidewalk* sidewalk = AddSidewalk(64, 64, 64, 32, {});
    Teleporter* teleporter = AddTeleporter(256, 64, 3);
    // The casts give both regions one common type, which the braced list needs.
    for (DaubrixObject* region :
         {static_cast<DaubrixObject*>(sidewalk), static_cast<DaubrixObject*>(teleporter)})
    {
        EXPECT_FALSE(region->IsBlocking());
        EXPECT_FALSE(region->IsSplatSurface());
        EXPECT_FALSE(region->IsHittable());
        EXPECT_FALSE(region->CanBePickedUp());
        EXPECT_FALSE(region->HitByPaint(nullptr));
        IsoAnimation* animation = nullptr;
        int32_t frame = 0;
        uint32_t flags = 0;
        EXPECT_FALSE(region->GetDrawInfo(animation, frame, flags));
        // The grids differ in scale: the region at (64, 64) is tile cell (4, 4) with 16-unit
        // tiles, but blocking cell (8, 8) with 8-unit cells.
        EXPECT_EQ(m_world->GetStaticTileMap().GetCell(region->GetX() / 16, region->GetY() / 16),
                  nullptr);
        EXPECT_EQ(m_world->GetBlockingMap().GetCell(region->GetX() / 8, region->GetY() / 8), 0);
    }
    // Without properties: 0.1 units per ms to the north.
    EXPECT_FLOAT_EQ(sidewalk->GetSpeed(), 0.1f);
    EXPECT_EQ(sidewalk->GetDirection16(), 0);
    EXPECT_EQ(teleporter->GetId(), 3);
    // The counts are asserted first because an empty list would have no head to read.
    ASSERT_EQ(m_world->GetSidewalks().GetCount(), 1);
    EXPECT_EQ(m_world->GetSidewalks().GetHead()->value, sidewalk);
    ASSERT_EQ(m_world->GetTeleporters().GetCount(), 1);
    EXPECT_EQ(m_world->GetTeleporters().GetHead()->value, teleporter);
}

TEST_F(SidewalkTeleporterTest, TheCarryOfAFrameBySpeedAndFrameTime)
{
    struct Case
    {
        int32_t speedProperty;
        uint32_t frameTime;
        int32_t step;
        bool zeroLogged;
    };
    // The step is the property divided by 1000, times the frame time: 250 at 20 ms gives 5. At 100
    // and 5 ms the product is 0.5, which becomes a step of 1 and logs the zero-speed line.
    const Case cases[] = {
        {100, 20, 2, false}, {100, 50, 5, false}, {100, 5, 1, true},
        {100, 1, 1, true},   {250, 20, 5, false}, {1000, 7, 7, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << test.speedProperty << " at " << test.frameTime);
        // Sidewalks of earlier cases stay at the same place. They do not interfere, since the
        // carry is asked of this one directly.
        MovingSidewalk* sidewalk =
            AddSidewalk(0, 0, 8, 8,
                        {{MovingSidewalk::kSpeedProperty, test.speedProperty},
                         {MovingSidewalk::kDirectionProperty, 4}});
        // Without this, the line logged by an earlier case would still be found in the cases that
        // expect none.
        ClearLog();
        WorldFrameTime = test.frameTime;
        int32_t dx = 0;
        int32_t dy = 0;
        sidewalk->CarryObjects(dx, dy);
        EXPECT_EQ(dx, test.step);
        EXPECT_EQ(dy, 0);
        EXPECT_EQ(Logged("Something trying to move, but has 0 speed\r\n"), test.zeroLogged);
    }
}

TEST_F(SidewalkTeleporterTest, EachOfTheSixteenDirectionsForAStepOfTen)
{
    struct Case
    {
        int32_t direction;
        int32_t dx;
        int32_t dy;
    };
    // Directions run clockwise from north, with y growing to the south. Each part is cut toward
    // zero, not rounded: direction 1 gives 3.8 and 9.2, hence 3 and -9.
    const Case cases[] = {
        {0, 0, -10},  {1, 3, -9},   {2, 7, -7},   {3, 9, -3},   {4, 10, 0},  {5, 9, 3},
        {6, 7, 7},    {7, 3, 9},    {8, 0, 10},   {9, -3, 9},   {10, -7, 7}, {11, -9, 3},
        {12, -10, 0}, {13, -9, -3}, {14, -7, -7}, {15, -3, -9},
    };
    // At the default speed of 0.1 this makes the step of ten.
    WorldFrameTime = 100;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.direction);
        MovingSidewalk* sidewalk =
            AddSidewalk(0, 0, 8, 8, {{MovingSidewalk::kDirectionProperty, test.direction}});
        int32_t dx = 0;
        int32_t dy = 0;
        sidewalk->CarryObjects(dx, dy);
        EXPECT_EQ(dx, test.dx);
        EXPECT_EQ(dy, test.dy);
    }
    // Directions past 15 must leave both outputs untouched. The 99 put in beforehand shows this,
    // as no step of ten could produce it.
    for (int32_t invalid : {16, 17, 40})
    {
        SCOPED_TRACE(invalid);
        MovingSidewalk* sidewalk =
            AddSidewalk(0, 0, 8, 8, {{MovingSidewalk::kDirectionProperty, invalid}});
        ClearLog();
        int32_t dx = 99;
        int32_t dy = 99;
        sidewalk->CarryObjects(dx, dy);
        EXPECT_EQ(dx, 99);
        EXPECT_EQ(dy, 99);
        EXPECT_TRUE(Logged("Invalid direction in GetRelativeMovementForDirection16"));
    }
}

TEST_F(SidewalkTeleporterTest, OnlyTheFirstSidewalkUnderTheCharacterCarriesIt)
{
    Character* hero = AddHero(0, 200, 200);
    ASSERT_NE(hero, nullptr);
    // Both lie under the character; the first of the list carries east, the second would carry
    // south. A third one touches the character's box at its right edge only.
    AddSidewalk(180, 180, 64, 64, {{MovingSidewalk::kDirectionProperty, 4}});
    AddSidewalk(190, 190, 64, 64, {{MovingSidewalk::kDirectionProperty, 8}});
    // A carry of 5 units: the hero moves from 200 to 205 in x, and an unchanged y proves that the
    // second sidewalk added nothing.
    WorldFrameTime = 50;
    hero->ApplyFloorObjects();
    EXPECT_EQ(hero->GetX(), 205);
    EXPECT_EQ(hero->GetY(), 200);

    // Off every sidewalk: nothing carries. Touching edges count.
    hero->SetPosition(400, 400, 0);
    // The hero's box reaches 16 units to the right, to 416, exactly where this sidewalk begins.
    // That contact alone carries it 5 north, to 395.
    AddSidewalk(416, 384, 16, 16, {{MovingSidewalk::kDirectionProperty, 0}});
    hero->ApplyFloorObjects();
    EXPECT_EQ(hero->GetX(), 400);
    EXPECT_EQ(hero->GetY(), 395);
    hero->SetPosition(400, 300, 0);
    hero->ApplyFloorObjects();
    EXPECT_EQ(hero->GetX(), 400);
    EXPECT_EQ(hero->GetY(), 300);
}

TEST_F(SidewalkTeleporterTest, ACharacterIsCarriedOnlyAsFarAsTheWall)
{
    Character* hero = AddHero(0, 200, 200);
    ASSERT_NE(hero, nullptr);
    AddSidewalk(100, 180, 200, 64, {{MovingSidewalk::kDirectionProperty, 4}});
    // A wall from x 240 on.
    Block(240 / 8, 0, 300 / 8, 60, BlockingMap::kStatic);
    // Twenty frames of 5 units would take the hero to 300, well past the wall at 240, so only the
    // wall can have stopped it.
    WorldFrameTime = 50;
    for (int frame = 0; frame < 20; ++frame)
    {
        hero->ApplyFloorObjects();
    }
    // Stopped by the walk's last free position, short of the wall and within a step of it.
    EXPECT_LT(hero->GetX() + 16, 240);
    // With the check above, the hero must end between x 216 and 223.
    EXPECT_GE(hero->GetX() + 16, 240 - 8);
    EXPECT_EQ(hero->GetY(), 200);
    // Each frame's walk carries it through the character's update too.
    hero->SetPosition(120, 200, 0);
    // Two units a frame at the default speed mean frames of 20 ms here, not the 50 set for the
    // direct calls. The run ends at 140, far from the wall.
    Frames(hero, 10);
    EXPECT_EQ(hero->GetX(), 120 + 10 * 2);
}

TEST_F(SidewalkTeleporterTest, TeleportersOfOneIdPairInTheOrderTheyEntered)
{
    Character* hero = AddHero(0, 0, 0);
    ASSERT_NE(hero, nullptr);
    Teleporter* first = AddTeleporter(100, 100, 5);
    Teleporter* other = AddTeleporter(300, 100, 6);
    Teleporter* second = AddTeleporter(500, 100, 5);
    // A third teleporter of the same id shows that the lookup takes the first other match in the
    // list: it leads to the first, while the first and second lead to each other.
    Teleporter* third = AddTeleporter(700, 100, 5);
    Teleporter* lone = AddTeleporter(900, 100, 7);
    // Two teleporters without an id share the default one and therefore pair up.
    Teleporter* unnumbered = AddTeleporter(100, 500, -1);
    Teleporter* alsoUnnumbered = AddTeleporter(300, 500, -1);
    struct Case
    {
        Teleporter* from;
        Teleporter* to;
    };
    const Case cases[] = {
        {first, second},
        {second, first},
        {third, first},
        {other, nullptr},
        {lone, nullptr},
        {unnumbered, alsoUnnumbered},
        {alsoUnnumbered, unnumbered},
    };
    for (const Case& test : cases)
    {
        // Both coordinates are packed into one number for the trace: (500, 100) reads 5000100.
        SCOPED_TRACE(test.from->GetX() * 10000 + test.from->GetY());
        EXPECT_EQ(m_world->FindTeleporterPartner(test.from), test.to);
        if (!test.to)
        {
            continue;
        }
        Teleporter* destination = nullptr;
        int32_t x = 0;
        int32_t y = 0;
        // The destination and landing point come back through the references, and the point is the
        // centre of the partner's pad.
        test.from->Teleport(hero, destination, x, y);
        EXPECT_EQ(destination, test.to);
        EXPECT_EQ(x, test.to->GetX() + 16);
        EXPECT_EQ(y, test.to->GetY() + 16);
    }
}

TEST_F(SidewalkTeleporterTest, TheDestinationSendsNobodyBackUntilTheCharacterStepsOff)
{
    Character* hero = AddHero(0, 110, 110);
    ASSERT_NE(hero, nullptr);
    Teleporter* from = AddTeleporter(100, 100, 5);
    Teleporter* to = AddTeleporter(500, 100, 5);
    // A sidewalk under the landing point does not carry in the frame of the teleport.
    AddSidewalk(480, 80, 96, 96, {{MovingSidewalk::kDirectionProperty, 8}});
    WorldFrameTime = 50;
    hero->ApplyFloorObjects();
    // The landing is (500 + 16, 100 + 16). A carry in the same frame would have made y 121.
    EXPECT_EQ(hero->GetX(), 516);
    EXPECT_EQ(hero->GetY(), 116);
    EXPECT_EQ(hero->GetLastTeleporter(), to);

    // Standing on the destination: carried by the sidewalk, never sent back.
    for (int frame = 0; frame < 3; ++frame)
    {
        // Three carries of 5 take y from 116 to 131, which still lies on the pad, so the memory of
        // the destination must hold throughout.
        hero->ApplyFloorObjects();
        EXPECT_EQ(hero->GetX(), 516);
        EXPECT_EQ(hero->GetLastTeleporter(), to);
    }
    EXPECT_EQ(hero->GetY(), 116 + 3 * 5);

    // Off it, the destination is forgotten; stepping on it again sends the character back.
    hero->SetPosition(600, 300, 0);
    // A frame spent off both pads is what makes the hero forget; the return below depends on it.
    hero->ApplyFloorObjects();
    EXPECT_EQ(hero->GetLastTeleporter(), nullptr);
    hero->SetPosition(510, 110, 0);
    hero->ApplyFloorObjects();
    // The landing is now the centre of the first pad, and the remembered teleporter changes sides
    // with it.
    EXPECT_EQ(hero->GetX(), 116);
    EXPECT_EQ(hero->GetY(), 116);
    EXPECT_EQ(hero->GetLastTeleporter(), from);
}

TEST_F(SidewalkTeleporterTest, ATeleporterWithoutAPartnerLogsOncePerStepOn)
{
    Character* hero = AddHero(0, 110, 110);
    ASSERT_NE(hero, nullptr);
    Teleporter* lone = AddTeleporter(100, 100, 9);
    // CountLogged compares whole lines, so the text must include the line ending.
    const std::string line = "Teleporter id 9 could not find a matching teleporter\r\n";
    for (int frame = 0; frame < 5; ++frame)
    {
        hero->ApplyFloorObjects();
        EXPECT_EQ(hero->GetX(), 110);
        EXPECT_EQ(hero->GetY(), 110);
    }
    // The lone teleporter is itself remembered as the last one, so the four later frames on it do
    // not search or log again.
    EXPECT_EQ(CountLogged(line), 1);
    EXPECT_EQ(hero->GetLastTeleporter(), lone);

    hero->SetPosition(300, 300, 0);
    // This frame away from the pad clears the memory, so the next step onto it logs a second time.
    hero->ApplyFloorObjects();
    hero->SetPosition(120, 120, 0);
    for (int frame = 0; frame < 5; ++frame)
    {
        hero->ApplyFloorObjects();
    }
    EXPECT_EQ(CountLogged(line), 2);
    EXPECT_EQ(hero->GetX(), 120);
}

TEST_F(SidewalkTeleporterTest, TheCharactersUpdateTakesTheTeleporter)
{
    Character* hero = AddHero(0, 110, 110);
    ASSERT_NE(hero, nullptr);
    AddTeleporter(100, 100, 1);
    AddTeleporter(700, 700, 1);
    // Here the teleport comes through the character's own update instead of a direct call to
    // ApplyFloorObjects.
    Frame(hero);
    EXPECT_EQ(hero->GetX(), 716);
    EXPECT_EQ(hero->GetY(), 716);
    // In the moving-object grid at its new place.
    bool listed = false;
    // The landing at 716 falls in tile 44 on both axes. A tile can hold several objects in a
    // chain, so the whole chain is searched for the hero.
    for (const ObjectTileMap::Node* node = m_world->GetMovingTileMap().GetCell(716 / 16, 716 / 16);
         node; node = node->next)
    {
        listed = listed || node->object == hero;
    }
    EXPECT_TRUE(listed);
}

} // namespace
