// Powerups: the subtype table, the effects of taking each and their undoing at the drop, full
// slots, the timed end, speed-up against glue, the earthquake, the teleporter, the side panel's
// picture and percent, and the refusals of types and subtypes outside the tables.

#include "RulesFixture.h"

#include "world/objects/Flag.h"
#include "world/objects/Powerup.h"

#include "app/match/Game.h"
#include "app/match/Tutorial.h"
#include "characters/Character.h"
#include "world/art/IsoAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RulesTest;

namespace
{

// Splits the subtypes by their ranges: 0 to 9 are ammunition, 10 to 18 weapons, and from 19 on
// general powerups. Thus 9 is still ammunition and 19 already general. Nothing is checked here; a
// subtype outside the tables still gets a type.
int32_t TypeOf(int32_t subtype)
{
    return subtype < 10 ? Powerup::Ammunition : subtype < 19 ? Powerup::Weapon : Powerup::General;
}

class PowerupTest : public RulesFixture
{
protected:
    // Characters 0 and 1 of team 1 and 3 of team 2, and the two flags.
    void LoadHeroes()
    {
        LoadRulesLevel({{0, 0, 2000, 2000}}, {{HeroBase(0), 100, 100},
                                              {HeroBase(1), 100, 300},
                                              {HeroBase(3), 700, 700},
                                              {kFlag1, 1500, 200},
                                              {kFlag2, 200, 1500}});
        // Later checks compare with multiples of this speed, so it is read before any powerup can
        // change it.
        m_speed = Hero(0)->GetSpeed();
        // Drops whatever the loading noted, so that tests comparing the whole journal start from
        // an empty one.
        m_events.journal.clear();
    }
    Powerup* Spawn(int32_t subtype, int32_t x, int32_t y)
    {
        // The last argument is the pickup id; the subtype test reads the 9 back.
        return m_world->SpawnPowerup(TypeOf(subtype), subtype, x, y, 9);
    }
    // A powerup of the subtype spawned beside the character and taken by it.
    Powerup* Give(Character* character, int32_t subtype)
    {
        // The powerup lies 40 units to the right of the character and is taken by a direct call,
        // with no walking. That offset becomes the teleport position of a teleporter. The returned
        // pointer is good until the powerup is dropped, since the drop deletes it.
        Powerup* powerup = Spawn(subtype, character->GetX() + 40, character->GetY());
        powerup->PickedUpByCharacter(character);
        return powerup;
    }
    // Updates the character, not the powerup: a held powerup gets its time and its animation step
    // through its holder. The clock and the frame time move together, as in a real frame.
    void HeldFrame(Character* character, uint32_t time)
    {
        WorldFrameTime = time;
        WorldClock += time;
        character->Update(++m_stamp);
    }
    bool InMovingGridAt(const DaubrixObject* object, int32_t x, int32_t y) const
    {
        // Walks the list of the 16-unit cell at the position. After a drop the object may be
        // deleted, so the tests ask this for powerups that still exist, or for an address that is
        // compared but not followed.
        for (const ObjectTileMap::Node* node = m_world->GetMovingTileMap().GetCell(x >> 4, y >> 4);
             node; node = node->next)
        {
            if (node->object == object)
            {
                return true;
            }
        }
        return false;
    }

