/*
 * Puts the object that Game::Get returns into a known state for a test and lets go of it
 * afterwards. The constructor installs the screen, the clock, the application, the panel
 * descriptions, the named animations and the random source; it does not create the panels, so a
 * test can still change the setup before it calls CreateSidePanels. Tests find controls by id
 * through Left and Right and read their pictures through Element, while the game draws its numbers
 * from FixedRandom. The value and the draw count behind that source are shared by the whole
 * process, so the constructor resets both.
 */
#pragma once

// The game object of a running single-player level on a GUI manager with a 640 x 480 screen:
// side panels built from small descriptions with every control the game object drives, portrait
// animations of three frames served by name, and a random source the test sets.

#include "app/GameApp.h"
#include "app/frontend/PlayerProfile.h"
#include "app/match/Game.h"
#include "app/match/LeftDlg.h"
#include "app/match/RightDlg.h"

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxElementAnimation.h"
#include "Gui/KGuiButton.h"

#include "platform/system/TestSystemBackend.h"

#include "../gui/GuiTestSupport.h"

#include <memory>
#include <string>

namespace PlayTest
{

// Control rectangles are relative to their panel: control 42 starts at 576 + 10 = 586 on the
// screen. Controls such as 16 and 17 share a rectangle because they fill one place for different
// teams, and WS_VISIBLE marks those that team 1 sees at the start. The tests rely on the meter
// sizes, 34 wide for 40 to 42 and 91 high for 71.
constexpr const char* kPanels = R"(
    #define WS_VISIBLE 0x10000000
    LeftDlg = {
        Attributes = { Rect = {0, 0, 96, 480} },
        Window = { ID = 16, Style = WS_VISIBLE, Rect = {4, 40, 92, 100} },
        Window = { ID = 22, Style = WS_VISIBLE, Rect = {4, 180, 92, 240} },
        Window = { ID = 26, Style = WS_VISIBLE, Rect = {4, 330, 92, 390} },
        Window = { ID = 17, Rect = {4, 40, 92, 100} },
        Window = { ID = 23, Rect = {4, 180, 92, 240} },
        Window = { ID = 27, Rect = {4, 330, 92, 390} },
        Window = { ID = 28, Rect = {4, 330, 92, 390} },
        Window = { ID = 30, Style = WS_VISIBLE, Rect = {4, 4, 24, 24} },
        Window = { ID = 31, Rect = {4, 4, 24, 24} },
        Edit = { ID = 32, Rect = {0, 460, 96, 471}, MaxChars = 60 },
        Edit = { ID = 90, Style = WS_VISIBLE, Rect = {0, 4, 96, 15}, MaxChars = 60 },
        Edit = { ID = 91, Style = WS_VISIBLE, Rect = {0, 15, 96, 26}, MaxChars = 60 },
        Edit = { ID = 92, Style = WS_VISIBLE, Rect = {0, 26, 96, 37}, MaxChars = 60 },
        Window = { ID = 39, Style = WS_VISIBLE, Rect = {70, 42, 90, 52} },
        Window = { ID = 38, Style = WS_VISIBLE, Rect = {70, 182, 90, 192} },
        Window = { ID = 37, Style = WS_VISIBLE, Rect = {70, 332, 90, 342} },
        Window = { ID = 65, Rect = {70, 42, 90, 52} },
        Window = { ID = 64, Rect = {70, 182, 90, 192} },
        Window = { ID = 63, Rect = {70, 332, 90, 342} },
        Button = { ID = 43, Style = WS_VISIBLE, ButtonType = 1, Rect = {10, 370, 26, 386} },
        Button = { ID = 44, Style = WS_VISIBLE, ButtonType = 1, Rect = {10, 220, 26, 236} },
        Button = { ID = 45, Style = WS_VISIBLE, ButtonType = 1, Rect = {10, 80, 26, 96} },
        Window = { ID = 46, Rect = {0, 370, 7, 386} },
        Window = { ID = 47, Rect = {0, 220, 7, 236} },
        Window = { ID = 48, Style = WS_VISIBLE, Rect = {0, 80, 7, 96} }
    }
    RightDlg = {
        Attributes = { Rect = {576, 0, 640, 480} },
        Window = { ID = 40, Style = WS_VISIBLE, Rect = {10, 380, 44, 386} },
        Window = { ID = 41, Style = WS_VISIBLE, Rect = {10, 230, 44, 236} },
        Window = { ID = 42, Style = WS_VISIBLE, Rect = {10, 80, 44, 86} },
        Window = { ID = 49, Rect = {10, 330, 42, 362} },
        Window = { ID = 50, Rect = {10, 330, 42, 362} },
        Window = { ID = 51, Style = WS_VISIBLE, Rect = {10, 330, 42, 362} },
        Window = { ID = 52, Style = WS_VISIBLE, Rect = {10, 180, 42, 212} },
        Window = { ID = 53, Style = WS_VISIBLE, Rect = {10, 40, 42, 72} },
        Window = { ID = 54, Rect = {10, 330, 42, 362} },
        Window = { ID = 55, Rect = {10, 180, 42, 212} },
        Window = { ID = 56, Rect = {10, 40, 42, 72} },
        Window = { ID = 57, Rect = {10, 40, 42, 72} },
        Window = { ID = 58, Rect = {10, 180, 42, 212} },
        Window = { ID = 59, Rect = {10, 330, 42, 362} },
        Window = { ID = 60, Rect = {10, 40, 42, 72} },
        Window = { ID = 61, Rect = {10, 180, 42, 212} },
        Window = { ID = 62, Rect = {10, 330, 42, 362} },
        Window = { ID = 71, Style = WS_VISIBLE, Rect = {20, 400, 40, 491} },
        Window = { ID = 72, Rect = {20, 400, 40, 491} },
        Window = { ID = 74, Rect = {4, 4, 24, 24} },
        Window = { ID = 75, Style = WS_VISIBLE, Rect = {4, 4, 24, 24} }
    }
)";

