/*
 * Drives an edit control with the messages a user's input would cause and checks its text, caret,
 * scroll and drawing. The fixture makes a Probe as the dialog, and MakeEdit puts edits with id 5
 * inside it; what an edit reports to its owner turns up as lines in the shared log, which tests
 * clear before they compare it whole. SetFont comes before SetText because it also sets the text
 * limit. Type and Press go straight to the edit, while ClickEdit sends through the manager.
 */
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiElementCaretSolidRectangle.h"

#include "GuiTestSupport.h"
#include "platform/system/TestSystemBackend.h"

#include <gtest/gtest.h>

using namespace Karvo;
using namespace GuiTest;

namespace
{

const std::string kChange = "dialog command 768 from 5 KGuiEdit";
const std::string kMaxText = "dialog command 1281 from 5 KGuiEdit";

class GuiEdit : public GuiFixture
{
protected:
    GuiEdit() { dialog = Make("dialog", nullptr, 0, 0, 320, 240); }
    // The windows go before font, which edits point to and which dies before the base class's
    // members.
    ~GuiEdit() override { manager.reset(); }

    KGuiEdit* MakeEdit(int32_t width, int32_t height, int32_t limit, uint32_t style = 0,
                       KGfxFont* with = nullptr, KGuiWindow* parent = nullptr)
    {
        auto* edit = new KGuiEdit();
        EXPECT_TRUE(edit->Create(0, WS_VISIBLE | style, 10, 10, width, height,
                                 parent ? parent : dialog, 5));
        edit->SetFont(with ? with : &font, limit);
        return edit;
    }

    // Sends one WM_CHAR per character. The loop goes on using the edit after a send, so a test in
    // which a notice destroys the edit may type a single character at most.
    void Type(KGuiEdit* edit, const std::string& text)
    {
        for (char character : text)
        {
            edit->SendToSelf(WM_CHAR, static_cast<unsigned char>(character), 1);
        }
    }
    void Press(KGuiEdit* edit, uint32_t key) { edit->SendToSelf(WM_KEYDOWN, key, 1); }
    // A press sent to the edit itself, wherever the point lies.
    void ClickEdit(KGuiEdit* edit, int32_t x, int32_t y)
    {
        int32_t left;
        int32_t top;
        edit->GetClientOrigin(left, top);
        manager->SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, KGuiMakePoint(left + x, top + y));
    }

    static std::string TextOf(KGuiEdit* edit)
    {
        KSysString text;
        edit->GetText(text);
        return text.GetText();
    }

    BlockFont font{10, 8};
    Probe* dialog = nullptr;
};

TEST_F(GuiEdit, ASingleLineEditTakesCharactersUpToItsLimit)
{
    KGuiEdit* edit = MakeEdit(100, 8, 8);
    edit->SetText("");
    Type(edit, "abcdefgh");
    EXPECT_EQ(TextOf(edit), "abcdefgh");
    EXPECT_EQ(log.Count(kChange), 8);
    EXPECT_EQ(log.Count(kMaxText), 0);
    // The text stands at the limit of 8. The client has room for ten characters, so it is the
    // limit that refuses the ninth.
    Type(edit, "i");
    EXPECT_EQ(TextOf(edit), "abcdefgh");
    EXPECT_EQ(log.Count(kMaxText), 1);
    EXPECT_EQ(edit->GetCaretColumn(), 8);
}

TEST_F(GuiEdit, TypedCharactersAreThePrintableOnesAndTheLineFeed)
{
    KGuiEdit* edit = MakeEdit(100, 8, 20);
    edit->SetText("");
    // Accepted are blank to '}' and the line feed, even in a single-line edit; '~', tab, carriage
    // return and the other codes here are dropped. expected grows along, so a dropped character
    // must leave the earlier text as it was.
    const struct
    {
        uint32_t character;
        bool inserted;
    } cases[] = {{' ', true}, {'}', true},  {'~', false},  {0x7F, false}, {0x09, false},
                 {'A', true}, {0x0A, true}, {0x0D, false}, {0x1F, false}};
    std::string expected;
    for (const auto& test : cases)
    {
        edit->SendToSelf(WM_CHAR, test.character, 1);
        if (test.inserted)
        {
            expected.push_back(static_cast<char>(test.character));
        }
        EXPECT_EQ(TextOf(edit), expected) << test.character;
    }
}