    float m_speed = 0.0f;
};

struct SubtypeFacts
{
    int32_t shotLimit;
    int32_t rating;
    int32_t animation;
};

constexpr int32_t kNone = Powerup::kNoShotLimit;

// The index is the subtype, five to a line, so the third line starts at 10. The array takes its
// size from kSubtypes: a table that grows without new rows here would leave zeros at the end, and
// the subtype test would then compare against those.
constexpr SubtypeFacts kFacts[Powerup::kSubtypes] = {
    {5, 0, 90},      {10, 1, 94},     {8, 0, 96},      {10, 2, 101},    {2, 2, 91},
    {1, 3, 95},      {1, 3, 92},      {5, 2, 98},      {5, 0, 100},     {3, 3, 93},
    {15, 1, 102},    {5, 3, 104},     {7, 3, 103},     {10, 2, 108},    {10, 2, 107},
    {10, 1, 106},    {15, 1, 110},    {10, 0, 113},    {15, 0, 112},    {kNone, 2, 114},
    {kNone, 0, 123}, {kNone, 3, 117}, {kNone, 3, 115}, {kNone, 3, 121}, {kNone, 0, 124},
    {kNone, 1, 126}, {kNone, 2, 116},
};

TEST_F(PowerupTest, EachSubtypeHasItsShotLimitRatingAndLyingPicture)
{
    LoadHeroes();
    for (int32_t subtype = 0; subtype < Powerup::kSubtypes; ++subtype)
    {
        SCOPED_TRACE(subtype);
        // All subtypes use the same spot, which works because each is removed at the end of its
        // round.
        Powerup* powerup = Spawn(subtype, 400, 400);
        ASSERT_NE(powerup, nullptr);
        EXPECT_EQ(powerup->GetType(), TypeOf(subtype));
        EXPECT_EQ(powerup->GetShotLimit(), kFacts[subtype].shotLimit);
        EXPECT_EQ(powerup->GetRating(), kFacts[subtype].rating);
        EXPECT_EQ(powerup->GetChosenAnimation(), kFacts[subtype].animation);
        EXPECT_EQ(powerup->GetPickupId(), 9);
        EXPECT_TRUE(powerup->IsAvailable());
        EXPECT_TRUE(powerup->IsFlat());
        EXPECT_TRUE(InMovingGridAt(powerup, 400, 400));
        EXPECT_EQ(powerup->GetTeleportX(), Powerup::kNewTeleport);
        EXPECT_EQ(powerup->GetTeleportY(), Powerup::kNewTeleport);
        EXPECT_TRUE(m_events.Has("powerup spawned at 400,400"));
        // Nobody holds this powerup, yet the drop still deletes it. The empty list after the loop
        // proves that for all of them.
        powerup->ApplyDrop(false);
    }
    EXPECT_EQ(m_world->GetPowerups().GetSize(), 0);
}

// What taking a subtype sets on the holder; the drop puts everything back.
struct EffectCase
{
    int32_t subtype;
    // Milliseconds between shots: 500 is the usual time, and subtypes 10 and 14 halve it to 250.
    int32_t reload;
    bool triple;
    bool doubleShot;
    bool backAndForth;
    float speed; // times the character's own
    bool invulnerable;
    bool splatter;
    bool invisible;
    bool passing;
    bool shields;
    // A timed powerup starts with 15000 ms; the others report 0 both as time left and as duration.
    bool timed;
};

// Subtypes 0, 5 and 9 stand for the ammunition, which changes nothing on its holder. Weapons and
// general powerups are all listed. Where a row looks the same as the ammunition ones, as for 20,
// the effect comes at the drop or lies outside these columns.
const EffectCase kEffects[] = {
    {0, 500, false, false, false, 1, false, false, false, false, false, false},
    {5, 500, false, false, false, 1, false, false, false, false, false, false},
    {9, 500, false, false, false, 1, false, false, false, false, false, false},
    {10, 250, false, false, false, 1, false, false, false, false, false, false},
    {11, 500, false, false, false, 1, false, false, false, false, false, false},
    {12, 500, true, false, false, 1, false, false, false, false, false, false},
    {13, 500, false, true, false, 1, false, false, false, false, false, false},
    {14, 250, false, false, false, 1, false, false, false, false, false, false},
    {15, 500, false, false, false, 1, false, false, false, false, false, false},
    {16, 500, false, false, false, 1, false, false, false, false, false, false},
    {17, 500, false, false, true, 1, false, false, false, false, false, false},
    {18, 500, false, false, false, 1, false, false, false, false, false, false},
    {19, 500, false, false, false, 2, false, false, false, false, false, true},
    {20, 500, false, false, false, 1, false, false, false, false, false, false},
    {21, 500, false, false, false, 1, true, true, false, false, false, true},
    {22, 500, false, false, false, 1, false, false, true, true, false, true},
    {23, 500, false, false, false, 1, true, false, false, false, false, true},
    {24, 500, false, false, false, 1, false, false, false, true, false, true},
    {26, 500, false, false, false, 1, false, false, false, false, true, true},
    // Last: the shake it starts lasts beyond the row.
    {25, 500, false, false, false, 1, false, false, false, false, false, false},
};

TEST_F(PowerupTest, TakingASubtypeChangesItsHolderAndTheDropUndoesIt)
{
    LoadHeroes();
    Character* hero = Hero(0);
    // Read before the first taking, so that the mask after each drop can be compared with the
    // untouched one.
    const uint16_t ownMask = hero->GetBlockedByMask();
    for (const EffectCase& effect : kEffects)
    {
        // The same hero goes through all rows, so an effect that a drop failed to undo would also
        // show up in the rows after it.
        SCOPED_TRACE(effect.subtype);
        m_events.journal.clear();
        Powerup* powerup = Give(hero, effect.subtype);
        ASSERT_TRUE(m_events.Has("powerup taken by 0"));
        const int32_t type = TypeOf(effect.subtype);
        EXPECT_EQ(hero->GetHeldAmmo(), type == Powerup::Ammunition ? powerup : nullptr);
        EXPECT_EQ(hero->GetHeldWeapon(), type == Powerup::Weapon ? powerup : nullptr);
        EXPECT_EQ(hero->GetHeldGeneral(), type == Powerup::General ? powerup : nullptr);
        EXPECT_EQ(powerup->GetHolder(), hero);
        EXPECT_FALSE(powerup->IsAvailable());
        EXPECT_FALSE(powerup->IsFlat());
        // A taken powerup must leave the grid, or another character could still find it lying
        // there.
        EXPECT_FALSE(InMovingGridAt(powerup, powerup->GetX(), powerup->GetY()));
        EXPECT_EQ(hero->GetReloadTime(), effect.reload);
        EXPECT_EQ(hero->HasTripleShot(), effect.triple);
        EXPECT_EQ(hero->HasDoubleShot(), effect.doubleShot);
        EXPECT_EQ(hero->HasBackAndForth(), effect.backAndForth);
        EXPECT_FLOAT_EQ(hero->GetSpeed(), m_speed * effect.speed);
        EXPECT_EQ(hero->IsInvulnerable(), effect.invulnerable);
        EXPECT_EQ(hero->HasSplatterTouch(), effect.splatter);
        EXPECT_EQ(hero->IsInvisible(), effect.invisible);
        EXPECT_EQ(hero->IsPassingThrough(), effect.passing);
        // Passing through replaces the whole mask while it lasts, so the drop has to restore the
        // old value and not just add bits to it.
        EXPECT_EQ(hero->GetBlockedByMask(), effect.passing ? 0x0002 : ownMask);
        EXPECT_EQ(hero->HasShields(), effect.shields);
        // The alternation starts as true together with the shields, and the drop must clear both.
        EXPECT_EQ(hero->GetShieldAlternation(), effect.shields);
        EXPECT_EQ(powerup->IsTimed(), effect.timed);
        EXPECT_EQ(powerup->GetTimeLeft(), effect.timed ? 15000 : 0);
        EXPECT_EQ(powerup->GetDuration(), effect.timed ? 15000 : 0);

        // Both values are saved now because the drop deletes the powerup, and because the hero may
        // have been moved by an earlier row.
        const int32_t x = hero->GetX();
        const int32_t teleportX = powerup->GetTeleportX();
        powerup->Drop(hero, true);
        EXPECT_TRUE(m_events.Has("powerup dropped by 0 with effect"));
        EXPECT_EQ(hero->GetHeldAmmo(), nullptr);
        EXPECT_EQ(hero->GetHeldWeapon(), nullptr);
        EXPECT_EQ(hero->GetHeldGeneral(), nullptr);
        EXPECT_EQ(m_world->GetPowerups().GetSize(), 0);
        EXPECT_EQ(hero->GetReloadTime(), 500);
        EXPECT_FALSE(hero->HasTripleShot() || hero->HasDoubleShot() || hero->HasBackAndForth());
        EXPECT_FLOAT_EQ(hero->GetSpeed(), m_speed);
        EXPECT_FALSE(hero->IsInvulnerable() || hero->HasSplatterTouch() || hero->IsInvisible());
        EXPECT_FALSE(hero->IsPassingThrough());
        EXPECT_EQ(hero->GetBlockedByMask(), ownMask);
        EXPECT_FALSE(hero->HasShields() || hero->GetShieldAlternation());
        // The teleporter takes its holder back to where it was taken; the earthquake shakes.
        EXPECT_EQ(hero->GetX(), effect.subtype == 20 ? teleportX : x);
        EXPECT_EQ(m_world->IsShaking(), effect.subtype == 25);
    }
}

TEST_F(PowerupTest, TheTeleportPositionIsWhereThePowerupWasTaken)
{
    LoadHeroes();
    Character* hero = Hero(0);
    Powerup* teleporter = Spawn(20, 460, 480);
    // Until it is taken, a teleporter holds kNewTeleport on both axes, which is 16, and not its
    // own position.
    EXPECT_EQ(teleporter->GetTeleportX(), 16);
    EXPECT_EQ(teleporter->GetTeleportY(), 16);
    teleporter->PickedUpByCharacter(hero);
    EXPECT_EQ(teleporter->GetTeleportX(), 460);
    EXPECT_EQ(teleporter->GetTeleportY(), 480);
    // Moves the hero well away from where the powerup was taken, so that the jump back is visible.
    hero->SetPosition(900, 300, 0);
    hero->DropGeneralPowerup(true);
    // No spot counts as reachable yet: it lands where the powerup was taken.
    EXPECT_EQ(hero->GetX(), 460);
    EXPECT_EQ(hero->GetY(), 480);
}

// A character holding a weapon passes over a second weapon and takes ammunition.
TEST_F(PowerupTest, AFullSlotIsPassedOverAndAnotherTypeIsTaken)
{
    LoadHeroes();
    Character* hero = Hero(0);
    Powerup* weapon = Give(hero, 12);
    // The spare weapon lies nearer than the ammunition, so the hero meets it first and must go on
    // past it without using up the walk's one taking.
    Powerup* second = Spawn(10, 130, 108);
    Powerup* ammo = Spawn(3, 160, 108);
    m_events.journal.clear();
    Walk(hero, Action::StepEast, 12);
    // Exactly one entry: the refused weapon must not report anything, not even a failed taking.
    EXPECT_EQ(m_events.journal, (std::vector<std::string>{"powerup taken by 0"}));
    EXPECT_EQ(hero->GetHeldWeapon(), weapon);
    EXPECT_EQ(hero->GetHeldAmmo(), ammo);
    EXPECT_TRUE(second->IsAvailable());
    // The refused weapon keeps its place in the grid, so another character can still take it.
    EXPECT_TRUE(InMovingGridAt(second, 130, 108));
}

// A timed powerup ends in the update in which its time left becomes negative; the drop inside
// the update deletes it, and nothing of it is read after.
TEST_F(PowerupTest, ATimedPowerupEndsWhenItsTimeLeftBecomesNegative)
{
    // With frames of 16 ms, 10 becomes -6 and 15 becomes -1, and both end. 16 becomes exactly 0
    // and 17 becomes 1, and both last one more frame. Zero is therefore not the end yet.
    const struct
    {
        int32_t timeLeft;
        bool endsInFirst;
    } cases[] = {{10, true}, {16, false}, {15, true}, {17, false}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.timeLeft);
        NewWorld();
        LoadHeroes();
        Character* hero = Hero(0);
        Powerup* invulnerable = Give(hero, 23);
        invulnerable->SetTimeLeft(row.timeLeft);
        HeldFrame(hero, 16);
        // Asks the hero and not the powerup, which is already deleted in the rows that end here.
        EXPECT_EQ(hero->GetHeldGeneral() == nullptr, row.endsInFirst);
        EXPECT_EQ(hero->IsInvulnerable(), !row.endsInFirst);
        if (!row.endsInFirst)
        {
            // The powerup may be read in this branch alone, where it has survived the first frame.
            EXPECT_EQ(invulnerable->GetTimeLeft(), row.timeLeft - 16);
            HeldFrame(hero, 16);
            EXPECT_EQ(hero->GetHeldGeneral(), nullptr);
            EXPECT_FALSE(hero->IsInvulnerable());
        }
        EXPECT_EQ(m_world->GetPowerups().GetSize(), 0);
    }
}

