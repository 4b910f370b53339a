// The in-game key filter for each kind of keyboard record, the pointer by the mouse's place, the
// chat line of a network game and the overhead-view toggle.

#include "PlayFixture.h"

#include "app/flow/GameFlow.h"

#include "Gui/KGuiEdit.h"
#include "Inp/KInpEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using PlayTest::PlayFixture;

constexpr uint32_t kEscape = 1;
constexpr uint32_t kKeyT = 20;
constexpr uint32_t kKeyM = 50;
constexpr uint32_t kKeyA = 30;
constexpr uint32_t kUp = 200;

enum RecordKind
{
    KeyDown,
    Character,
    KeyUp,
};

// A key going down makes a key-down record and, for a key with a character, a character record;
// its release a key-up record. Each carries the key code.
Karvo::KInpEvent Record(RecordKind kind, uint32_t key)
{
    Karvo::KInpEvent event = {};
    event.code = key;
    event.lParam = (key & 0xFF) << 16 | 1;
    switch (kind)
    {
    case KeyDown:
        event.message = Karvo::kInpKeyDown;
        event.wParam = key;
        event.down = 1;
        break;
    case Character:
        event.message = Karvo::kInpChar;
        event.wParam = 't';
        event.down = 1;
        break;
    case KeyUp:
        event.message = Karvo::kInpKeyUp;
        event.wParam = key;
        break;
    }
    return event;
}

const char* KindName(RecordKind kind)
{
    return kind == KeyDown ? "key-down" : kind == Character ? "character" : "key-up";
}

class KeyFilterTest : public PlayFixture
{
protected:
    KeyFilterTest()
    {
        game->CreateSidePanels();
        OverheadViewShown = false;
        app.m_flow.m_state = GameFlow::Playing;
    }
    ~KeyFilterTest() override { OverheadViewShown = false; }
};

TEST_F(KeyFilterTest, EachRecordKindOfEachKey)
{
    struct Case
    {
        uint32_t key;
        bool network;
        RecordKind kind;
        bool taken;
        int32_t flowState; // after the record
        bool chatOpen;
        bool overheadShown;
    };
    const int32_t play = GameFlow::Playing;
    const int32_t pause = GameFlow::PauseForOptions;
    const Case cases[] = {
        // Escape pauses on every record; the press comes first, so the press pauses.
        {kEscape, false, KeyDown, true, pause, false, false},
        {kEscape, false, Character, true, pause, false, false},
        {kEscape, false, KeyUp, true, pause, false, false},
        {kEscape, true, KeyDown, true, pause, false, false},
        // T alone goes on to the human controller like any other key.
        {kKeyT, false, KeyDown, false, play, false, false},
        {kKeyT, false, Character, false, play, false, false},
        {kKeyT, false, KeyUp, false, play, false, false},
        // In a network game T opens the chat line.
        {kKeyT, true, KeyDown, true, play, true, false},
        {kKeyT, true, Character, true, play, true, false},
        {kKeyT, true, KeyUp, true, play, true, false},
        // M toggles the overhead view on each record.
        {kKeyM, false, KeyDown, true, play, false, true},
        {kKeyM, false, Character, true, play, false, true},
        {kKeyM, false, KeyUp, true, play, false, true},
        // Bound and unbound keys of the human controller.
        {kUp, false, KeyDown, false, play, false, false},
        {kUp, true, KeyUp, false, play, false, false},
        {kKeyA, false, KeyDown, false, play, false, false},
    };
    for (const Case& c : cases)
    {
        const std::string label =
            std::to_string(c.key) + (c.network ? " network " : " ") + KindName(c.kind);
        app.m_flow.m_state = play;
        game->m_networkGame = c.network;
        game->m_chatEntry = false;
        OverheadViewShown = false;
        manager->ShowWindow(game->GetChatEdit(), 0);
        EXPECT_EQ(game->OnInput(Record(c.kind, c.key)), c.taken) << label;
        EXPECT_EQ(app.m_flow.m_state, c.flowState) << label;
        EXPECT_EQ(game->m_chatEntry, c.chatOpen) << label;
        EXPECT_EQ(game->GetChatEdit()->IsVisible(), c.chatOpen) << label;
        EXPECT_EQ(OverheadViewShown, c.overheadShown) << label;
    }
}