TEST_F(GuiEdit, TheHorizontalScrollFollowsTheCaretWhenPainted)
{
    auto screen = MakeScreen();
    KGuiEdit* edit = MakeEdit(100, 8, 20);
    edit->SetText("");
    manager->SetFocus(edit);
    // Ten characters of 10 pixels fill the 100-pixel client exactly, so the scroll stays 0. The
    // eleventh takes it to 10, which counts characters, not pixels: "k" alone is left in view.
    Type(edit, "abcdefghij");
    manager->Render(screen.get());
    EXPECT_EQ(edit->GetHorizontalScroll(), 0);
    Type(edit, "k");
    manager->Render(screen.get());
    EXPECT_EQ(edit->GetHorizontalScroll(), 10);
    // The text is drawn from the scroll: "k" at the client's left.
    EXPECT_EQ(ArtTest::Pixel(*screen, 10, 10), 0xFFFF);
    EXPECT_EQ(ArtTest::Pixel(*screen, 20, 10), 0x0000);
    Press(edit, kGuiKeyHome);
    EXPECT_EQ(edit->GetHorizontalScroll(), 0);
    EXPECT_EQ(edit->GetCaretColumn(), 0);
}

TEST_F(GuiEdit, BackspaceAtTheStartOfALineJoinsItToTheLineBefore)
{
    KGuiEdit* edit = MakeEdit(200, 80, 50, ES_MULTILINE);
    edit->SetText("ab\ncd");
    EXPECT_EQ(edit->GetLineCount(), 2);
    Press(edit, kGuiKeyUp);
    Press(edit, kGuiKeyDown);
    Press(edit, kGuiKeyHome);
    EXPECT_EQ(edit->GetCaretLine(), 1);
    EXPECT_EQ(edit->GetCaretColumn(), 0);
    Press(edit, kGuiKeyBackspace);
    EXPECT_EQ(TextOf(edit), "abcd");
    EXPECT_EQ(edit->GetLineCount(), 1);
    EXPECT_EQ(edit->GetCaretLine(), 0);
    EXPECT_EQ(edit->GetCaretColumn(), 2);
    EXPECT_EQ(log.Count(kChange), 1);
    Press(edit, kGuiKeyHome);
    Press(edit, kGuiKeyBackspace);
    EXPECT_EQ(TextOf(edit), "abcd");
}

TEST_F(GuiEdit, EnterInASingleLineEditTellsTheOwnerAndChangesNothing)
{
    KGuiEdit* edit = MakeEdit(100, 8, 20);
    edit->SetText("go");
    log.Clear();
    Press(edit, kGuiKeyEnter);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dialog command 4096 from 5 KGuiEdit"}));
    EXPECT_EQ(TextOf(edit), "go");
    KGuiEdit* multi = MakeEdit(100, 80, 20, ES_MULTILINE);
    multi->SetText("go");
    Press(multi, kGuiKeyEnter);
    EXPECT_EQ(TextOf(multi), "go\n");
    EXPECT_EQ(multi->GetCaretLine(), 1);
}

