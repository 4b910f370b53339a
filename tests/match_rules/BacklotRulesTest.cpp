// The rules on the generated "Backlot_A" through the match driver, for the driver's seed: the
// spawn points the level gives, the powerups that lie there from the first update and the
// refills that appear at every point in the 64th.

#include "MatchDriver.h"

#include "world/World.h"
#include "world/objects/Flag.h"
#include "world/objects/PaintSoapPickup.h"
#include "world/objects/Powerup.h"

#include "app/flow/CommandLine.h"
#include "characters/Action.h"
#include "characters/Character.h"

#include "../world_art/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MatchDriver::Match;
using MatchDriver::MatchOptions;

namespace
{

struct Point
{
    int32_t x;
    int32_t y;
};

// Seed 1, difficulty 1 (soap chance 25, 12 s between refills), league 0.
const std::vector<Point> kRefillPoints = {
    {576, 192},  {768, 192},  {1152, 192}, {768, 384},  {1344, 384}, {960, 576},   {192, 768},
    {384, 768},  {1152, 768}, {1344, 768}, {576, 960},  {1152, 960}, {576, 1152},  {1152, 1152},
    {192, 1344}, {384, 1344}, {576, 1344}, {768, 1344}, {224, 224},  {1312, 1312}, // the flags
};
// Index for index these match kStartPowerups and the pickup ids 0 to 5. The points 960,576 and
// 576,1344 are refill points as well.
const std::vector<Point> kPowerupPoints = {{192, 192}, {960, 576}, {768, 768},
                                           {768, 960}, {960, 960}, {576, 1344}};

struct StartPowerup
{
    int32_t type;
    int32_t subtype;
};
// Drawn at random, so the values hold only for this seed and this order of draws. One more or one
// fewer draw before them can change the whole table.
const StartPowerup kStartPowerups[] = {{0, 1}, {2, 19}, {2, 20}, {0, 0}, {0, 1}, {2, 21}};

struct FirstRefill
{
    int32_t kind;
    int32_t amount;
};
// One row for each of kRefillPoints, in the same order. Kind 0 is paint, in amounts of 10 or 20;
// the two rows of kind 1 hold 5. The last two rows are the flag points, which have a soap chance
// of 0 and so give paint.
const FirstRefill kFirstRefills[] = {
    {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 20}, {0, 10}, {0, 20}, {0, 20}, {0, 10}, {0, 10},
    {1, 5},  {0, 10}, {0, 10}, {0, 10}, {0, 10}, {0, 20}, {0, 10}, {1, 5},  {0, 10}, {0, 10},
};

// Loads a fresh match with the default options for every test. Each test first asserts IsLoaded,
// because a constructor has no way to end a test with an ASSERT.
class BacklotRules : public ::testing::Test
{
protected:
    BacklotRules() : m_match(MatchOptions{}) {}

