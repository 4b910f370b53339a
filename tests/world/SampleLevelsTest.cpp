// The levels of the sample data tool: each loads whole from the generated tree, with the objects,
// modules, markers and floors it was made with, and its art keeps clear of the draw list's key
// colour.

#include "../app_game/SampleTreeOnce.h"
#include "../platform/TempFolder.h"
#include "../world_art/WorldTestSupport.h"

#include "LevelArt.h"
#include "Levels.h"
#include "SampleTree.h"

#include "world/World.h"
#include "world/art/BaseObject.h"
#include "world/art/BaseObjectHandle.h"
#include "world/art/DbxImage.h"
#include "world/art/IsoAnimation.h"
#include "world/art/IsoImageRef.h"
#include "world/objects/Flag.h"
#include "world/objects/Shower.h"

#include "app/match/Game.h"
#include "characters/Character.h"

#include "Gfx/KGfxImage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace WorldTest;

namespace
{

constexpr uint16_t kKeyColour = 0x07E0; // pure green in 5-6-5

// At file scope because the world is given a plain function to call, which has no fixture to write
// to. The fixture's constructor empties it for each test.
std::vector<std::pair<int32_t, int32_t>> s_progress;

void RecordProgress(int32_t step, int32_t total)
{
    s_progress.emplace_back(step, total);
}

// Sizes are in tiles of 64 units: 24 columns are 1536 units, or two modules of 768 side by side.
struct LevelFacts
{
    const char* file;
    int32_t modules;
    int32_t columns; // of floor tiles
    int32_t rows;
    int32_t stationary; // walls, lamps, the dispenser and the paint target
};

constexpr LevelFacts kLevels[] = {
    {"Backlot_A.pbl", 4, 24, 24, 14},
    {"Backlot_AB1.pbl", 2, 24, 12, 7},
    {"Backlot_AB2.pbl", 3, 36, 12, 9},
};

class SampleLevelsTest : public ::testing::Test
{
protected:
    SampleLevelsTest()
    {
        DbxImage::Register();
        m_database.GetDataDrive().AddSearchPath(
            (SampleTreeOnce().Path() + "/" + SampleData::kResourceFolder).c_str());
        // The game is a singleton that outlives the fixture, so the settings are put back to known
        // values before each test.
        Game::Get()->m_secondVillain = false;
        Game::Get()->m_difficulty = 1;
        s_progress.clear();
        ClearLog();
    }

    ~SampleLevelsTest() override
    {
        // The world goes first, while the database that its art came from still exists.
        m_world.reset();
        Game::Get()->m_secondVillain = false;
    }

    // Returns the result of LoadLevel, 0 for success. When called again in one test, the new world
    // is constructed before the assignment destroys the old one, and pointers into the old one
    // become invalid.
    int32_t Load(const char* level)
    {
        m_world = std::make_unique<World>();
        m_world->Initialise(level);
        // Has to be set before LoadLevel, or the first steps would go unrecorded.
        m_world->SetLoadProgress(&RecordProgress);
        const std::string folder = SampleTreeOnce().Path() + "/" + SampleData::kLevelsFolder + "/";
        return m_world->LoadLevel(level, folder.c_str());
    }

    // Counts by the exact class name. Comparing the whole map also catches a class that was not
    // expected, not just a wrong count.
    std::map<std::string, int32_t> ClassCounts() const
    {
        std::map<std::string, int32_t> counts;
        for (int32_t index = 0; index < m_world->GetObjectCount(); ++index)
        {
            ++counts[m_world->GetObject(index)->GetClassName()];
        }
        return counts;
    }

    // Collects by dynamic_cast, so classes derived from Kind are included, and keeps the order of
    // the world's object list, on which the team checks rely.
    template <class Kind> std::vector<Kind*> ObjectsOf() const
    {
        std::vector<Kind*> objects;
        for (int32_t index = 0; index < m_world->GetObjectCount(); ++index)
        {
            if (auto* object = dynamic_cast<Kind*>(m_world->GetObject(index)))
            {
                objects.push_back(object);
            }
        }
        return objects;
    }