TEST_F(GuiEdit, CaretKeysMoveWithinAndAcrossLines)
{
    KGuiEdit* edit = MakeEdit(200, 80, 50, ES_MULTILINE);
    edit->SetText("abc\nde\nfghi");
    EXPECT_EQ(edit->GetCaretLine(), 2);
    EXPECT_EQ(edit->GetCaretColumn(), 4);
    const struct
    {
        uint32_t key;
        int32_t line;
        int32_t column;
    } steps[] = {
        {kGuiKeyUp, 1, 2},     {kGuiKeyUp, 0, 2},    {kGuiKeyUp, 0, 0},    {kGuiKeyLeft, 0, 0},
        {kGuiKeyEnd, 0, 3},    {kGuiKeyRight, 1, 0}, {kGuiKeyLeft, 0, 3},  {kGuiKeyDown, 1, 2},
        {kGuiKeyDown, 2, 2},   {kGuiKeyDown, 2, 4},  {kGuiKeyRight, 2, 4}, {kGuiKeyHome, 2, 0},
        {kGuiKeyDelete, 2, 0},
    };
    for (const auto& step : steps)
    {
        Press(edit, step.key);
        EXPECT_EQ(edit->GetCaretLine(), step.line) << step.key;
        EXPECT_EQ(edit->GetCaretColumn(), step.column) << step.key;
    }
    EXPECT_EQ(TextOf(edit), "abc\nde\nghi");
}

TEST_F(GuiEdit, AClickPutsTheCaretAfterTheCharacterUnderThePointer)
{
    KGuiEdit* edit = MakeEdit(200, 80, 50, ES_MULTILINE);
    edit->SetText("abc\nde");
    const struct
    {
        int32_t x;
        int32_t y;
        int32_t line;
        int32_t column;
    } cases[] = {
        {0, 0, 0, 1},  {15, 3, 0, 2}, {29, 8, 0, 3}, {95, 8, 0, 3},
        {-4, 9, 1, 0}, {5, 16, 1, 1}, {0, 70, 1, 2},
    };
    for (const auto& test : cases)
    {
        log.Clear();
        ClickEdit(edit, test.x, test.y);
        EXPECT_EQ(edit->GetCaretLine(), test.line) << test.x << "," << test.y;
        EXPECT_EQ(edit->GetCaretColumn(), test.column) << test.x << "," << test.y;
        EXPECT_TRUE(log.Has("dialog notify 1 from 5"));
        EXPECT_EQ(manager->GetFocus(), edit);
    }
}

// A click in a scrolled single-line edit counts the characters from the scroll on.
TEST_F(GuiEdit, AClickInAScrolledEditLandsOnTheCharacterShown)
{
    auto screen = MakeScreen();
    KGuiEdit* edit = MakeEdit(100, 8, 30);
    edit->SetText("");
    manager->SetFocus(edit);
    Type(edit, "abcdefghijklmno");
    manager->Render(screen.get());
    ASSERT_EQ(edit->GetHorizontalScroll(), 10);
    // The cell at x = 15 is the second one shown: 10 scrolled characters + 2 = column 12.
    Click(edit, 15, 2);
    EXPECT_EQ(edit->GetCaretColumn(), 12);
}

TEST_F(GuiEdit, GetLineLeavesOutTheBlankAWrappedLineBrokeAt)
{
    KGuiEdit* edit = MakeEdit(80, 80, 50, ES_MULTILINE);
    edit->SetText("hello world");
    ASSERT_EQ(edit->GetLineCount(), 2);
    char line[16] = {};
    // The message answers the number of characters copied, without the blank at the break: 5 for
    // each half of "hello world". An index past the last line, or of -1, answers 0.
    EXPECT_EQ(edit->SendToSelf(EM_GETLINE, 0, KGuiToParam(line)), 5);
    EXPECT_STREQ(line, "hello");
    EXPECT_EQ(edit->SendToSelf(EM_GETLINE, 1, KGuiToParam(line)), 5);
    EXPECT_STREQ(line, "world");
    EXPECT_EQ(edit->SendToSelf(EM_GETLINE, 2, KGuiToParam(line)), 0);
    EXPECT_EQ(edit->SendToSelf(EM_GETLINE, static_cast<KGuiWParam>(-1), KGuiToParam(line)), 0);
    KSysString text;
    EXPECT_TRUE(edit->GetLine(1, text));
    EXPECT_STREQ(text, "world");
    EXPECT_FALSE(edit->GetLine(2, text));
}

