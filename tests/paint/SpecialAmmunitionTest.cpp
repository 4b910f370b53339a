// Special ammunition: guided shots, floating mines and their register, grenades, itching
// clouds, the effects of a hit on a character, and what each held powerup makes of a shot.

#include "PaintFixture.h"

#include "world/ObjectPools.h"
#include "world/objects/Powerup.h"
#include "world/objects/Projectile.h"

#include "app/match/Game.h"
#include "characters/Character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using namespace PaintTest;

namespace
{

// These tests drive single projectiles by hand through launch, flight, hit and end, and read the
// outcome from the projectile, its victim and the world. Some cases fly a shot frame by frame;
// others call one step, such as HitObject, Steer or ApplySpecialEffect, directly, so that position
// and time play no part. The fixture's m_events stands between them: it records hits and journal
// entries, and its decidesHits and ownsCharacters flags set what this machine may decide. Cases
// that loop over a table remove a shot or free a character slot before the next round where a
// leftover would disturb it.
class SpecialAmmunitionTest : public PaintFixture
{
protected:
    // The game object is shared between tests, and the mine test sets its network flag. Resetting
    // it in the destructor also covers a test that leaves its body early through a failed ASSERT.
    ~SpecialAmmunitionTest() override { Game::Get()->m_networkGame = false; }

    // A floating mine of the team at rest at (x, y).
    Projectile* Mine(int32_t team, int32_t x, int32_t y)
    {
        // The shot starts as a plain pellet, so MakeMine has to replace a damage, speed, range and
        // animation that are already set.
        Projectile* mine = Launch(team, 0, x, y);
        mine->MakeMine();
        return mine;
    }

    // The projectiles of the chain other than the one given.
    std::vector<Projectile*> Others(const Projectile* projectile) const
    {
        // Fragments are created inside the projectile's own code and no call hands them back, so
        // walking the world's chain is how a test finds them. The argument is only compared by
        // address, never read, so it may already have left the world, as a burst grenade has.
        std::vector<Projectile*> others;
        for (Projectile* link = m_world->GetProjectileChain(); link; link = link->GetNext())
        {
            if (link != projectile)
            {
                others.push_back(link);
            }
        }
        return others;
    }
};

// Guided shots

TEST_F(SpecialAmmunitionTest, AGuidedShotWithoutAnEnemyNearTheAimFliesStraightWithItsRange)
{
    // The enemy's box spans x 1000 to 1016, so an aim at x 1047 misses the reach of 30 by one
    // unit, while y 990 lies between the box's upper and lower edges.
    AddHero(3, 1000, 1000);
    Projectile* shot = Launch(1, 4, 500, 500);
    shot->Set(Projectile::Guided, true);
    // 625 differs from a pellet's usual 500, which makes it visible that ResetRange sets the range
    // anew.
    shot->SetRangeTime(625);
    // 31 units right of the enemy's box.
    shot->ResetRange(1047, 990);
    // A search without a result also clears the flag, so after ResetRange a shot that is still
    // Guided has a target.
    EXPECT_FALSE(shot->Is(Projectile::Guided));
    EXPECT_EQ(shot->GetTarget(), nullptr);
    EXPECT_EQ(shot->GetRangeTime(), 500u);
}

// A character at (X, Y) with the 16 x 16 x 32 box is aimed at inside x X to X + 16 and y Y - 32
// to Y - 16; its edges are X, X + 16, Y - 32 and Y + 16.
TEST_F(SpecialAmmunitionTest, AGuidedShotTakesTheEnemyItIsAimedInsideOrTheNearestWithinThirty)
{
    struct Case
    {
        const char* name;
        int32_t aimX;
        int32_t aimY;
        int32_t target; // -1: none
    };
    // Enemy 3 at (1020, 1030), enemy 4 at (1000, 1050), team-mate 1 at (1004, 1050).
    const Case cases[] = {
        {"inside 4, nearer the edge of 3", 1008, 1030, 4},
        {"inside 3", 1025, 1000, 3},
        {"2 and 24 from 3, 2 and 4 from 4", 1018, 1070, 4},
        {"6 and 8 from 3, 10 and 20 from 4", 1026, 1038, 3},
        {"30 beyond 4's left edge", 970, 1010, 4},
        {"31 beyond 4's left edge", 969, 1010, -1},
    };
    Character* enemy3 = AddHero(3, 1020, 1030);
    Character* enemy4 = AddHero(4, 1000, 1050);
    // The team-mate's box spans x 1004 to 1020 at the same height as enemy 4's, so the first aim,
    // (1008, 1030), lies inside both. The expected 4 depends on team-mates being passed over.
    AddHero(1, 1004, 1050);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Projectile* shot = Launch(1, 4, 500, 500);
        shot->Set(Projectile::Guided, true);
        // Being inside a box decides first, then the nearer edges. For (1018, 1070), enemy 3's
        // closest edges are x 1020 and y 1046, 2 and 24 away; enemy 4's are x 1016 and y 1066, 2
        // and 4 away, so 4 is taken.
        shot->ResetRange(c.aimX, c.aimY);
        Character* expected = c.target == 3 ? enemy3 : c.target == 4 ? enemy4 : nullptr;
        EXPECT_EQ(shot->GetTarget(), expected);
        EXPECT_EQ(shot->Is(Projectile::Guided), expected != nullptr);
        shot->Kill();
    }
}

