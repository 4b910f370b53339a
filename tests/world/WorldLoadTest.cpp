// Level loading: the class registry, the level and offset files, the module archives with their
// markers and objects, the character and shared art, the figures logged at the end of a load,
// and the faults of malformed levels.

#include "WorldFixture.h"

#include "world/DaubrixObject.h"
#include "world/ObjectPools.h"
#include "world/art/BaseObjectHandle.h"
#include "world/art/WorldObjectClassRegistry.h"
#include "world/objects/DummyFloorObject.h"
#include "world/objects/DummyModuleBoundaryRegion.h"
#include "world/objects/DummyPaintSoapRegion.h"
#include "world/objects/DummyPatrollingAIPoint.h"
#include "world/objects/DummyPowerupRegion.h"
#include "world/objects/Flag.h"
#include "world/objects/FloorChangingObject.h"
#include "world/objects/MovingSidewalk.h"
#include "world/objects/PaintSoapPickup.h"
#include "world/objects/PopupTurret.h"
#include "world/objects/Powerup.h"
#include "world/objects/Raft.h"
#include "world/objects/Shower.h"
#include "world/objects/Teleporter.h"
#include "world/objects/TutorialFlag.h"

#include "app/match/Game.h"
#include "characters/Character.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace WorldTest;

namespace
{

std::vector<std::pair<int32_t, int32_t>> s_progress;

void RecordProgress(int32_t step, int32_t total)
{
    s_progress.emplace_back(step, total);
}

// The base objects every test module names, by their index in its "/World.dat".
const std::vector<std::string> kBases = {
    kFloor,    kBlockedFloor,     kWater,  kBareFloor,       kBrokenFloor,   kWall,
    kBoundary, kAnimatedBoundary, kPatrol, kPaintSoapRegion, kPowerupRegion, kAnimatedRegion,
    kFlag,     kUnknownType,      kGrisby, kMrSprocket,
};
enum BaseIndex : uint16_t
{
    Floor,
    BlockedFloor,
    Water,
    BareFloor,
    BrokenFloor,
    Wall,
    Boundary,
    AnimatedBoundary,
    Patrol,
    PaintSoapRegion,
    PowerupRegion,
    AnimatedRegion,
    FlagBase,
    UnknownType,
    Grisby,
    MrSprocket,
    NotInTable = 99,
};

class WorldLoadTest : public WorldFixture
{
protected:
    WorldLoadTest() { s_progress.clear(); }

    // A level "t.pbl" of the given offset and module records; each module's archive
    // "m<index>.ddrv" holds the records given for it.
    int32_t LoadModules(const std::string& offsets,
                        const std::vector<std::pair<int32_t, std::vector<Bytes>>>& modules)
    {
        LevelText("t.off", offsets);
        std::string level = "t.off\n";
        for (const auto& [index, records] : modules)
        {
            const std::string file = "m" + std::to_string(index) + ".ddrv";
            Module(file, kBases, records);
            level += std::to_string(index) + " , \"" + file + "\"\n";
        }
        LevelText("t.pbl", level);
        return Load();
    }

    int32_t Load(const char* level = "t.pbl")
    {
        m_world->SetLoadProgress(&RecordProgress);
        return m_world->LoadLevel(level, LevelsFolder().c_str());
    }

    uint16_t Blocking(int32_t x, int32_t y) { return m_world->GetBlockingMap().GetCell(x, y); }

    int32_t CountObjects(const Karvo::KSysClassRecord* type) const
    {
        int32_t count = 0;
        for (int32_t index = 0; index < m_world->GetObjectCount(); ++index)
        {
            count += m_world->GetObject(index)->GetClass() == type ? 1 : 0;
        }
        return count;
    }

    std::vector<World::Rectangle> Boundaries(int32_t module) const
    {
        std::vector<World::Rectangle> rectangles;
        for (auto* node = m_world->GetModuleBoundaries(module).GetHead(); node; node = node->next)
        {
            rectangles.push_back(node->value);
        }
        return rectangles;
    }

