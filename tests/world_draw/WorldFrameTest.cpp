// The world's frame update: the clock and the frame time, nothing but the clock before the match
// runs, the order in which the registered objects run, the cells around the camera (clamped to
// the grids at the level's edges), the timing lines, and the current character.

#include "WorldFrameFixture.h"

#include "characters/MovingObject.h"
#include "world/objects/Flag.h"
#include "world/objects/FloorChangingObject.h"
#include "world/objects/Projectile.h"
#include "world/objects/Shower.h"
#include "world/objects/Turret.h"

#include "app/flow/GameRandom.h"
#include "app/sound/GameSoundManager.h"
#include "characters/Character.h"
#include "characters/Squad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace WorldTest;

namespace
{

class RecordingSquad : public Squad
{
public:
    RecordingSquad(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name))
    {
    }
    void Update() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class WorldUpdate : public WorldFrameFixture
{
protected:
    std::vector<std::string> m_log;
};

// A first update takes 5 ms; later ones the time since the last, at least 1 and at most 1000.
TEST_F(WorldUpdate, TheFrameTimeFollowsTheStopwatch)
{
    struct Step
    {
        uint32_t time;
        uint32_t frameTime;
    };
    const Step steps[] = {
        {1000, 5}, {3500, 1000}, {3500, 1}, {3540, 40}, {4540, 1000}, {5539, 999},
    };
    for (bool running : {false, true})
    {
        SCOPED_TRACE(running);
        m_world = std::make_unique<World>();
        Game::Get()->m_matchRunning = running;
        for (const Step& step : steps)
        {
            UpdateAt(step.time);
            EXPECT_EQ(WorldClock, step.time);
            EXPECT_EQ(WorldFrameTime, step.frameTime) << step.time;
            EXPECT_EQ(m_world->GetLastUpdateTime(), step.time);
        }
    }
}

TEST_F(WorldUpdate, BeforeTheMatchRunsOnlyTheClockAdvances)
{
    Enter(new Recording<MovingObject>(m_log, "mover"), kPlain, 1000, 1000);
    Character* character = Enter(new Character(), kGrisby, 1000, 1000);
    m_world->SetCurrentCharacter(character);
    RecordingSquad squad(m_log, "squad");
    Game::Get()->m_squads.AddTail(&squad);

    for (uint32_t time : {100u, 200u, 300u})
    {
        UpdateAt(time);
    }
    EXPECT_EQ(WorldClock, 300u);
    EXPECT_EQ(WorldFrameTime, 100u);
    EXPECT_EQ(m_world->GetUpdateFrame(), 0);
    EXPECT_TRUE(m_log.empty());

    Game::Get()->m_matchRunning = true;
    UpdateAt(400);
    UpdateAt(500);
    EXPECT_EQ(m_world->GetUpdateFrame(), 2);
    EXPECT_EQ(m_log, (std::vector<std::string>{"squad", "squad", "mover"}));
}

// The squads in list order, then the six characters by id, both flags, the turrets, the
// projectiles along their chain, both showers, the moving objects and the floor changers, and
// last what lies in the cells around the camera; each object once.
TEST_F(WorldUpdate, RegisteredObjectsRunInTheirOrderAndEachOnlyOnce)
{
    RecordingSquad squadA(m_log, "squad A");
    RecordingSquad squadB(m_log, "squad B");
    Game::Get()->m_squads.AddTail(&squadA);
    Game::Get()->m_squads.AddTail(&squadB);
    Game::Get()->m_matchRunning = true;

    Recording<Character> character0(m_log, "character 0");
    Recording<Character> character3(m_log, "character 3");
    character0.SetPosition(1000, 1000, 0);
    m_world->SetCharacter(3, &character3);
    m_world->SetCharacter(0, &character0);
    m_world->SetCurrentCharacter(&character0);

    Recording<Flag> flag2(m_log, "flag 2");
    auto* flag1 = Enter(new Recording<Flag>(m_log, "flag 1"), kFlag, 1010, 1010);
    m_world->SetTeamFlag(&flag2, 2);
    m_world->SetTeamFlag(flag1, 1);
    Recording<Turret> turret1(m_log, "turret 1");
    Recording<Turret> turret2(m_log, "turret 2");
    m_world->AddTurret(&turret1);
    m_world->AddTurret(&turret2);
    // The world hands its chain's projectiles back at its end.
    auto* projectile1 = new Recording<Projectile>(m_log, "projectile 1");
    auto* projectile2 = new Recording<Projectile>(m_log, "projectile 2");
    projectile1->SetLinks(nullptr, projectile2);
    projectile2->SetLinks(projectile1, nullptr);
    m_world->SetProjectileChain(projectile1);
    Recording<Shower> shower1(m_log, "shower 1");
    Recording<Shower> shower2(m_log, "shower 2");
    m_world->SetTeamShower(&shower2, 2);
    m_world->SetTeamShower(&shower1, 1);
    Recording<MovingObject> mover(m_log, "mover");
    m_world->AddMovingObject(&mover);
    Recording<FloorChangingObject> changer(m_log, "floor changer");
    m_world->AddFloorChanger(&changer);
    Enter(new Recording<DaubrixObject>(m_log, "near"), kPlain, 1100, 1200);
    Enter(new Recording<DaubrixObject>(m_log, "far"), kPlain, 4000, 4000);
    m_log.clear();

    UpdateAt(100); // update frame 0: every object's stamp is 0 already
    m_log.clear();
    UpdateAt(200);
    const std::vector<std::string> expected = {
        "squad A",  "squad B",  "character 0", "character 3",   "flag 1",
        "flag 2",   "turret 1", "turret 2",    "projectile 1",  "projectile 2",
        "shower 1", "shower 2", "mover",       "floor changer", "near"};
    EXPECT_EQ(m_log, expected);

    m_world->SetCharacter(0, nullptr);
    m_world->SetCharacter(3, nullptr);
    m_world->SetTeamFlag(nullptr, 2);
    m_world->SetCurrentCharacter(nullptr);
}

// The cells around the camera reach no further than the grids, at every edge of the level.
TEST_F(WorldUpdate, TheCellsAroundTheCameraStayInsideTheGrids)
{
    Game::Get()->m_matchRunning = true;
    struct Case
    {
        const char* name;
        int32_t camera;
        int32_t object;
    };
    const Case cases[] = {
        {"top left", 8, 8},
        {"bottom right", 8180, 8180},
    };
    uint32_t time = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.clear();
        Recording<Character> camera(m_log, "camera");
        camera.SetPosition(c.camera, c.camera, 0);
        m_world->SetCurrentCharacter(&camera);
        Enter(new Recording<DaubrixObject>(m_log, "corner"), kPlain, c.object, c.object);
        UpdateAt(time += 100);
        UpdateAt(time += 100);
        EXPECT_EQ(m_log, std::vector<std::string>{"corner"});
        m_world->SetCurrentCharacter(nullptr);
        m_world = std::make_unique<World>();
        m_world->SetViewRect({96, 0, 576, 480});
    }
}