// Glue halves the speed and doubles it back when it wears off; the speed-up doubles the speed it
// finds and its end halves the speed it finds.
TEST_F(PowerupTest, SpeedUpAndGlueEachChangeTheSpeedTheyFind)
{
    enum Step
    {
        Glue,
        GlueWearsOff,
        SpeedUp,
        SpeedUpEnds,
    };
    // The first row runs 1 to 0.5, back to 1, up to 2 when the glue wears off, and down to 1 at
    // the end. No step stores an old speed to restore; each multiplies what it finds. That is why
    // overlapping effects can end in either order and still come out at the character's own speed.
    const struct
    {
        std::vector<Step> steps;
        std::vector<float> speeds; // times the character's own, after each step
    } cases[] = {
        {{Glue, SpeedUp, GlueWearsOff, SpeedUpEnds}, {0.5f, 1.0f, 2.0f, 1.0f}},
        {{SpeedUp, Glue, SpeedUpEnds, GlueWearsOff}, {2.0f, 1.0f, 0.5f, 1.0f}},
        {{Glue, SpeedUp, SpeedUpEnds, GlueWearsOff}, {0.5f, 1.0f, 0.5f, 1.0f}},
    };
    for (const auto& row : cases)
    {
        NewWorld();
        LoadHeroes();
        Character* hero = Hero(0);
        for (size_t index = 0; index < row.steps.size(); ++index)
        {
            SCOPED_TRACE(index);
            switch (row.steps[index])
            {
            case Glue:
                // The test halves the speed itself and then starts the timed effect. The doubling
                // back is done by the character's own update when the effect runs out.
                hero->SetSpeed(hero->GetSpeed() * 0.5f);
                hero->StartEffect(Character::Slowed, 10);
                break;
            case GlueWearsOff:
                // 20 ms outlast the 10 ms of the effect but barely touch the 15000 ms of a
                // speed-up held at the same time.
                HeldFrame(hero, 20);
                break;
            case SpeedUp:
                Give(hero, 19);
                break;
            case SpeedUpEnds:
                // Ends the speed-up by dropping it instead of waiting for its time, which would
                // also let the glue run out.
                hero->DropGeneralPowerup(true);
                break;
            }
            EXPECT_FLOAT_EQ(hero->GetSpeed(), m_speed * row.speeds[index]);
        }
    }
}

