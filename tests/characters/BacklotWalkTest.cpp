// The generated "Backlot_A" started through Game::LoadLevel: six characters, each driven by a
// scripted controller and updated at a fixed frame time, walk their paths against the level's
// fences, water, crates and shower and come to rest where the walls leave them.

#include "../app_game/SampleTreeOnce.h"
#include "../platform/TempFolder.h"
#include "../world_art/WorldTestSupport.h"

#include "Levels.h"
#include "SampleTree.h"

#include "world/World.h"
#include "world/art/DbxImage.h"
#include "world/art/ResourceDatabase.h"

#include "app/flow/RegistrySettings.h"
#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// A character's footprint in the sample art: x - 10 to x + 9, y - 6 to y + 5.
constexpr int32_t kLeft = 10;
constexpr int32_t kRight = 9;
constexpr int32_t kTop = 6;
constexpr int32_t kBottom = 5;
// At difficulty 1 a character walks 4 units in a 20 ms frame, 2 on each axis of a diagonal.
constexpr uint32_t kFrameTime = 20;
constexpr int32_t kStep = 4;
constexpr int32_t kDiagonalStep = 2;
constexpr int kFrames = 400;

// The level's walls, from the level plan: the fence is the outer ring of 64-unit tiles of the
// 1536-unit square; the pond covers tile columns 4 to 6 and rows 15 to 17; a crate stands at
// (1024, 320), 64 x 48; team 2's shower at (1280, 1024), 64 x 64.
constexpr int32_t kFenceInside = 64;
constexpr int32_t kFenceInsideFar = 1536 - 64;
constexpr int32_t kPondTop = 15 * 64;
constexpr int32_t kCrateLeft = 1024;
constexpr int32_t kShowerBottom = 1024 + 64;

// The last position of a walk from start in steps of step that stays within limit.
int32_t LastStepWithin(int32_t start, int32_t step, int32_t limit)
{
    const int32_t steps = (step > 0 ? limit - start : start - limit) / std::abs(step);
    return start + steps * step;
}

// Queues the same action every frame; a move toward a target x is limited to the distance left
// and ends on it.
class PathController : public Controller
{
public:
    PathController(int32_t action, int32_t targetX = 0) : m_action(action), m_targetX(targetX) {}

    bool Update() override
    {
        if (m_action < Action::MoveTowardNorth)
        {
            QueueAction(m_action);
        }
        else if (const int32_t left = m_targetX - GetCharacter()->GetX(); left != 0)
        {
            QueueAction(m_action, left, 0, 0);
        }
        return false;
    }

private:
    int32_t m_action;
    int32_t m_targetX;
};

class BacklotWalkTest : public ::testing::Test
{
protected:
    BacklotWalkTest()
    {
        DbxImage::Register();
        m_database.GetDataDrive().AddSearchPath(
            (SampleTreeOnce().Path() + "/" + SampleData::kResourceFolder).c_str());
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadConfig = old != nullptr;
        m_oldConfig = old ? old : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        m_config.WriteFile("daubrix/Kerfunkles Daubrix.reg",
                           "Paths\\Levels=" + SampleTreeOnce().Path() + "\n");
        Game* game = Game::Get();
        game->m_levelFileName = "Backlot_A.pbl";
        game->m_league = 0;
        game->m_difficulty = 1;
        game->m_tutorial = false;
        game->m_team2 = false;
        game->m_networkGame = false;
    }

