// The left panel: received chat lines split, shown, cut to their limit and scrolled away after
// ten seconds; the waiting line before the match; the character commands and the portrait
// selection.

#include "PanelFixture.h"

#include "app/match/LeftDlg.h"

#include "characters/Character.h"
#include "characters/Controller.h"
#include "characters/Squad.h"

#include "Gui/KGuiButton.h"
#include "Gui/KGuiEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr const char* kDescription = R"(
    #define WS_VISIBLE 0x10000000
    LeftDlg = {
        Attributes = { Rect = {0, 0, 96, 480} },
        Edit = { ID = 32, Rect = {102, 460, 570, 471}, MaxChars = 60 },
        Edit = { ID = 33, Style = WS_VISIBLE, Rect = {102, 4, 570, 15}, MaxChars = 64 },
        Edit = { ID = 34, Style = WS_VISIBLE, Rect = {102, 15, 570, 26}, MaxChars = 64 },
        Edit = { ID = 35, Style = WS_VISIBLE, Rect = {102, 26, 570, 37}, MaxChars = 20 },
        Edit = { ID = 36, Style = WS_VISIBLE, Rect = {102, 37, 570, 48}, MaxChars = 10 },
        Button = { ID = 43, Style = WS_VISIBLE, ButtonType = 1, Rect = {10, 300, 26, 316} },
        Button = { ID = 44, Style = WS_VISIBLE, ButtonType = 1, Rect = {10, 150, 26, 166} },
        Button = { ID = 45, Style = WS_VISIBLE, ButtonType = 1, Rect = {10, 10, 26, 26} },
        Window = { ID = 46, Rect = {0, 300, 7, 316} },
        Window = { ID = 47, Rect = {0, 150, 7, 166} },
        Window = { ID = 48, Style = WS_VISIBLE, Rect = {0, 10, 7, 26} }
    }
)";

class LeftDlgTest : public PanelFixture
{
protected:
    // The description has to be in place before CreateFromDescription looks up "LeftDlg" in it,
    // and the panel itself is created before its controls.
    LeftDlgTest()
    {
        Describe(kDescription);
        panel = new LeftDlg();
        EXPECT_TRUE(panel->Create(0, Karvo::WS_VISIBLE, 0, 0, 0, 0, nullptr, LeftDlg::kId));
        EXPECT_TRUE(panel->CreateFromDescription("LeftDlg"));
    }

    // The cast is unchecked, so the id must be one of the edits, 32 to 36.
    Karvo::KGuiEdit* Line(int32_t id) const
    {
        return static_cast<Karvo::KGuiEdit*>(manager->GetDlgItem(panel, id));
    }
    // Gives "" both for an emptied edit and for one never filled, so the tests need not tell them
    // apart.
    std::string Text(int32_t id) const
    {
        Karvo::KSysString text;
        Line(id)->GetText(text);
        // An edit that was never given a text holds a lone line feed.
        return std::string(text.GetText()) == "\n" ? "" : text.GetText();
    }
    // Only for the buttons 43 to 45, as the cast is unchecked here too.
    bool Toggled(int32_t id) const
    {
        return static_cast<Karvo::KGuiButton*>(manager->GetDlgItem(panel, id))->GetToggleState();
    }
    bool Shown(int32_t id) const { return manager->GetDlgItem(panel, id)->IsVisible(); }

    LeftDlg* panel = nullptr;
};

struct SplitCase
{
    std::string text;
    std::string first;
    // Begins with four spaces when the text was split, and is empty when it was not.
    std::string second;
};

// Positions count from 0. The space stays with the second line, after the four added ones: 50
// letters, a space and 24 letters give a first line of 50 and a second of 4 + 1 + 24 = 29
// characters. In the third case the later space is at 10 + 1 + 48 = 59 and splits; in the fourth
// it is at 60, so the one at 10 is used.
TEST(LeftDlgSplit, LongChatLinesSplitAtTheirLastSpaceBeforePositionSixty)
{
    const std::string fifty(50, 'a');
    const std::string rest(24, 'b');
    const std::string noSpace(65, 'c');
    const std::string sixty(60, 'd');
    const SplitCase cases[] = {
        // 75 characters, the last space before 60 at 50.
        {fifty + " " + rest, fifty, "    " + (" " + rest)},
        // No space before 60: all of it follows the four spaces.
        {noSpace + " tail", "", "    " + noSpace + " tail"},
        // The last space before 60 wins over an earlier one; one at 60 does not count.
        {std::string(10, 'e') + " " + std::string(48, 'f') + " " + "g" + " " + "tail",
         std::string(10, 'e') + " " + std::string(48, 'f'), "     g tail"},
        {std::string(10, 'e') + " " + std::string(49, 'f') + " " + "tail", std::string(10, 'e'),
         "    " + (" " + std::string(49, 'f') + " tail")},
        // Sixty characters or fewer stay one line.
        {sixty, sixty, ""},
        {"hello there", "hello there", ""},
    };
    for (const SplitCase& item : cases)
    {
        Karvo::KSysString first;
        Karvo::KSysString second;
        LeftDlg::SplitChatLine(item.text.c_str(), first, second);
        EXPECT_EQ(first.GetText(), item.first) << item.text;
        EXPECT_EQ(second.GetText(), item.second) << item.text;
    }
}