// Slots without a character, covered characters, those on their way to the shower and
// team-mates (unless the shot is turpentine) are passed over.
TEST_F(SpecialAmmunitionTest, TheSearchesPassOverEmptySlotsAndCharactersOutOfPlay)
{
    // The mate, the covered character and the walking one share one spot, and the aim at (1008,
    // 1030) is inside all three boxes. Position therefore cannot explain a refusal; only team and
    // state can. Slots 0 and 1 stay empty.
    Character* mate = AddHero(2, 1000, 1050);
    Character* covered = AddHero(3, 1000, 1050);
    covered->AddPaintHits(3);
    ASSERT_TRUE(covered->IsCovered());
    Character* walking = AddHero(4, 1000, 1050);
    walking->GoToShower(true);
    // The top edge of this enemy is at 1268, 238 below the aim and far beyond the guided reach of
    // 30, but its lower edge at 1316 is 184 above the mine at y 1500 and so within the mine's 500.
    Character* enemy = AddHero(5, 1000, 1300);

    Projectile* shot = Launch(1, 4, 500, 500);
    EXPECT_EQ(shot->FindGuidedTarget(1008, 1030), nullptr);
    // Turpentine admits team-mates and nothing more: the covered and the walking enemy at the same
    // spot are still not chosen.
    shot->Set(Projectile::Turpentine, true);
    EXPECT_EQ(shot->FindGuidedTarget(1008, 1030), mate);

    Projectile* mine = Mine(1, 1000, 1500);
    mine->RetargetMine();
    EXPECT_EQ(mine->GetTarget(), enemy);
}

// Steer is called without flying, so the direction comes from the two positions alone. From (808,
// 811) the reference point is (808, 805), which leaves 200 to the right and 203 down to the
// centre: south-east, direction 6. From (808, 1011) it is 200 right and 3 down, which rounds to
// east, 4.
TEST_F(SpecialAmmunitionTest, AShotWithATargetTurnsTowardsTheCentreOfItsBox)
{
    struct Case
    {
        int32_t x;
        int32_t y;
        int32_t direction;
    };
    // The enemy's box centre is (1008, 1008); the shot's reference point is 6 above its position.
    const Case cases[] = {
        {1008, 811, 8}, {1008, 1205, 0}, {808, 1011, 4}, {1208, 1011, 12}, {808, 811, 6}};
    Character* enemy = AddHero(3, 1000, 1000);
    for (const Case& c : cases)
    {
        Projectile* shot = Launch(1, 0, c.x, c.y);
        shot->SetTarget(enemy);
        shot->Steer();
        EXPECT_EQ(shot->GetFlightDirection(), c.direction) << c.x << "," << c.y;
        shot->Kill();
    }
}

// Floating mines