    Match m_match;
};

// Every powerup an earthquake, as the command line's word would have it.
struct ForcedEarthquakes
{
    ForcedEarthquakes() { ForcedPickupOption = {true, Powerup::General, 25}; }
    ~ForcedEarthquakes() { ForcedPickupOption = ForcedPickup{}; }
};

// Character 0 takes team 2's flag; character 3 takes an earthquake and sets it off, which makes
// character 0 drop the flag where it stands; 5000 ms later the flag is back home.
TEST(BacklotRulesFlag, AnEnemysEarthquakeDropsTheCarriedFlagAndItGoesHome)
{
    // Declared before the match, so the option is set while the level loads and, as locals are
    // destroyed in reverse order, is reset only after the match is gone.
    const ForcedEarthquakes earthquakes;
    MatchOptions options;
    // He starts 68 units east of the flag's home at 1312,1312 and walks west over it. The script
    // is over well before the quake, so he stands still when he drops the flag.
    options.scripts[0] = {{1, Action::Place, 1380, 1312}, {30, Action::StepWest}};
    // The leading numbers are lengths in frames: 40 of waiting, 1 to be placed 20 units west of
    // the powerup at 960,960, 3 of walking onto it and 1 to set it off. They add up to 45, where
    // the quake is expected below.
    options.scripts[3] = {{40, Action::FacePoint, 0, 0},
                          {1, Action::Place, 940, 960},
                          {3, Action::StepEast},
                          {1, Action::DropGeneral}};
    Match match(options);
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    World* world = match.GetWorld();
    Flag* flag = world->GetTeamFlag(2);
    Character* carrier = match.GetCharacter(0);
    Character* enemy = match.GetCharacter(3);

    match.RunTo(40);
    ASSERT_EQ(carrier->GetCarriedFlag(), flag);
    // Read before the quake, as the dropped flag must lie at exactly this place.
    const int32_t x = carrier->GetX();
    const int32_t y = carrier->GetY();
    match.RunTo(44);
    ASSERT_NE(enemy->GetHeldGeneral(), nullptr);
    EXPECT_EQ(enemy->GetHeldGeneral()->GetSubtype(), 25);
    match.RunTo(45);
    EXPECT_EQ(enemy->GetHeldGeneral(), nullptr);
    EXPECT_TRUE(world->IsShaking());
    EXPECT_EQ(carrier->GetCarriedFlag(), nullptr);
    EXPECT_EQ(flag->GetHolder(), nullptr);
    EXPECT_TRUE(flag->IsDropped());
    EXPECT_EQ(flag->GetX(), x);
    EXPECT_EQ(flag->GetY(), y);
    EXPECT_EQ(flag->GetZ(), 0);

    // 250 frames of 20 ms: the lying time is up, and with no route to walk the flag is home.
    match.RunTo(294);
    EXPECT_TRUE(flag->IsDropped());
    match.RunTo(296);
    EXPECT_FALSE(flag->IsDropped());
    EXPECT_TRUE(flag->IsAtHome());
    EXPECT_EQ(flag->GetHome().x, 1312);
    EXPECT_EQ(flag->GetHome().y, 1312);
}

// Looks at the level as loaded, before any update, which is why every point's due time is still 0.
TEST_F(BacklotRules, TheLevelGivesItsSpawnPointsOnFreeFloor)
{
    ASSERT_TRUE(m_match.IsLoaded()) << m_match.GetError();
    World* world = m_match.GetWorld();
    const auto& refills = world->GetPaintSoapSpawns();
    ASSERT_EQ(refills.GetSize(), static_cast<int32_t>(kRefillPoints.size()));
    for (int32_t index = 0; index < refills.GetSize(); ++index)
    {
        SCOPED_TRACE(index);
        // The last two points belong to the flags and follow the grid points in the list.
        const bool atFlag = index >= refills.GetSize() - 2;
        EXPECT_EQ(refills[index].x, kRefillPoints[static_cast<size_t>(index)].x);
        EXPECT_EQ(refills[index].y, kRefillPoints[static_cast<size_t>(index)].y);
        EXPECT_EQ(refills[index].soapChance, atFlag ? 0 : 25);
        EXPECT_EQ(refills[index].interval, 12000u);
        EXPECT_EQ(refills[index].due, 0u);
    }
    const auto& powerups = world->GetPowerupSpawns();
    ASSERT_EQ(powerups.GetSize(), static_cast<int32_t>(kPowerupPoints.size()));
    for (int32_t index = 0; index < powerups.GetSize(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(powerups[index].x, kPowerupPoints[static_cast<size_t>(index)].x);
        EXPECT_EQ(powerups[index].y, kPowerupPoints[static_cast<size_t>(index)].y);
    }
    // Every grid point lies on floor free of every blocker but flags and shots.
    for (int32_t index = 0; index < refills.GetSize() - 2; ++index)
    {
        // A refill's place is 16 units square and a blocking cell 8, so offsets 0 and 8 on each
        // axis visit its four cells. For x = 576 these are the columns 72 and 73.
        for (int32_t dx = 0; dx < 16; dx += 8)
        {
            for (int32_t dy = 0; dy < 16; dy += 8)
            {
                // Only the bits in the mask count; other bits may be set in the cell without
                // failing the check.
                EXPECT_EQ(world->GetBlockingMap().GetCell((refills[index].x + dx) >> 3,
                                                          (refills[index].y + dy) >> 3) &
                              BlockingMap::kSpawnBlockers,
                          0)
                    << index;
            }
        }
    }
}

TEST_F(BacklotRules, ThePowerupsLieAtTheirPointsFromTheFirstUpdate)
{
    ASSERT_TRUE(m_match.IsLoaded()) << m_match.GetError();
    World* world = m_match.GetWorld();
    // Loading alone places nothing; the powerups are created by the first update.
    EXPECT_EQ(world->GetPowerups().GetSize(), 0);
    m_match.Step();
    const auto& powerups = world->GetPowerups();
    ASSERT_EQ(powerups.GetSize(), static_cast<int32_t>(kPowerupPoints.size()));
    for (int32_t index = 0; index < powerups.GetSize(); ++index)
    {
        SCOPED_TRACE(index);
        const Powerup* powerup = powerups[index];
        EXPECT_EQ(powerup->GetX(), kPowerupPoints[static_cast<size_t>(index)].x);
        EXPECT_EQ(powerup->GetY(), kPowerupPoints[static_cast<size_t>(index)].y);
        EXPECT_EQ(powerup->GetType(), kStartPowerups[index].type);
        EXPECT_EQ(powerup->GetSubtype(), kStartPowerups[index].subtype);
        // Ids are handed out from 0 in the order of creation, and the refills carry on from there.
        EXPECT_EQ(powerup->GetPickupId(), index);
        EXPECT_TRUE(powerup->IsAvailable());
        EXPECT_TRUE(powerup->IsInGrid());
    }
    // A second update must not fill the points again while their powerups still lie there.
    m_match.Step();
    EXPECT_EQ(powerups.GetSize(), static_cast<int32_t>(kPowerupPoints.size()));
}

// All points are due at once in the 64th update; the first five give paint 20 while fewer than
// five paint refills lie about.
TEST_F(BacklotRules, TheFirstRefillsAppearAtEveryPointInThe64thUpdate)
{
    ASSERT_TRUE(m_match.IsLoaded()) << m_match.GetError();
    World* world = m_match.GetWorld();
    // One step short of the due time nothing may have appeared yet, not even at a single point.
    m_match.RunTo(62);
    EXPECT_EQ(world->GetPaintSoapPickups().GetSize(), 0);
    // Emptied here so that the forcing lines counted below belong to this one update.
    WorldTest::ClearLog();
    m_match.RunTo(63);
    const auto& refills = world->GetPaintSoapPickups();
    ASSERT_EQ(refills.GetSize(), static_cast<int32_t>(kRefillPoints.size()));
    int32_t paints = 0;
    for (int32_t index = 0; index < refills.GetSize(); ++index)
    {
        SCOPED_TRACE(index);
        const PaintSoapPickup* refill = refills[index];
        EXPECT_EQ(refill->GetX(), kRefillPoints[static_cast<size_t>(index)].x);
        EXPECT_EQ(refill->GetY(), kRefillPoints[static_cast<size_t>(index)].y);
        EXPECT_EQ(refill->GetSpawnSlot(), index);
        EXPECT_EQ(refill->GetKind(), kFirstRefills[index].kind);
        EXPECT_EQ(refill->GetAmount(), kFirstRefills[index].amount);
        // Six powerups took the ids 0 to 5, so the refills have 6 to 25.
        EXPECT_EQ(refill->GetPickupId(), kPowerupPoints.size() + static_cast<size_t>(index));
        // While its refill lies there, a point holds the largest 32-bit value as its due time and
        // not the clock plus 12000.
        EXPECT_EQ(world->GetPaintSoapSpawns()[index].due, 0xFFFFFFFFu);
        paints += refill->GetKind() == PaintSoapPickup::Paint;
    }
    // The world's own count must agree with the refills that lie about: 18 of the 20 by the table
    // above.
    EXPECT_EQ(world->GetPaintPickupCount(), paints);
    // The line names the count before each forced refill, so it runs from 0 to 4. At 5 the rule
    // stops and the kind is drawn, which the check after the loop confirms.
    for (int32_t forced = 0; forced < 5; ++forced)
    {
        EXPECT_TRUE(WorldTest::Logged("Forcing paint spawn because only " + std::to_string(forced) +
                                      " current paints\r\n"));
    }
    EXPECT_FALSE(WorldTest::Logged("Forcing paint spawn because only 5 current paints\r\n"));
}

} // namespace
