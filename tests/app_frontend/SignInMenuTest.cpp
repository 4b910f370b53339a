// The sign-in menu on the sample tree: the list of profiles, signing in with a new, an existing or
// an empty name, choosing a name from the list, and deleting a profile after the question.

#include "MenuFixture.h"

namespace
{

using Strings = std::vector<std::string>;

enum : int32_t
{
    kNameEdit = 167,
    kSignIn = 168,
    kSlider = 169,
    kNameList = 170,
    kBack = 171,
    kDelete = 172,
    kConfirmCancel = 174,
    kConfirmDelete = 175,
};

class SignInMenuTest : public MenuTest
{
protected:
    void AddProfiles(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            AddProfile(name);
        }
    }
};

TEST_F(SignInMenuTest, TheListShowsEveryProfileAndTheFirstIsSelected)
{
    AddProfiles({"Zel", "Gorbo", "Tibbet"});
    Show(MenuId::SignInMenu);
    EXPECT_EQ(Items(kNameList), (Strings{"Zel", "Gorbo", "Tibbet"}));
    EXPECT_EQ(ControlOf<Karvo::KGuiListBox>(kNameList)->GetCurSel(), 0);
    EXPECT_EQ(Text(kNameEdit), "Zel");
    ASSERT_NE(GetCurrentProfile(), nullptr);
    EXPECT_STREQ(GetCurrentProfile()->GetName(), "Zel");
    // Nine names fit: the slider is off.
    EXPECT_EQ(Enabled(kSlider, kSlider), "");
}

TEST_F(SignInMenuTest, WithoutProfilesTheEditKeepsItsTextAndTheListIsEmpty)
{
    Show(MenuId::SignInMenu);
    EXPECT_TRUE(Items(kNameList).empty());
    EXPECT_EQ(Text(kNameEdit), "");
    EXPECT_EQ(GetCurrentProfile(), nullptr);
}

TEST_F(SignInMenuTest, TenOrMoreProfilesScrollWithTheSlider)
{
    AddProfiles({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    Show(MenuId::SignInMenu);
    EXPECT_EQ(Enabled(kSlider, kSlider), "");
    AddProfiles({"j", "k", "l"});
    Show(MenuId::MainMenu);
    Show(MenuId::SignInMenu);
    EXPECT_EQ(Enabled(kSlider, kSlider), "169");
    // The list's 9 rows over 12 names: the slider at its end shows the last rows and one more.
    ControlOf<Karvo::KGuiSliderCtrl>(kSlider)->SetPos(100);
    gui->SendMessage(Current(), Karvo::WM_VSCROLL, 0, 0);
    EXPECT_EQ(ControlOf<Karvo::KGuiListBox>(kNameList)->GetTopIndex(), 4);
}

// Choosing a row puts its name in the edit; the way in is the button, Enter in the edit or Enter
// in the list, each with the name in the edit.
TEST_F(SignInMenuTest, SigningInByEachWay)
{
    struct Case
    {
        const char* name;
        const char* typed;
        const char* signedIn;
        int32_t id;
        int32_t code;
        bool existed;
        int32_t league;
    };
    const Case cases[] = {
        {"a new name with the button", "Voskel", "Voskel", kSignIn, 0, false, 0},
        {"an existing name with Enter in the edit", "Zel", "Zel", kNameEdit, 0x1000, true, 1},
        {"Enter in the list", "Gorbo", "Gorbo", kNameList, 6, true, 2},
        {"an empty name makes a profile without a name", "", "", kSignIn, 0, false, 0},
        {"names compare with case", "zel", "zel", kSignIn, 0, false, 0},
        {"line ends are no part of a name", "Zel\r\n", "Zel", kNameEdit, 0x1000, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetProfileState();
        AddProfiles({"Zel", "Gorbo"});
        ProfileAt(0)->SetLeague(1);
        ProfileAt(1)->SetLeague(2);
        Game::Get()->m_team2 = true;
        Show(MenuId::SignInMenu);
        SetEditText(kNameEdit, c.typed);
        flow.m_state = kNoState;
        Command(c.id, c.code);
        ASSERT_NE(GetCurrentProfile(), nullptr);
        EXPECT_STREQ(GetCurrentProfile()->GetName(), c.signedIn);
        EXPECT_EQ(GetProfiles().GetCount(), c.existed ? 2 : 3);
        EXPECT_EQ(Game::Get()->m_league, c.league);
        EXPECT_FALSE(Game::Get()->m_team2);
        EXPECT_EQ(flow.m_state, GameFlow::MenuActive);
        EXPECT_EQ(CurrentId(), MenuId::LeagueMenu);
    }
}

TEST_F(SignInMenuTest, ChoosingARowPutsItsNameInTheEdit)
{
    AddProfiles({"Zel", "Gorbo", "Tibbet"});
    Show(MenuId::SignInMenu);
    ControlOf<Karvo::KGuiListBox>(kNameList)->SetCurSel(2);
    EXPECT_EQ(Text(kNameEdit), "Tibbet");
    // A selection change of another control changes nothing.
    SetEditText(kNameEdit, "Nuggin");
    Command(kSlider, 1);
    EXPECT_EQ(Text(kNameEdit), "Nuggin");
}

TEST_F(SignInMenuTest, DeletingAsksAndTheListFollows)
{
    AddProfiles({"Zel", "Gorbo", "Tibbet"});
    Show(MenuId::SignInMenu);
    Command(kDelete);
    EXPECT_EQ(Visible(173, 177), "173 174 175 176 177");
    EXPECT_EQ(Enabled(167, 172), "");
    Command(kConfirmCancel);
    EXPECT_EQ(Visible(173, 177), "");
    EXPECT_EQ(Enabled(167, 172), "167 168 169 170 171 172");
    EXPECT_EQ(GetProfiles().GetCount(), 3);
    // The profile named by the edit goes; the list shows the others and the new first one is
    // selected.
    Command(kDelete);
    Command(kConfirmDelete);
    EXPECT_EQ(Visible(173, 177), "");
    EXPECT_EQ(Items(kNameList), (Strings{"Gorbo", "Tibbet"}));
    EXPECT_EQ(Text(kNameEdit), "Gorbo");
    EXPECT_STREQ(GetCurrentProfile()->GetName(), "Gorbo");
    // A name nobody has deletes nothing.
    SetEditText(kNameEdit, "Nobody");
    Command(kDelete);
    Command(kConfirmDelete);
    EXPECT_EQ(Items(kNameList), (Strings{"Gorbo", "Tibbet"}));
    EXPECT_EQ(Clicks(), 6);
}

TEST_F(SignInMenuTest, BackReturnsToTheMainMenu)
{
    Show(MenuId::SignInMenu);
    Command(kBack);
    EXPECT_EQ(CurrentId(), MenuId::MainMenu);
    EXPECT_EQ(flow.m_state, GameFlow::MenuActive);
}

} // namespace