// The earthquake ends every powerup of the other team without its effect (a teleporter does not
// teleport, an earthquake does not shake) and makes its carriers drop their flags; the own team
// keeps its powerups. The empty character slots are passed over.
TEST_F(PowerupTest, TheEarthquakeEndsTheOtherTeamsPowerupsAndDropsItsFlag)
{
    for (const int32_t enemyGeneral : {20, 25})
    {
        SCOPED_TRACE(enemyGeneral);
        NewWorld();
        LoadHeroes();
        Character* enemy = Hero(3);
        // Fills all three slots of the enemy, so that each kind of powerup is seen to end.
        Give(enemy, enemyGeneral);
        Give(enemy, 12);
        Give(enemy, 2);
        TeamFlag(1)->PickedUpByCharacter(enemy);
        ASSERT_EQ(enemy->GetCarriedFlag(), TeamFlag(1));
        // The general powerup was taken at (740, 700). Standing at (720, 730) the enemy would
        // visibly jump if a teleporter took effect.
        enemy->SetPosition(720, 730, 0);
        // The own team's powerup that has to survive the earthquake.
        Powerup* shields = Give(Hero(1), 26);
        Give(Hero(0), 25);
        m_events.journal.clear();

        Hero(0)->DropGeneralPowerup(true);
        EXPECT_EQ(enemy->GetHeldAmmo(), nullptr);
        EXPECT_EQ(enemy->GetHeldWeapon(), nullptr);
        EXPECT_EQ(enemy->GetHeldGeneral(), nullptr);
        EXPECT_FALSE(enemy->HasTripleShot());
        // The enemy has not moved, so its teleporter ended without taking it back.
        EXPECT_EQ(enemy->GetX(), 720);
        EXPECT_EQ(enemy->GetY(), 730);
        EXPECT_EQ(enemy->GetCarriedFlag(), nullptr);
        EXPECT_TRUE(TeamFlag(1)->IsDropped());
        EXPECT_EQ(TeamFlag(1)->GetX(), 720);
        EXPECT_EQ(Hero(1)->GetHeldGeneral(), shields);
        EXPECT_TRUE(Hero(1)->HasShields());
        EXPECT_TRUE(m_world->IsShaking());
        // A full shake of 5000 ms has just begun. The enemy's own earthquake in the second round
        // adds nothing to it.
        EXPECT_EQ(m_world->GetShakeRemaining(), 5000);
        // The enemy's powerups end without entries of their own; just the earthquake's drop and
        // the flag's drop are reported, in this order. The flag falls at the enemy's present
        // position.
        EXPECT_EQ(m_events.journal, (std::vector<std::string>{"powerup dropped by 0 with effect",
                                                              "dropped 1 by 3 at 720,730"}));
        // The shields are the one powerup left in the world.
        EXPECT_EQ(m_world->GetPowerups().GetSize(), 1);
    }
}

