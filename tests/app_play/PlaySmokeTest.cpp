// The program played in-process on the test back ends and the sample tree, as a player would: a
// clock that moves 100 ms a frame, the mouse and keyboard records a player makes, the presented
// frames kept. The player signs in, starts the training level, sees the loading bar and then the
// level between its two side panels, walks the current character with the keyboard, turns and
// ducks it with the mouse, switches to the next character and leaves through the options button.
// The loading bar's last picture and the level's frames are compared with golden pictures
// (DAUBRIX_UPDATE_GOLDEN=1 writes them anew).

#include "../app_game/PlayerFixture.h"

#include "app/frontend/MenuIds.h"
#include "characters/Character.h"
#include "characters/Squad.h"
#include "world/World.h"

#include <string>
#include <vector>

namespace
{

class PlaySmoke : public PlayedGameAppTest
{
protected:
    static Character* Current()
    {
        Squad* squad = Game::Get()->m_localSquad;
        return squad != nullptr ? squad->GetCurrentCharacter() : nullptr;
    }
};

TEST_F(PlaySmoke, SignInPlayTheTrainingLevelWalkSwitchAndLeave)
{
    WriteTree();
    std::vector<platform::display::PresentedFrame> loading;
    Picture565 level;
    Picture565 walked;
    Picture565 switched;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t walkedX = 0;
    int32_t walkedY = 0;
    int32_t facing = -1;
    bool ducked = false;
    int32_t switchedTo = -1;
    int32_t followed = -1;
    bool leftTheLevel = false;
    int held = 0;
    const std::vector<PlayerStep> steps = {
        {"the main menu", [&] { return CurrentMenu() == MenuId::MainMenu; },
         [&] { Click(320, 156); }}, // Single Player
        {"sign in", [&] { return CurrentMenu() == MenuId::SignInMenu; },
         [&] { Click(320, 140); }}, // the name edit
        {"type a name", [] { return true; }, [&] { TypeTheName(); }},
        {"the league menu", [&] { return CurrentMenu() == MenuId::LeagueMenu; },
         [&] { Click(170, 412); }}, // Training Level
        {"the level", [&] { return Game::Get()->m_inGame && Current() != nullptr; },
         [&]
         {
             for (const platform::display::PresentedFrame& frame : display.Frames())
             {
                 if (frame.kind == platform::display::ShowKind::ShowPrimary)
                 {
                     loading.push_back(frame);
                 }
             }
             level = LastFrame();
             startX = Current()->GetX();
             startY = Current()->GetY();
             Key(kKeyUp, true);
         }},
        // Up held for ten frames walks north (-y).
        {"walk north", [&] { return ++held >= 10; },
         [&]
         {
             Key(kKeyUp, false);
             walkedX = Current()->GetX();
             walkedY = Current()->GetY();
         }},
        {"stop", [] { return true; },
         [&]
         {
             walked = LastFrame();
             MoveMouse(336 + 120, 240); // east of the world window's centre
         }},
        {"turn east", [] { return true; },
         [&]
         {
             facing = Current()->GetFacing();
             Button(1, true); // the second button: duck
             Button(1, false);
         }},
        {"duck", [] { return true; },
         [&]
         {
             ducked = Current()->IsDucking();
             Click(48, 200); // the second character's portrait
         }},
        {"switch", [&] { return Current() != nullptr && Current()->GetId() == 1; },
         [&]
         {
             switchedTo = Current()->GetId();
             const Character* viewed = Game::Get()->m_world->GetCurrentCharacter();
             followed = viewed != nullptr ? viewed->GetId() : -1;
             switched = LastFrame();
             Click(623, 17); // the options button
         }},
        {"the options menu", [&] { return CurrentMenu() == MenuId::OptionsMenu; },
         [&] { Click(320, 226); }}, // Leave Game
        {"back in the menus", [&] { return !Game::Get()->m_inGame && CurrentMenu() != 0; },
         [&]
         {
             leftTheLevel = true;
             app.m_flow.m_state = GameFlow::Exit;
         }},
    };
    ASSERT_EQ(PlaySteps(steps), steps.size());
    EXPECT_TRUE(leftTheLevel);
    EXPECT_EQ(Game::Get()->m_levelFileName.GetText(), std::string("Backlot_A.pbl"));
    // The loading bar showed at once, more than once as it grew.
    EXPECT_GT(loading.size(), 1u);
    // The keyboard walked the character north, the mouse turned it east and ducked it.
    EXPECT_EQ(walkedX, startX);
    EXPECT_LT(walkedY, startY);
    EXPECT_EQ(facing, 2);
    EXPECT_TRUE(ducked);
    // The second character is the player's now, and the view follows it.
    EXPECT_EQ(switchedTo, 1);
    EXPECT_EQ(followed, 1);

    Picture565 loaded = loading.empty() ? Picture565{} : PictureOf(loading.back());
    for (const auto& [picture, name] :
         {std::pair{&loaded, "TrainingLevelLoading"}, std::pair{&level, "TrainingLevel"},
          std::pair{&walked, "TrainingLevelWalked"}, std::pair{&switched, "TrainingLevelSwitched"}})
    {
        EXPECT_EQ(CompareWithGolden(*picture, name), "") << name;
    }
}

// The control system comes from the player's profile. With the cursor east of the world window's
// centre, holding Up walks north in the keyboard system, toward the cursor (east) in the mouse
// system, and not at all in the system that walks with Space only.
struct ControlSystemCase
{
    int32_t system;
    int32_t eastward;  // the sign of the walk's x
    int32_t southward; // the sign of the walk's y
};

class PlaySmokeControlSystem : public PlaySmoke,
                               public testing::WithParamInterface<ControlSystemCase>
{
};

int32_t Sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

TEST_P(PlaySmokeControlSystem, UpWalksAsTheProfilesControlSystemSays)
{
    WriteTree();
    folder.WriteFile(kProfileFileName,
                     "1\n1\n1\n50\n127\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n"
                     "zel\n1\n0\n" +
                         std::to_string(GetParam().system) + "\n0\n0\n0\n0\n0\n0\n[player end]\n");
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t walkedX = 0;
    int32_t walkedY = 0;
    int held = 0;
    const std::vector<PlayerStep> steps = {
        {"the main menu", [&] { return CurrentMenu() == MenuId::MainMenu; },
         [&] { Click(320, 156); }},
        {"sign in", [&] { return CurrentMenu() == MenuId::SignInMenu; }, [&] { Click(320, 140); }},
        {"type the profile's name", [] { return true; }, [&] { TypeTheName(); }},
        {"the league menu", [&] { return CurrentMenu() == MenuId::LeagueMenu; },
         [&] { Click(170, 412); }},
        {"the level", [&] { return Game::Get()->m_inGame && Current() != nullptr; },
         [&] { MoveMouse(336 + 120, 240); }},
        {"the cursor east", [] { return true; },
         [&]
         {
             startX = Current()->GetX();
             startY = Current()->GetY();
             Key(kKeyUp, true);
         }},
        {"hold Up", [&] { return ++held >= 6; },
         [&]
         {
             Key(kKeyUp, false);
             walkedX = Current()->GetX();
             walkedY = Current()->GetY();
             app.m_flow.m_state = GameFlow::Exit;
         }},
    };
    ASSERT_EQ(PlaySteps(steps), steps.size());
    EXPECT_EQ(Game::Get()->m_controlSystem, GetParam().system);
    EXPECT_EQ(Sign(walkedX - startX), GetParam().eastward);
    EXPECT_EQ(Sign(walkedY - startY), GetParam().southward);
}

INSTANTIATE_TEST_SUITE_P(Systems, PlaySmokeControlSystem,
                         testing::Values(ControlSystemCase{0, 0, -1}, ControlSystemCase{1, 1, 0},
                                         ControlSystemCase{2, 0, 0}),
                         [](const testing::TestParamInfo<ControlSystemCase>& info)
                         { return "System" + std::to_string(info.param.system); });

} // namespace