TEST_F(GuiEdit, WordWrapBreaksAtTheLastBlankThatFits)
{
    // 10-pixel characters, 2 pixels of slack: a line holds up to 6 characters in 62 pixels.
    const struct
    {
        const char* text;
        int32_t lines;
        const char* first;
    } cases[] = {
        {"aa bb cc", 2, "aa bb"}, {"aaaaaaaa bb", 1, "aaaaaaaa bb"},
        {"aaa", 1, "aaa"},        {"aa bb\ncc", 2, "aa bb"},
        {"ab\n", 2, "ab"},        {"", 1, ""},
    };
    // In "aa bb cc" six characters fit and the last blank among them is at index 5, so the line
    // breaks there. The eight a's offer no blank within the width, so that text is not broken at
    // all, not even at its later blank. A line feed at the end opens a second, empty line, and
    // empty text still counts as one line.
    for (const auto& test : cases)
    {
        KGuiEdit* edit = MakeEdit(62, 80, 50, ES_MULTILINE);
        edit->SetText(test.text);
        EXPECT_EQ(edit->GetLineCount(), test.lines) << test.text;
        KSysString first;
        edit->GetLine(0, first);
        EXPECT_STREQ(first, test.first) << test.text;
        edit->Destroy();
    }
}

TEST_F(GuiEdit, AMultiLineEditRefusesACharacterThatNeedsALineTooMany)
{
    KGuiEdit* edit = MakeEdit(200, 20, 50, ES_MULTILINE);
    edit->SetText("");
    Type(edit, "ab\n");
    EXPECT_EQ(edit->GetLineCount(), 2);
    log.Clear();
    // Two lines of 8 pixels fit into 20, and a third would need 24. The line feed is inserted and
    // then taken out again, so two change notices come before the max-text one.
    Type(edit, "\n");
    EXPECT_EQ(TextOf(edit), "ab\n");
    EXPECT_EQ(log.lines, (std::vector<std::string>{kChange, kChange, kMaxText}));
    Type(edit, "c");
    EXPECT_EQ(TextOf(edit), "ab\nc");
}

// The owner closes its dialog, and the edit with it, on each notification in turn: the edit
// touches nothing of itself afterwards (AddressSanitizer reports any use).
TEST_F(GuiEdit, ADialogClosedFromAnyNoticeOfItsEditTakesTheEditWithIt)
{
    const std::string change = "closing command 768 from 5 KGuiEdit";
    const auto type = [this](const std::string& text)
    { return [this, text](KGuiEdit* edit) { Type(edit, text); }; };
    const auto press = [this](uint32_t key)
    { return [this, key](KGuiEdit* edit) { Press(edit, key); }; };
    // notice is the log line on which the owner closes. The cases that lose the focus must start
    // with it on the edit, while the 256 and notify 6 cases need an edit that has yet to gain it.
    const struct
    {
        std::string notice;
        uint32_t style;
        const char* text;
        bool focused;
        std::function<void(KGuiEdit*)> act;
    } cases[] = {
        {change, 0, "abc", false, type("d")},
        {change, ES_MULTILINE, "abc", false, type("d")},
        {change, 0, "abc", false,
         [this](KGuiEdit* edit)
         {
             Press(edit, kGuiKeyEnd);
             Press(edit, kGuiKeyBackspace);
         }},
        {change, 0, "abc", false,
         [this](KGuiEdit* edit)
         {
             Press(edit, kGuiKeyHome);
             Press(edit, kGuiKeyDelete);
         }},
        {"closing command 1281 from 5 KGuiEdit", 0, "abcdefgh", false, type("i")},
        // The second line feed needs a line more than fit: typed, taken back and refused.
        {"closing command 1281 from 5 KGuiEdit", ES_MULTILINE, "ab\n", false, type("\n")},
        {"closing command 4096 from 5 KGuiEdit", 0, "abc", false, press(kGuiKeyEnter)},
        {"closing command 256 from 5 KGuiEdit", 0, "abc", false,
         [this](KGuiEdit* edit) { ClickEdit(edit, 5, 3); }},
        {"closing notify 6 from 5", 0, "abc", false,
         [this](KGuiEdit* edit) { ClickEdit(edit, 5, 3); }},
        {"closing notify 1 from 5", 0, "abc", true,
         [this](KGuiEdit* edit) { ClickEdit(edit, 5, 3); }},
        {"closing command 512 from 5 KGuiEdit", 0, "abc", true,
         [this](KGuiEdit*) { manager->SetFocus(dialog); }},
        {"closing notify 7 from 5", 0, "abc", true,
         [this](KGuiEdit*) { manager->SetFocus(dialog); }},
    };
    for (const auto& test : cases)
    {
        // A fresh owner for each case, since the case destroys it.
        Probe* closing = Make("closing", nullptr, 0, 0, 320, 240);
        KGuiEdit* edit = MakeEdit(200, 20, 8, test.style, nullptr, closing);
        edit->SetText(test.text);
        if (test.focused)
        {
            manager->SetFocus(edit);
        }
        log.Clear();
        // Set after the text and the focus, so that notices from the setup do not close the dialog
        // early. After act, closing and edit are dangling pointers and must not be used.
        closing->closeOn = test.notice;
        test.act(edit);
        EXPECT_EQ(log.Count("closing deleted"), 1) << test.notice << " " << test.style;
        EXPECT_EQ(dialog->GetNextSibling(), nullptr) << test.notice;
    }
}

