// Paint on the generated "Backlot_A" through the match driver: five hits cover a team-2
// character, whose squad sends it to the shower under a walker; at the shower's entrance it is
// washed and plays on under its own script again. Under AddressSanitizer the walker, deleted in
// its own report, is read by nothing after.

#include "BacklotFire.h"
#include "MatchDriver.h"

#include "world/World.h"
#include "world/objects/Projectile.h"
#include "world/objects/Shower.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Squad.h"
#include "characters/ai/ShowerAI.h"

#include <gtest/gtest.h>

using MatchDriver::Match;
using MatchDriver::MatchOptions;

namespace
{

constexpr int32_t kTarget = 3;

// The match's resting projectiles that show the animation.
int CountSplats(const World& world, int32_t animation)
{
    int count = 0;
    for (const Projectile* link = world.GetProjectileChain(); link; link = link->GetNext())
    {
        count += link->IsResting() && link->GetChosenAnimation() == animation;
    }
    return count;
}

// The scene without its own hand at the shower: the test moves the character.
MatchOptions FireWithoutTheShowerPlacements()
{
    MatchOptions options = MatchDriver::BacklotFire();
    std::erase_if(options.placements,
                  [](const MatchDriver::Placement& placement) { return placement.frame > 0; });
    return options;
}

TEST(FireScene, FiveHitsCoverATeamTwoCharacterAndItsSquadSendsItToTheShower)
{
    Match match(FireWithoutTheShowerPlacements());
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    Character* target = match.GetCharacter(kTarget);
    ASSERT_NE(target, nullptr);
    Controller* script = target->GetOwnController();
    ASSERT_NE(script, nullptr);

    match.RunTo(60);
    EXPECT_GT(target->GetPaintHits(), 0);
    EXPECT_LT(target->GetPaintHits(), 5);
    World& world = *match.GetWorld();
    EXPECT_GT(CountSplats(world, 165), 0); // on the floor
    EXPECT_GT(CountSplats(world, 84), 0);  // on the crate

    int32_t covered = -1;
    while (match.GetFrameCount() <= MatchDriver::kFireCoveredBy && covered == -1)
    {
        match.Step();
        if (target->IsCovered())
        {
            covered = match.GetFrameCount();
        }
    }
    ASSERT_NE(covered, -1) << "not covered by frame " << MatchDriver::kFireCoveredBy;
    EXPECT_EQ(target->GetPaintHits(), 5);
    EXPECT_EQ(target->GetTimesCovered(), 1);
    EXPECT_NE(dynamic_cast<ShowerAI*>(target->GetOverrideController()), nullptr);
    EXPECT_EQ(target->GetOwnController(), script);
    // Five shots each of the three shooters, one unit of paint each.
    match.RunTo(130);
    EXPECT_EQ(world.GetTeamStatus(1).GetPaint(), 50 - 15);
    EXPECT_EQ(match.GetCharacter(0)->GetShotsTally(), 5);
    EXPECT_EQ(match.GetCharacter(0)->GetHitsTally(), 5);
    // Far from its shower it waits there, covered, as long as no walk takes it.
    EXPECT_TRUE(target->IsCovered());
    EXPECT_FALSE(target->IsInShower());
}

TEST(FireScene, ACharacterPlacedAtItsShowersEntranceIsWashedAndPlaysOn)
{
    Match match(FireWithoutTheShowerPlacements());
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    match.RunTo(MatchDriver::kFireCoveredBy);
    Character* target = match.GetCharacter(kTarget);
    ASSERT_TRUE(target->IsCovered());
    auto* script = dynamic_cast<MatchDriver::ScriptedController*>(target->GetOwnController());
    ASSERT_NE(script, nullptr);
    const int32_t scriptFrames = script->GetFrame();

    const Shower* shower = match.GetWorld()->GetTeamShower(2);
    ASSERT_NE(shower, nullptr);
    match.PlaceCharacter(kTarget, shower->GetStandingX(), shower->GetStandingY());
    match.Step();
    EXPECT_TRUE(target->IsInShower());
    EXPECT_EQ(shower->GetShoweredCharacter(), target);
    EXPECT_EQ(script->GetFrame(), scriptFrames);

    for (int frame = 0; frame < 100 && target->IsInShower(); ++frame)
    {
        match.Step();
    }
    EXPECT_FALSE(target->IsInShower());
    EXPECT_FALSE(target->IsOutOfPlay());
    EXPECT_EQ(target->GetPaintHits(), 0);
    EXPECT_EQ(target->GetOverrideController(), nullptr);
    EXPECT_EQ(shower->GetShoweredCharacter(), nullptr);
    EXPECT_TRUE(target->IsInGrid());
    match.Step();
    EXPECT_EQ(script->GetFrame(), scriptFrames + 1);
}

} // namespace