TEST_F(SpecialAmmunitionTest, AMineIsFourTimesThePelletAtTheWalkingSpeedWithoutARange)
{
    // A scale other than the pellet's 0.4 shows that the mine takes its speed from the world's
    // walking speed.
    WorldSpeedScale = 0.3f;
    const std::pair<int32_t, int32_t> cases[] = {{1, 135}, {2, 191}};
    for (const auto& [team, animation] : cases)
    {
        Projectile* mine = Mine(team, 1000, 1000);
        EXPECT_TRUE(mine->Is(Projectile::FloatingMine));
        EXPECT_EQ(mine->GetChosenAnimation(), animation);
        EXPECT_EQ(mine->GetDamage(), 4);
        EXPECT_FLOAT_EQ(mine->GetSpeed(), 0.3f);
        // The largest 32-bit value stands for no range. The 100 frames of 20 ms below make 2000
        // ms, four times a pellet's 500, and the mine neither drops nor vanishes.
        EXPECT_EQ(mine->GetRangeTime(), 0xFFFFFFFFu);
        for (int frame = 0; frame < 100; ++frame)
        {
            Fly(mine);
        }
        EXPECT_TRUE(InWorld(mine));
        EXPECT_FALSE(mine->IsResting());
    }
}

// A mine at (1000, 1000) waits until an enemy's box comes within 500 on both axes, then chases
// it, and keeps a target within reach even when a nearer enemy comes.
TEST_F(SpecialAmmunitionTest, AMineWaitsForAnEnemyAndKeepsChasingItsTarget)
{
    Projectile* mine = Mine(1, 1000, 1000);
    Character* far = AddHero(3, 1000, 1533); // its top edge 501 below
    AddHero(0, 1000, 1100);                  // a team-mate
    // Starting from an empty journal, the entries checked below come from the Fly calls.
    m_events.journal.clear();
    Fly(mine);
    EXPECT_EQ(mine->GetTarget(), nullptr);
    EXPECT_EQ(mine->GetFlightDirection(), Projectile::kNotMoving);
    EXPECT_EQ(mine->GetY(), 1000);
    EXPECT_TRUE(m_events.journal.empty());

    // One unit up brings the top edge to 1500, exactly 500 from the mine, and the limit itself
    // counts as within reach.
    far->SetPosition(1000, 1532, 0);
    Fly(mine);
    EXPECT_EQ(mine->GetTarget(), far);
    EXPECT_EQ(mine->GetFlightDirection(), 8);
    EXPECT_GT(mine->GetY(), 1000);
    EXPECT_EQ(m_events.journal, std::vector<std::string>{"mine retargeted"});

    // The newcomer's left edge is 100 away against 500 for the old target. Since a valid target is
    // kept, no second retarget is journalled.
    AddHero(4, 1100, 1000);
    Fly(mine);
    EXPECT_EQ(mine->GetTarget(), far);
    EXPECT_EQ(m_events.journal.size(), 1u);

    // Only the machine that decides projectile hits chooses; a mine without a target stops.
    far->SetPosition(1000, 4000, 0);
    // The target's top edge is now at 3968, far out of reach, yet the mine holds on to it while
    // another machine decides. Once the flag is back, the next Fly gives it up.
    m_events.decidesHits = false;
    Fly(mine);
    EXPECT_EQ(mine->GetTarget(), far);
    m_events.decidesHits = true;
    Fly(mine);
    EXPECT_NE(mine->GetTarget(), far);
}