TEST_F(PowerupTest, ADropWithoutEffectNeitherTeleportsNorShakes)
{
    LoadHeroes();
    Character* hero = Hero(0);
    Give(hero, 20);
    hero->SetPosition(900, 300, 0);
    // With the effect the hero would be back at 140, where the teleporter was taken.
    hero->DropGeneralPowerup(false);
    EXPECT_EQ(hero->GetX(), 900);
    Give(hero, 25);
    Give(Hero(3), 23);
    hero->DropGeneralPowerup(false);
    EXPECT_FALSE(m_world->IsShaking());
    // The other team's powerup survives as well: without its effect, the earthquake touches nobody
    // else.
    EXPECT_NE(Hero(3)->GetHeldGeneral(), nullptr);
    EXPECT_TRUE(m_events.Has("powerup dropped by 0 without effect"));
}

struct PercentCase
{
    const char* name;
    int32_t subtype;
    int32_t timeLeft; // -1: as taken
    int32_t shotsFired;
    int32_t percent;
    int32_t iconWidth;
};

TEST_F(PowerupTest, ThePanelShowsWhatIsLeftOfTheTimeOrTheShots)
{
    // The percent is rounded down: 10 of 15 shots left give 66, and 1 of 15000 ms gives 0. The
    // width grows as the percent falls, from 0 at 100 to 32 at 0, and is cut as well: at 60
    // percent, 40 percent of 32 is 12.8 and shows as 12. A time below zero counts as 0 percent.
    // General powerups without a time stay at 100. That row uses -3 because -1 already means "as
    // taken".
    const PercentCase cases[] = {
        {"a timed one as taken", 23, -1, 0, 100, 0}, {"half its time", 26, 7500, 0, 50, 16},
        {"one millisecond", 21, 1, 0, 0, 32},        {"no time left", 19, 0, 0, 0, 32},
        {"less than none", 24, -3, 0, 0, 32},        {"ammunition unfired", 0, -1, 0, 100, 0},
        {"two of five fired", 0, -1, 2, 60, 12},     {"all fifteen fired", 10, -1, 15, 0, 32},
        {"five of fifteen", 16, -1, 5, 66, 10},      {"the teleporter", 20, -1, 0, 100, 0},
        {"the earthquake", 25, -1, 0, 100, 0},
    };
    LoadHeroes();
    for (const PercentCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Powerup* powerup = Give(Hero(0), row.subtype);
        if (row.timeLeft != -1)
        {
            powerup->SetTimeLeft(row.timeLeft);
        }
        powerup->SetShotsFired(row.shotsFired);
        EXPECT_EQ(powerup->GetRemainingPercent(), row.percent);
        EXPECT_EQ(Game::HeldItemIconWidth(powerup->GetRemainingPercent()), row.iconWidth);
        // Empties the slot again; the next row's powerup may need the same one.
        powerup->ApplyDrop(false);
    }
}