    bool LoggedStart(const std::string& start) const
    {
        for (const std::string& line : LoggedLines())
        {
            if (line.rfind(start, 0) == 0)
            {
                return true;
            }
        }
        return false;
    }
};

TEST_F(WorldLoadTest, TheRegistryMapsTheEighteenKeysAndTheFlagByTheTutorial)
{
    const std::pair<const char*, const Karvo::KSysClassRecord*> keys[] = {
        {"ClassTypeFloor", KSYS_CLASS(DummyFloorObject)},
        {"ClassTypeStationaryObject", KSYS_CLASS(DaubrixObject)},
        {"ClassTypeMovingObject", KSYS_CLASS(MovingObject)},
        {"ClassTypeCharacter", KSYS_CLASS(Character)},
        {"ClassTypeFlag", KSYS_CLASS(Flag)},
        {"ClassTypePaintSoapREGION", KSYS_CLASS(DummyPaintSoapRegion)},
        {"ClassTypePaintSoapPickup", KSYS_CLASS(PaintSoapPickup)},
        {"ClassTypeModuleBoundaryREGION", KSYS_CLASS(DummyModuleBoundaryRegion)},
        {"ClassTypeModuleAIPatrolREGION", KSYS_CLASS(DummyPatrollingAIPoint)},
        {"ClassTypePowerupREGION", KSYS_CLASS(DummyPowerupRegion)},
        {"ClassTypePowerup", KSYS_CLASS(Powerup)},
        {"ClassTypeShower", KSYS_CLASS(Shower)},
        {"ClassTypeTurret", KSYS_CLASS(Turret)},
        {"ClassTypePopupTurret", KSYS_CLASS(PopupTurret)},
        {"ClassTypeFloorChangingObject", KSYS_CLASS(FloorChangingObject)},
        {"ClassTypeRaft", KSYS_CLASS(Raft)},
        {"ClassTypeTeleporterREGION", KSYS_CLASS(Teleporter)},
        {"ClassTypeMovingSidewalkREGION", KSYS_CLASS(MovingSidewalk)},
    };
    m_world->RegisterClassTypes();
    for (const auto& [key, type] : keys)
    {
        EXPECT_EQ(WorldObjectClassRegistry::Find(key), type) << key;
    }
    EXPECT_EQ(WorldObjectClassRegistry::Find("classtypefloor"), nullptr); // letter case counts
    m_world->SetTutorial(true);
    m_world->RegisterClassTypes();
    EXPECT_EQ(WorldObjectClassRegistry::Find("ClassTypeFlag"), KSYS_CLASS(TutorialFlag));
    m_world->SetTutorial(false);
    m_world->RegisterClassTypes();
    EXPECT_EQ(WorldObjectClassRegistry::Find("ClassTypeFlag"), KSYS_CLASS(Flag));
}

TEST_F(WorldLoadTest, TheTrainingLevelMakesTutorialFlags)
{
    m_world->SetTutorial(true);
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n", {{0, {AnimatedRecord(FlagBase, 100, 100)}}}), 0);
    EXPECT_EQ(CountObjects(KSYS_CLASS(TutorialFlag)), 1);
    EXPECT_EQ(CountObjects(KSYS_CLASS(Flag)), 0);
}

TEST_F(WorldLoadTest, FloorsFillTheirCellAndMarkImpassableFloorByProperty1)
{
    const Bytes off = IntKeyList({{1, 0}});
    const Bytes on = IntKeyList({{1, 1}});
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n", {{0,
                                               {
                                                   AnimatedRecord(BlockedFloor, 128, 192, 0, off),
                                                   AnimatedRecord(Floor, 256, 0, 0, on),
                                                   AnimatedRecord(Floor, 320, 0),
                                                   AnimatedRecord(Water, 0, 320),
                                               }}}),
              0);
    // The base object's 1 holds although the record sets 0.
    for (int32_t x = 15; x <= 24; ++x)
    {
        for (int32_t y = 23; y <= 32; ++y)
        {
            const bool under = x >= 16 && x <= 23 && y >= 24 && y <= 31;
            EXPECT_EQ(Blocking(x, y), under ? BlockingMap::kImpassableFloor : 0) << x << ", " << y;
        }
    }
    EXPECT_EQ(Blocking(32, 0), BlockingMap::kImpassableFloor); // the record's own 1
    EXPECT_EQ(Blocking(40, 0), 0);
    FloorCellMap& floor = m_world->GetFloorCellMap();
    EXPECT_NE(floor.GetCellImage(128, 192), nullptr);
    EXPECT_EQ(floor.GetCellValue(128, 192), 1);
    EXPECT_EQ(floor.GetCellValue(320, 0), 3);
    EXPECT_EQ(floor.GetCellValue(0, 320), FloorCellMap::kAnimated);
    EXPECT_EQ(m_world->GetObjectCount(), 0); // markers make no objects
}