TEST_F(GuiEdit, AReadOnlyEditTakesNoKeysAndShowsNoCaret)
{
    auto screen = MakeScreen();
    KGuiEdit* edit = MakeEdit(100, 8, 20);
    auto* caret = new KGuiElementCaretSolidRectangle();
    caret->SetFillColour(0x0000FF);
    edit->SetCaretElement(caret);
    edit->SetText("ab");
    Press(edit, kGuiKeyEnd);
    manager->SetFocus(edit);
    manager->Render(screen.get());
    const uint16_t red =
        static_cast<uint16_t>(KGfxElement::ColourToPixel(0x0000FF, screen->GetPixelFormat()));
    // The edit starts at x = 10 and two 10-pixel characters precede the caret: 10 + 2 * 10 = 30.
    EXPECT_EQ(ArtTest::Pixel(*screen, 30, 10), red);
    edit->SetReadOnly(1);
    edit->Invalidate();
    manager->Render(screen.get());
    EXPECT_NE(ArtTest::Pixel(*screen, 30, 10), red);
    Type(edit, "c");
    Press(edit, kGuiKeyBackspace);
    Press(edit, kGuiKeyHome);
    EXPECT_EQ(TextOf(edit), "ab");
    EXPECT_EQ(edit->GetCaretColumn(), 2);
    // 2 makes the edit writable again, so the argument is not a plain zero or non-zero flag.
    edit->SetReadOnly(2);
    Type(edit, "c");
    EXPECT_EQ(TextOf(edit), "abc");
}

TEST_F(GuiEdit, WithoutAFontTheEditTakesTextButDrawsAndClicksNothing)
{
    auto screen = MakeScreen();
    auto* edit = new KGuiEdit();
    edit->Create(0, WS_VISIBLE, 10, 10, 0, 0, dialog, 5);
    edit->SetFont(nullptr, 10);
    EXPECT_EQ(edit->GetWindowRectInParent(), (KGfxRect{10, 10, 10, 10}));
    EXPECT_EQ(edit->GetLimitText(), 10);
    // Until SetText is called the text reads as a lone line feed.
    EXPECT_EQ(TextOf(edit), "\n");
    // The edit gets an area that Click can hit; SWP_NOMOVE makes the zero position irrelevant.
    manager->SetWindowPos(edit, nullptr, 0, 0, 50, 10, SWP_NOMOVE | SWP_NOZORDER);
    edit->SetText("abc");
    Press(edit, kGuiKeyEnd);
    Type(edit, "d");
    EXPECT_EQ(TextOf(edit), "abcd");
    Click(edit, 5, 5);
    EXPECT_EQ(edit->GetCaretColumn(), 4);
    EXPECT_FALSE(log.Has("dialog notify 1 from 5"));
    manager->Render(screen.get());
    EXPECT_EQ(ArtTest::Pixel(*screen, 10, 10), 0);
}