// HitObject is called directly with mine and victim 1000 units apart on both axes, so only team
// and ownership decide. Its result, the recorded hit and the mine's removal must agree: a refused
// hit returns false, reports nothing and leaves the mine in the world.
TEST_F(SpecialAmmunitionTest, AMineGoesOffOnEveryEnemyOwnedHereAndNeverOnItsOwnTeam)
{
    struct Case
    {
        const char* name;
        int32_t id;
        bool network;
        bool owned;
        bool goesOff;
    };
    const Case cases[] = {
        {"enemy", 4, false, true, true},
        {"team-mate", 1, false, true, false},
        {"enemy of another machine", 4, true, false, false},
        {"enemy owned here in a network game", 4, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* victim = AddHero(c.id, 2000, 2000);
        // Ownership is varied together with the network flag: in a network game an enemy owned
        // elsewhere is left to its own machine, while the same enemy owned here sets the mine off.
        Game::Get()->m_networkGame = c.network;
        m_events.ownsCharacters = c.owned;
        m_events.hits.clear();
        Projectile* mine = Mine(1, 3000, 3000);
        EXPECT_EQ(mine->HitObject(victim), c.goesOff);
        EXPECT_EQ(m_events.hits.size(), c.goesOff ? 1u : 0u);
        EXPECT_EQ(InWorld(mine), !c.goesOff);
        if (InWorld(mine))
        {
            mine->Kill();
        }
        // Id 4 is used in three cases, so the slot and the tile map are cleared before the next
        // character of that id arrives.
        m_world->SetCharacter(c.id, nullptr);
        victim->RemoveFromTileMap();
    }
    // A wall is no victim: the mine refuses it, which is why running into one stops a mine instead
    // of setting it off.
    EXPECT_FALSE(Mine(1, 3000, 3000)->HitObject(AddWall(kCrate, 100, 100)));
}

// The crate covers y 600 to 648 and lies between the mine at y 700 and its enemy to the north,
// whose lower edge at 316 is 384 away and so within reach. The mine must have moved, so y is below
// 700, but may not enter the crate, so y stays at 648 or more.
TEST_F(SpecialAmmunitionTest, AMineStopsAtAWall)
{
    AddWall(kCrate, 1000, 600);
    Projectile* mine = Mine(2, 1032, 700);
    Character* enemy = AddHero(1, 1024, 300);
    for (int frame = 0; frame < 100; ++frame)
    {
        Fly(mine);
    }
    EXPECT_EQ(mine->GetTarget(), enemy);
    EXPECT_TRUE(InWorld(mine));
    EXPECT_GE(mine->GetY(), 648);
    EXPECT_LT(mine->GetY(), 700);
}

// A mine leaves the register however it leaves the world, so that no record names a cell that
// went back to the pool.
TEST_F(SpecialAmmunitionTest, AMineLeavesTheRegisterHoweverItEnds)
{
    Character* enemy = AddHero(4, 2000, 2000);
    Projectile* hit = Mine(1, 3000, 3000);
    // A mine stops at the level's edge; one found beyond it (as a network message may place
    // one) ends there.
    Projectile* edge = Mine(1, -2, 3000);
    Projectile* left = Mine(1, 5000, 5000);
    // The register's key is the player and then the mine's number, and numbers may repeat between
    // players. The log prints them the other way round: number 1 of player 7 appears as 1,7.
    m_world->AddMine(hit, 7, 1);
    m_world->AddMine(edge, 7, 2);
    m_world->AddMine(left, 9, 1);
    EXPECT_TRUE(Logged("Added mine 1,7 to world\r\n"));
    EXPECT_EQ(m_world->FindMine(9, 1), left);
    uint32_t player = 0;
    uint16_t number = 0;
    // GetMineIds goes from the mine back to its key and fills both references. It returns false
    // for a mine that is not registered, as it does for this one after its end.
    ASSERT_TRUE(m_world->GetMineIds(edge, player, number));
    EXPECT_EQ(player, 7u);
    EXPECT_EQ(number, 2);

    EXPECT_TRUE(hit->HitObject(enemy));
    EXPECT_EQ(m_world->FindMine(7, 1), nullptr);
    EXPECT_TRUE(Logged("Removing mine 1,7 from world\r\n"));

    // Direction 12 is west, so the step from x -2 leads further away from the level.
    edge->SetFlightDirection(12);
    edge->Fly();
    EXPECT_FALSE(InWorld(edge));
    EXPECT_TRUE(Logged("Had to kill a projectile early because we flew off the edge of the level "
                       "-- floating mine: 1\r\n"));
    EXPECT_FALSE(m_world->GetMineIds(edge, player, number));
    EXPECT_EQ(m_world->GetMineCount(), 1);

    ClearLog();
    // This mine left the register when it went off. Removing it again does nothing and logs
    // nothing, so ending paths need not know whether another one came first.
    m_world->RemoveMine(hit);
    EXPECT_TRUE(LoggedLines().empty());
    // Destroying the world is the third way out: the mine still registered is taken off and logged
    // as well.
    m_world.reset();
    EXPECT_TRUE(Logged("Removing mine 1,9 from world\r\n"));
}

// Grenades

TEST_F(SpecialAmmunitionTest, AGrenadeHittingAWallBurstsIntoEightPelletsAndRestsThere)
{
    AddWall(kCrate, 500, 500);
    Character* thrower = AddHero(0, 300, 300);
    Projectile* grenade = Launch(1, 0, 532, 560, thrower);
    grenade->Set(Projectile::Grenade, true);
    grenade->Set(Projectile::KeepAnimation, true);
    // Flags and damage are set after the launch, so the launch has already counted 1 for the
    // thrower. The fragments do not inherit the 3: each is checked for a damage of 1.
    grenade->SetDamage(3);
    Fly(grenade, 25);
    ASSERT_TRUE(InWorld(grenade));
    EXPECT_TRUE(grenade->IsResting());
    EXPECT_EQ(grenade->GetChosenAnimation(), 142);
    // The place is read after the hit because the fragments are laid out around the spot where the
    // grenade came to rest.
    const int32_t x = grenade->GetX();
    const int32_t y = grenade->GetY();

    const std::vector<Projectile*> fragments = Others(grenade);
    ASSERT_EQ(fragments.size(), 8u);
    // Sets make the check independent of the order in the chain. Eight fragments matching eight
    // different places also means that no two share one.
    std::set<std::pair<int32_t, int32_t>> places;
    std::set<int32_t> directions;
    for (const Projectile* fragment : fragments)
    {
        places.insert({fragment->GetX() - x, fragment->GetY() - y});
        directions.insert(fragment->GetFlightDirection());
        EXPECT_EQ(fragment->GetTeam(), 1);
        EXPECT_EQ(fragment->GetDamage(), 1);
        EXPECT_EQ(fragment->GetRangeTime(), 500u);
        EXPECT_EQ(fragment->GetShooter(), thrower);
        EXPECT_EQ(fragment->GetChosenAnimation(), 83);
        // Fragments fly through their team-mates.
        EXPECT_EQ(fragment->GetBlockedByMask(), 0x01C1);
    }
    const std::set<std::pair<int32_t, int32_t>> expected = {{0, -8}, {8, -8}, {8, 0},  {8, 8},
                                                            {0, 8},  {-8, 8}, {-8, 0}, {-8, -8}};
    EXPECT_EQ(places, expected);
    EXPECT_EQ(directions, (std::set<int32_t>{0, 2, 4, 6, 8, 10, 12, 14}));
    // The grenade counted its pellet's damage at launch, each fragment its own.
    EXPECT_EQ(thrower->GetShotsTally(), 1 + 8);
}

// There are two endings. A grenade that hits a character is used up without fragments; one that
// runs out of range bursts into eight and disappears, unlike the grenade that stays resting at a
// wall.
TEST_F(SpecialAmmunitionTest, AGrenadeSplashesACharacterAndBurstsAtTheEndOfItsRange)
{
    Character* enemy = AddHero(1, 1000, 1000);
    Projectile* grenade = Launch(2, 0, 500, 500);
    grenade->Set(Projectile::Grenade, true);
    grenade->Set(Projectile::KeepAnimation, true);
    EXPECT_TRUE(grenade->HitObject(enemy));
    EXPECT_FALSE(InWorld(grenade));
    EXPECT_TRUE(Others(grenade).empty());

    Projectile* flying = Launch(2, 4, 500, 500);
    flying->Set(Projectile::Grenade, true);
    // At 20 ms a frame, 25 frames reach the range of 500 ms exactly and the shot still flies; the
    // 26th exceeds it and bursts the grenade.
    for (int frame = 0; frame < 26; ++frame)
    {
        Fly(flying);
    }
    EXPECT_FALSE(InWorld(flying));
    EXPECT_EQ(Others(flying).size(), 8u);
}

// Itching clouds

TEST_F(SpecialAmmunitionTest, AnItchingShotHangsAsACloudForTenSeconds)
{
    Character* thrower = AddHero(0, 300, 300);
    Projectile* shot = Launch(1, 4, 1000, 1000, thrower);
    shot->Set(Projectile::Itching, true);
    for (int frame = 0; frame < 26; ++frame)
    {
        Fly(shot);
    }
    ASSERT_TRUE(shot->Is(Projectile::CloudReleased));
    EXPECT_EQ(m_events.journal, std::vector<std::string>{"cloud"});
    EXPECT_EQ(shot->GetChosenAnimation(), 144);
    EXPECT_EQ(shot->GetFlightDirection(), Projectile::kNotMoving);
    EXPECT_EQ(shot->GetRangeTime(), 10000u);
    // Unlike a splat, which gives up its bits in the blocking map, the cloud keeps them while it
    // hangs. They must be gone from the cell once it ends, as the last check shows.
    EXPECT_NE(shot->GetOwnBits(), 0u);
    const int32_t x = shot->GetX();

    // A hit on the cloud is reported and the cloud stays.
    Character* enemy = AddHero(4, 2000, 2000);
    EXPECT_TRUE(shot->HitObject(enemy));
    EXPECT_TRUE(InWorld(shot));
    // 500 frames of 20 ms are exactly 10000 ms, counted from the release and not from the launch.
    // The cloud outlives its limit by no more than the next frame.
    for (int frame = 0; frame < 500; ++frame)
    {
        Fly(shot);
    }
    EXPECT_TRUE(InWorld(shot));
    EXPECT_EQ(shot->GetX(), x);
    Fly(shot);
    EXPECT_FALSE(InWorld(shot));
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(x >> 3, 1000 >> 3) & Projectile::kAllValues, 0);
}