TEST_F(WorldLoadTest, BoundariesAndPatrolPointsJoinTheirModuleInFileOrder)
{
    ASSERT_EQ(
        LoadModules("3 , 640 , 128 , 5\n4 , 0 , 0 , 5\n",
                    {{3,
                      {PlainRecord(Boundary, 0, 0, 300, 200), PlainRecord(Patrol, 10, 20, 0, 0),
                       PlainRecord(Boundary, 300, 0, 100, 50)}},
                     {4, {AnimatedRecord(Floor, 0, 0)}}}),
        0);
    const std::vector<World::Rectangle> three = Boundaries(3);
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0].x, 640);
    EXPECT_EQ(three[0].y, 128);
    EXPECT_EQ(three[0].width, 300);
    EXPECT_EQ(three[0].length, 200);
    EXPECT_EQ(three[1].x, 940);
    EXPECT_EQ(three[1].length, 50);
    EXPECT_TRUE(Boundaries(4).empty());
    auto* patrol = m_world->GetPatrolPoints(3).GetHead();
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->value.x, 650);
    EXPECT_EQ(patrol->value.y, 148);
    EXPECT_EQ(patrol->value.z, 0);
    EXPECT_EQ(m_world->GetModuleOrigin(3).x, 640);
    EXPECT_EQ(m_world->GetModuleOrigin(4).y, 0);
}

TEST_F(WorldLoadTest, RegionMarkersChangeNothingInTheWorld)
{
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n", {{0,
                                               {PlainRecord(PaintSoapRegion, 64, 64, 64, 64),
                                                PlainRecord(PowerupRegion, 64, 64, 64, 64)}}}),
              0);
    EXPECT_EQ(m_world->GetObjectCount(), 0);
    EXPECT_TRUE(Boundaries(0).empty());
    EXPECT_EQ(m_world->GetFloorCellMap().GetSimpleCount(), 0);
    EXPECT_EQ(Blocking(8, 8), 0);
}

TEST_F(WorldLoadTest, MarkersOfTheOtherShapeAreReadAsTheirBaseObjectSaysAndDropped)
{
    // Each odd record is followed by a wall; had a record been read in the wrong shape, the wall
    // would come out elsewhere or the module would stop.
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n", {{0,
                                               {
                                                   AnimatedRecord(AnimatedRegion, 5, 5),
                                                   AnimatedRecord(Wall, 100, 100),
                                                   AnimatedRecord(AnimatedBoundary, 5, 5),
                                                   AnimatedRecord(Wall, 200, 100),
                                                   PlainRecord(BareFloor, 0, 0, 64, 64),
                                                   AnimatedRecord(Wall, 300, 100),
                                                   AnimatedRecord(BrokenFloor, 0, 64),
                                                   AnimatedRecord(Wall, 400, 100),
                                                   AnimatedRecord(UnknownType, 1, 1),
                                                   AnimatedRecord(Wall, 500, 100),
                                               }}}),
              0);
    ASSERT_EQ(m_world->GetObjectCount(), 5);
    for (int32_t index = 0; index < 5; ++index)
    {
        EXPECT_EQ(m_world->GetObject(index)->GetX(), 100 * (index + 1));
        EXPECT_EQ(m_world->GetObject(index)->GetY(), 100);
    }
    EXPECT_TRUE(Boundaries(0).empty());
    EXPECT_EQ(m_world->GetFloorCellMap().GetCellValue(0, 0), 0);
    EXPECT_EQ(m_world->GetFloorCellMap().GetCellValue(0, 64), 0);
    EXPECT_TRUE(Logged("WORLD ERROR: boundary t\\aboundary.bobj has animations and no size; "
                       "dropped\r\n"));
    EXPECT_TRUE(Logged("WORLD ERROR: floor t\\bare.bobj has no animation to show; dropped\r\n"));
    EXPECT_TRUE(Logged("WORLD ERROR: floor t\\broken.bobj has no animation to show; dropped\r\n"));
    EXPECT_FALSE(LoggedStart("WORLD ERROR: module 0 incomplete"));
}

