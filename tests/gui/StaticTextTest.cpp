/*
 * Tests how a static text label takes its size, lines, font and alignment from a description's
 * attributes and from direct calls. Read wraps an attribute list in a script table, creates a
 * label under the dialog and lets it read the table, and Lines copies out what the layout holds.
 * The fixture supplies a font with a fixed cell size, so rectangles can be worked out by hand, and
 * a script whose file opener records the names asked for. Drawing is checked through the shared
 * log, which is cleared just before a render.
 */
#include "Gui/KGuiStaticText.h"

#include "GuiTestSupport.h"
#include "platform/system/TestSystemBackend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace Karvo;
using namespace GuiTest;

namespace
{

// A description script whose file opener notes every name and serves one text.
class NotingScript : public KSysScript
{
public:
    KSysFile* OpenFile(const char* name) override
    {
        // The name is noted before the check, so a test also sees requests that end in a null
        // file.
        opened.emplace_back(name);
        if (std::string(name) != "rules.txt")
        {
            return nullptr;
        }
        auto* file = new KSysMemFile();
        // Attach takes a writable pointer, hence the cast on the constant text. One is taken off
        // the size for the terminating zero: the array has 23 bytes and the file serves 22.
        file->Attach(const_cast<char*>(kRules), sizeof(kRules) - 1, 0);
        return file;
    }

    static constexpr char kRules[] = "first rule|second rule";
    std::vector<std::string> opened;
};

class GuiStaticText : public GuiFixture
{
protected:
    GuiStaticText()
    {
        dialog = Make("dialog", nullptr, 0, 0, 320, 240);
        // The call is on the class, not on the dialog made above, and it comes before any Read so
        // that a File key finds this script.
        KGuiDialog::SetDescriptionScript(&descriptions);
        factory.Add("small", &font);
    }
    // The manager must go before the font, factory and script members. A derived destructor's body
    // runs ahead of its members' destruction, while a manager left to the base would outlast them.
    ~GuiStaticText() override { manager.reset(); }

    // The label starts with an empty rectangle, so the attributes alone decide its size. The
    // expected flag is the answer wanted from ReadAttributes; a mismatch is reported with the
    // attributes, and the label is returned all the same.
    KGuiStaticText* Read(const std::string& attributes, bool expected = true)
    {
        Script script("Static = { " + attributes + " }");
        auto* text = new KGuiStaticText();
        EXPECT_TRUE(text->Create(0, WS_VISIBLE, 0, 0, 0, 0, dialog, -1));
        EXPECT_EQ(text->ReadAttributes(*script.script.GetRoot().FindChild("Static")), expected)
            << attributes;
        return text;
    }

    static std::vector<std::string> Lines(KGuiStaticText* text)
    {
        std::vector<std::string> lines;
        for (int32_t index = 0; index < text->GetLineCount(); ++index)
        {
            KSysString line;
            text->GetTextBlock().GetLine(index, line);
            lines.emplace_back(line.GetText());
        }
        return lines;
    }

    BlockFont font{6, 10, 0xFFFF, &log};
    Factory factory;
    NotingScript descriptions;
    Probe* dialog = nullptr;
};

TEST_F(GuiStaticText, ALabelWithoutASizeTakesItsTextsAndThenItsFirstLines)
{
    KGuiStaticText* text = Read(R"(Rect = {5, 6, 0, 0}, Font = "small", Text = "ab|cdef")");
    // The longest line, "cdef", gives 4 * 6 = 24 and two lines give 20, so a corner at 5,6 leads
    // to 29,26.
    EXPECT_EQ(text->GetWindowRectInParent(), (KGfxRect{5, 6, 29, 26}));
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"ab", "cdef"}));
    text->SizeToBackground();
    // Now only the first line counts: 2 * 6 = 12 wide and 10 high, ending at 17,16.
    EXPECT_EQ(text->GetWindowRectInParent(), (KGfxRect{5, 6, 17, 16}));
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"ab"}));
}

TEST_F(GuiStaticText, AnEmptyTextLeavesTheSizeAlone)
{
    KGuiStaticText* text = Read(R"(Rect = {5, 6, 0, 0}, Font = "small", Text = "")");
    EXPECT_EQ(text->GetWindowRectInParent(), (KGfxRect{5, 6, 5, 6}));
    text->SizeToBackground();
    EXPECT_EQ(text->GetWindowRectInParent(), (KGfxRect{5, 6, 5, 6}));
    text->SetText("aa bb");
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"aa bb"}));
    // The label still had no size, so the new text sets it: five characters make 30 and one line
    // makes 10.
    EXPECT_EQ(text->GetWindowRectInParent(), (KGfxRect{5, 6, 35, 16}));
}

TEST_F(GuiStaticText, TextWinsOverFileAndFileIsReadThroughTheDescriptionScript)
{
    KGuiStaticText* both = Read(R"(Font = "small", Text = "shown", File = "rules.txt")");
    EXPECT_EQ(Lines(both), (std::vector<std::string>{"shown"}));
    // With nothing opened, Text cannot merely have overwritten lines that File had loaded first.
    EXPECT_TRUE(descriptions.opened.empty());
    KGuiStaticText* file = Read(R"(Rect = {0, 0, 200, 50}, Font = "small", File = "rules.txt")");
    EXPECT_EQ(descriptions.opened, (std::vector<std::string>{"rules.txt"}));
    EXPECT_EQ(Lines(file), (std::vector<std::string>{"first rule", "second rule"}));
}

