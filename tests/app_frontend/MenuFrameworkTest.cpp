// The menu framework: menus made on first show by their class records from their description
// entries, one shown at a time, destroyed at a level start and made anew; the command message;
// the rules file names; and the lists and texts that follow a slider.

#include "MenuFixture.h"

#include "Sys/KSysException.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/frontend/AboutMenu.h"
#include "app/frontend/CreditMenu.h"
#include "app/frontend/HostJoinMenu.h"
#include "app/frontend/HostMenu.h"
#include "app/frontend/HostWaitingMenu.h"
#include "app/frontend/JoinLobbyMenu.h"
#include "app/frontend/JoinMenu.h"
#include "app/frontend/LeagueMenu.h"
#include "app/frontend/NetworkMenu.h"
#include "app/frontend/OptionsMenu.h"
#include "app/frontend/OrlaventCreditButtonMenu.h"
#include "app/frontend/RuleMenu.h"
#include "app/frontend/RulesMenu.h"
#include "app/frontend/SetControlMenu.h"
#include "app/frontend/SignInMenu.h"
#include "app/frontend/YouWonMenu.h"

namespace
{

TEST_F(MenuTest, EveryIdMakesItsClassFromItsEntry)
{
    struct Case
    {
        int32_t id;
        const Karvo::KSysClassRecord* record;
        const char* entry;
        const Karvo::KSysClassRecord* base;
    };
    const Case cases[] = {
        {0x4E, KSYS_CLASS(MainMenu), "mainmenu", KSYS_CLASS(DaubrixMenu)},
        {0x4F, KSYS_CLASS(NetworkMenu), "NetworkMenu", KSYS_CLASS(DaubrixMenu)},
        {0x50, KSYS_CLASS(OptionsMenu), "OptionsMenu", KSYS_CLASS(DaubrixMenu)},
        {0x51, KSYS_CLASS(HostJoinMenu), "HostJoinMenu", KSYS_CLASS(DaubrixMenu)},
        {0x52, KSYS_CLASS(HostMenu), "HostMenu", KSYS_CLASS(LevelSelectionMenu)},
        {0x53, KSYS_CLASS(JoinMenu), "JoinMenu", KSYS_CLASS(DaubrixMenu)},
        {0x54, KSYS_CLASS(SignInMenu), "SignInMenu", KSYS_CLASS(DaubrixMenu)},
        {0x55, KSYS_CLASS(AboutMenu), "AboutMenu", KSYS_CLASS(DaubrixMenu)},
        {0x56, KSYS_CLASS(RuleMenu), "RuleMenu", KSYS_CLASS(DaubrixMenu)},
        {0x57, KSYS_CLASS(RulesMenu), "RulesMenu", KSYS_CLASS(DaubrixMenu)},
        {0x58, KSYS_CLASS(LeagueMenu), "LeagueMenu", KSYS_CLASS(LevelSelectionMenu)},
        {0x59, KSYS_CLASS(HostWaitingMenu), "HostWaitingMenu", KSYS_CLASS(LobbyMenu)},
        {0x5A, KSYS_CLASS(JoinLobbyMenu), "HostWaitingMenu", KSYS_CLASS(LobbyMenu)},
        {0x5B, KSYS_CLASS(YouWonMenu), "YouWonMenu", KSYS_CLASS(DaubrixMenu)},
        {0x5C, KSYS_CLASS(CreditMenu), "CreditMenu", KSYS_CLASS(DaubrixMenu)},
        {0x5D, KSYS_CLASS(SetControlMenu), "SetControlMenu", KSYS_CLASS(DaubrixMenu)},
        {0x5E, KSYS_CLASS(OrlaventCreditButtonMenu), "OrlaventCreditButtonMenu",
         KSYS_CLASS(DaubrixMenu)},
    };
    // The sample tree describes the menus that can be reached; the others get empty entries.
    std::ifstream file("GUI/Dlg.ini", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const Case& c : cases)
    {
        if (descriptions.GetRoot().FindChild(c.entry) == nullptr)
        {
            text += std::string("\n") + c.entry + " = { Attributes = { Rect = {0, 0, 640, 480} } }";
        }
    }
    Karvo::KSysScript every;
    ASSERT_TRUE(LoadScriptText(every, text));
    Karvo::KGuiDialog::SetDescriptionScript(&every);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        EXPECT_STREQ(MenuManager::GetDescriptionName(c.id), c.entry);
        DaubrixMenu* menu = Show(c.id);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetClass(), c.record);
        EXPECT_EQ(menu->GetClass()->base, c.base);
        EXPECT_EQ(menu->GetId(), c.id);
        EXPECT_EQ(menu->GetParent(), gui->GetRootWindow());
        EXPECT_TRUE(menu->IsVisible());
        EXPECT_FALSE(menu->IsDisabled());
        EXPECT_EQ(MenuManager::Get()->FindMenu(c.id), menu);
    }
    MenuManager::Get()->DestroyAll();
    gui->DispatchMessages();
    Karvo::KGuiDialog::SetDescriptionScript(&descriptions);
}