TEST_F(KeyFilterTest, MShowsTheOverheadViewOnThePressAndHidesItAgainOnTheRelease)
{
    // Pressed and released within one frame: down, character and up toggle three times.
    game->OnInput(Record(KeyDown, kKeyM));
    game->OnInput(Record(Character, kKeyM));
    game->OnInput(Record(KeyUp, kKeyM));
    EXPECT_TRUE(OverheadViewShown);
    // Held across frames, the press and its character leave it as it was; the release changes it.
    game->OnInput(Record(KeyDown, kKeyM));
    game->OnInput(Record(Character, kKeyM));
    EXPECT_TRUE(OverheadViewShown);
    game->OnInput(Record(KeyUp, kKeyM));
    EXPECT_FALSE(OverheadViewShown);
}

TEST_F(KeyFilterTest, TheChatLineOpensEmptyAndSendingClosesIt)
{
    game->m_networkGame = true;
    game->GetChatEdit()->SetText("left over");
    ASSERT_TRUE(game->OnInput(Record(KeyDown, kKeyT)));
    Karvo::KSysString text;
    game->GetChatEdit()->GetText(text);
    EXPECT_TRUE(std::string(text.GetText()).find("left over") == std::string::npos);
    EXPECT_TRUE(game->GetChatEdit()->IsVisible());

    game->GetChatEdit()->SetText("hello");
    game->SendChatLine();
    EXPECT_FALSE(game->m_chatEntry);
    EXPECT_FALSE(game->GetChatEdit()->IsVisible());
}

TEST_F(KeyFilterTest, ABoundKeyActsAsItsActionAndTheDefaultKeyLosesIt)
{
    // Space is bound to Escape's action: it pauses, and Escape goes on to the human controller.
    game->BindKey(57, kEscape);
    EXPECT_TRUE(game->OnInput(Record(KeyDown, 57)));
    EXPECT_EQ(app.m_flow.m_state, GameFlow::PauseForOptions);
    app.m_flow.m_state = GameFlow::Playing;
    EXPECT_FALSE(game->OnInput(Record(KeyDown, kEscape)));
    EXPECT_EQ(app.m_flow.m_state, GameFlow::Playing);
    game->LoadKeyMap();
}

TEST_F(KeyFilterTest, ScrollingChatLinesMovesTextsAndValuesUpAndEmptiesTheLast)
{
    Karvo::KGuiEdit* edits[3] = {};
    for (int32_t line = 0; line < 3; ++line)
    {
        edits[line] = dynamic_cast<Karvo::KGuiEdit*>(Left(90 + line));
        ASSERT_NE(edits[line], nullptr);
    }
    Karvo::KGuiEdit* const(&lines)[3] = edits;
    lines[0]->SetText("one");
    lines[1]->SetText("two");
    lines[2]->SetText("three");
    uint32_t times[3] = {100, 200, 300};
    Game::ScrollChatLines(lines, times);
    const auto text = [](Karvo::KGuiEdit* edit)
    {
        Karvo::KSysString value;
        edit->GetText(value);
        const std::string result = value.GetText();
        return result == "\n" ? std::string() : result;
    };
    EXPECT_EQ(text(lines[0]), "two");
    EXPECT_EQ(text(lines[1]), "three");
    EXPECT_EQ(text(lines[2]), "");
    EXPECT_EQ(times[0], 200u);
    EXPECT_EQ(times[1], 300u);
    // A missing line gives an empty text.
    Karvo::KGuiEdit* const gaps[3] = {lines[0], nullptr, lines[2]};
    Game::ScrollChatLines(gaps, times);
    EXPECT_EQ(text(lines[0]), "");
}

class CursorZoneTest : public PlayFixture
{
};

TEST_F(CursorZoneTest, ThePointerFollowsTheMouseAcrossThePanelsAndTheWorld)
{
    struct Case
    {
        int32_t x;
        int32_t mode;
    };
    const Case cases[] = {
        {0, Game::LeftCursor},        {95, Game::LeftCursor},       {96, Game::CrosshairCursor},
        {336, Game::CrosshairCursor}, {576, Game::CrosshairCursor}, {577, Game::RightCursor},
        {639, Game::RightCursor},     {95, Game::LeftCursor},
    };
    for (const Case& c : cases)
    {
        game->UpdateCursorZone(c.x);
        EXPECT_EQ(game->GetCursorMode(), c.mode) << c.x;
    }
}

TEST(HeldItemIcons, TheIconIsUncoveredAsThePowerupIsUsedUp)
{
    struct Case
    {
        int32_t remaining;
        int32_t width;
    };
    const Case cases[] = {{100, 0}, {99, 0},  {97, 0}, {96, 1},
                          {50, 16}, {33, 21}, {1, 31}, {0, 32}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Game::HeldItemIconWidth(c.remaining), c.width) << c.remaining;
    }
}

} // namespace