// The file a description names stays inside the data folders.
TEST_F(GuiStaticText, AFileNameLeavingTheDataFoldersIsRefused)
{
    // The names pass through two levels of escapes: four backslashes here are two in the script
    // and one in the name read from it.
    for (const char* name : {"..\\\\secret.txt", "\\\\etc\\\\passwd", "/etc/passwd",
                             "texts/../../x.txt", "C:\\\\x.txt"})
    {
        LogRecorder::Instance().Clear();
        KGuiStaticText* text = Read(std::string(R"(Font = "small", File = ")") + name + "\"");
        EXPECT_TRUE(descriptions.opened.empty()) << name;
        EXPECT_EQ(text->GetLineCount(), 0) << name;
        // The recorder was cleared at the start of the round, so one entry means that each refusal
        // is logged exactly once.
        EXPECT_EQ(LogRecorder::Instance().Texts().size(), 1u) << name;
    }
    // A backslash inside the name is allowed and reaches the opener unchanged. The opener serves
    // no file for it, yet ReadAttributes still answers true.
    Read(R"(Font = "small", File = "texts\\rules.txt")");
    EXPECT_EQ(descriptions.opened, (std::vector<std::string>{"texts\\rules.txt"}));
}

TEST_F(GuiStaticText, AMissingTextFileLeavesTheLinesInPlace)
{
    KGuiStaticText* text = Read(R"(Rect = {0, 0, 100, 50}, Font = "small", Text = "kept")");
    EXPECT_FALSE(text->SetTextFile("/nonexistent/folder/rules.txt"));
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"kept"}));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "daubrix_static_text.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("from|disk", file);
    // Closing flushes the buffered text to disk, which has to happen before SetTextFile reads it.
    std::fclose(file);
    EXPECT_TRUE(text->SetTextFile(path.c_str()));
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"from", "disk"}));
    std::filesystem::remove(path);
}

TEST_F(GuiStaticText, ATopLineScrollsTheTextPage)
{
    auto screen = MakeScreen();
    KGuiStaticText* text = Read(R"(Rect = {0, 0, 100, 40}, Font = "small",
                                   Text = "l0|l1|l2|l3|l4|l5|l6|l7|l8|l9")");
    EXPECT_EQ(text->GetLineCount(), 10);
    // The height of 40 holds four lines of 10, while the line count still covers all ten.
    EXPECT_EQ(text->GetVisibleLineCount(), 4);
    text->SetTopLine(3);
    log.Clear();
    manager->Render(screen.get());
    EXPECT_EQ(log.With("text"),
              (std::vector<std::string>{"text \"l3\" at 0,0", "text \"l4\" at 0,10",
                                        "text \"l5\" at 0,20", "text \"l6\" at 0,30"}));
    text->ClearText();
    EXPECT_EQ(text->GetLineCount(), 0);
}

TEST_F(GuiStaticText, AlignmentAndWordWrapKeys)
{
    const struct
    {
        const char* attributes;
        int32_t alignX;
        // A width of 40 holds six characters, so "aa bb cc" with eight breaks after "bb" into two
        // lines. WordWrap = 0 gives one line, but the string "no" does not switch wrapping off.
        int32_t lines;
    } cases[] = {
        {R"(Rect = {0, 0, 40, 60}, Font = "small", Text = "aa bb cc", AlignmentX = 1)", 1, 2},
        {R"(Rect = {0, 0, 40, 60}, Font = "small", Text = "aa bb cc", WordWrap = 0)", 0, 1},
        {R"(Rect = {0, 0, 40, 60}, Font = "small", Text = "aa bb cc", WordWrap = "no")", 0, 2},
        {R"(Rect = {0, 0, 40, 60}, AlignmentX = 2, Font = "small", Text = "aa bb cc")", 2, 2},
    };
    for (const auto& test : cases)
    {
        KGuiStaticText* text = Read(test.attributes);
        EXPECT_EQ(text->GetAlignmentX(), test.alignX) << test.attributes;
        if (test.lines == 1)
        {
            // Word wrap takes effect with the next layout.
            text->SetText("aa bb cc");
        }
        EXPECT_EQ(text->GetLineCount(), test.lines) << test.attributes;
        text->Destroy();
    }
}

TEST_F(GuiStaticText, FontsAreSetWithTheirAlignmentsAndKeepTheText)
{
    auto screen = MakeScreen();
    auto* text = new KGuiStaticText();
    text->Create(0, WS_VISIBLE, 10, 10, 60, 10, dialog, 1);
    text->SetAlignmentX(KGfxTextBlock::AlignRight);
    text->SetText("abc");
    text->SetFonts(&font, nullptr);
    EXPECT_EQ(text->GetTextBlock().GetFont(false), &font);
    log.Clear();
    manager->Render(screen.get());
    // The text is 3 * 6 = 18 wide, so right alignment in a width of 60 puts it at 42. The position
    // is relative to the label, not to its corner at 10,10.
    EXPECT_EQ(log.With("text"), (std::vector<std::string>{"text \"abc\" at 42,0"}));
    // A font name the factory does not know makes ReadAttributes answer false.
    Read(R"(Font = "absent", Text = "x")", false);
}

} // namespace
