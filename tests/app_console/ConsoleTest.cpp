/*
 * Feeds the console text and compares what an in-memory output recorded: lines, colours and status
 * entries. Writing happens apart from the calling thread, so most tests queue text and then call
 * Stop, which returns once the queue is written and the record complete. What must be seen while
 * the console still runs is polled with WaitFor. Console state is static, so each test has to
 * leave the output detached and the console stopped and hidden for the next.
 */
#include "ConsoleFixture.h"

#include "Gfx/KGfxPixelOps.h"
#include "Sys/KSysConsoleControl.h"
#include "Sys/KSysLog.h"

#include <string>
#include <vector>

using Karvo::KSysConsole;
using Karvo::KSysConsoleMemory;

namespace
{

using Lines = std::vector<std::string>;

TEST_F(ConsoleTest, LinesAreColouredByTheWordBeforeTheFirstColon)
{
    // The word counts only as a whole, in capitals and with a colon after it: KARVOX, karvo and a
    // bare KARVO all stay black, while "ERROR:no blank" is red without a space after the colon.
    const struct
    {
        const char* line;
        uint32_t colour;
    } cases[] = {
        {"KARVO: Video: Mode set", KSysConsole::kColourBlue},
        {"ERROR: Script line 3", KSysConsole::kColourRed},
        {"APP: Exiting...", KSysConsole::kColourBlack},
        {"no colon at all", KSysConsole::kColourBlack},
        {"KARVOX: longer word", KSysConsole::kColourBlack},
        {"karvo: other case", KSysConsole::kColourBlack},
        {": empty word", KSysConsole::kColourBlack},
        {"ERROR:no blank", KSysConsole::kColourRed},
        {"KARVO", KSysConsole::kColourBlack},
    };
    for (const auto& entry : cases)
        KSysConsole::AddText((std::string(entry.line) + "\n").c_str());
    KSysConsole::Stop();
    std::vector<KSysConsoleMemory::Entry> lines;
    for (const auto& entry : output.Entries())
    {
        if (entry.kind == KSysConsoleMemory::Kind::Line)
            lines.push_back(entry);
    }
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t index = 0; index < lines.size(); ++index)
    {
        EXPECT_EQ(lines[index].text, cases[index].line);
        EXPECT_EQ(lines[index].colour, cases[index].colour) << cases[index].line;
    }
}

TEST_F(ConsoleTest, TextAfterTheLastLineFeedWaitsForTheNextOne)
{
    KSysConsole::AddText("a\nb");
    ASSERT_TRUE(WaitFor([this] { return output.Lines() == Lines{"a"}; }));
    // Completes the held back b as bc. The carriage return stays in the text, because only the
    // line feed ends a line.
    KSysConsole::AddText("c\r\n");
    EXPECT_EQ(LinesAfterStop(), (Lines{"a", "bc\r"}));
}

TEST_F(ConsoleTest, ALineLongerThanTheBufferIsWrittenInPiecesThatFitIt)
{
    // With a buffer size of 1024, for example, the 3000 characters come out as pieces of 1023,
    // 1023 and 954. Exactly three pieces need a size from 1001 to 1500.
    const int fits = KSysConsole::kLineBufferSize - 1;
    std::string text;
    for (int index = 0; index < 3000; ++index)
        text += static_cast<char>('a' + index % 26);
    KSysConsole::AddText((text + "\nnext\n").c_str());
    const Lines lines = LinesAfterStop();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], text.substr(0, fits));
    EXPECT_EQ(lines[1], text.substr(fits, fits));
    EXPECT_EQ(lines[2], text.substr(2 * fits));
    EXPECT_EQ(lines[3], "next");
}

TEST_F(ConsoleTest, StopWritesWhatWasQueuedBeforeIt)
{
    for (int index = 0; index < 200; ++index)
        Karvo::KSysLog("APP: line %d\n", index);
    Karvo::KSysLog("APP: Exiting...\n");
    const Lines lines = LinesAfterStop();
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(lines.back(), "APP: Exiting...");
    EXPECT_FALSE(KSysConsole::IsRunning());
}

TEST_F(ConsoleTest, AHiddenConsoleWritesNothingUntilShownAgain)
{
    KSysConsole::AddText("shown\n");
    // The first text may still be queued here and must be written all the same: visibility counts
    // when text is added, and text added while hidden is dropped, not kept for later.
    KSysConsole::Show(false);
    EXPECT_FALSE(KSysConsole::IsVisible());
    KSysConsole::AddText("while hidden\n");
    KSysConsole::Show(true);
    KSysConsole::AddText("shown again\n");
    EXPECT_EQ(LinesAfterStop(), (Lines{"shown", "shown again"}));
}

TEST_F(ConsoleTest, TextsLoggedWhileASurfaceIsLockedDoNotReachTheConsole)
{
    Karvo::KSysLog("before\n");
    // Acts as a locked surface. The count is global, so it must come back down or later log lines
    // would be kept from the console too.
    ++Karvo::KGfxLockedSurfaceCount;
    Karvo::KSysLog("while locked\n");
    --Karvo::KGfxLockedSurfaceCount;
    Karvo::KSysLog("after\n");
    EXPECT_EQ(LinesAfterStop(), (Lines{"before", "after"}));
}

const char* g_status = "";
const char* Status()
{
    return g_status;
}

TEST_F(ConsoleTest, TheStatusLineIsRefreshedWhileShownAndTakenAwayWhenHidden)
{
    g_status = "FPS 30";
    KSysConsole::SetStatusCallback(&Status);
    const auto hasStatus = [this](const char* text)
    {
        for (const auto& entry : output.Entries())
        {
            if (entry.kind == KSysConsoleMemory::Kind::Status && entry.text == text)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return hasStatus("FPS 30"); }));
    // No console call follows this change, so the new text can only appear if the console asks the
    // callback again by itself.
    g_status = "FPS 60";
    ASSERT_TRUE(WaitFor([&] { return hasStatus("FPS 60"); }));
    KSysConsole::Show(false);
    KSysConsole::Stop();
    const auto entries = output.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().kind, KSysConsoleMemory::Kind::ClearStatus);
}

TEST_F(ConsoleTest, TheRectangleIsKeptAsGiven)
{
    const Karvo::KSysScreenRect rect{10, 20, 400, 300};
    KSysConsole::Control().SetRect(rect);
    Karvo::KSysScreenRect read{1, 2, 3, 4};
    KSysConsole::Control().GetRect(read);
    EXPECT_EQ(read.left, 10);
    EXPECT_EQ(read.top, 20);
    EXPECT_EQ(read.right, 400);
    EXPECT_EQ(read.bottom, 300);
}

// Does without the fixture, whose SetUp would already have started the console. Output and
// visibility are set first, so that only the stopped state can explain the lost text.
TEST(ConsoleStopped, TextIsIgnoredWhileTheConsoleIsNotRunning)
{
    KSysConsoleMemory output;
    KSysConsole::SetOutput(&output);
    KSysConsole::Show(true);
    KSysConsole::AddText("before start\n");
    ASSERT_TRUE(KSysConsole::Start());
    KSysConsole::AddText("running\n");
    KSysConsole::Stop();
    KSysConsole::AddText("after stop\n");
    KSysConsole::Show(false);
    KSysConsole::SetOutput(nullptr);
    EXPECT_EQ(output.Lines(), Lines{"running"});
}

} // namespace