TEST_F(LeftDlgTest, ChatLinesFillTheFirstEmptyLineAndAFourthScrollsTheFirstAway)
{
    panel->AddChatLine("one");
    system.AdvanceMilliseconds(10);
    panel->AddChatLine("two");
    EXPECT_EQ(Text(33), "one");
    EXPECT_EQ(Text(34), "two");
    EXPECT_EQ(panel->GetChatLineTime(1), 1010u);
    panel->AddChatLine("three is longer than twenty");
    EXPECT_EQ(Text(35), "three is longer than") << "cut to the line's limit";
    panel->AddChatLine("four");
    EXPECT_EQ(Text(33), "two");
    EXPECT_EQ(Text(34), "three is longer than");
    EXPECT_EQ(Text(35), "four");
    EXPECT_EQ(panel->GetChatLineTime(0), 1010u) << "the times move with the lines";
    EXPECT_EQ(Text(36), "") << "the fourth line is not a chat line";
}

TEST_F(LeftDlgTest, TheFirstChatLineGoesAfterTenSeconds)
{
    panel->AddChatLine("old");
    system.AdvanceMilliseconds(4000);
    panel->AddChatLine("newer");
    // "old" came at 1000 and "newer" at 5000. At 11000 the first is exactly 10000 old and stays;
    // one millisecond later it goes and "newer" moves up.
    system.AdvanceMilliseconds(6000);
    panel->UpdateElements();
    EXPECT_EQ(Text(33), "old") << "exactly ten seconds is not yet more";
    system.AdvanceMilliseconds(1);
    panel->UpdateElements();
    EXPECT_EQ(Text(33), "newer");
    EXPECT_EQ(Text(34), "");
    // The clock is now at 15001, which makes "newer" 10001 old. It kept its own time when it moved
    // up; had it been given a new one, it would still show.
    system.AdvanceMilliseconds(4000);
    panel->UpdateElements();
    EXPECT_EQ(Text(33), "");
}

TEST_F(LeftDlgTest, BeforeTheMatchOnlyTheWaitingLineShowsAndAClosedChatLineIsEmptied)
{
    Line(32)->SetText("half typed");
    Game::Get()->m_matchRunning = false;
    panel->AddChatLine("old");
    system.AdvanceMilliseconds(20000);
    panel->UpdateElements();
    EXPECT_EQ(Text(33), LeftDlg::kWaitingText);
    EXPECT_EQ(Text(32), "");

    Line(32)->SetText("typing");
    Game::Get()->m_chatEntry = true;
    panel->UpdateElements();
    EXPECT_EQ(Text(32), "typing") << "an open chat line keeps its text";
}

TEST_F(LeftDlgTest, OnTheTrainingLevelTheTextLinesShowTheMessageLines)
{
    panel->AddChatLine("chat");
    Game::Get()->m_tutorial = true;
    // The chat line has just been added, so it goes because of the training level and not because
    // of its age.
    panel->UpdateElements();
    // No panel message lines yet: every line is emptied.
    for (int32_t id = 33; id <= 36; ++id)
    {
        EXPECT_EQ(Text(id), "") << id;
    }
    Game::Get()->m_tutorial = false;
}

TEST_F(LeftDlgTest, SelectingAPortraitPressesOnlyItsButtonAndShowsOnlyItsMarker)
{
    // Marker 48 is visible from the description, so this selection has to hide it as well as show
    // 46.
    panel->SelectPortrait(43);
    EXPECT_TRUE(Toggled(43));
    EXPECT_FALSE(Toggled(44));
    EXPECT_FALSE(Toggled(45));
    EXPECT_TRUE(Shown(46));
    EXPECT_FALSE(Shown(47));
    EXPECT_FALSE(Shown(48));
    // A second selection has to release what the first one pressed, which a panel that only sets
    // the new button would miss.
    panel->SelectPortrait(45);
    EXPECT_FALSE(Toggled(43));
    EXPECT_TRUE(Toggled(45));
    EXPECT_FALSE(Shown(46));
    EXPECT_TRUE(Shown(48));
}

TEST_F(LeftDlgTest, CommandsOfACharacterTheLocalSquadDoesNotHoldDoNothing)
{
    Squad squad;
    Character stranger; // of no character id: held by the squad, but none of the panel's
    Controller controller;
    squad.AddCharacter(&controller, &stranger, true);
    Game::Get()->m_localSquad = &squad;
    // Puts the press on a known button first, so a command that selected another portrait would
    // show as a change.
    panel->SelectPortrait(45);
    // Runs through the commands 0 to 13; one that reached the character would leave an entry in
    // its controller's queue.
    for (int32_t command = 0; command <= 13; ++command)
    {
        panel->OnMenuCommand(command, 0);
    }
    EXPECT_EQ(controller.GetQueueCount(), 0);
    EXPECT_TRUE(Toggled(45)) << "no selection moved the press";
    EXPECT_FALSE(Toggled(43));

    // Without a local squad, and with a notify code, nothing happens either.
    Game::Get()->m_localSquad = nullptr;
    // The panel has to cope with a null squad, as commands can arrive when none is set.
    panel->OnMenuCommand(12, 0);
    Game::Get()->m_localSquad = &squad;
    // The second argument is the notify code; any effect is expected only with 0, so the squad is
    // set again to leave the code as the sole reason.
    panel->OnMenuCommand(12, 1);
    EXPECT_TRUE(Toggled(45));
    // The squad is a local of this test, so the game must not keep its address after the end.
    Game::Get()->m_localSquad = nullptr;
    // Locals are destroyed in reverse order, the controller before the character, so the character
    // lets go of it first.
    stranger.SetOwnController(nullptr);
}

} // namespace