TEST_F(WorldLoadTest, AFloorOutsideTheFloorCellsIsDropped)
{
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n1 , 8128 , 0 , 5\n",
                          {{0, {AnimatedRecord(BlockedFloor, -64, 0)}},
                           {1, {AnimatedRecord(BlockedFloor, 64, 0), AnimatedRecord(Wall, 0, 0)}}}),
              0);
    EXPECT_TRUE(Logged("WORLD ERROR: floor t\\blocked.bobj at -64, 0 lies outside the level; "
                       "dropped\r\n"));
    EXPECT_TRUE(Logged("WORLD ERROR: floor t\\blocked.bobj at 8192, 0 lies outside the level; "
                       "dropped\r\n"));
    EXPECT_EQ(m_world->GetFloorCellMap().GetSimpleCount(), 0);
    EXPECT_EQ(Blocking(0, 0), 0);
    EXPECT_EQ(m_world->GetObjectCount(), 1); // the module goes on
}

TEST_F(WorldLoadTest, AModuleWithoutAnOffsetRecordSitsAtMinusOneAndItsWritesStayInTheMaps)
{
    // Module 3 has no offset record: origin (-1, -1). Its impassable floor reaches past the top
    // and left edges of the blocking map, and its wall's box past the grid's.
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n",
                          {{3, {AnimatedRecord(BlockedFloor, 0, 0), AnimatedRecord(Wall, 0, 0)}}}),
              0);
    EXPECT_EQ(m_world->GetModuleOrigin(3).x, -1);
    EXPECT_EQ(m_world->GetModuleOrigin(3).y, -1);
    EXPECT_EQ(m_world->GetFloorCellMap().GetCellValue(0, 0), 1);
    EXPECT_EQ(Blocking(0, 0), BlockingMap::kImpassableFloor);
    EXPECT_EQ(Blocking(7, 7), BlockingMap::kImpassableFloor);
    EXPECT_EQ(Blocking(8, 0), 0);
    ASSERT_EQ(m_world->GetObjectCount(), 1);
    EXPECT_EQ(m_world->GetObject(0)->GetX(), -1);
    m_world->LogLevelStats();
    EXPECT_TRUE(Logged("Object does not fit in tilemap: -1, -1 to 1, 0, cut to the map\r\n"));
    EXPECT_EQ(Blocking(0, 0), BlockingMap::kImpassableFloor | BlockingMap::kStatic);
}

TEST_F(WorldLoadTest, ModuleIndicesOutsideTheTablesAreLoggedAndSkipped)
{
    LevelText("t.off", "0 , 0 , 0 , 5\n25 , 64 , 64 , 5\n-1 , 64 , 64 , 5\n1 , 512 , 0 , 7\n");
    Module("m0.ddrv", kBases, {AnimatedRecord(Wall, 10, 10)});
    Module("m1.ddrv", kBases, {AnimatedRecord(Wall, 20, 20)});
    LevelText("t.pbl", "t.off\n0 , \"m0.ddrv\"\n30 , \"m0.ddrv\"\n-4 , \"m0.ddrv\"\n"
                       "1 , \"m1.ddrv\"\n");
    ASSERT_EQ(Load(), 0);
    for (int32_t index : {25, -1, 30, -4})
    {
        EXPECT_TRUE(
            Logged("WORLD ERROR: module index " + std::to_string(index) + " out of range\r\n"))
            << index;
    }
    EXPECT_EQ(m_world->GetHighestModuleIndex(), 1);
    EXPECT_EQ(m_world->GetModuleNumber(1), 7);
    EXPECT_EQ(m_world->GetModuleNumber(2), 5);
    ASSERT_EQ(m_world->GetObjectCount(), 2);
    EXPECT_EQ(m_world->GetObject(1)->GetX(), 532);
}

