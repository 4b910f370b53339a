// The main menu on the sample tree: where each button leads, the quit question, the notice that
// a network host dropped the game, the farewell pages and the drifting clouds.

#include "MenuFixture.h"

#include "app/frontend/OptionsMenu.h"

namespace
{

class MainMenuTest : public MenuTest
{
protected:
    MainMenuTest() { Show(MenuId::MainMenu); }
};

// Each button of the main menu, clicked on a fresh main menu: the state the game flow is left in,
// the menu shown, and the options menu's return flag (clear before the click).
TEST_F(MainMenuTest, EachButtonLeadsOn)
{
    struct Case
    {
        int32_t id;
        int32_t state;
        int32_t menu; // 0: none shown
        bool optionsInGame;
    };
    const Case cases[] = {
        {131, GameFlow::MenuNetwork, MenuId::NetworkMenu, true},
        {132, GameFlow::MenuActive, MenuId::SignInMenu, true},
        {134, GameFlow::MenuActive, MenuId::AboutMenu, false},
        {135, GameFlow::MenuActive, MenuId::RulesMenu, false},
        // The options menu was told it opens from the main menu, and took the flag back.
        {136, GameFlow::MenuOptions, MenuId::OptionsMenu, true},
        {137, GameFlow::StartMovie, 0, false},
        {133, kNoState, MenuId::MainMenu, false},
        {500, kNoState, MenuId::MainMenu, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        MenuManager::Get()->DestroyAll();
        gui->DispatchMessages();
        flow.m_state = kNoState;
        sound.log.clear();
        Show(MenuId::MainMenu);
        DaubrixMenu::SetOptionsInGame(false);
        Command(c.id);
        EXPECT_EQ(flow.m_state, c.state);
        EXPECT_EQ(CurrentId(), c.menu);
        EXPECT_EQ(DaubrixMenu::GetOptionsInGame(), c.optionsInGame);
        EXPECT_EQ(Clicks(), 1);
    }
    // The game movie plays, then the main menu comes back.
    EXPECT_STREQ(flow.m_movieName, "\\SmudgeonGame.avi");
    EXPECT_EQ(flow.m_nextMenu, MenuId::MainMenu);
}

TEST_F(MainMenuTest, OptionsOpenedFromHereOfferTheWayBack)
{
    Command(136);
    auto* options = static_cast<OptionsMenu*>(Current());
    ASSERT_TRUE(options->IsKindOf(KSYS_CLASS(OptionsMenu)));
    EXPECT_FALSE(options->IsInGame());
    EXPECT_EQ(Visible(150, 166), "150");
    Command(150);
    EXPECT_EQ(CurrentId(), MenuId::MainMenu);
    EXPECT_EQ(flow.m_state, GameFlow::MenuFromOptions);
}

// Only clicks count: other notifications of the buttons do nothing, not even the click sound.
TEST_F(MainMenuTest, OnlyClicksCount)
{
    for (const int32_t code : {1, 6, 0x1000})
    {
        Command(132, code);
        Command(133, code);
    }
    EXPECT_EQ(flow.m_state, kNoState);
    EXPECT_EQ(CurrentId(), MenuId::MainMenu);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(Visible(120, 124), "");
}

TEST_F(MainMenuTest, QuitAsksFirstAndCancelRestoresTheButtons)
{
    EXPECT_EQ(Visible(120, 143), "131 132 133 134 135 136 137 138 139 140 141 142 143");
    Command(133);
    EXPECT_EQ(Visible(120, 124), "120 121 122 123 124");
    EXPECT_EQ(Enabled(131, 137), "");
    EXPECT_EQ(Visible(375, 375), "375");
    Command(121);
    EXPECT_EQ(Visible(120, 124), "");
    EXPECT_EQ(Enabled(131, 137), "131 132 133 134 135 136 137");
    EXPECT_EQ(flow.m_state, kNoState);
    // Confirming starts the farewell: everything but the farewell screen goes.
    Command(133);
    Command(122);
    EXPECT_EQ(flow.m_state, GameFlow::Farewell);
    EXPECT_EQ(Visible(120, 137), "");
    EXPECT_EQ(Visible(366, 374), "366 367 368 369 370 371 372");
    EXPECT_EQ(Visible(128, 130), "");
    static_cast<MainMenu*>(Current())->HideFarewell();
    EXPECT_EQ(Visible(366, 374), "");
    EXPECT_EQ(Visible(128, 130), "128 129 130");
}

// After a network host dropped the game, the next showing of the main menu shows the notice
// once.
TEST_F(MainMenuTest, TheHostDroppedNoticeShowsOnce)
{
    EXPECT_EQ(Visible(125, 127), "");
    MainMenu::SetHostDroppedNotice(true);
    Show(MenuId::SignInMenu);
    Show(MenuId::MainMenu);
    EXPECT_FALSE(MainMenu::GetHostDroppedNotice());
    EXPECT_EQ(Visible(125, 127), "125 126 127");
    EXPECT_EQ(Text(127), "Host has dropped from the game!");
    Command(126);
    EXPECT_EQ(Visible(125, 127), "");
    Show(MenuId::SignInMenu);
    Show(MenuId::MainMenu);
    EXPECT_EQ(Visible(125, 127), "");
}

// A cloud moves by its speed every 33 ms of the system timer; one whose right edge passed below
// 0 comes back with its left edge at 640 and its width kept. The places outlive the menu.
TEST_F(MainMenuTest, CloudsDriftAndWrapAround)
{
    Karvo::KGuiWindow* first = Control(138);
    Karvo::KGuiWindow* second = Control(139);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    gui->MoveWindow(first, -125, 20, 120, 48, true);
    const auto step = [this](uint32_t milliseconds)
    {
        system.AdvanceMilliseconds(milliseconds);
        Current()->UpdateElements();
    };
    const auto rectOf = [](Karvo::KGuiWindow* window)
    {
        Karvo::KGfxRect rect;
        window->GetWindowRect(rect);
        return rect;
    };
    step(MainMenu::kCloudStepTime); // takes the places
    EXPECT_EQ(MainMenu::GetCloudRect(0), (Karvo::KGfxRect{-125, 20, -5, 68}));
    const Karvo::KGfxRect start = MainMenu::GetCloudRect(1);
    step(MainMenu::kCloudStepTime - 1); // too soon
    EXPECT_EQ(rectOf(second), start);
    step(1);
    // Right edge below 0: back on the right.
    EXPECT_EQ(rectOf(first), (Karvo::KGfxRect{640, 20, 760, 68}));
    EXPECT_EQ(rectOf(second),
              (Karvo::KGfxRect{start.left - 1, start.top, start.right - 1, start.bottom}));
    step(MainMenu::kCloudStepTime);
    EXPECT_EQ(rectOf(first), (Karvo::KGfxRect{638, 20, 758, 68}));
    // A new main menu (after a level) continues from where the clouds were.
    MenuManager::Get()->DestroyAll();
    gui->DispatchMessages();
    Show(MenuId::MainMenu);
    step(MainMenu::kCloudStepTime);
    EXPECT_EQ(rectOf(Control(138)), (Karvo::KGfxRect{636, 20, 756, 68}));
    EXPECT_EQ(Logged(), "");
}

TEST_F(MainMenuTest, AMissingCloudIsLoggedAtEveryStep)
{
    gui->DestroyWindowNow(Control(140));
    for (int round = 0; round < 3; ++round)
    {
        system.AdvanceMilliseconds(MainMenu::kCloudStepTime);
        Current()->UpdateElements();
    }
    EXPECT_EQ(Logged(), "Got missing cloud\r\nGot missing cloud\r\nGot missing cloud\r\n");
}

} // namespace