// The picture is the current frame of the powerup's own animation, which its holder's updates
// step.
TEST_F(PowerupTest, ThePanelPictureIsTheCurrentFrameOfTheHeldPowerup)
{
    LoadHeroes();
    Powerup* glue = Give(Hero(0), 2);
    IsoAnimation* animation = glue->GetAnimation();
    ASSERT_NE(animation, nullptr);
    // The check below steps by one frame, which needs at least two to step between.
    ASSERT_EQ(animation->GetFrameCount(), 2u);
    // Looks the picture up through the animation's frame table, in direction 0: the frame names an
    // image index, and the animation turns that into the image.
    const auto imageOf = [animation](int32_t frame)
    { return animation->GetImage(animation->GetFrame(0, frame)->image); };
    EXPECT_EQ(glue->GetFrame(), 0);
    EXPECT_EQ(glue->GetPanelImage(), imageOf(0));
    HeldFrame(Hero(0), 250); // four frames a second
    EXPECT_EQ(glue->GetFrame(), 1);
    EXPECT_EQ(glue->GetPanelImage(), imageOf(1));
    // If both frames showed the same picture, the two comparisons above could not tell a stepping
    // animation from a standing one.
    EXPECT_NE(imageOf(0), imageOf(1));
}

// A drop that reaches a powerup nobody holds here (a network message) deletes it; one still
// lying in the world leaves the grid first, so that no grid cell keeps its returned cell.
TEST_F(PowerupTest, ADropWithoutAHolderTakesALyingPowerupOutOfTheGrid)
{
    LoadHeroes();
    Powerup* lying = Spawn(14, 500, 520);
    ASSERT_TRUE(InMovingGridAt(lying, 500, 520));
    ClearLog();
    lying->ApplyDrop(true);
    EXPECT_TRUE(Logged("NETWORK GAME ERROR: Dropping powerup not being held by a character on "
                       "this machine."));
    EXPECT_FALSE(InMovingGridAt(lying, 500, 520));
    // (500, 520) lies in blocking cell (62, 65). The pickup mark there has to go too, not just the
    // grid entry.
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(500 >> 3, 520 >> 3) & BlockingMap::kPickup, 0);
    EXPECT_EQ(m_world->GetPowerups().GetSize(), 0);
}