// An origin outside the level's area would put a module's positions beyond every grid, and beyond
// the integers when added to them: the record is refused, as an index out of range is.
TEST_F(WorldLoadTest, OffsetRecordsWithAnOriginOutsideTheLevelAreLoggedAndSkipped)
{
    ASSERT_EQ(LoadModules("0 , 8191 , 8191 , 6\n1 , 2147483000 , 0 , 7\n2 , 0 , -5 , 7\n"
                          "3 , 8192 , 64 , 7\n4 , 64 , -2147483648 , 7\n",
                          {{0, {AnimatedRecord(Wall, 0, 0)}},
                           {1, {AnimatedRecord(Wall, 32767, 32767)}},
                           {2, {AnimatedRecord(Wall, 10, 10)}}}),
              0);
    for (const char* refused : {"1 has its origin 2147483000, 0", "2 has its origin 0, -5",
                                "3 has its origin 8192, 64", "4 has its origin 64, -2147483648"})
    {
        EXPECT_TRUE(
            Logged(std::string("WORLD ERROR: module ") + refused + " outside the level\r\n"))
            << refused;
    }
    EXPECT_EQ(m_world->GetModuleOrigin(0).x, 8191);
    EXPECT_EQ(m_world->GetModuleNumber(0), 6);
    for (int32_t module : {1, 2})
    {
        EXPECT_EQ(m_world->GetModuleOrigin(module).x, -1) << module;
        EXPECT_EQ(m_world->GetModuleOrigin(module).y, -1) << module;
        EXPECT_EQ(m_world->GetModuleNumber(module), 5) << module;
    }
    EXPECT_EQ(m_world->GetHighestModuleIndex(), 2);
    ASSERT_EQ(m_world->GetObjectCount(), 3);
    EXPECT_EQ(m_world->GetObject(1)->GetX(), 32766);
}

TEST_F(WorldLoadTest, MissingFilesFailTheLoadWithTheirLogLine)
{
    EXPECT_EQ(Load("none.pbl"), 1);
    EXPECT_TRUE(Logged("Opening level file none.pbl\r\n"));
    EXPECT_TRUE(Logged("Could not open level file"));

    LevelText("t.pbl", "nowhere.off\n0 , \"m0.ddrv\"\n");
    ClearLog();
    EXPECT_EQ(Load(), 1);
    EXPECT_TRUE(Logged("Could not open offset file " + LevelsFolder() + "nowhere.off"));

    LevelText("t.off", "0 , 0 , 0 , 5\n1 , 512 , 0 , 5\n");
    Module("m0.ddrv", kBases, {AnimatedRecord(Wall, 10, 10)});
    LevelText("t.pbl", "t.off\n0 , \"m0.ddrv\"\n1 , \"m1.ddrv\"\n0 , \"m0.ddrv\"\n");
    ClearLog();
    EXPECT_EQ(Load(), 1);
    EXPECT_TRUE(Logged("Could not open module 1 filename m1.ddrv\r\n"));
    EXPECT_EQ(m_world->GetObjectCount(), 1); // the module before stays, none after is read
}