// The cloud of a shooter another machine controls comes from that machine.
TEST_F(SpecialAmmunitionTest, OnlyTheShootersMachineReleasesTheCloud)
{
    Character* thrower = AddHero(0, 300, 300);
    Character* enemy = AddHero(4, 2000, 2000);
    m_events.ownsCharacters = false;
    Projectile* shot = Launch(1, 4, 1000, 1000, thrower);
    shot->Set(Projectile::Itching, true);
    // The hit is still reported, but since the thrower is not owned here the shot vanishes like a
    // plain pellet and the journal holds no cloud.
    EXPECT_TRUE(shot->HitObject(enemy));
    EXPECT_FALSE(InWorld(shot));
    EXPECT_EQ(m_events.journal,
              std::vector<std::string>{"hit " + std::to_string(enemy->GetIndex())});

    Projectile* received = Launch(1, 4, 1000, 1000, thrower);
    received->Set(Projectile::Itching, true);
    // Called directly, the release does not ask who owns the shooter. This is the way for a cloud
    // that another machine has decided on.
    received->ReleaseItchingCloud(false);
    EXPECT_TRUE(received->Is(Projectile::CloudReleased));
}

// The hit's effects

TEST_F(SpecialAmmunitionTest, OnlyTheFirstEffectAHitCarriesActs)
{
    struct Case
    {
        const char* name;
        std::vector<Projectile::Special> flags;
        Character::Effect effect;
        int32_t animation; // -1: the standing animation stays
    };
    const Case cases[] = {
        {"freeze and glue", {Projectile::Freeze, Projectile::Glue}, Character::Frozen, -1},
        {"glue", {Projectile::Glue, Projectile::Laughing}, Character::Slowed, -1},
        {"laughing", {Projectile::Laughing}, Character::Laughing, 127},
        {"effect 129",
         {Projectile::SeeingStars, Projectile::Reversing},
         Character::SeeingStars,
         129},
        {"reversing", {Projectile::Reversing, Projectile::Itching}, Character::Reversed, -1},
        {"itching", {Projectile::Itching}, Character::Itching, 167},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* victim = AddHero(4, 2000, 2000);
        // The standing animation, 65, is set first so that an effect without an animation of its
        // own can be told from one that changes it.
        victim->SetStandingAnimation();
        Projectile* shot = NewPellet(500, 500);
        for (Projectile::Special flag : c.flags)
        {
            shot->Set(flag, true);
        }
        shot->ApplySpecialEffect(victim);
        // Each effect is checked, not just the expected one, so a second flag that also acted
        // would show. With freeze and glue together, Slowed must stay off.
        for (int effect = 0; effect < Character::kEffectCount; ++effect)
        {
            EXPECT_EQ(victim->HasEffect(static_cast<Character::Effect>(effect)), effect == c.effect)
                << effect;
        }
        EXPECT_EQ(victim->GetChosenAnimation(), c.animation == -1 ? 65 : c.animation);
        shot->Kill();
        m_world->SetCharacter(4, nullptr);
        victim->RemoveFromTileMap();
    }
}