// Types and subtypes that a level or a packet may bring are checked before any table is read.
TEST_F(PowerupTest, TypesAndSubtypesOutsideTheTablesAreRefused)
{
    LoadHeroes();
    // Each pair is wrong on at least one side: types 3 and -1 lie outside the three types, and
    // subtypes 27, -1 and 1000 outside 0 to 26. Subtype 27 is the first one past the end.
    const struct
    {
        int32_t type;
        int32_t subtype;
    } refused[] = {{3, 0}, {-1, 5}, {0, 27}, {2, -1}, {1, 1000}};
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.type * 1000 + row.subtype);
        ClearLog();
        // A refusal returns null and leaves no powerup behind, as the count after the loop
        // confirms.
        EXPECT_EQ(m_world->SpawnPowerup(row.type, row.subtype, 300, 300, 1), nullptr);
        EXPECT_TRUE(Logged("WORLD ERROR: refused a powerup of type " + std::to_string(row.type) +
                           ", subtype " + std::to_string(row.subtype) + "\r\n"));
    }
    EXPECT_EQ(m_world->GetPowerups().GetSize(), 0);

    Powerup* odd = Spawn(11, 300, 300);
    ClearLog();
    // Unlike the spawning, this setter does not refuse. It falls back to the facts of subtype 0: a
    // shot limit of 5 and a rating of 0, the first row of kFacts.
    odd->SetSubtype(40);
    EXPECT_TRUE(Logged("Invalid powerup subtype 40; it shows the first powerup\r\n"));
    EXPECT_EQ(odd->GetChosenAnimation(), Powerup::kFirstAnimation);
    EXPECT_EQ(odd->GetShotLimit(), 5);
    EXPECT_EQ(odd->GetRating(), 0);

    // Gives an existing powerup a type that the spawning would have refused, to reach the checks
    // inside the taking itself.
    odd->SetType(7);
    m_events.journal.clear();
    // The wrong type is logged and nothing is reported, so the taking stops before anyone hears of
    // it.
    odd->PickedUpByCharacter(Hero(0));
    EXPECT_TRUE(Logged("Invalid powerup type in PickedUpByCharacter()"));
    EXPECT_TRUE(m_events.journal.empty());
    // HandlePickup is called directly because the refused taking above does not lead to it. It has
    // its own check and fills none of the three slots.
    odd->HandlePickup(Hero(0));
    EXPECT_TRUE(Logged("Invalid powerup type in HandlePickup()"));
    EXPECT_EQ(Hero(0)->GetHeldAmmo(), nullptr);
    EXPECT_EQ(Hero(0)->GetHeldWeapon(), nullptr);
    EXPECT_EQ(Hero(0)->GetHeldGeneral(), nullptr);
    EXPECT_EQ(odd->GetRemainingPercent(), 100);
    // Even a powerup with an unknown type can be removed.
    odd->ApplyDrop(true);
    EXPECT_EQ(m_world->GetPowerups().GetSize(), 0);
}

