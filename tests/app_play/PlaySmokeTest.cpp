// The program played in-process on the test back ends and the sample tree, as a player would: a
// clock that moves 100 ms a frame, the mouse and keyboard records a player makes, the presented
// frames kept. The player signs in, starts the training level, sees the loading bar and then the
// level between its two side panels, walks the current character with the keyboard, turns and
// ducks it with the mouse, switches to the next character and leaves through the options button.
// The loading bar's last picture and the level's frames are compared with golden pictures
// (DAUBRIX_UPDATE_GOLDEN=1 writes them anew).

#include "../app_game/PlayerFixture.h"

#include "app/frontend/MenuIds.h"
#include "app/match/LeftDlg.h"
#include "characters/Character.h"
#include "characters/Squad.h"
#include "world/World.h"

#include "Gui/KGuiEdit.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiStaticText.h"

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

// Scan codes of the letters of the position and capture cheats.
constexpr uint32_t kPositionCheat[] = {0x24, 0x16, 0x11};                        // "juw"
constexpr uint32_t kCaptureCheat[] = {0x23, 0x1F, 0x18, 0x31, 0x1E, 0x26, 0x22}; // "hsonalg"

// On the first level of the Amateur league the position cheat reports in the left panel, and the
// capture cheat typed four times gives the local team its four captures: the match is won, the
// results menu shows it and the level's points go to the player's profile.
TEST_F(PlaySmoke, FourCapturesEndTheMatchInTheResultsMenu)
{
    WriteTree();
    std::string panelLine;
    int32_t captures = 0;
    std::string title;
    int32_t points = -1;
    int32_t levelScore = -1;
    const auto typeWord = [this](const auto& keys)
    {
        for (const uint32_t key : keys)
        {
            Type(key);
        }
    };
    const auto leftLine = []
    {
        Karvo::KGuiWindow* line = Karvo::KGuiManager::GetManager()->GetDlgItem(
            Game::Get()->GetLeftPanel(), LeftDlg::kFirstTextLineId);
        auto* edit = dynamic_cast<Karvo::KGuiEdit*>(line);
        Karvo::KSysString text;
        if (edit != nullptr)
        {
            edit->GetText(text);
        }
        return std::string(text.GetText());
    };
    int typed = 0;
    const std::vector<PlayerStep> steps = {
        {"the main menu", [&] { return CurrentMenu() == MenuId::MainMenu; },
         [&] { Click(320, 156); }},
        {"sign in", [&] { return CurrentMenu() == MenuId::SignInMenu; }, [&] { Click(320, 140); }},
        {"type a name", [] { return true; }, [&] { TypeTheName(); }},
        {"the league menu", [&] { return CurrentMenu() == MenuId::LeagueMenu; },
         [&] { Click(140, 366); }}, // Play the first level
        {"the level", [&] { return Game::Get()->m_inGame && Current() != nullptr; },
         [&] { typeWord(kPositionCheat); }},
        {"the position", [&] { return !leftLine().empty(); },
         [&]
         {
             panelLine = leftLine();
             typeWord(kCaptureCheat);
         }},
        {"three more captures", [&] { return ++typed >= 3 || !Game::Get()->m_inGame; },
         [&]
         {
             captures = Game::Get()->m_world->GetTeamStatus(1).GetCaptures();
             for (int capture = 0; capture < 3; ++capture)
             {
                 typeWord(kCaptureCheat);
             }
         }},
        {"the results", [&] { return CurrentMenu() == MenuId::YouWonMenu; },
         [&]
         {
             Karvo::KGuiWindow* menu = MenuManager::Get()->GetCurrent();
             auto* label = dynamic_cast<Karvo::KGuiStaticText*>(
                 Karvo::KGuiManager::GetManager()->GetDlgItem(menu, 339));
             title = label != nullptr ? label->GetTextBlock().GetText() : "";
             const PlayerProfile* profile = GetCurrentProfile();
             points = profile != nullptr ? profile->GetLeaguePoints(0) : -1;
             levelScore = profile != nullptr ? profile->GetLevelScore("Snack Bar") : -1;
             app.m_flow.m_state = GameFlow::Exit;
         }},
    };
    ASSERT_EQ(PlaySteps(steps), steps.size());
    EXPECT_EQ(Game::Get()->m_levelFileName.GetText(), std::string("Backlot_A.pbl"));
    EXPECT_EQ(panelLine.rfind("Location is ", 0), 0u) << panelLine;
    EXPECT_NE(panelLine.find(" in module 0 of level Backlot_A.pbl"), std::string::npos)
        << panelLine;
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(Game::Get()->m_matchResult, Game::Won);
    EXPECT_EQ(title, "You Won!");
    EXPECT_EQ(points, 2);
    EXPECT_EQ(levelScore, 2);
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