constexpr uint32_t kPortraitFrames = 3;

// The random source's next numbers.
inline int32_t& NextRandom()
{
    // One object for the whole program, handed out by reference so that a test can assign to it.
    // It keeps its value from one test to the next.
    static int32_t s_value = 0;
    return s_value;
}
inline int32_t& RandomDraws()
{
    static int32_t s_draws = 0;
    return s_draws;
}
inline int32_t FixedRandom()
{
    // Each call counts, but the number does not move on: three portraits stepped in one update get
    // the same value.
    ++RandomDraws();
    return NextRandom();
}

class PlayFixture : public GuiTest::GuiFixture
{
protected:
    PlayFixture()
    {
        manager->SetScreenRect({0, 0, 640, 480});
        manager->MoveWindow(root, 0, 0, 640, 480, false);
        system.SetMilliseconds(1000);
        SetApp(&app);
        // Kept in a member because the dialogs are given a pointer into it and need it later, when
        // a test creates the panels.
        m_script = std::make_unique<GuiTest::Script>(kPanels);
        Karvo::KGuiDialog::SetDescriptionScript(&m_script->script);
        for (int32_t name = 0; name < 7; ++name)
        {
            for (const char* state : Game::kPortraitStateNames)
            {
                auto* animation = new Karvo::KGfxAnimation();
                animation->SetFrameCount(kPortraitFrames);
                animation->SetFramesPerSecond(10);
                // The tests build the same name pattern to tell which picture a control shows, so
                // a change here must be made there too.
                factory.Add(std::string(Game::kCharacterNames[name]) + "_gui::" + state + ".anm",
                            animation);
            }
        }
        GetProfileSettings().animatedPortraits = true;
        // The game object is not owned here and outlives the fixture, so fields that an earlier
        // test changed, such as m_team2, are set again below.
        game = Game::Get();
        game->m_inGame = true;
        game->m_matchRunning = true;
        game->m_paused = false;
        game->m_networkGame = false;
        game->m_chatEntry = false;
        game->m_team2 = false;
        game->m_secondVillain = false;
        game->m_localSquad = nullptr;
        game->m_world = nullptr;
        game->LoadKeyMap();
        NextRandom() = 0;
        RandomDraws() = 0;
        game->SetPortraitRandom(&FixedRandom);
    }
    ~PlayFixture() override
    {
        // The destructor's body runs while the members still exist: the game gives up the panels
        // and the level, and the application pointer is cleared, before the factory, the app and
        // the test clock are destroyed.
        game->DestroySidePanels();
        game->SetPortraitRandom(nullptr);
        game->EndLevel(false);
        GetProfileSettings().animatedPortraits = true;
        SetApp(nullptr);
    }

    Karvo::KGuiWindow* Left(int32_t id) const
    {
        // Looked up at each call, so it also finds the controls of panels that were taken down and
        // created again.
        return manager->GetDlgItem(game->GetLeftPanel(), id);
    }
    Karvo::KGuiWindow* Right(int32_t id) const
    {
        return manager->GetDlgItem(game->GetRightPanel(), id);
    }
    bool Toggled(int32_t id) const
    {
        // The cast is unchecked, so id must name a Button of the left panel, 43 to 45.
        return static_cast<Karvo::KGuiButton*>(Left(id))->GetToggleState();
    }
    // The animation element a control shows; null when it shows none.
    static Karvo::KGfxElementAnimation* Element(Karvo::KGuiWindow* control)
    {
        return control
                   ? dynamic_cast<Karvo::KGfxElementAnimation*>(control->GetBackgroundElement(0))
                   : nullptr;
    }
    // Gives the control an animation of frames frames, for the flag indicators and hit counts.
    static void GiveAnimation(Karvo::KGuiWindow* control, uint32_t frames)
    {
        auto* animation = new Karvo::KGfxAnimation();
        animation->SetFrameCount(frames);
        control->SetBackgroundAnimation(Karvo::KGuiWindow::kAllStates, animation);
    }

    platform::system::TestSystemBackend system;
    GuiTest::Factory factory;
    GameApp app;
    Game* game = nullptr;

private:
    // Refers to system, so it is declared after it and is destroyed before it.
    platform::system::ScopedBackend m_system{system};
    std::unique_ptr<GuiTest::Script> m_script;
};

} // namespace PlayTest