TEST_F(WorldLoadTest, NamesThatLeaveTheLevelsFolderAreRefused)
{
    LevelText("t.off", "0 , 0 , 0 , 5\n");
    m_resources.File("outside.off", Bytes{'0', ' ', ',', '0', ',', '0', ',', '5'});
    Module("m0.ddrv", kBases, {AnimatedRecord(Wall, 10, 10)});
    m_resources.Archive("escape.ddrv",
                        ModuleMembers("escape", kBases, {AnimatedRecord(Wall, 5, 5)}));

    LevelText("t.pbl", "../outside.off\n0 , \"m0.ddrv\"\n");
    EXPECT_EQ(Load(), 1);
    EXPECT_TRUE(Logged("WORLD ERROR: offset file name ../outside.off is not a file of the levels "
                       "folder\r\n"));
    EXPECT_TRUE(Logged("Could not open offset file " + LevelsFolder() + "../outside.off"));

    LevelText("t.pbl", "t.off\n0 , \"../escape.ddrv\"\n0 , \"/etc/escape.ddrv\"\n"
                       "0 , \"m0.ddrv\"\n");
    ClearLog();
    EXPECT_EQ(Load(), 0);
    EXPECT_TRUE(Logged("WORLD ERROR: module 0 archive ../escape.ddrv is not a file of the levels "
                       "folder\r\n"));
    EXPECT_TRUE(Logged("WORLD ERROR: module 0 archive /etc/escape.ddrv is not a file of the "
                       "levels folder\r\n"));
    ASSERT_EQ(m_world->GetObjectCount(), 1);
    EXPECT_EQ(m_world->GetObject(0)->GetX(), 10);

    ClearLog();
    EXPECT_EQ(Load("../outside.off"), 1);
    EXPECT_TRUE(Logged("Could not open level file"));
}

// An empty or "." name would open the levels folder itself and load an empty world: a level
// name so (one a peer may send) fails the load, an empty first line of a level file names no
// offset file, and such an archive name skips its record.
TEST_F(WorldLoadTest, NamesThatNameTheLevelsFolderItselfAreRefused)
{
    for (const char* name : {"", ".", "Sub/", "Sub/."})
    {
        SCOPED_TRACE(name);
        ClearLog();
        EXPECT_EQ(Load(name), 1);
        EXPECT_TRUE(Logged(std::string("WORLD ERROR: level file name ") + name +
                           " is not a file of the levels folder\r\n"));
        EXPECT_TRUE(Logged("Could not open level file"));
        EXPECT_EQ(m_world->GetObjectCount(), 0);
    }
    LevelText("t.off", "0 , 0 , 0 , 5\n");
    Module("m0.ddrv", kBases, {AnimatedRecord(Wall, 10, 10)});
    for (const char* offsets : {"", "."})
    {
        SCOPED_TRACE(offsets);
        LevelText("t.pbl", std::string(offsets) + "\n0 , \"m0.ddrv\"\n");
        ClearLog();
        EXPECT_EQ(Load(), 1);
        EXPECT_TRUE(Logged(std::string("WORLD ERROR: offset file name ") + offsets +
                           " is not a file of the levels folder\r\n"));
        EXPECT_TRUE(Logged("Could not open offset file " + LevelsFolder() + offsets));
        EXPECT_EQ(m_world->GetObjectCount(), 0);
    }
    LevelText("t.pbl", "t.off\n0 , \"\"\n0 , \".\"\n0 , \"m0.ddrv\"\n");
    ClearLog();
    EXPECT_EQ(Load(), 0);
    for (const char* archive : {"", "."})
    {
        EXPECT_TRUE(Logged(std::string("WORLD ERROR: module 0 archive ") + archive +
                           " is not a file of the levels folder\r\n"))
            << archive;
    }
    ASSERT_EQ(m_world->GetObjectCount(), 1);
    EXPECT_EQ(m_world->GetObject(0)->GetX(), 10);
}

TEST_F(WorldLoadTest, AnIncompleteModuleIsLoggedAndTheNextOneLoads)
{
    LevelText("t.off", "0 , 0 , 0 , 5\n1 , 512 , 0 , 5\n");
    std::vector<Member> incomplete = ModuleMembers("m0", kBases, {});
    incomplete.pop_back(); // no "/Objects.dat"
    m_resources.Archive("Levels/m0.ddrv", incomplete);
    Module("m1.ddrv", kBases, {AnimatedRecord(Wall, 20, 20)});
    LevelText("t.pbl", "t.off\n0 , \"m0.ddrv\"\n1 , \"m1.ddrv\"\n");
    ASSERT_EQ(Load(), 0);
    EXPECT_TRUE(Logged("WORLD ERROR: module 0 incomplete\r\n"));
    EXPECT_FALSE(Logged("WORLD ERROR: module 1 incomplete\r\n"));
    EXPECT_EQ(m_world->GetObjectCount(), 1);
}

