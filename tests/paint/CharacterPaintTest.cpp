// A character's paint: firing with its launch points, volleys and charges, the paint hits it
// takes with their sounds, what its steps meet, triggers, and the shower cycle.

#include "PaintFixture.h"

#include "world/ObjectPools.h"
#include "world/objects/Flag.h"
#include "world/objects/Powerup.h"
#include "world/objects/Projectile.h"

#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "characters/Action.h"
#include "characters/Character.h"
#include "characters/ai/AI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace PaintTest;

namespace
{

// A powerup whose drops are recorded, with a shot limit of its own.
class RecordingPowerup : public Powerup
{
public:
    explicit RecordingPowerup(int32_t limit) { SetShotLimit(limit); }

    void Drop(Character* holder, bool applyEffect) override
    {
        drops.push_back({holder, applyEffect});
    }

    std::vector<std::pair<Character*, bool>> drops;
};

class RecordingFlag : public Flag
{
public:
    void Drop(Character* holder, bool applyEffect) override
    {
        drops.push_back({holder, applyEffect});
    }

    std::vector<std::pair<Character*, bool>> drops;
};

// A stationary object that counts its triggerings.
class CountingTrigger : public DaubrixObject
{
public:
    void Trigger() override { ++triggered; }

    int triggered = 0;
};

class CharacterPaintTest : public PaintFixture
{
protected:
    CharacterPaintTest()
    {
        GameRandom::Seed(1);
        m_world->SetViewRect({96, 0, 576, 480});
    }

    // A character of the base at (x, y), driven by the test's controller, with the maximum given
    // (0: the base object's).
    Character* Driven(const char* base = kGunner, int32_t x = 1000, int32_t y = 1000,
                      int32_t maximum = 0)
    {
        auto* character = dynamic_cast<Character*>(Place(base, x, y));
        if (maximum != 0)
        {
            character->GetProperties().SetInt(Character::kMaxPaintHitsProperty, maximum);
        }
        character->AddToWorld();
        character->SetOwnController(&m_controller);
        m_controller.SetCharacter(character);
        return character;
    }

    // The world's projectiles, oldest first.
    std::vector<Projectile*> Projectiles() const
    {
        std::vector<Projectile*> projectiles;
        for (Projectile* link = m_world->GetProjectileChain(); link; link = link->GetNext())
        {
            projectiles.insert(projectiles.begin(), link);
        }
        return projectiles;
    }

    std::vector<int32_t> Directions() const
    {
        std::vector<int32_t> directions;
        for (const Projectile* projectile : Projectiles())
        {
            directions.push_back(projectile->GetFlightDirection());
        }
        return directions;
    }

    void ClearProjectiles()
    {
        for (Projectile* projectile : Projectiles())
        {
            projectile->Kill();
        }
    }

    // The count of the character's nodes in the moving grid.
    int GridNodes(const Character* character) const
    {
        int nodes = 0;
        for (int32_t x = 0; x < ObjectTileMap::kCells; ++x)
        {
            for (int32_t y = 0; y < ObjectTileMap::kCells; ++y)
            {
                for (const ObjectTileMap::Node* node = m_world->GetMovingTileMap().GetCell(x, y);
                     node; node = node->next)
                {
                    nodes += node->object == character;
                }
            }
        }
        return nodes;
    }