    ResourceDatabase m_database;
    std::unique_ptr<World> m_world;
};

TEST_F(SampleLevelsTest, BacklotALoadsWholeWithItsModulesProgressAndLog)
{
    ASSERT_EQ(Load("Backlot_A.pbl"), 0);
    m_world->LogLevelStats();
    const std::map<std::string, int32_t> expected = {
        {"Character", 6}, {"DaubrixObject", 14}, {"Flag", 2}, {"Shower", 2}};
    EXPECT_EQ(ClassCounts(), expected);
    // The four modules form a 2 by 2 square, numbered along x first and then along y.
    const World::Position origins[] = {{0, 0, 0}, {768, 0, 0}, {0, 768, 0}, {768, 768, 0}};
    for (int32_t module = 0; module < 4; ++module)
    {
        EXPECT_EQ(m_world->GetModuleOrigin(module).x, origins[module].x) << module;
        EXPECT_EQ(m_world->GetModuleOrigin(module).y, origins[module].y) << module;
        EXPECT_EQ(m_world->GetModuleNumber(module), 5);
        EXPECT_EQ(m_world->GetPatrolPoints(module).GetCount(), 3) << module;
    }
    EXPECT_EQ(m_world->GetHighestModuleIndex(), 3);
    std::vector<std::pair<int32_t, int32_t>> steps;
    // Eleven reports are expected, steps 0 to 10, each with a total of 9, so the receiver gets a
    // last step above the total.
    for (int32_t step = 0; step <= 10; ++step)
    {
        steps.emplace_back(step, 9);
    }
    EXPECT_EQ(s_progress, steps);

    const std::vector<std::string> lines = LoggedLines();
    std::vector<std::string> loading;
    for (const std::string& line : lines)
    {
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could not"), std::string::npos) << line;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // that does not search the rest.
        if (line.rfind("Loading ", 0) == 0 || line.rfind("Opening ", 0) == 0)
        {
            loading.push_back(line);
        }
    }
    // The order counts too: the world data is loaded once, after the first module and before the
    // second.
    EXPECT_EQ(loading, (std::vector<std::string>{
                           "Opening level file Backlot_A.pbl\r\n",
                           "Loading module 0, called BackLot_A_01.ddrv\r\n",
                           "Loading world data (daubrixs & pickups)\r\n",
                           "Loading module 1, called BackLot_A_02.ddrv\r\n",
                           "Loading module 2, called BackLot_A_03.ddrv\r\n",
                           "Loading module 3, called BackLot_A_04.ddrv\r\n",
                       }));
    // The spawn points gathered are the ones reported.
    const int32_t powerupPoints = m_world->GetPowerupSpawns().GetSize();
    const int32_t refillPoints = m_world->GetPaintSoapSpawns().GetSize();
    EXPECT_GT(powerupPoints, 0);
    EXPECT_GT(refillPoints, 2);
    EXPECT_TRUE(Logged(std::to_string(powerupPoints) + " powerup spawn points in level\r\n"));
    EXPECT_TRUE(
        Logged(std::to_string(refillPoints) + " paint/soap pickup spawn points in level\r\n"));
    // Art must be booked under each of the three owners. Art loaded under the wrong one could
    // leave another at 0.
    for (uint32_t owner : {World::kLevelArt, World::kCharacterArt, World::kPersistentArt})
    {
        EXPECT_GT(m_database.GetOwnerBytes(owner), 0u) << owner;
    }
}

TEST_F(SampleLevelsTest, EveryLevelHasItsFloorsBordersMarkersAndFixtures)
{
    for (const LevelFacts& facts : kLevels)
    {
        SCOPED_TRACE(facts.file);
        // Cleared for each level, so that an error found below belongs to the level named in the
        // trace.
        ClearLog();
        ASSERT_EQ(Load(facts.file), 0);
        m_world->LogLevelStats();
        for (const std::string& line : LoggedLines())
        {
            EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        }
        FloorCellMap& floor = m_world->GetFloorCellMap();
        BlockingMap& blocking = m_world->GetBlockingMap();
        // Both loops run one tile past the end to check that the floor stops there: with 24
        // columns, column 24 at x 1536 must be empty.
        for (int32_t column = 0; column <= facts.columns; ++column)
        {
            for (int32_t row = 0; row <= facts.rows; ++row)
            {
                const int32_t x = column * 64;
                const int32_t y = row * 64;
                const bool inside = column < facts.columns && row < facts.rows;
                ASSERT_EQ(floor.GetCellValue(x, y) != 0, inside) << column << ", " << row;
                const bool edge =
                    column == 0 || row == 0 || column == facts.columns - 1 || row == facts.rows - 1;
                if (inside && edge)
                {
                    // A blocking cell is 8 units wide, so a tile covers 8 by 8 of them and + 3
                    // picks one near its middle: x 64 gives 11, within cells 8 to 15.
                    EXPECT_TRUE(blocking.GetCell(x / 8 + 3, y / 8 + 3) &
                                BlockingMap::kImpassableFloor)
                        << column << ", " << row;
                }
            }
        }
        // Every module has one boundary rectangle, and it holds spawn grid points.
        for (int32_t module = 0; module < facts.modules; ++module)
        {
            const auto& boundaries = m_world->GetModuleBoundaries(module);
            ASSERT_EQ(boundaries.GetCount(), 1);
            const World::Rectangle& area = boundaries.GetHead()->value;
            EXPECT_EQ(area.x, m_world->GetModuleOrigin(module).x);
            EXPECT_EQ(area.width, SampleData::kModuleSize);
            int32_t gridPoints = 0;
            // Grid points are 192 units apart, and those on the area's border do not count: from x
            // 0 to 768 the columns 192, 384 and 576 qualify, but not 0 or 768.
            for (int32_t y = 0; y < 3840; y += 192)
            {
                for (int32_t x = 0; x <= 8064; x += 192)
                {
                    gridPoints += x > area.x && x < area.x + area.width && y > area.y &&
                                  y < area.y + area.length;
                }
            }
            EXPECT_GT(gridPoints, 0) << module;
        }
        EXPECT_EQ(ObjectsOf<Character>().size(), 6u);
        for (int32_t id = 0; id < 6; ++id)
        {
            ASSERT_NE(m_world->GetCharacter(id), nullptr) << id;
            // Ids 0 to 2 belong to team 1 and ids 3 to 5 to team 2.
            EXPECT_EQ(m_world->GetCharacter(id)->GetTeam(), id < 3 ? 1 : 2);
        }
        std::vector<int32_t> flagTeams;
        for (Flag* flag : ObjectsOf<Flag>())
        {
            flagTeams.push_back(flag->GetTeam());
            EXPECT_NE(flag->GetBaseObject()->FindAnimation(203), -1);
        }
        // The order is part of the check: the flag of team 1 must come before that of team 2 in
        // the world's object list.
        EXPECT_EQ(flagTeams, (std::vector<int32_t>{1, 2}));
        std::vector<int32_t> showerTeams;
        for (Shower* shower : ObjectsOf<Shower>())
        {
            showerTeams.push_back(shower->GetProperty(Shower::kTeamProperty));
            const BaseObject* base = shower->GetBaseObject();
            for (uint16_t id = 177; id <= 183; ++id)
            {
                const int32_t index = base->FindAnimation(id);
                // FindAnimation returns -1 for a missing id, which must not be used as an index on
                // the next line, hence an assertion that ends the test.
                ASSERT_NE(index, -1) << id;
                EXPECT_EQ(base->GetAnimation(index)->GetPlayMode(), 0) << id;
            }
        }
        EXPECT_EQ(showerTeams, (std::vector<int32_t>{1, 2}));
        ASSERT_EQ(m_world->GetDispensers().GetSize(), 1);
        // A class that is absent reads as 0 through the map's operator[], so a level without such
        // objects fails here instead of throwing.
        EXPECT_EQ(ClassCounts()["DaubrixObject"], facts.stationary);
    }
}

TEST_F(SampleLevelsTest, TheSecondVillainTakesGrisbysPlace)
{
    // Set before loading, because the choice takes effect while the level is being loaded.
    Game::Get()->m_secondVillain = true;
    ASSERT_EQ(Load("Backlot_A.pbl"), 0);
    m_world->LogLevelStats();
    const Character* villain = m_world->GetCharacter(5);
    ASSERT_NE(villain, nullptr);
    EXPECT_STREQ(villain->GetBaseObjectHandle()->GetName().GetText(),
                 "mrsprocket\\mrsprocket.bobj");
    // The position lies in the last module, 416 units from its origin of 768 on both axes.
    EXPECT_EQ(villain->GetX(), 1184);
    EXPECT_EQ(villain->GetY(), 1184);
}

TEST_F(SampleLevelsTest, TheSpawnRegionsCarryEveryParameter)
{
    for (const char* name : {SampleData::kPaintSoapRegion, SampleData::kPowerupRegion})
    {
        // Looked up straight from the database, so no level has to be loaded for this test.
        BaseObjectHandle* handle = m_database.FindBaseObject(name);
        const BaseObject* base = handle->Get();
        ASSERT_NE(base, nullptr) << name;
        EXPECT_FALSE(base->HasAnimations());
        // All thirteen keys must be present and be integers. The assertion on the entry stops a
        // missing key from being dereferenced.
        for (uint16_t key = 3; key <= 15; ++key)
        {
            const Karvo::KSysKeyListEntry* entry = base->GetProperties().Find(key);
            ASSERT_NE(entry, nullptr) << name << " " << key;
            EXPECT_EQ(entry->type, Karvo::KSysKeyListEntry::Integer);
        }
        Karvo::KSysObject::Release(handle);
    }
}

TEST_F(SampleLevelsTest, TheLevelArtNeverUsesTheKeyColour)
{
    ASSERT_EQ(Load("Backlot_AB2.pbl"), 0);
    int32_t images = 0;
    for (int32_t index = 0; index < m_world->GetObjectCount(); ++index)
    {
        const BaseObject* base = m_world->GetObject(index)->GetBaseObject();
        for (int32_t entry = 0; entry < base->GetAnimationCount(); ++entry)
        {
            IsoAnimation* animation = base->GetAnimation(entry);
            for (int32_t image = 0; image < animation->GetImageCount(); ++image)
            {
                const Karvo::KGfxImage* loaded = animation->GetImage(image);
                ASSERT_NE(loaded, nullptr);
                ++images;
                const Karvo::KGfxImageHeader& header = loaded->GetHeader();
                const uint8_t* data = loaded->GetPixels();
                if (header.IsPlain())
                {
                    // A pixel is two bytes, the low one first: 0xE0 followed by 0x07 is the key
                    // colour. The bound at + 1 keeps the second read inside the data.
                    for (uint32_t at = 0; at + 1 < header.dataSize; at += 2)
                    {
                        ASSERT_NE(data[at] | data[at + 1] << 8, kKeyColour);
                    }
                    continue;
                }
                // Other images are a stream of codes. A code from 1 to 127 is followed by that
                // many two-byte pixels, so code 3 takes 7 bytes in all, while 0 and codes from 128
                // stand alone. Skipping a wrong length would make pixel bytes read as codes.
                for (uint32_t at = 0; at < header.dataSize;)
                {
                    const uint8_t code = data[at++];
                    for (uint32_t pixel = 0; code > 0 && code < 0x80 && pixel < code; ++pixel)
                    {
                        ASSERT_NE(data[at] | data[at + 1] << 8, kKeyColour);
                        at += 2;
                    }
                }
            }
        }
    }
    // Without this the test would also pass if the loops had found hardly any images to look at.
    EXPECT_GT(images, 50);
}

TEST_F(SampleLevelsTest, FloorTilesArePlainImagesOfWholeRows)
{
    ASSERT_EQ(Load("Backlot_A.pbl"), 0);
    FloorCellMap& floor = m_world->GetFloorCellMap();
    // The points need not be tile corners: 300 / 64 is column 4 and 1000 / 64 is row 15, while
    // 1500 / 64 is 23, the last column and row of this level.
    for (const auto& [x, y] : {std::pair{0, 0}, {256, 256}, {300, 1000}, {1500, 1500}})
    {
        const Karvo::KGfxImage* tile = floor.GetCellImage(x, y);
        ASSERT_NE(tile, nullptr);
        EXPECT_STREQ(tile->GetClassName(), "KGfxImage");
        EXPECT_EQ(tile->GetHeader().width, 64);
        EXPECT_EQ(tile->GetHeader().height, 64);
        // 64 pixels of two bytes each make 128, so the rows follow each other without padding.
        EXPECT_EQ(tile->GetHeader().pitch, 128u);
        EXPECT_TRUE(tile->GetHeader().IsPlain());
    }
    EXPECT_GT(floor.GetAnimatedCount(), 0); // the pond
}

} // namespace