// A second glue hit does not slow further but starts the 10000 ms again.
TEST_F(SpecialAmmunitionTest, GlueSlowsOnceAndASecondHitRestartsItsTime)
{
    Character* victim = AddHero(4, 2000, 2000);
    const float speed = victim->GetSpeed();
    Projectile* shot = NewPellet(500, 500);
    shot->Set(Projectile::Glue, true);
    shot->ApplySpecialEffect(victim);
    EXPECT_FLOAT_EQ(victim->GetSpeed(), speed * 0.5f);
    // Half of the slowing is over when the second hit lands. Without a restart it would end some
    // 250 frames later; instead it lasts 500 more and ends in the frame after them.
    Frames(victim, 250); // 5000 ms
    shot->ApplySpecialEffect(victim);
    EXPECT_FLOAT_EQ(victim->GetSpeed(), speed * 0.5f);
    Frames(victim, 500);
    EXPECT_TRUE(victim->HasEffect(Character::Slowed));
    Frames(victim, 1);
    EXPECT_FALSE(victim->HasEffect(Character::Slowed));
    // Because the speed was halved only once, ending the effect brings back exactly the starting
    // value.
    EXPECT_FLOAT_EQ(victim->GetSpeed(), speed);
}

// Both effects need the shooter: its tally takes the size of the damage without the sign, so 1 and
// -2 add up to 3. The vampire hit moves one unit of paint from the victim's team to the shooter's,
// though its damage is 2.
TEST_F(SpecialAmmunitionTest, SneezingAndVampireHits)
{
    Character* victim = AddHero(4, 2000, 2000);
    Character* shooter = AddHero(0, 300, 300);
    Projectile* sneeze = Launch(1, 0, 500, 500, shooter);
    sneeze->Set(Projectile::Sneezing, true);
    sneeze->ApplySpecialEffect(victim);
    EXPECT_TRUE(victim->IsSneezing());
    EXPECT_EQ(victim->GetSneezesLeft(), 2);
    EXPECT_EQ(victim->GetChosenAnimation(), 128);

    Projectile* vampire = Launch(1, 0, 500, 500, shooter);
    vampire->Set(Projectile::Vampire, true);
    vampire->SetDamage(-2);
    m_world->GetTeamStatus(1).SetPaint(30);
    m_world->GetTeamStatus(2).SetPaint(30);
    vampire->ApplySpecialEffect(victim);
    EXPECT_EQ(m_world->GetTeamStatus(2).GetPaint(), 29);
    EXPECT_EQ(m_world->GetTeamStatus(1).GetPaint(), 31);
    // The shooter's hits tally: 1 for the sneeze, 2 for the vampire.
    EXPECT_EQ(shooter->GetHitsTally(), 3);
}