    ~BacklotWalkTest() override
    {
        Game::Get()->EndGame(false);
        RegistrySettings::Destroy();
        if (m_hadConfig)
        {
            setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    ResourceDatabase m_database;
    TempFolder m_config;
    std::string m_oldConfig;
    bool m_hadConfig = false;
};

TEST_F(BacklotWalkTest, SixCharactersWalkTheirPathsAgainstTheWalls)
{
    Game* game = Game::Get();
    ASSERT_EQ(game->LoadLevel(), 1);
    World* world = game->m_world;
    struct Path
    {
        const char* name;
        int32_t action;
        int32_t targetX;
        int32_t startX;
        int32_t startY;
        int32_t endX;
        int32_t endY;
    };
    // Tibbet goes north-east until the fence stops it on the diagonal, then slides east along
    // the fence into the corner.
    const int32_t tibbetContactY = LastStepWithin(224, -kDiagonalStep, kFenceInside + kTop);
    const int32_t tibbetContactX = 352 + (224 - tibbetContactY);
    const Path paths[6] = {
        {"Tibbet into the north-east corner", Action::StepNorthEast, 0, 352, 224,
         LastStepWithin(tibbetContactX, kStep, kFenceInsideFar - 1 - kRight), tibbetContactY},
        // Nuggin goes east, behind Zel who walks away south, to the crate.
        {"Nuggin east to the crate", Action::StepEast, 0, 224, 352,
         LastStepWithin(224, kStep, kCrateLeft - 1 - kRight), 352},
        {"Zel south to the pond", Action::StepSouth, 0, 352, 352, 352,
         LastStepWithin(352, kStep, kPondTop - 1 - kBottom)},
        {"Voskel west to the fence", Action::StepWest, 0, 1184, 1312,
         LastStepWithin(1184, -kStep, kFenceInside + kLeft), 1312},
        {"Gorbo north to the shower", Action::StepNorth, 0, 1312, 1184, 1312,
         LastStepWithin(1184, -kStep, kShowerBottom + kTop)},
        // Grisby moves toward x 1090 as a path follower would, the last step cut to what is
        // left.
        {"Grisby west to a point", Action::MoveTowardNorth + 3, 1090, 1184, 1184, 1090, 1184},
    };
    for (int32_t id = 0; id < 6; ++id)
    {
        Character* character = world->GetCharacter(id);
        ASSERT_NE(character, nullptr) << id;
        EXPECT_EQ(character->GetX(), paths[id].startX) << paths[id].name;
        EXPECT_EQ(character->GetY(), paths[id].startY) << paths[id].name;
        auto* controller = new PathController(paths[id].action, paths[id].targetX);
        character->SetOverrideController(controller);
        controller->SetCharacter(character);
    }

    for (uint16_t stamp = 1; stamp <= kFrames; ++stamp)
    {
        WorldFrameTime = kFrameTime;
        WorldClock += kFrameTime;
        for (int32_t id = 0; id < 6; ++id)
        {
            world->GetCharacter(id)->Update(stamp);
        }
    }

    for (int32_t id = 0; id < 6; ++id)
    {
        SCOPED_TRACE(paths[id].name);
        const Character* character = world->GetCharacter(id);
        EXPECT_EQ(character->GetX(), paths[id].endX);
        EXPECT_EQ(character->GetY(), paths[id].endY);
        EXPECT_EQ(character->GetMovingDirection(), Character::kNotMoving);
        EXPECT_EQ(character->GetChosenAnimation(), Character::kFirstStandAnimation);
    }
    // The walls were met, not the edges of the world.
    EXPECT_EQ(paths[0].endX, 1462);
    EXPECT_EQ(paths[0].endY, 70);
    EXPECT_EQ(paths[1].endX, 1012);
    EXPECT_EQ(paths[3].endX, 76);
}

TEST_F(BacklotWalkTest, CharactersBlockEachOther)
{
    Game* game = Game::Get();
    ASSERT_EQ(game->LoadLevel(), 1);
    World* world = game->m_world;
    // Nuggin walks east into Zel, who stays: it stops short of the first 8-unit blocking cell
    // that holds Zel.
    Character* nuggin = world->GetCharacter(1);
    auto* controller = new PathController(Action::StepEast);
    nuggin->SetOverrideController(controller);
    controller->SetCharacter(nuggin);
    for (uint16_t stamp = 1; stamp <= 100; ++stamp)
    {
        WorldFrameTime = kFrameTime;
        nuggin->Update(stamp);
    }
    const Character* zel = world->GetCharacter(2);
    const int32_t zelCell = (zel->GetX() - kLeft) / 8 * 8;
    EXPECT_EQ(nuggin->GetX(), LastStepWithin(224, kStep, zelCell - 1 - kRight));
    EXPECT_EQ(nuggin->GetMovingDirection(), Character::kNotMoving);
}

} // namespace