// A menu whose entry the descriptions do not hold would be a screen without controls that the
// player cannot leave: it is logged and ends the program with the fatal error naming the entry.
TEST_F(MenuTest, AMenuWithoutItsDescriptionIsAFatalErrorNamingTheEntry)
{
    Karvo::KSysScript cut;
    ASSERT_TRUE(LoadScriptText(cut, "mainmenu = { Attributes = { Rect = {0, 0, 640, 480} } }"));
    Karvo::KGuiDialog::SetDescriptionScript(&cut);
    std::string named;
    try
    {
        Show(MenuId::SignInMenu);
    }
    catch (Karvo::KSysException* exception)
    {
        char message[64];
        ASSERT_TRUE(exception->GetErrorMessage(message, sizeof(message)));
        named = message;
        exception->Delete();
    }
    EXPECT_EQ(named, "SignInMenu");
    const std::vector<std::string> lines = LogRecorder::Instance().Texts();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Could not find dialog description SignInMenu\r\n"),
        lines.end());
    EXPECT_NE(Show(MenuId::MainMenu), nullptr);
    Karvo::KGuiDialog::SetDescriptionScript(&descriptions);
}

// 0x5A is a client's lobby built from the host's lobby description.
TEST_F(MenuTest, TheClientsLobbyIsBuiltFromTheHostsEntry)
{
    Karvo::KSysScript lobby;
    ASSERT_TRUE(LoadScriptText(lobby,
                               "HostWaitingMenu = { Attributes = { Rect = {0, 0, 640, 480} },"
                               " Window = { ID = 0xf5, Style = 0x10000000 } }"));
    Karvo::KGuiDialog::SetDescriptionScript(&lobby);
    DaubrixMenu* client = Show(MenuId::JoinLobbyMenu);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->IsKindOf(KSYS_CLASS(JoinLobbyMenu)));
    EXPECT_STREQ(client->GetDescriptionName(), "HostWaitingMenu");
    EXPECT_NE(Control(0xf5), nullptr);
    DaubrixMenu* host = Show(MenuId::HostWaitingMenu);
    EXPECT_TRUE(host->IsKindOf(KSYS_CLASS(HostWaitingMenu)));
    EXPECT_NE(host, client);
    EXPECT_NE(Control(0xf5), nullptr);
    Karvo::KGuiDialog::SetDescriptionScript(&descriptions);
}