// After launch

TEST_F(SpecialAmmunitionTest, ALaunchAnnouncesAMineAndOpensTheWayThroughTeamMates)
{
    struct Case
    {
        const char* name;
        int32_t team;
        bool mine;
        bool turpentine;
        bool announce;
        uint16_t mask;
        bool announced;
    };
    // The masks differ by the teams' own bits. 0x01F9 stops at both teams; without 0x0038 it
    // becomes 0x01C1 for team 1, and without 0x01C0 it becomes 0x0039 for team 2. Turpentine keeps
    // the full mask because it is meant to reach team-mates too.
    const Case cases[] = {
        {"team 1", 1, false, false, true, 0x01C1, false},
        {"team 2", 2, false, false, true, 0x0039, false},
        {"no team", 0, false, false, true, 0x01F9, false},
        {"turpentine", 1, false, true, true, 0x01F9, false},
        {"mine", 2, true, false, true, 0x0039, true},
        {"mine received", 2, true, false, false, 0x0039, false},
    };
    Character* shooter = AddHero(0, 300, 300);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_events.journal.clear();
        // The shot is put together step by step so that team, flags and damage are in place before
        // OnLaunched works out the mask, the tally and the announcement from them.
        Projectile* shot = Projectile::NewFromPool(m_world.get());
        shot->SetTeam(c.team);
        shot->Set(Projectile::FloatingMine, c.mine);
        shot->Set(Projectile::Turpentine, c.turpentine);
        shot->SetDamage(c.turpentine ? -2 : 1);
        shot->Place(500, 500, 0, shooter);
        // Reading the tally just before OnLaunched isolates what that call adds. Turpentine's -2
        // counts as 2.
        const int32_t tally = shooter->GetShotsTally();
        shot->OnLaunched(c.announce);
        EXPECT_EQ(shot->GetBlockedByMask(), c.mask);
        EXPECT_EQ(m_events.journal.size(), c.announced ? 1u : 0u);
        EXPECT_EQ(shooter->GetShotsTally(), tally + (c.turpentine ? 2 : 1));
    }
}

// What each held powerup makes of a plain pellet of team 1 and of team 2.

