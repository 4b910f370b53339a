// The program's front end run in-process on the test back ends and the sample tree: the mouse
// and keyboard records a player would make, a clock that moves 100 ms a frame, the presented
// frames kept. It goes from the main menu through sign-in to the league menu and starts a level;
// the main menu's and the league menu's frames are compared with golden pictures.

#include "GoldenImage.h"

#include "../app_game/GameAppFixture.h"

#include "app/DaubrixMenu.h"
#include "app/MenuManager.h"
#include "app/PlayerProfile.h"

#include "platform/input/InputDevice.h"

#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysCriticalSection.h"

#include <cstring>
#include <functional>

namespace
{

using platform::input::DeviceKind;

// Scan codes of the keys typed.
constexpr uint32_t kKeyZ = 0x2C;
constexpr uint32_t kKeyE = 0x12;
constexpr uint32_t kKeyL = 0x26;
constexpr uint32_t kKeyEnter = 0x1C;

class FrontEndSmoke : public GameAppTest
{
protected:
    FrontEndSmoke()
    {
        ResetGame();
        FreeProfiles();
    }
    ~FrontEndSmoke() override { FreeProfiles(); }

    void Click(int32_t x, int32_t y)
    {
        input.SetCursorPosition({x, y});
        const uint32_t now = system.Milliseconds();
        input.Push(DeviceKind::Mouse, platform::input::kMouseX, 0, now);
        input.Push(DeviceKind::Mouse, platform::input::kMouseButton0, 0x80, now);
        input.Push(DeviceKind::Mouse, platform::input::kMouseButton0, 0, now);
    }
    void Type(uint32_t key)
    {
        const uint32_t now = system.Milliseconds();
        input.Push(DeviceKind::Keyboard, key, 0x80, now);
        input.Push(DeviceKind::Keyboard, key, 0, now);
    }

    // The last frame the display showed.
    Picture565 LastFrame() const
    {
        const std::vector<platform::display::PresentedFrame> frames = display.Frames();
        Picture565 picture;
        if (frames.empty())
        {
            return picture;
        }
        const platform::display::PresentedFrame& frame = frames.back();
        picture.width = frame.width;
        picture.height = frame.height;
        for (uint32_t y = 0; y < frame.height; ++y)
        {
            for (uint32_t x = 0; x < frame.width; ++x)
            {
                picture.pixels.push_back(static_cast<uint16_t>(frame.Pixel(x, y)));
            }
        }
        return picture;
    }

    int32_t CurrentMenu() const
    {
        const DaubrixMenu* menu = MenuManager::Get()->GetCurrent();
        return menu != nullptr ? menu->GetId() : 0;
    }
};

// One step of the player: done once its condition holds, then its action runs; the frames in
// between let the menus paint.
struct PlayerStep
{
    const char* name;
    std::function<bool()> ready;
    std::function<void()> act;
};

TEST_F(FrontEndSmoke, FromTheMainMenuThroughSignInToALevel)
{
    WriteTree();
    Picture565 mainMenu;
    Picture565 leagueMenu;
    std::string signedIn;
    std::string playedLevel;
    const std::vector<PlayerStep> steps = {
        {"the main menu", [&] { return CurrentMenu() == MenuId::MainMenu; },
         [&]
         {
             mainMenu = LastFrame();
             Click(320, 156); // Single Player
         }},
        {"sign in", [&] { return CurrentMenu() == MenuId::SignInMenu; },
         [&] { Click(320, 140); }}, // the name edit
        {"type a name", [] { return true; },
         [&]
         {
             Type(kKeyZ);
             Type(kKeyE);
             Type(kKeyL);
             Type(kKeyEnter);
         }},
        {"the league menu", [&] { return CurrentMenu() == MenuId::LeagueMenu; },
         [&]
         {
             leagueMenu = LastFrame();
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
    size_t step = 0;
    int settled = 0;
    window.onPump = [&](int pump)
    {
        system.AdvanceMilliseconds(100);
        if (pump > 400)
        {
            ADD_FAILURE() << "stuck before " << (step < steps.size() ? steps[step].name : "end");
            app.m_flow.m_state = GameFlow::Exit;
            return;
        }
        if (step >= steps.size())
        {
            return;
        }
        // A few frames after the condition holds, so that what it shows has been painted.
        settled = steps[step].ready() ? settled + 1 : 0;
        if (settled == 4)
        {
            steps[step++].act();
            settled = 0;
            display.ClearRecords();
        }
    };
    Run("skipintro windowed");

    // Play was pressed, and the league's first level loaded and was played.
    EXPECT_EQ(step, steps.size());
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
