// The spawn points of a level: the grid of candidates over the module boundaries, the blocked
// ones left out, the chances and parameters of the two regions by difficulty, the points at the
// flags, and the choice of a random powerup.

#include "RulesFixture.h"

#include "app/flow/CommandLine.h"
#include "app/flow/GameRandom.h"
#include "app/match/Game.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace RulesTest;

namespace
{

using Point = std::pair<int32_t, int32_t>;

// Loads small levels and checks the spawn points they yield, then checks the random choice of a
// powerup. Level tests set the difficulty, region properties or seed before LoadRulesLevel, then
// read the points back from m_world. Tests with several rows start each one with NewWorld, so no
// points or ids carry over. The last two tests load no level and call ChoosePowerup directly,
// where the running pickup id passes from call to call.
class SpawnPointsTest : public RulesFixture
{
protected:
    std::vector<Point> PaintSoapPoints() const
    {
        std::vector<Point> points;
        const auto& spawns = m_world->GetPaintSoapSpawns();
        for (int32_t index = 0; index < spawns.GetSize(); ++index)
        {
            points.emplace_back(spawns[index].x, spawns[index].y);
        }
        return points;
    }
    std::vector<Point> PowerupPoints() const
    {
        std::vector<Point> points;
        const auto& spawns = m_world->GetPowerupSpawns();
        for (int32_t index = 0; index < spawns.GetSize(); ++index)
        {
            points.emplace_back(spawns[index].x, spawns[index].y);
        }
        return points;
    }
};

// Two boundaries: one of 400 x 400 at the origin (its corner point counts through the point 3
// units on), one of 300 x 300 at (1000, 1000); a wall over one grid point; two flags.
TEST_F(SpawnPointsTest, TheFreeGridPointsOfTheBoundariesAndTheTwoFlagsBecomePoints)
{
    // Boundaries are x, y, width and height. Grid points are multiples of 192 from the world's
    // origin, not from a boundary's corner: the second boundary, 1000 to 1300, holds only 1152, as
    // 960 lies before it and 1344 past it. The wall covers (384, 192), which is therefore absent
    // below.
    LoadRulesLevel({{0, 0, 400, 400}, {1000, 1000, 300, 300}},
                   {{kFlag1, 100, 300}, {kFlag2, 1100, 1200}, {kWall, 380, 190}});
    const std::vector<Point> grid = {{0, 0},   {192, 0},   {384, 0},   {0, 192},    {192, 192},
                                     {0, 384}, {192, 384}, {384, 384}, {1152, 1152}};
    std::vector<Point> refills = grid;
    // Flag points come after the grid points, need not lie on the grid, and go to the paint/soap
    // list alone.
    refills.insert(refills.end(), {{100, 300}, {1100, 1200}});
    EXPECT_EQ(PaintSoapPoints(), refills);
    EXPECT_EQ(PowerupPoints(), grid);
    const auto& spawns = m_world->GetPaintSoapSpawns();
    for (int32_t index = 0; index < spawns.GetSize(); ++index)
    {
        SCOPED_TRACE(index);
        // Difficulty 2: soap 20 in 100, a refill 16 s after the last was taken; due at once.
        const bool atFlag = index >= static_cast<int32_t>(grid.size());
        EXPECT_EQ(spawns[index].soapChance, atFlag ? 0 : 20);
        EXPECT_EQ(spawns[index].interval, 16000u);
        EXPECT_EQ(spawns[index].due, 0u);
    }
    EXPECT_TRUE(Logged("11 paint/soap pickup spawn points in level\r\n"));
    EXPECT_TRUE(Logged("9 powerup spawn points in level\r\n"));
}

TEST_F(SpawnPointsTest, TheDifficultyChoosesTheParameters)
{
    // Only 0 and 1 have parameters of their own; values out of range, here 7 and -1, take those of
    // 2.
    const struct
    {
        int32_t difficulty;
        int32_t soapChance;
        uint32_t interval;
    } cases[] = {{0, 30, 8000}, {1, 25, 12000}, {2, 20, 16000}, {7, 20, 16000}, {-1, 20, 16000}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.difficulty);
        NewWorld();
        Game::Get()->m_difficulty = row.difficulty;
        // The boundary spans 100 to 250 on both axes, so 192 is the one multiple inside it and
        // index 0 the only point.
        LoadRulesLevel({{100, 100, 150, 150}}, {});
        ASSERT_EQ(PaintSoapPoints(), (std::vector<Point>{{192, 192}}));
        EXPECT_EQ(m_world->GetPaintSoapSpawns()[0].soapChance, row.soapChance);
        EXPECT_EQ(m_world->GetPaintSoapSpawns()[0].interval, row.interval);
    }
}