// The window of cells around the camera: half the view to each side (64 units more left and
// right) and 256 rows more below it. With the camera at (1000, 1000) and the 480 x 480 view, rows
// 47 to 93 and columns 43 to 81 run; an object runs when its 16 x 16 footprint meets one of them.
TEST_F(WorldUpdate, TheWindowAroundTheCameraReaches256RowsBelowTheView)
{
    Game::Get()->m_matchRunning = true;
    Recording<Character> camera(m_log, "camera");
    camera.SetPosition(1000, 1000, 0);
    m_world->SetCurrentCharacter(&camera);
    const struct
    {
        int32_t x;
        int32_t y;
        bool runs;
    } cases[] = {
        {1000, 1400, true}, {1000, 1520, false}, {1000, 1511, true}, {1000, 1512, false},
        {1000, 744, true},  {1000, 743, false},  {1319, 1000, true}, {1320, 1000, false},
        {680, 1000, true},  {679, 1000, false},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases)
    {
        const std::string name = std::to_string(c.x) + "," + std::to_string(c.y);
        Enter(new Recording<DaubrixObject>(m_log, name), kPlain, c.x, c.y);
        if (c.runs)
        {
            expected.push_back(name);
        }
    }
    UpdateAt(100);
    m_log.clear();
    UpdateAt(200);
    std::sort(m_log.begin(), m_log.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(m_log, expected);
    m_world->SetCurrentCharacter(nullptr);
}

// With no character to follow, the registered objects still run but the cells around a camera
// are not walked.
TEST_F(WorldUpdate, WithoutACurrentCharacterOnlyTheRegisteredObjectsRun)
{
    Game::Get()->m_matchRunning = true;
    Enter(new Recording<DaubrixObject>(m_log, "standing"), kPlain, 1000, 1000);
    Recording<MovingObject> mover(m_log, "mover");
    m_world->AddMovingObject(&mover);
    UpdateAt(100);
    UpdateAt(200);
    EXPECT_EQ(m_log, std::vector<std::string>{"mover"});
}

// Every 150 updates the mean update time is logged, and at the first update after 150 draws the
// mean draw and frame times, while their switch is on; the counts start again either way.
TEST_F(WorldUpdate, TimingLinesComeEveryHundredAndFiftyFramesWhenSwitchedOn)
{
    Game::Get()->m_matchRunning = true;
    Character* character = Enter(new Character(), kGrisby, 1000, 1000);
    m_world->SetCurrentCharacter(character);
    auto surface = ImageTest::MakeSurface(640, 480, Karvo::KGfxPixelFormat565);
    const auto count = [](const std::string& prefix)
    {
        int lines = 0;
        for (const std::string& line : LoggedLines())
        {
            lines += line.rfind(prefix, 0) == 0;
        }
        return lines;
    };
    uint32_t time = 1000;
    for (bool logged : {true, false})
    {
        SCOPED_TRACE(logged);
        World::SetTimingLog(logged);
        UpdateAt(time += 10); // whatever earlier tests left is logged now
        ClearLog();
        for (int frame = 0; frame < 150; ++frame)
        {
            UpdateAt(time += 10);
        }
        EXPECT_EQ(count("Update Time: 0  \r\n"), logged ? 1 : 0);
        EXPECT_EQ(count("Draw Time: "), 0);
        for (int frame = 0; frame < 150; ++frame)
        {
            m_world->Draw(surface.get());
        }
        UpdateAt(time += 10);
        EXPECT_EQ(count("Draw Time: 0     Frame Time: "), logged ? 1 : 0);
    }
    m_world->SetCurrentCharacter(nullptr);
}

// The first update lets the character of a random slot play its start sound (here it has none,
// which it logs); an empty slot plays nothing.
TEST_F(WorldUpdate, TheStartSoundComesFromARandomSlotAndAnEmptyOneIsSilent)
{
    constexpr int32_t kSlot = 2;
    bool sawChosen = false;
    bool sawEmpty = false;
    for (uint32_t seed = 1; seed <= 24 && !(sawChosen && sawEmpty); ++seed)
    {
        GameRandom::Seed(seed);
        const bool chosen = GameRandom::Next() % World::kCharacterCount == kSlot;
        (chosen ? sawChosen : sawEmpty) = true;
        SCOPED_TRACE(seed);

        m_world = std::make_unique<World>();
        Character character;
        m_world->SetCharacter(kSlot, &character);
        GameRandom::Seed(seed);
        ClearLog();
        UpdateAt(100);
        int warnings = 0;
        for (const std::string& line : LoggedLines())
        {
            warnings += line.find("does not have a start level sound") != std::string::npos;
        }
        EXPECT_EQ(warnings, chosen ? 1 : 0);
        UpdateAt(200); // only the first update of a level plays it
        m_world->SetCharacter(kSlot, nullptr);
    }
    EXPECT_TRUE(sawChosen && sawEmpty);
}

TEST_F(WorldUpdate, TheSoundManagerHearsFromTheCurrentCharacter)
{
    GameSoundManager::Create(nullptr);
    GameSoundManager* sound = GameSoundManager::Get();
    ASSERT_NE(sound, nullptr);
    Character* character = Enter(new Character(), kGrisby, 300, 400);
    m_world->SetCurrentCharacter(character);
    EXPECT_EQ(m_world->GetCurrentCharacter(), character);
    ASSERT_NE(sound->GetListenerX(), nullptr);
    EXPECT_EQ(*sound->GetListenerX(), 300);
    EXPECT_EQ(*sound->GetListenerY(), 400);
    character->SetPosition(310, 420, 0);
    EXPECT_EQ(*sound->GetListenerX(), 310);
    EXPECT_EQ(*sound->GetListenerY(), 420);

    m_world->SetCurrentCharacter(nullptr);
    EXPECT_EQ(m_world->GetCurrentCharacter(), nullptr);
    EXPECT_EQ(sound->GetListenerX(), nullptr);
    EXPECT_EQ(sound->GetListenerY(), nullptr);
    GameSoundManager::Destroy();
}

} // namespace