// A menu shown twice is made once and told twice that it is shown; the one before it is hidden
// and disabled.
TEST_F(MenuTest, ShowingAgainUsesTheSameMenu)
{
    system.SetMilliseconds(1000);
    DaubrixMenu* signIn = Show(MenuId::SignInMenu);
    EXPECT_EQ(signIn->GetShowTime(), 1000u);
    DaubrixMenu* main = Show(MenuId::MainMenu);
    EXPECT_FALSE(signIn->IsVisible());
    EXPECT_TRUE(signIn->IsDisabled());
    system.SetMilliseconds(2500);
    EXPECT_EQ(Show(MenuId::SignInMenu), signIn);
    EXPECT_EQ(signIn->GetShowTime(), 2500u);
    EXPECT_FALSE(main->IsVisible());
    EXPECT_EQ(gui->GetWindow(main, 1), signIn); // on top of its siblings
    int menus = 0;
    for (Karvo::KGuiWindow* child = gui->GetRootWindow()->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
    {
        ++menus;
    }
    EXPECT_EQ(menus, 2);
    MenuManager::Get()->HideCurrent();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(signIn->IsVisible());
}

TEST_F(MenuTest, AnIdThatNamesNoMenuIsLoggedAndShowsNothing)
{
    DaubrixMenu* main = Show(MenuId::MainMenu);
    for (const int32_t id : {0x4D, 0x5F, 0, -1})
    {
        SCOPED_TRACE(id);
        LogRecorder::Instance().Clear();
        EXPECT_TRUE(MenuManager::Get()->ShowMenu(id));
        EXPECT_EQ(Current(), nullptr);
        EXPECT_EQ(Logged(), "Trying to create menu we don't have!\r\n");
        EXPECT_EQ(MenuManager::Get()->FindMenu(id), nullptr);
        EXPECT_EQ(MenuManager::GetDescriptionName(id), nullptr);
    }
    EXPECT_FALSE(main->IsVisible());
    // The side panel of a game is a child of the root as well, with id 0: it is no menu.
    auto* panel = new Karvo::KGuiWindow();
    ASSERT_TRUE(panel->Create(0, Karvo::WS_VISIBLE, 0, 0, 96, 480, nullptr, 0x4F));
    EXPECT_EQ(MenuManager::Get()->FindMenu(0x4F), nullptr);
    gui->DestroyWindowNow(panel);
}

// At a level start every menu goes; shown again, each is made anew in its described state, even
// when it is shown before the destruction has happened.
TEST_F(MenuTest, DestroyAllThenEveryMenuIsMadeAnew)
{
    Show(MenuId::SignInMenu);
    Show(MenuId::MainMenu);
    Command(133); // the quit question is shown
    ASSERT_EQ(Visible(120, 120), "120");
    EXPECT_TRUE(MenuManager::Get()->DestroyAll());
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(MenuManager::Get()->FindMenu(MenuId::MainMenu), nullptr);
    Show(MenuId::MainMenu);
    EXPECT_EQ(Visible(120, 120), "");
    gui->DispatchMessages();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Visible(131, 133), "131 132 133");
    int menus = 0;
    for (Karvo::KGuiWindow* child = gui->GetRootWindow()->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
    {
        ++menus;
    }
    EXPECT_EQ(menus, 1);
}

TEST_F(MenuTest, LeavingThePauseMenuTakesTheOptionsMenusAway)
{
    Show(MenuId::MainMenu);
    DaubrixMenu* options = Show(MenuId::OptionsMenu);
    EXPECT_TRUE(MenuManager::Get()->DestroyOptionsMenus());
    EXPECT_EQ(Current(), nullptr);
    gui->DispatchMessages();
    EXPECT_EQ(MenuManager::Get()->FindMenu(MenuId::OptionsMenu), nullptr);
    EXPECT_NE(MenuManager::Get()->FindMenu(MenuId::MainMenu), nullptr);
    EXPECT_NE(Show(MenuId::OptionsMenu), nullptr);
    (void)options;
}

// The options menu as the pause menu: the game's buttons, and the ways back into the game or out
// of it.
TEST_F(MenuTest, ThePauseMenuOffersResumeAndLeave)
{
    struct Case
    {
        int32_t id;
        int32_t state;
    };
    for (const Case& c : {Case{165, GameFlow::ResumePlay}, Case{164, GameFlow::QuitToMainMenu}})
    {
        SCOPED_TRACE(c.id);
        Game::Get()->m_chatEntry = true;
        DaubrixMenu::SetOptionsInGame(true);
        Show(MenuId::OptionsMenu);
        EXPECT_TRUE(static_cast<OptionsMenu*>(Current())->IsInGame());
        EXPECT_FALSE(Game::Get()->m_chatEntry);
        EXPECT_EQ(Visible(150, 166), "164 165");
        Command(c.id);
        EXPECT_EQ(flow.m_state, c.state);
        Show(MenuId::MainMenu);
    }
}

// The still-minimal menus that can be reached let the player back to the main menu.
TEST_F(MenuTest, TheOtherMenusLeadBack)
{
    for (const auto& [menu, back] :
         {std::pair{MenuId::NetworkMenu, 0x92}, std::pair{MenuId::AboutMenu, 190},
          std::pair{MenuId::RulesMenu, 202}})
    {
        SCOPED_TRACE(back);
        Show(menu);
        ASSERT_NE(Control(back), nullptr);
        flow.m_state = kNoState;
        Command(back);
        EXPECT_EQ(CurrentId(), MenuId::MainMenu);
        EXPECT_EQ(flow.m_state, GameFlow::MenuActive);
    }
    // Any command of the rules menu keeps the menus active.
    Show(MenuId::RulesMenu);
    flow.m_state = kNoState;
    Command(197, 1);
    EXPECT_EQ(flow.m_state, GameFlow::MenuActive);
}

TEST_F(MenuTest, TheHelpTopicNamesItsRulesFile)
{
    struct Case
    {
        const char* topic;
        const char* file;
    };
    const Case cases[] = {
        {"General", "GeneralRules.txt"},
        {"League System", "LeagueSystemRules.txt"},
        {"Capture The Flag Gameplay", "CaptureTheFlagGameplayRules.txt"},
        {"Pick-Ups & Power-Ups", "Pick-Ups&Power-UpsRules.txt"},
        {" spaced  out ", "spacedoutRules.txt"},
        {"", "Rules.txt"},
    };
    DaubrixMenu* menu = Show(MenuId::RulesMenu);
    for (const Case& c : cases)
    {
        EXPECT_TRUE(menu->ShowHelp(c.topic));
        EXPECT_STREQ(DaubrixMenu::GetHelpTopic(), c.topic);
        EXPECT_STREQ(DaubrixMenu::GetHelpFileName(), c.file);
    }
    // The rules texts of the sample tree are there for each topic.
    for (const Case& c : cases)
    {
        if (c.file[0] != 'R' && c.file[0] != 's')
        {
            EXPECT_TRUE(std::filesystem::exists(Tree().Path(c.file))) << c.file;
        }
    }
}

// A dialog of a list of 9 rows (153 pixels of 17-pixel rows), two sliders and a text page of a
// few lines, for the shared helpers.
class SliderTest : public MenuTest
{
protected:
    SliderTest()
    {
        EXPECT_TRUE(LoadScriptText(
            script,
            "Sliders = { Attributes = { Rect = {0, 0, 640, 480} },"
            " ListBox = { ID = 1, Style = 0x10000040, Rect = {0, 0, 200, 153},"
            "   Font = \"GUI\\\\MenuFont.bmp\" },"
            " Slider = { ID = 2, Style = 0x10000002, Rect = {210, 0, 230, 153}, MaxRange = 100 },"
            " Slider = { ID = 3, Style = 0x10000002, Rect = {240, 0, 260, 153}, MaxRange = 200 },"
            " Static = { ID = 4, Style = 0x10000000, Rect = {300, 0, 600, 51},"
            "   Font = \"GUI\\\\MenuFont.bmp\", Text = \"\" } }"));
        Karvo::KGuiDialog::SetDescriptionScript(&script);
        menu = new DaubrixMenu();
        EXPECT_TRUE(menu->Create(0, Karvo::WS_VISIBLE, 0, 0, 0, 0, nullptr, 7));
        EXPECT_TRUE(menu->CreateFromDescription("Sliders"));
        list = static_cast<Karvo::KGuiListBox*>(gui->GetDlgItem(menu, 1));
        text = static_cast<Karvo::KGuiStaticText*>(gui->GetDlgItem(menu, 4));
    }
    ~SliderTest() override
    {
        gui->DestroyWindowNow(menu);
        Karvo::KGuiDialog::SetDescriptionScript(&descriptions);
    }

    void Fill(int32_t items)
    {
        list->ResetContent();
        for (int32_t item = 0; item < items; ++item)
        {
            list->AddString(("row " + std::to_string(item)).c_str());
        }
        list->SetTopIndex(0);
    }
    void Slide(int32_t slider, int32_t position)
    {
        static_cast<Karvo::KGuiSliderCtrl*>(gui->GetDlgItem(menu, slider))->SetPos(position);
    }

    Karvo::KSysScript script;
    DaubrixMenu* menu = nullptr;
    Karvo::KGuiListBox* list = nullptr;
    Karvo::KGuiStaticText* text = nullptr;
};

// The top row is (items - visible rows) times the slider's share of its range, plus one at the
// position 100 exactly, whatever the range.
TEST_F(SliderTest, TheListFollowsTheSlider)
{
    ASSERT_EQ(list->GetItemHeight(), 17);
    struct Case
    {
        int32_t items;
        int32_t slider;
        int32_t position;
        int32_t top;
    };
    const Case cases[] = {
        {21, 2, 0, 0},   {21, 2, 50, 6},   {21, 2, 99, 11},  {21, 2, 100, 13},
        {21, 3, 100, 7}, {21, 3, 200, 12}, {21, 3, 199, 11}, {9, 2, 100, 1},
        {5, 2, 50, 0},   {5, 2, 100, 0},   {0, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.items) + " items, slider " + std::to_string(c.slider) +
                     " at " + std::to_string(c.position));
        Fill(c.items);
        Slide(c.slider, c.position);
        EXPECT_TRUE(menu->SyncListToSlider(c.slider, 1));
        EXPECT_EQ(list->GetTopIndex(), c.top);
    }
    // Controls that are missing or of another kind change nothing.
    Fill(21);
    Slide(2, 100);
    EXPECT_TRUE(menu->SyncListToSlider(2, 4));
    EXPECT_TRUE(menu->SyncListToSlider(9, 1));
    EXPECT_EQ(list->GetTopIndex(), 0);
}