    ScriptedController m_controller;
};

// Firing

TEST_F(CharacterPaintTest, WithoutTeamPaintAFireActionFiresNothing)
{
    Character* character = Driven();
    m_world->GetTeamStatus(1).SetPaint(0);
    PlayedSounds();
    character->Fire(1100, 1000, false);
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_EQ(character->GetTimeSinceLastShot(), Character::kNever);
    EXPECT_EQ(m_world->GetTeamStatus(1).GetPaint(), 0);
}

// A squad maker that could not make a character's controller leaves it without one: its fire
// actions (from an override controller) fire nothing.
TEST_F(CharacterPaintTest, WithoutAnOwnControllerAFireActionFiresNothing)
{
    Character* character = Driven();
    character->SetOwnController(nullptr);
    ScriptedController walker;
    character->SetOverrideController(&walker);
    walker.SetCharacter(character);
    walker.QueueAction(Action::FireAtWorld, 1100, 1000);
    PlayedSounds();
    Frame(character);
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_TRUE(PlayedSounds().empty());
    EXPECT_EQ(character->GetTimeSinceLastShot(), Character::kNever);
    EXPECT_EQ(m_world->GetTeamStatus(1).GetPaint(), 50);
    character->SetOverrideController(nullptr);
}

// A walking human player shoots along the walk's 8-way facing, a computer player and a standing
// character along the exact 16-way facing; the pellet leaves from the launch offsets of its
// direction at the launch height, aimed at the point, for one unit of paint and a shot sound.
TEST_F(CharacterPaintTest, TheShotsDirectionAndLaunchPoint)
{
    struct Case
    {
        const char* name;
        bool walking;
        bool computer;
        int32_t direction;
    };
    // The point (1100, 927) lies 28 degrees above east of the centre of the character's box
    // (1008, 976): facing 1, 16-way 3.
    const Case cases[] = {
        {"walking human", true, false, 2},
        {"walking computer", true, true, 3},
        {"standing human", false, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* character = Driven(HeroBase(0), 1000, 1000);
        AI computer;
        Controller* controller = &m_controller;
        if (c.computer)
        {
            character->SetOwnController(&computer);
            computer.SetCharacter(character);
            controller = &computer;
        }
        if (c.walking)
        {
            controller->QueueAction(Action::StepSouth);
        }
        controller->QueueAction(Action::FireAtWorld, 1100, 927);
        PlayedSounds();
        Frame(character);
        ASSERT_EQ(Projectiles().size(), 1u);
        const Projectile* pellet = Projectiles()[0];
        EXPECT_EQ(pellet->GetFlightDirection(), c.direction);
        EXPECT_EQ(pellet->GetX(), character->GetX() + character->GetLaunchOffsetX(c.direction));
        EXPECT_EQ(pellet->GetY(), character->GetY() + character->GetLaunchOffsetY(c.direction));
        EXPECT_EQ(pellet->GetZ(), 21);
        EXPECT_EQ(pellet->GetShooter(), character);
        EXPECT_EQ(pellet->GetChosenAnimation(), 83);
        EXPECT_EQ(character->GetTimeSinceLastShot(), 0u);
        EXPECT_EQ(m_world->GetTeamStatus(1).GetPaint(), 49);
        const std::vector<std::string> sounds = PlayedSounds();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_TRUE(sounds[0] == "pop01.wav" || sounds[0] == "pop10.wav" ||
                    sounds[0] == "pop11.wav")
            << sounds[0];
        ClearProjectiles();
        m_world->GetTeamStatus(1).SetPaint(50);
        character->SetOwnController(nullptr);
        m_world->SetCharacter(0, nullptr);
        character->RemoveFromTileMap();
    }
}

// With a 16 x 16 x 32 box and the 6 x 6 pellet box 3 left of and above the pellet's position, the
// launch points ring the box clockwise from just above its middle.
TEST_F(CharacterPaintTest, TheLaunchOffsetsRingTheBox)
{
    Character* character = AddHero(0, 1000, 1000);
    const int32_t expected[16][2] = {{8, -10}, {12, -10}, {16, -10}, {20, 4}, {20, 8}, {20, 12},
                                     {20, 20}, {12, 20},  {8, 20},   {4, 20}, {0, 20}, {-4, 12},
                                     {-4, 8},  {-4, 4},   {-3, -10}, {4, -10}};
    for (int32_t direction = 0; direction < 16; ++direction)
    {
        EXPECT_EQ(character->GetLaunchOffsetX(direction), expected[direction][0]) << direction;
        EXPECT_EQ(character->GetLaunchOffsetY(direction), expected[direction][1]) << direction;
    }
    EXPECT_EQ(character->GetLaunchHeight(), 21);
    // The pellet that measured the offsets went back.
    EXPECT_EQ(ProjectilePool().GetInUseCount(), 0);
    EXPECT_EQ(m_world->GetProjectileChain(), nullptr);
}

// The gunner's standing animations hold a launch point in frame 0 only: frame 1 has fewer boxes
// than its index, so the current animation there gives none.
TEST_F(CharacterPaintTest, ALaunchPointComesFromTheAnimationsFirstFrame)
{
    Character* character = Driven();
    character->SetStandingAnimation();
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    ASSERT_TRUE(character->GetLaunchPoint(207, x, y, z));
    EXPECT_EQ(x, 1004);
    EXPECT_EQ(y, 998);
    EXPECT_EQ(z, 20);
    character->SetFrame(1);
    EXPECT_FALSE(character->GetLaunchPoint(207, x, y, z));

    // Another animation is looked at in its first frame, and the shown one comes back.
    character->SetAnimation(3);
    character->SetFrame(2);
    ASSERT_TRUE(character->GetLaunchPoint(70, x, y, z));
    EXPECT_EQ(character->GetChosenAnimation(), 3);
    EXPECT_EQ(character->GetFrame(), 2);
    EXPECT_FALSE(character->GetLaunchPoint(4, x, y, z));

    // A shot from the launch point.
    character->SetStandingAnimation();
    character->SetFrame(0);
    character->Fire(1100, 1000, false);
    ASSERT_EQ(Projectiles().size(), 1u);
    EXPECT_EQ(Projectiles()[0]->GetX(), 1004);
    EXPECT_EQ(Projectiles()[0]->GetZ(), 20);
}

// Back-and-forth goes before triple and double shot; every volley costs one unit of paint.
TEST_F(CharacterPaintTest, WeaponsAddPelletsToAVolley)
{
    struct Case
    {
        const char* name;
        bool backAndForth;
        bool triple;
        bool doubleShot;
        std::vector<int32_t> directions;
    };
    // The character faces 16-way 4 (east).
    const Case cases[] = {
        {"plain", false, false, false, {4}},
        {"triple", false, true, false, {4, 5, 3}},
        {"double", false, false, true, {4, 5}},
        {"back and forth first", true, true, true, {4, 12}},
        {"triple before double", false, true, true, {4, 5, 3}},
    };
    Character* character = Driven(HeroBase(0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        character->SetFacings(2, 4);
        character->SetBackAndForth(c.backAndForth);
        character->SetTripleShot(c.triple);
        character->SetDoubleShot(c.doubleShot);
        character->Fire(1200, 1000, false);
        EXPECT_EQ(Directions(), c.directions);
        EXPECT_EQ(m_world->GetTeamStatus(1).GetPaint(), 49);
        const std::vector<Projectile*> pellets = Projectiles();
        // Triple shots share the first pellet's launch point; the others leave by their own.
        for (size_t index = 1; index < pellets.size(); ++index)
        {
            const int32_t direction = pellets[index]->GetFlightDirection();
            const int32_t x = c.triple && !c.backAndForth
                                  ? 1000 + character->GetLaunchOffsetX(4)
                                  : 1000 + character->GetLaunchOffsetX(direction);
            EXPECT_EQ(pellets[index]->GetX(), x) << direction;
        }
        ClearProjectiles();
        m_world->GetTeamStatus(1).SetPaint(50);
    }
}

// Each fire counts a shot of the held ammunition and weapon; the fifth of an ammunition limited
// to five drops it with its effect.
TEST_F(CharacterPaintTest, HeldAmmunitionAndWeaponsCountTheirShotsAndDropAtTheirLimit)
{
    Character* character = Driven(HeroBase(0));
    RecordingPowerup ammo(5);
    RecordingPowerup weapon(Powerup::kNoShotLimit);
    character->SetHeldPowerups(&ammo, &weapon, nullptr);
    for (int shot = 1; shot <= 5; ++shot)
    {
        character->Fire(1200, 1000, false);
        EXPECT_EQ(ammo.GetShotsFired(), shot);
        EXPECT_EQ(ammo.drops.size(), shot == 5 ? 1u : 0u) << shot;
    }
    EXPECT_EQ(ammo.drops[0], std::make_pair(character, true));
    EXPECT_EQ(weapon.GetShotsFired(), 5);
    EXPECT_TRUE(weapon.drops.empty());
    character->SetHeldPowerups(nullptr, nullptr, nullptr);
}

// The view's centre (x 336, y 240 of the world window) shows the centre of the followed
// character's box, raised by half its height.
TEST_F(CharacterPaintTest, AScreenPointBecomesAWorldPointAroundTheFollowedCharacter)
{
    Character* character = Driven(HeroBase(0), 1000, 1000);
    int32_t x = 336;
    int32_t y = 240;
    character->ScreenToWorld(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    m_world->SetCurrentCharacter(character);
    const std::pair<int32_t, int32_t> cases[][2] = {
        {{336, 240}, {1008, 992}},
        {{96, 0}, {768, 752}},
        {{576, 480}, {1248, 1232}},
    };
    for (const auto& c : cases)
    {
        x = c[0].first;
        y = c[0].second;
        character->ScreenToWorld(x, y);
        EXPECT_EQ(x, c[1].first);
        EXPECT_EQ(y, c[1].second);
    }
    m_world->SetCurrentCharacter(nullptr);
}

// Paint hits

TEST_F(CharacterPaintTest, PaintHitsAreRefusedOutOfPlayAndWhileProtectedButSoapStillWashes)
{
    struct Case
    {
        const char* name;
        void (*prepare)(Character&);
        int32_t before;
        int32_t n;
        int32_t after;
        bool covered;
    };
    const Case cases[] = {
        {"a hit", [](Character&) {}, 0, 1, 1, false},
        {"two hits", [](Character&) {}, 1, 2, 3, false},
        {"the last hit", [](Character&) {}, 4, 1, 5, true},
        {"more than enough", [](Character&) {}, 3, 9, 5, true},
        {"soap", [](Character&) {}, 2, -5, 0, false},
        {"ducking", [](Character& c) { c.Duck(); }, 2, 1, 2, false},
        {"soap while ducking", [](Character& c) { c.Duck(); }, 2, -1, 1, false},
        {"invulnerable", [](Character& c) { c.SetInvulnerable(true); }, 2, 1, 2, false},
        {"soap while invulnerable", [](Character& c) { c.SetInvulnerable(true); }, 2, -2, 0, false},
        {"in the shower", [](Character& c) { c.StartShowering(); }, 2, 1, 2, false},
        {"on its way to the shower", [](Character& c) { c.GoToShower(true); }, 2, 1, 2, false},
        {"soap on its way", [](Character& c) { c.GoToShower(true); }, 2, -1, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Character* character = Driven();
        character->SetPaintHits(c.before);
        c.prepare(*character);
        EXPECT_EQ(character->AddPaintHits(c.n), c.covered);
        EXPECT_EQ(character->GetPaintHits(), c.after);
        m_world->SetCharacter(0, nullptr);
        character->RemoveFromTileMap();
    }
}

TEST_F(CharacterPaintTest, ACharacterIsCoveredOnceAndThenTakesNothing)
{
    Character* character = Driven();
    EXPECT_FALSE(character->AddPaintHits(4));
    EXPECT_TRUE(character->AddPaintHits(1));
    EXPECT_FALSE(character->AddPaintHits(1));
    EXPECT_FALSE(character->AddPaintHits(-3));
    EXPECT_EQ(character->GetPaintHits(), 5);
}

// Shields absorb every other hit, the first one included.
TEST_F(CharacterPaintTest, ShieldsAbsorbEveryOtherHit)
{
    Character* character = Driven();
    character->SetShields(true, true);
    const int32_t expected[] = {0, 1, 1, 2, 2, 3};
    for (int32_t hits : expected)
    {
        character->AddPaintHits(1);
        EXPECT_EQ(character->GetPaintHits(), hits);
    }
}

// A hit sound plays when more than 750 ms have passed since the last; three hits within
// 5000 ms play the too-many-hits sound, at most once per 1250 ms (soap counts as a hit there).
TEST_F(CharacterPaintTest, HitSoundsAndTheTooManyHitsSoundKeepTheirPauses)
{
    Character* character = Driven(kGunner, 1000, 1000, 50);
    character->GetProperties().SetString(17, "ouch.wav");
    character->GetProperties().SetInt(18, 1);
    character->GetProperties().SetString(50, "toomany.wav");
    character->GetProperties().SetInt(51, 1);
    struct Step
    {
        uint32_t clock;
        int32_t n;
        std::vector<std::string> sounds;
    };
    const Step steps[] = {
        {1000, 1, {"ouch.wav"}}, {1750, 1, {}},           {1751, 1, {"ouch.wav", "toomany.wav"}},
        {2500, 1, {}},           {3001, 1, {"ouch.wav"}}, {3002, -1, {"toomany.wav"}},
        {9000, 1, {"ouch.wav"}},
    };
    PlayedSounds();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.clock);
        WorldClock = step.clock;
        character->AddPaintHits(step.n);
        EXPECT_EQ(PlayedSounds(), step.sounds);
    }
    ClearLog();
    character->GetProperties().SetInt(50, 0); // no longer a name
    WorldClock = 9001;
    character->AddPaintHits(1);
    WorldClock = 10252;
    character->AddPaintHits(1);
    EXPECT_EQ(
        Count("CHARACTER WARNING:  Character 0 does not have a too many hits sound assigned\r\n"),
        1);
}

// A pellet of the character's team does nothing unless it is turpentine, which washes; the
// effects reach only a character in play.
TEST_F(CharacterPaintTest, APelletsTeamDecidesWhatItsHitDoes)
{
    Character* character = Driven();
    character->SetPaintHits(3);
    Projectile* mate = NewPellet(500, 500);
    mate->SetTeam(1);
    mate->Set(Projectile::Freeze, true);
    EXPECT_FALSE(character->HitByPaint(mate));
    EXPECT_EQ(character->GetPaintHits(), 3);
    EXPECT_FALSE(character->HasEffect(Character::Frozen));

    mate->Set(Projectile::Turpentine, true);
    mate->SetDamage(-2);
    EXPECT_FALSE(character->HitByPaint(mate));
    EXPECT_EQ(character->GetPaintHits(), 1);
    EXPECT_TRUE(character->HasEffect(Character::Frozen));

    Projectile* enemy = NewPellet(500, 500);
    enemy->SetTeam(2);
    enemy->SetDamage(4);
    EXPECT_TRUE(character->HitByPaint(enemy));
    EXPECT_EQ(character->GetPaintHits(), 5);

    // A vampire hit on a covered character moves no paint.
    enemy->Set(Projectile::Vampire, true);
    EXPECT_FALSE(character->HitByPaint(enemy));
    EXPECT_EQ(m_world->GetTeamStatus(1).GetPaint(), 50);
    EXPECT_EQ(m_world->GetTeamStatus(2).GetPaint(), 50);
}

// What a step meets

TEST_F(CharacterPaintTest, WalkingIntoProjectiles)
{
    Character* character = Driven(HeroBase(0), 1000, 1000);
    Projectile* own = Launch(1, Projectile::kNotMoving, 1008, 990, character);
    EXPECT_FALSE(character->TouchProjectiles(0, -8));
    EXPECT_TRUE(InWorld(own));
    EXPECT_EQ(character->GetPaintHits(), 0);

    Projectile* enemy = Launch(2, Projectile::kNotMoving, 1008, 990);
    EXPECT_TRUE(character->TouchProjectiles(0, -8));
    EXPECT_FALSE(InWorld(enemy));
    EXPECT_EQ(character->GetPaintHits(), 1);

    // A cloud hits at every contact and stays.
    Projectile* cloud = Launch(2, Projectile::kNotMoving, 1008, 990);
    cloud->Set(Projectile::Itching, true);
    cloud->ReleaseItchingCloud(false);
    m_events.hits.clear();
    EXPECT_TRUE(character->TouchProjectiles(0, -8));
    EXPECT_TRUE(character->TouchProjectiles(0, -8));
    EXPECT_EQ(m_events.hits.size(), 2u);
    EXPECT_TRUE(InWorld(cloud));
    EXPECT_EQ(character->GetPaintHits(), 3);
}

// A laughing hit met while walking keeps its animation; the walk does not take it back.
TEST_F(CharacterPaintTest, AnEffectAnimationAHitStartsOutlastsTheStep)
{
    Character* character = Driven(HeroBase(0), 1000, 1000);
    Projectile* laugh = Launch(2, Projectile::kNotMoving, 1008, 992);
    laugh->Set(Projectile::Laughing, true);
    m_controller.QueueAction(Action::StepNorth);
    Frame(character);
    EXPECT_EQ(character->GetChosenAnimation(), 127);
    EXPECT_TRUE(character->HasEffect(Character::Laughing));
}

TEST_F(CharacterPaintTest, WithTheSplatterPowerupTouchingAnEnemyHitsItAtOnce)
{
    Character* character = Driven(HeroBase(0), 1000, 1000);
    Character* enemy = AddHero(3, 1000, 980);
    Character* mate = AddHero(1, 1020, 1000);
    character->SetSplatterTouch(true);
    m_controller.QueueAction(Action::StepNorth);
    Frame(character);
    EXPECT_EQ(enemy->GetPaintHits(), 1);
    EXPECT_EQ(mate->GetPaintHits(), 0);
    EXPECT_EQ(character->GetShotsTally(), 1);
    EXPECT_EQ(m_world->GetProjectileChain(), nullptr);
}

// Triggers

TEST_F(CharacterPaintTest, SteppingOnATriggerShootsAtItAndTriggersItWhileTheTeamHasPaint)
{
    struct Case
    {
        const char* name;
        bool ownController;
        bool outOfPlay;
        int32_t paint;
        bool queued;
        bool triggered;
    };
    const Case cases[] = {
        {"in play", true, false, 10, true, true},
        {"without paint", true, false, 0, true, false},
        {"out of play", true, true, 0, false, true},
        {"without a controller", false, false, 10, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* trigger = new CountingTrigger();
        m_world->AddObject(trigger);
        Character* character = Driven(HeroBase(0));
        if (!c.ownController)
        {
            character->SetOwnController(nullptr);
        }
        if (c.outOfPlay)
        {
            character->GoToShower(true);
        }
        m_world->GetTeamStatus(1).SetPaint(c.paint);
        m_events.journal.clear();
        m_controller.EmptyQueue();
        character->TouchTrigger(trigger, {1200, 1100, 30});
        EXPECT_EQ(m_controller.GetQueueCount(), c.queued ? 1 : 0);
        if (c.queued)
        {
            const ActionRecord* action = m_controller.GetHeadAction();
            EXPECT_EQ(action->type, Action::FireAtWorld);
            EXPECT_EQ(action->z, 30);
            EXPECT_EQ(m_events.journal,
                      std::vector<std::string>{"action 0 " + std::to_string(Action::FireAtWorld) +
                                               " 1200 1100"});
        }
        EXPECT_EQ(trigger->triggered, c.triggered ? 1 : 0);
        m_world->SetCharacter(0, nullptr);
        character->RemoveFromTileMap();
    }
    m_controller.EmptyQueue();
}

// The shower

TEST_F(CharacterPaintTest, GoingToTheShowerDropsTheFlagAndPowerupsWithoutEffect)
{
    struct Case
    {
        bool voluntary;
        bool onWay;
        int32_t hits;
        int32_t timesCovered;
    };
    for (const Case& c : {Case{true, true, 2, 0}, Case{false, false, 5, 1}})
    {
        SCOPED_TRACE(c.voluntary);
        Character* character = Driven();
        character->SetPaintHits(2);
        RecordingFlag flag;
        RecordingPowerup ammo(5);
        RecordingPowerup weapon(5);
        RecordingPowerup general(Powerup::kNoShotLimit);
        character->SetCarriedFlag(&flag);
        character->SetHeldPowerups(&ammo, &weapon, &general);
        character->GoToShower(c.voluntary);
        for (const auto* drops : {&flag.drops, &ammo.drops, &weapon.drops, &general.drops})
        {
            ASSERT_EQ(drops->size(), 1u);
            EXPECT_EQ((*drops)[0], std::make_pair(character, false));
        }
        EXPECT_EQ(character->IsOnWayToShower(), c.onWay);
        EXPECT_EQ(character->GetPaintHits(), c.hits);
        EXPECT_EQ(character->GetTimesCovered(), c.timesCovered);
        EXPECT_TRUE(character->IsOutOfPlay());
        character->SetCarriedFlag(nullptr);
        character->SetHeldPowerups(nullptr, nullptr, nullptr);
        m_world->SetCharacter(0, nullptr);
        character->RemoveFromTileMap();
    }
}

// A character moved while it washes (by a raft, or a controller's place action) stays out of the
// grid, and comes back into it once.
TEST_F(CharacterPaintTest, AShoweringCharacterIsOutOfTheGridUntilItComesBackOnce)
{
    Character* character = Driven(HeroBase(0), 1000, 1000);
    character->GoToShower(false);
    character->StartShowering();
    EXPECT_TRUE(character->IsInShower());
    EXPECT_FALSE(character->IsInGrid());
    EXPECT_EQ(GridNodes(character), 0);
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(1000 >> 3, 1000 >> 3), 0);
    character->SetPosition(1100, 1000, 0);
    EXPECT_EQ(GridNodes(character), 0);

    ClearLog();
    character->FinishShower();
    EXPECT_FALSE(character->IsInShower());
    EXPECT_FALSE(character->IsOutOfPlay());
    EXPECT_EQ(character->GetPaintHits(), 0);
    EXPECT_TRUE(character->IsInGrid());
    EXPECT_EQ(GridNodes(character), 4);
    EXPECT_EQ(m_world->GetBlockingMap().GetCell(1100 >> 3, 1000 >> 3), 0x0008);
    EXPECT_TRUE(Logged("CHARACTER WARNING:  No nurse reaction sound assigned to 0\r\n"));
    EXPECT_EQ(Game::Get()->GetPortrait(0).state, Game::PortraitNurse);

    // Leaving the grid again takes every node.
    character->RemoveFromTileMap();
    EXPECT_EQ(GridNodes(character), 0);
}

TEST_F(CharacterPaintTest, TheNurseSpeaksAsTheCharacterComesBack)
{
    Character* character = Driven(HeroBase(0), 1000, 1000);
    character->GetProperties().SetString(39, "nurse.wav");
    character->GetProperties().SetInt(40, 1);
    character->GoToShower(true);
    character->StartShowering();
    PlayedSounds();
    character->FinishShower();
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"nurse.wav"});
}

} // namespace