// The scan ends once 20 rows held no point of the level: a level whose boundaries begin below
// the 20 rows from y 0 to 3648 has no points at all.
TEST_F(SpawnPointsTest, TwentyEmptyRowsEndTheScan)
{
    // The twentieth row lies at 19 * 192 = 3648. A top of 3600 is still met by it and 3456 = 18 *
    // 192 by the row before, but 3700 would first be met at 3840, after the scan has ended.
    const struct
    {
        int16_t top;
        bool points;
    } cases[] = {{3700, false}, {3600, true}, {3456, true}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.top);
        NewWorld();
        LoadRulesLevel({{0, row.top, 800, 800}}, {});
        EXPECT_EQ(PaintSoapPoints().empty(), !row.points);
        EXPECT_EQ(PowerupPoints().empty(), !row.points);
    }
}

// A point chance of 0 still keeps a candidate when the random value is 0 mod 100.
TEST_F(SpawnPointsTest, AChanceOfZeroKeepsOneCandidateInAHundred)
{
    const auto seedWhoseFirstDrawIs = [](int32_t remainder)
    {
        // The search ends only when a seed fits. It leaves the generator one draw on, so the
        // returned seed must be set again before use.
        for (uint32_t seed = 1;; ++seed)
        {
            GameRandom::Seed(seed);
            if (GameRandom::Next() % 100 == remainder)
            {
                return seed;
            }
        }
    };
    Properties noChance = AllSpawnParameters();
    for (auto& [key, value] : noChance)
    {
        // Every key stays present, because a region that lacks a parameter would give no points
        // whatever the draw.
        value = key >= 10 ? 0 : value;
    }
    WriteRegions(noChance, AllSpawnParameters());
    // 1 is the smallest remainder that must drop the candidate, so the chance is compared as
    // remainder <= chance, not remainder < chance.
    for (const int32_t remainder : {0, 1, 99})
    {
        SCOPED_TRACE(remainder);
        NewWorld();
        m_seed = seedWhoseFirstDrawIs(remainder);
        LoadRulesLevel({{100, 100, 150, 150}}, {});
        EXPECT_EQ(PaintSoapPoints().size(), remainder == 0 ? 1u : 0u);
    }
}