// Type and subtype are each inside their tables here, so the spawning accepts them; they just do
// not belong together. The taking and the drop each log this once they find no matching effect.
TEST_F(PowerupTest, ASubtypeOfAnotherTypeIsLoggedAtTheTakingAndTheDrop)
{
    LoadHeroes();
    const struct
    {
        int32_t type;
        int32_t subtype;
        const char* taking;
        const char* drop;
    } cases[] = {
        {Powerup::Weapon, 3, "Invalid weapon powerup in pickup", "Invalid weapon powerup in drop"},
        {Powerup::General, 12, "Invalid general powerup in pickup",
         "Invalid general powerup in drop"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.taking);
        Powerup* powerup = m_world->SpawnPowerup(row.type, row.subtype, 300, 300, 1);
        ClearLog();
        powerup->PickedUpByCharacter(Hero(0));
        EXPECT_TRUE(Logged(row.taking));
        EXPECT_EQ(Hero(0)->GetReloadTime(), 500);
        // Subtype 12 gives the triple shot as a weapon; taken as a general powerup it must not.
        EXPECT_FALSE(Hero(0)->HasTripleShot());
        EXPECT_FALSE(powerup->IsTimed());
        // The drop still empties the slot, so the next row starts with a free hero.
        powerup->Drop(Hero(0), true);
        EXPECT_TRUE(Logged(row.drop));
    }
}

class PickedUpTutorial : public Tutorial
{
public:
    void OnPowerupPickedUp(Character* character) override { takers.push_back(character); }
    // Keeps the characters themselves and not text, so the test can compare who took the powerup
    // and how often.
    std::vector<Character*> takers;
};

TEST_F(PowerupTest, TheTakingTellsTheTrainingLevelAndReadiesTheDispenser)
{
    LoadRulesLevel({{0, 0, 1000, 1000}}, {{HeroBase(0), 100, 100}, {kStepper, 500, 500}});
    // The objects are numbered in the order of the level's list: the hero is 0 and the stepper 1.
    // The cast gives null if that object is of another class, which the next line catches.
    DaubrixObject* dispenser = dynamic_cast<DaubrixObject*>(m_world->GetObject(1));
    ASSERT_NE(dispenser, nullptr);
    Game::Get()->m_tutorial = true;
    // The plain pointer is kept because the test reads the takers from it after handing the object
    // over.
    auto* tutorial = new PickedUpTutorial();
    Tutorial::Adopt(tutorial);
    // A clock value that differs from zero, so that the ready time below can be told from one that
    // was never set.
    WorldClock = 7000;
    Powerup* powerup = Spawn(4, 300, 300);
    // Links the powerup to the object that is to be told once it is gone. It must be set before
    // the taking, which is when the dispenser becomes ready again.
    powerup->SetSourceDispenser(dispenser);
    powerup->PickedUpByCharacter(Hero(0));
    EXPECT_EQ(tutorial->takers, (std::vector<Character*>{Hero(0)}));
    EXPECT_TRUE(dispenser->IsDispenserReady());
    // The ready time is the world clock at the moment of the taking, with no delay added.
    EXPECT_EQ(dispenser->GetReadyTime(), 7000u);
}

} // namespace