// The first line shown is the hidden lines times the slider's share of its range.
TEST_F(SliderTest, TheTextFollowsTheSlider)
{
    std::string page;
    for (int line = 0; line < 12; ++line)
    {
        page += "line " + std::to_string(line) + "\n";
    }
    text->SetText(page.c_str());
    const int32_t visible = text->GetVisibleLineCount();
    ASSERT_GE(visible, 2);
    const int32_t lines = text->GetLineCount();
    ASSERT_GE(lines, 12);
    struct Case
    {
        int32_t position;
        int32_t top;
    };
    for (const Case& c : {Case{0, 0}, Case{50, (lines - visible) / 2}, Case{100, lines - visible}})
    {
        Slide(2, c.position);
        EXPECT_TRUE(menu->SyncTextToSlider(2, 4));
        EXPECT_EQ(text->GetTextBlock().GetFirstVisibleLine(), c.top) << c.position;
    }
    // A text shorter than the page stays at its top.
    text->SetText("one line");
    Slide(2, 100);
    menu->SyncTextToSlider(2, 4);
    EXPECT_EQ(text->GetTextBlock().GetFirstVisibleLine(), 0);
}

// The shared helpers reach the menu's own controls in the range, and no others.
TEST_F(SliderTest, RangesOfControlsAreShownAndEnabledTogether)
{
    menu->ShowControls(false, 2, 3);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_FALSE(gui->GetDlgItem(menu, 2)->IsVisible());
    EXPECT_FALSE(gui->GetDlgItem(menu, 3)->IsVisible());
    EXPECT_TRUE(text->IsVisible());
    menu->EnableControls(false, 0, 3);
    EXPECT_TRUE(list->IsDisabled());
    EXPECT_FALSE(text->IsDisabled());
    menu->EnableControls(true, 1, 1);
    EXPECT_FALSE(list->IsDisabled());
    EXPECT_TRUE(gui->GetDlgItem(menu, 2)->IsDisabled());
}

// WM_COMMAND reaches OnMenuCommand with the control id, the notification code and 0, and
// answers 1.
class CommandRecorder : public DaubrixMenu
{
public:
    void OnMenuCommand(int32_t id, int32_t code, int32_t extra) override
    {
        commands.push_back(std::to_string(id) + " " + std::to_string(code) + " " +
                           std::to_string(extra));
    }
    std::vector<std::string> commands;
};

TEST_F(MenuTest, TheCommandMessageBecomesAMenuCommand)
{
    auto* menu = new CommandRecorder();
    ASSERT_TRUE(menu->Create(0, Karvo::WS_VISIBLE, 0, 0, 10, 10, nullptr, 9));
    EXPECT_EQ(gui->SendMessage(menu, Karvo::WM_COMMAND, (0x1000u << 16) | 167u, 0), 1);
    EXPECT_EQ(gui->SendMessage(menu, Karvo::WM_COMMAND, 0xFFFF0203u, 0), 1);
    EXPECT_EQ(menu->commands, (std::vector<std::string>{"167 4096 0", "515 65535 0"}));
    gui->DestroyWindowNow(menu);
}

} // namespace