TEST_F(WorldLoadTest, BadRecordsStopTheirModuleAndUnregisteredTypesAreSkipped)
{
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n1 , 512 , 0 , 5\n",
                          {{0,
                            {AnimatedRecord(UnknownType, 1, 1), AnimatedRecord(Wall, 10, 10),
                             AnimatedRecord(NotInTable, 1, 1), AnimatedRecord(Wall, 30, 10)}},
                           {1, {AnimatedRecord(Wall, 40, 10)}}}),
              0);
    EXPECT_TRUE(LoggedStart("WORLD ERROR: record 0 of module m0.ddrv: base object "
                            "t\\unknown.bobj has the unregistered type ClassTypeNobodyKnows"));
    EXPECT_TRUE(Logged("WORLD ERROR: record 2 of module m0.ddrv names base object 99 of 16\r\n"));
    EXPECT_TRUE(Logged("WORLD ERROR: module 0 incomplete\r\n"));
    ASSERT_EQ(m_world->GetObjectCount(), 2);
    EXPECT_EQ(m_world->GetObject(0)->GetX(), 10);
    EXPECT_EQ(m_world->GetObject(1)->GetX(), 552);
}

TEST_F(WorldLoadTest, TheSpeedScaleFollowsTheDifficulty)
{
    LevelText("t.off", "");
    LevelText("t.pbl", "t.off\n");
    for (const auto& [difficulty, scale] :
         {std::pair{0, 0.1875f}, {1, 0.225f}, {2, 0.25f}, {7, 0.25f}, {-1, 0.25f}})
    {
        Game::Get()->m_difficulty = difficulty;
        ASSERT_EQ(Load(), 0);
        EXPECT_FLOAT_EQ(WorldSpeedScale, scale) << difficulty;
    }
}

TEST_F(WorldLoadTest, ProgressCountsTheCharactersThenTheModules)
{
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n1 , 0 , 512 , 5\n2 , 0 , 1024 , 5\n"
                          "3 , 512 , 0 , 5\n4 , 512 , 512 , 5\n",
                          {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}}),
              0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 10},  {5, 10},
        {6, 10}, {7, 10}, {8, 10}, {9, 10}, {10, 10}, {11, 10},
    };
    EXPECT_EQ(s_progress, expected);
}

TEST_F(WorldLoadTest, TheLogNamesTheLevelAndEachModule)
{
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n2 , 512 , 0 , 5\n", {{0, {}}, {2, {}}}), 0);
    const std::vector<std::string> lines = LoggedLines();
    const std::vector<std::string> expected = {
        "Opening level file t.pbl\r\n",
        "Loading module 0, called m0.ddrv\r\n",
        "Loading world data (daubrixs & pickups)\r\n",
        "Loading module 2, called m2.ddrv\r\n",
    };
    size_t found = 0;
    for (const std::string& line : lines)
    {
        if (found < expected.size() && line == expected[found])
        {
            ++found;
        }
    }
    EXPECT_EQ(found, expected.size());
    int shared = 0;
    for (const std::string& line : lines)
    {
        shared += line == "Loading world data (daubrixs & pickups)\r\n" ? 1 : 0;
    }
    EXPECT_EQ(shared, 1);
    EXPECT_TRUE(m_world->IsSharedArtLoaded());
    ASSERT_NE(GetProjectileArt(), nullptr);
    EXPECT_STREQ(GetProjectileArt()->GetName().GetText(), "daubrixs\\daubrix.bobj");
    EXPECT_STREQ(GetPaintSoapArt()->GetName().GetText(), "pickups\\paintsoap.bobj");
    EXPECT_STREQ(GetPowerupArt()->GetName().GetText(), "pickups\\powerups.bobj");
}

