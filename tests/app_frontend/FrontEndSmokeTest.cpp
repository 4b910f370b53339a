// The program's front end run in-process on the test back ends and the sample tree: the mouse
// and keyboard records a player would make, a clock that moves 100 ms a frame, the presented
// frames kept. It goes from the main menu through sign-in to the league menu and starts a level;
// the main menu's and the league menu's frames are compared with golden pictures.

#include "../app_game/PlayerFixture.h"

#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysCriticalSection.h"

#include <cstring>

namespace
{

using FrontEndSmoke = PlayedGameAppTest;

TEST_F(FrontEndSmoke, FromTheMainMenuThroughSignInToALevel)
{
    WriteTree();
    Picture565 mainMenu;
    Picture565 leagueMenu;
    std::string signedIn;
    std::string playedLevel;
    // The main menu shows before any mouse input, with the cursor where the mouse starts. The
    // league menu comes after clicks: its picture is taken with the cursor hidden from the first
    // frame it shows, so that it never depends on when the mouse's thread read the last click.
    const auto withTheCursorHidden = [this](int32_t menu)
    {
        return [this, menu, hidden = false]() mutable
        {
            if (CurrentMenu() != menu)
            {
                return false;
            }
            if (!hidden)
            {
                app.ShowCursor(false);
                hidden = true;
            }
            return true;
        };
    };
    const std::vector<PlayerStep> steps = {
        {"the main menu", [&] { return CurrentMenu() == MenuId::MainMenu; },
         [&]
         {
             mainMenu = LastFrame();
             Click(320, 156); // Single Player
         }},
        {"sign in", [&] { return CurrentMenu() == MenuId::SignInMenu; },
         [&] { Click(320, 140); }}, // the name edit
        {"type a name", [] { return true; }, [&] { TypeTheName(); }},
        {"the league menu", withTheCursorHidden(MenuId::LeagueMenu),
         [&]
         {
             leagueMenu = LastFrame();
             app.ShowCursor(true);
             signedIn = GetCurrentProfile() != nullptr ? GetCurrentProfile()->GetName() : "-";
             Click(140, 366); // Play
         }},
        // The level loaded and plays on until this step ends the program.
        {"the level plays", [&] { return Game::Get()->m_inGame; },
         [&]
         {
             playedLevel = Game::Get()->m_levelFileName.GetText();
             app.m_flow.m_state = GameFlow::Exit;
         }},
    };
    // Play was pressed, and the league's first level loaded and was played.
    EXPECT_EQ(PlaySteps(steps, 400), steps.size());
    EXPECT_EQ(signedIn, "zel");
    EXPECT_EQ(playedLevel, "Backlot_A.pbl");
    // The profiles were saved at the exit with the new player.
    EXPECT_NE(folder.ReadFile(kProfileFileName).find("zel\n1\n0\n"), std::string::npos)
        << folder.ReadFile(kProfileFileName);

    const std::string mainDifference = CompareWithGolden(mainMenu, "MainMenu");
    EXPECT_EQ(mainDifference, "");
    const std::string leagueDifference = CompareWithGolden(leagueMenu, "LeagueMenu");
    EXPECT_EQ(leagueDifference, "");
}

// Each pointer drawn at the mouse's place puts its hot spot there: the crosshair's red centre,
// the tip of the left arrow at its top-left corner and the right arrow's at its top-right.
TEST_F(FrontEndSmoke, EachPointerHasItsHotSpotAtTheMouse)
{
    WriteTree();
    const auto pixel565 = [](int red, int green, int blue)
    { return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3)); };
    const uint16_t yellow = pixel565(250, 215, 40);
    const uint16_t red = pixel565(210, 50, 50);
    struct Case
    {
        void (Game::*set)();
        int32_t mode;
        uint16_t atHotSpot;
    };
    const Case cases[] = {
        {&Game::SetCrosshairCursor, Game::CrosshairCursor, red},
        {&Game::SetLeftCursor, Game::LeftCursor, yellow},
        {&Game::SetRightCursor, Game::RightCursor, yellow},
    };
    std::vector<std::string> seen;
    window.onPump = [&](int)
    {
        system.AdvanceMilliseconds(100);
        if (CurrentMenu() != MenuId::MainMenu)
        {
            return;
        }
        Karvo::KGfxSurface* back = app.GetVideoInterface()->GetBackPage();
        Karvo::KSysCriticalSection& lock = app.GetLock();
        for (const Case& c : cases)
        {
            lock.Enter();
            (Game::Get()->*c.set)();
            Karvo::KGfxCursor* cursor = app.GetCursor();
            cursor->SetVisible(true);
            cursor->SetPosition(320, 240);
            cursor->Update(Karvo::KGfxCursor::TargetBackPage, Karvo::KGfxCursor::RequestDraw, 1);
            back->Lock();
            uint16_t at = 0;
            std::memcpy(&at, back->GetPixels() + 240 * back->GetPitch() + 320 * 2, 2);
            back->Unlock();
            cursor->Update(Karvo::KGfxCursor::TargetBackPage, Karvo::KGfxCursor::RequestRestore, 1);
            lock.Leave();
            seen.push_back(std::to_string(Game::Get()->GetCursorMode()) + " " +
                           std::to_string(at == c.atHotSpot) + " " +
                           std::to_string(cursor->GetWidth()));
        }
        app.m_flow.m_state = GameFlow::Exit;
    };
    Run("skipintro windowed");
    EXPECT_EQ(seen, (std::vector<std::string>{"0 1 32", "1 1 32", "2 1 32"}));
}

} // namespace