TEST_F(SpawnPointsTest, ARegionWithoutItsBaseObjectOrAParameterIsLoggedOnceAndGivesNoPoints)
{
    Properties withoutSoapChance;
    for (const auto& property : AllSpawnParameters())
    {
        if (property.first != 4)
        {
            withoutSoapChance.push_back(property);
        }
    }
    Game::Get()->m_difficulty = 1;
    // The boundary holds two candidates, (192, 192) and (384, 192). With the two flags there are
    // four places that could report the missing property, yet one line is expected.
    const std::vector<Boundary> level = {{100, 100, 350, 150}};
    const std::vector<Thing> flags = {{kFlag1, 200, 300}, {kFlag2, 300, 300}};

    WriteRegions(withoutSoapChance, AllSpawnParameters());
    LoadRulesLevel(level, flags);
    // The flag points are gone too: one missing parameter empties the region's whole list, while
    // the other region keeps its points.
    EXPECT_TRUE(PaintSoapPoints().empty());
    EXPECT_EQ(PowerupPoints(), (std::vector<Point>{{192, 192}, {384, 192}}));
    const std::string missing = "WORLD ERROR: spawn region triggers\\paintsoapregion.bobj has no "
                                "property 4; it gives no spawn points\r\n";
    int lines = 0;
    for (const std::string& line : LoggedLines())
    {
        lines += line == missing;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(SpawnPointsTest, AMissingRegionBaseObjectGivesNoPointsOfThatRegion)
{
    WritePaintSoapRegionOnly(AllSpawnParameters());
    LoadRulesLevel({{100, 100, 150, 150}}, {{kFlag1, 200, 300}});
    EXPECT_EQ(PaintSoapPoints(), (std::vector<Point>{{192, 192}, {200, 300}}));
    EXPECT_TRUE(PowerupPoints().empty());
    EXPECT_TRUE(Logged("WORLD ERROR: spawn region triggers\\powerupregion.bobj is missing; it "
                       "gives no spawn points\r\n"));
}

// A team without a flag gives no flag point (its flag was read unchecked).
TEST_F(SpawnPointsTest, ATeamWithoutAFlagGetsNoFlagPoint)
{
    LoadRulesLevel({{100, 100, 150, 150}}, {{kFlag2, 700, 720}});
    EXPECT_EQ(PaintSoapPoints(), (std::vector<Point>{{192, 192}, {700, 720}}));
    // Index 1 directly follows the single grid point, so no place is kept for the team without a
    // flag.
    EXPECT_EQ(m_world->GetPaintSoapSpawns()[1].soapChance, 0);
}

struct ChoiceCase
{
    int32_t league;
    std::set<int32_t> subtypes; // every subtype the league draws
    bool logged;
};

// Both ends of a pair are included: {10, 12} adds 10, 11 and 12. A pair whose first is above its
// last adds nothing.
std::set<int32_t> Range(std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    std::set<int32_t> subtypes;
    for (const auto& [first, last] : ranges)
    {
        for (int32_t subtype = first; subtype <= last; ++subtype)
        {
            subtypes.insert(subtype);
        }
    }
    return subtypes;
}

TEST_F(SpawnPointsTest, ALeagueDrawsItsOwnSubtypesOfEachType)
{
    // The three types start at subtypes 0, 10 and 19, and a higher league extends each range from
    // the same start: type 0 ends at 3, 6 or 9. A league outside 0 to 2 draws as league 0 and logs
    // an error.
    const ChoiceCase cases[] = {
        {0, Range({{0, 3}, {10, 12}, {19, 21}}), false},
        {1, Range({{0, 6}, {10, 15}, {19, 23}}), false},
        {2, Range({{0, 9}, {10, 18}, {19, 26}}), false},
        {3, Range({{0, 3}, {10, 12}, {19, 21}}), true},
        {-1, Range({{0, 3}, {10, 12}, {19, 21}}), true},
    };
    for (const ChoiceCase& choice : cases)
    {
        SCOPED_TRACE(choice.league);
        NewWorld();
        Game::Get()->m_league = choice.league;
        // Keeps the message logged for league 3 from counting in the row for -1.
        ClearLog();
        std::set<int32_t> drawn;
        bool typesMatch = true;
        // The drawn set must equal the full range, so there have to be enough draws for every
        // subtype to turn up.
        for (int32_t draw = 0; draw < 3000; ++draw)
        {
            int32_t type = -1;
            int32_t subtype = -1;
            uint16_t id = 0;
            m_world->ChoosePowerup(type, subtype, id);
            // Subtype 9 is still type 0, 10 to 18 are type 1, and 19 up are type 2. The id equals
            // the draw number because a new world counts from 0.
            typesMatch = typesMatch &&
                         type == (subtype < 10   ? 0
                                  : subtype < 19 ? 1
                                                 : 2) &&
                         id == static_cast<uint16_t>(draw);
            drawn.insert(subtype);
        }
        EXPECT_TRUE(typesMatch);
        EXPECT_EQ(drawn, choice.subtypes);
        EXPECT_EQ(Logged("Invalid league type in the game object"), choice.logged);
    }
}

TEST_F(SpawnPointsTest, TheForcedPickupReplacesTheChoiceButNotTheId)
{
    ForcedPickupOption = {true, 2, 25};
    for (uint16_t expected = 0; expected < 3; ++expected)
    {
        int32_t type = -1;
        int32_t subtype = -1;
        // No expected id is 99, so a match proves that the call wrote the id.
        uint16_t id = 99;
        m_world->ChoosePowerup(type, subtype, id);
        EXPECT_EQ(type, 2);
        EXPECT_EQ(subtype, 25);
        EXPECT_EQ(id, expected);
    }
    // The ids wrap at 16 bits.
    for (int32_t draw = 3; draw < 65536; ++draw)
    {
        int32_t type = 0;
        int32_t subtype = 0;
        uint16_t id = 0;
        m_world->ChoosePowerup(type, subtype, id);
    }
    // 3 draws and 65533 more make 65536, which brings the counter back to 0.
    EXPECT_EQ(m_world->GetNextPickupId(), 0);
}

} // namespace