TEST_F(GuiEdit, SetFontSizesAnEmptyClientArea)
{
    BlockFont spaced{6, 9};
    spaced.SetCharSpacing(2);
    KGuiEdit* edit = MakeEdit(0, 0, 5, 0, &spaced);
    // Five characters of 6 pixels and 2 of spacing make 40 pixels, so the right edge is 10 + 40 =
    // 50; one line of 9 gives the bottom 19.
    EXPECT_EQ(edit->GetWindowRectInParent(), (KGfxRect{10, 10, 50, 19}));
    KGuiEdit* kept = MakeEdit(30, 0, 5, 0, &spaced);
    // Width and height are filled in separately: the given 30 stays and the missing height becomes
    // 9.
    EXPECT_EQ(kept->GetWindowRectInParent(), (KGfxRect{10, 10, 40, 19}));
    kept->SetFont(&spaced, 1000000);
    EXPECT_EQ(kept->GetLimitText(), KGuiEdit::kMaxTextLimit);
    // spaced is local to this test and would be gone before the fixture's destructor resets the
    // manager, so the edits are destroyed here.
    manager.reset();
}

TEST_F(GuiEdit, MessagesOfTheEdit)
{
    KGuiEdit* edit = MakeEdit(100, 8, 20);
    edit->SetText("abc");
    EXPECT_EQ(edit->SendToSelf(EM_SETMODIFY, 1, 0), 0);
    EXPECT_EQ(edit->SendToSelf(EM_GETMODIFY, 0, 0), 1);
    EXPECT_EQ(edit->SendToSelf(EM_SETPASSWORDCHAR, 0x1A9, 0), 0);
    // The low byte of 0x1A9 is kept and comes back as a signed char, so the answer is negative:
    // -87.
    EXPECT_EQ(edit->SendToSelf(EM_GETPASSWORDCHAR, 0, 0), static_cast<signed char>(0xA9));
    EXPECT_EQ(edit->SendToSelf(EM_CHARFROMPOS, 0, 0), -1);
    EXPECT_EQ(edit->SendToSelf(EM_CANUNDO, 0, 0), 0);
    EXPECT_EQ(edit->SendToSelf(EM_EMPTYUNDOBUFFER, 0, 0), 0);
    EXPECT_EQ(edit->SendToSelf(0x00B0 /* EM_GETSEL */, 0, 0), 0);
    // A new limit empties the text and takes the caret back to 0.
    EXPECT_EQ(edit->SendToSelf(EM_LIMITTEXT, 4, 0), 0);
    EXPECT_EQ(edit->SendToSelf(EM_GETLIMITTEXT, 0, 0), 4);
    EXPECT_EQ(TextOf(edit), "");
    EXPECT_EQ(edit->GetCaretColumn(), 0);
    log.Clear();
    // The high word 9 is the code and the low word 2 the id. The edit passes the command on to its
    // owner, here without a sending window.
    EXPECT_EQ(edit->SendToSelf(WM_COMMAND, (9 << 16) | 2, 0), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"dialog command 9 from 2 none"}));
}