TEST_F(WorldLoadTest, TheSecondVillainReplacesGrisbyAndSwapsTheCharacterArt)
{
    const std::string offsets = "0 , 0 , 0 , 5\n1 , 512 , 64 , 5\n";
    const std::vector<std::pair<int32_t, std::vector<Bytes>>> modules = {
        {0, {}}, {1, {AnimatedRecord(Grisby, 100, 50)}}};
    ASSERT_EQ(LoadModules(offsets, modules), 0);
    ASSERT_EQ(m_world->GetObjectCount(), 1);
    EXPECT_STREQ(m_world->GetObject(0)->GetBaseObjectHandle()->GetName().GetText(),
                 "grisby\\grisby.bobj");
    BaseObjectHandle* grisby = m_resources.Database().FindBaseObject(kGrisby);
    BaseObjectHandle* sprocket = m_resources.Database().FindBaseObject(kMrSprocket);
    EXPECT_TRUE(grisby->IsLoaded());
    EXPECT_EQ(grisby->GetOwner(), World::kCharacterArt);

    m_world = std::make_unique<World>();
    Game::Get()->m_secondVillain = true;
    ASSERT_EQ(LoadModules(offsets, modules), 0);
    ASSERT_EQ(m_world->GetObjectCount(), 1);
    const IsoObject* replaced = m_world->GetObject(0);
    EXPECT_STREQ(replaced->GetBaseObjectHandle()->GetName().GetText(),
                 "mrsprocket\\mrsprocket.bobj");
    EXPECT_TRUE(replaced->IsKindOf(KSYS_CLASS(Character)));
    EXPECT_EQ(replaced->GetX(), 612);
    EXPECT_EQ(replaced->GetY(), 114);
    EXPECT_TRUE(sprocket->IsLoaded());
    Karvo::KSysObject::Release(grisby);
    Karvo::KSysObject::Release(sprocket);
}

TEST_F(WorldLoadTest, FinishingTheLoadAddsEveryObjectAndLogsTheFigures)
{
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n", {{0, {AnimatedRecord(Wall, 64, 64)}}}), 0);
    EXPECT_EQ(Blocking(8, 8), 0); // not in the world before
    ClearLog();
    m_world->LogLevelStats();
    EXPECT_EQ(Blocking(8, 8), BlockingMap::kStatic);
    EXPECT_TRUE(Logged("0 powerup spawn points in level\r\n"));
    EXPECT_TRUE(Logged("0 paint/soap pickup spawn points in level\r\n"));
    const uint32_t levelBytes = m_resources.Database().GetOwnerBytes(World::kLevelArt);
    EXPECT_GT(levelBytes, 0u);
    EXPECT_TRUE(Logged(std::to_string(levelBytes) + " memory used for art in objects\r\n"));
    EXPECT_TRUE(LoggedStart("0 memory used for art in persistent objects"));
}

TEST_F(WorldLoadTest, TeardownReturnsPooledObjectsOnceAndReleasesTheLevelsArt)
{
    ASSERT_EQ(LoadModules("0 , 0 , 0 , 5\n", {{0, {AnimatedRecord(Wall, 64, 64)}}}), 0);
    m_world->LogLevelStats();
    // Objects listed in the pooled registers as well as in the object array.
    m_resources.Archive(
        "p.o", {{"powerup.bobj", BaseObjectBytes("ClassTypePowerup", "p", 0, {{0, "t\\one.anm"}})},
                {"refill.bobj",
                 BaseObjectBytes("ClassTypePaintSoapPickup", "r", 0, {{0, "t\\one.anm"}})}});
    auto* powerup = dynamic_cast<Powerup*>(Place("p\\powerup.bobj", 100, 100));
    auto* refill = dynamic_cast<PaintSoapPickup*>(Place("p\\refill.bobj", 200, 100));
    ASSERT_NE(powerup, nullptr);
    ASSERT_NE(refill, nullptr);
    refill->AddToWorld();
    m_world->GetPowerups().Add(powerup);
    m_world->GetPaintSoapPickups().Add(refill);
    EXPECT_GT(m_resources.Database().GetOwnerBytes(World::kLevelArt), 0u);
    m_world.reset();
    EXPECT_EQ(m_resources.Database().GetOwnerBytes(World::kLevelArt), 0u);
}

} // namespace