TEST_F(SpecialAmmunitionTest, EachPowerupChangesTheShotsByItsSubtype)
{
    WorldSpeedScale = 0.25f;
    struct Case
    {
        int32_t subtype;
        int32_t animation; // team 1's; team 2's is 56 more; 0: the plain shot stays
        std::vector<Projectile::Special> flags;
        int32_t damage;
        float speed;
        uint32_t range;
    };
    using P = Projectile;
    // Speed times range gives the distance. The plain 0.4 and 500 make 200 units, and subtype 18
    // covers the same 200 at 0.8 in 250 ms. Subtype 15 reaches 250 units with 625 ms; subtype 14
    // covers those 250 at 0.8 in 312.5 ms, kept as 312.
    const Case cases[] = {
        {0, 130, {P::Turpentine}, -2, 0.4f, 500},
        {1, 134, {}, 2, 0.4f, 500},
        {2, 136, {P::Glue}, 1, 0.4f, 500},
        {3, 141, {P::Freeze}, 1, 0.4f, 500},
        {4, 131, {P::Laughing}, 1, 0.4f, 500},
        {5, 135, {P::FloatingMine}, 4, 0.25f, 0xFFFFFFFF},
        {6, 132, {P::Itching}, 1, 0.4f, 500},
        {7, 138, {P::Grenade, P::KeepAnimation}, 3, 0.4f, 500},
        {8, 140, {P::Reversing}, 1, 0.4f, 500},
        {9, 133, {P::Sneezing}, 1, 0.4f, 500},
        {10, 0, {}, 1, 0.4f, 500},
        {11, 0, {P::Guided}, 1, 0.4f, 500},
        {12, 0, {}, 1, 0.4f, 500},
        {13, 0, {}, 1, 0.4f, 500},
        {14, 0, {}, 1, 0.8f, 312},
        {15, 0, {}, 1, 0.4f, 625},
        {16, 0, {P::Vampire}, 1, 0.4f, 500},
        {17, 0, {}, 1, 0.4f, 500},
        {18, 0, {}, 1, 0.8f, 250},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Subtypes 19 to 26 are valid but leave a shot plain, so they must pass without a log line. 27
    // is the first one beyond the range.
    for (int32_t general = 19; general <= 26; ++general)
    {
        all.push_back({general, 0, {}, 1, 0.4f, 500});
    }
    for (const Case& c : all)
    {
        for (int32_t team : {1, 2})
        {
            SCOPED_TRACE("subtype " + std::to_string(c.subtype) + " team " + std::to_string(team));
            Powerup powerup;
            powerup.SetSubtype(c.subtype);
            Projectile* shot = Launch(team, 0, 500, 500);
            // The log is emptied after the launch, so the check for silence below concerns
            // ApplyToProjectile alone.
            ClearLog();
            powerup.ApplyToProjectile(shot);
            // The plain pellets do not follow the step of 56: they are 83 and 81. A changed shot
            // does, so turpentine is 130 for team 1 and 186 for team 2.
            const int32_t plain = team == 1 ? 83 : 81;
            EXPECT_EQ(shot->GetChosenAnimation(),
                      c.animation == 0 ? plain : c.animation + (team == 1 ? 0 : 56));
            for (int flag = 0; flag < P::kSpecialCount; ++flag)
            {
                const auto special = static_cast<P::Special>(flag);
                const bool set =
                    std::find(c.flags.begin(), c.flags.end(), special) != c.flags.end();
                EXPECT_EQ(shot->Is(special), set) << flag;
            }
            EXPECT_EQ(shot->GetDamage(), c.damage);
            EXPECT_FLOAT_EQ(shot->GetSpeed(), c.speed);
            EXPECT_EQ(shot->GetRangeTime(), c.range);
            EXPECT_TRUE(LoggedLines().empty());
            shot->Kill();
        }
    }
    // These are the values just outside 0 to 26. The error is logged and the shot stays a plain
    // pellet.
    for (int32_t invalid : {-1, 27})
    {
        Powerup powerup;
        powerup.SetSubtype(invalid);
        Projectile* shot = Launch(1, 0, 500, 500);
        powerup.ApplyToProjectile(shot);
        EXPECT_TRUE(Logged("Invalid powerup subtype being set")) << invalid;
        EXPECT_EQ(shot->GetChosenAnimation(), 83);
        shot->Kill();
    }
}

} // namespace