TEST_F(GuiEdit, APasswordEditShowsOneMarkPerCharacter)
{
    auto screen = MakeScreen();
    KGuiEdit* edit = MakeEdit(100, 8, 20);
    edit->SetText("a b");
    edit->SendToSelf(EM_SETPASSWORDCHAR, '*', 0);
    manager->Render(screen.get());
    // The second character is a blank, yet its cell at x = 20 shows a mark like the others.
    for (int32_t glyph = 0; glyph < 3; ++glyph)
    {
        EXPECT_EQ(ArtTest::Pixel(*screen, 10 + glyph * 10, 10), 0xFFFF) << glyph;
    }
    EXPECT_EQ(ArtTest::Pixel(*screen, 40, 10), 0);
}

TEST_F(GuiEdit, TheCaretBlinksWhileTheEditHasTheFocus)
{
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed{backend};
    backend.SetMilliseconds(1000);
    KGuiEdit* edit = MakeEdit(100, 8, 20);
    manager->Update();
    EXPECT_FALSE(edit->IsCaretShown());
    manager->SetFocus(edit);
    EXPECT_TRUE(edit->IsCaretShown());
    // The state flips once more than 500 ms have passed since the last flip: at 500 the caret is
    // still shown, at 501 it is hidden. After that 300 is too little, and 300 + 201 = 501 shows it
    // again. The flip takes place in Update.
    const struct
    {
        uint32_t advance;
        bool shown;
    } steps[] = {{500, true}, {1, false}, {300, false}, {201, true}};
    for (const auto& step : steps)
    {
        backend.AdvanceMilliseconds(step.advance);
        manager->Update();
        EXPECT_EQ(edit->IsCaretShown(), step.shown) << step.advance;
    }
    manager->SetFocus(nullptr);
    EXPECT_FALSE(edit->IsCaretShown());
    EXPECT_EQ(log.With("dialog command 256").size(), 1u);
    EXPECT_EQ(log.With("dialog command 512").size(), 1u);
    EXPECT_TRUE(log.Has("dialog notify 6 from 5"));
    EXPECT_TRUE(log.Has("dialog notify 7 from 5"));
}

TEST_F(GuiEdit, DescriptionKeys)
{
    Factory factory;
    factory.Add("small", &font);
    Script good(R"(Attributes = { Rect = {0, 0, 80, 10}, Font = "small", MaxChars = 6,
                                  Text = "abcdefgh",
                                  CaretElement = { "CaretSolidRectangle", { FillColor = {1, 2, 3} } },
                                  LeftMargin = 2, RightMargin = 3 })");
    Script badCaret(R"(Attributes = { Font = "small", CaretElement = "bar" })");
    Script badFont(R"(Attributes = { Font = "absent" })");
    // A Font that is not a string is passed over, and MaxChars still counts; an unknown font name
    // or a caret that is not a table makes the whole read fail.
    Script otherKind(R"(Attributes = { Font = 5, MaxChars = 3 })");
    auto read = [&](Script& script)
    {
        auto* edit = new KGuiEdit();
        edit->Create(0, WS_VISIBLE, 0, 0, 0, 0, dialog, 5);
        const bool result = edit->ReadAttributes(*script.script.GetRoot().FindChild("Attributes"));
        return std::make_pair(edit, result);
    };
    auto [edit, ok] = read(good);
    EXPECT_TRUE(ok);
    EXPECT_EQ(edit->GetFont(), &font);
    EXPECT_EQ(edit->GetLimitText(), 6);
    EXPECT_EQ(TextOf(edit), "abcdef");
    ASSERT_NE(edit->GetCaretElement(), nullptr);
    EXPECT_STREQ(edit->GetCaretElement()->GetClassName(), "KGuiElementCaretSolidRectangle");
    EXPECT_FALSE(read(badCaret).second);
    EXPECT_FALSE(read(badFont).second);
    auto [unfonted, fine] = read(otherKind);
    EXPECT_TRUE(fine);
    EXPECT_EQ(unfonted->GetFont(), nullptr);
    EXPECT_EQ(unfonted->GetLimitText(), 3);
}

} // namespace
