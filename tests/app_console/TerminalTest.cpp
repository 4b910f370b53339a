/*
 * Checks the exact bytes a terminal output sends, with a pipe in place of the screen. The
 * constructor's second argument chooses between escape sequences with a status line redrawn in
 * place, and plain lines. Reading the pipe empties it, so each comparison covers only what was
 * written since the last one.
 */
#include "Sys/KSysConsole.h"
#include "Sys/KSysConsoleTerminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

using Karvo::KSysConsole;
using Karvo::KSysConsoleTerminal;

namespace
{

// A terminal output on a pipe, and what it wrote.
class TerminalTest : public ::testing::Test
{
protected:
    // Non-blocking, so that reading an empty pipe fails at once and ends the loop in Written
    // instead of waiting for more bytes.
    void SetUp() override { ASSERT_EQ(pipe2(m_pipe, O_NONBLOCK), 0); }
    void TearDown() override
    {
        close(m_pipe[0]);
        close(m_pipe[1]);
    }
    std::string Written()
    {
        std::string bytes;
        char buffer[4096];
        for (ssize_t count; (count = read(m_pipe[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<size_t>(count));
        return bytes;
    }
    int Fd() const { return m_pipe[1]; }

private:
    int m_pipe[2] = {-1, -1};
};

TEST_F(TerminalTest, OnATerminalTheStatusLineStaysLastAndIsRedrawnInPlace)
{
    KSysConsoleTerminal terminal(Fd(), true);
    terminal.WriteLine("APP: first", KSysConsole::kColourBlack);
    EXPECT_EQ(Written(), "APP: first\n");
    terminal.WriteStatus("FPS 30");
    EXPECT_EQ(Written(), "\r\x1b[KFPS 30");
    terminal.WriteLine("KARVO: Video: x", KSysConsole::kColourBlue);
    // Erases the status, writes the line in blue, resets the colour and ends the line, then puts
    // the status back without a line feed so that it can be erased again.
    EXPECT_EQ(Written(), "\r\x1b[K\x1b[34mKARVO: Video: x\x1b[0m\nFPS 30");
    terminal.WriteStatus("FPS 30");
    EXPECT_EQ(Written(), "");
    terminal.WriteStatus("FPS 60");
    EXPECT_EQ(Written(), "\r\x1b[KFPS 60");
    terminal.WriteLine("ERROR: Script", KSysConsole::kColourRed);
    EXPECT_EQ(Written(), "\r\x1b[K\x1b[31mERROR: Script\x1b[0m\nFPS 60");
    terminal.ClearStatus();
    EXPECT_EQ(Written(), "\r\x1b[K");
    terminal.ClearStatus();
    EXPECT_EQ(Written(), "");
}

TEST_F(TerminalTest, ElsewhereLinesArePlainAndEachNewStatusIsALine)
{
    KSysConsoleTerminal terminal(Fd(), false);
    terminal.WriteStatus("FPS 30");
    terminal.WriteLine("KARVO: Video: x", KSysConsole::kColourBlue);
    terminal.WriteStatus("FPS 30");
    terminal.WriteStatus("");
    terminal.WriteStatus("FPS 60");
    terminal.ClearStatus();
    // FPS 30 appears once although it was given twice, and neither the empty status nor
    // ClearStatus writes anything.
    EXPECT_EQ(Written(), "FPS 30\nKARVO: Video: x\nFPS 60\n");
}

TEST_F(TerminalTest, ControlCharactersOfATextAreLeftOut)
{
    KSysConsoleTerminal terminal(Fd(), true);
    terminal.WriteLine("a\rb\x1b[2Jc\td\x7f", KSysConsole::kColourBlack);
    EXPECT_EQ(Written(), "ab[2Jc\td\n");

    // The C1 controls, as UTF-8 (U+0080 to U+009F) and as raw bytes outside any sequence; a raw
    // byte above them, and every well-formed character, stay.
    const struct
    {
        // Literals are split where a hex digit follows an escape, since the escape would otherwise
        // take that digit in as part of its number.
        const char* text;
        const char* shown;
    } cases[] = {
        {"a\xc2\x9b"
         "2Jb",
         "a2Jb"},
        {"a\xc2\x80"
         "b\xc2\x9f"
         "c",
         "abc"},
        {"a\x9b"
         "2Jb\x85"
         "c",
         "a2Jbc"},
        {"\xe9t\xe9", "\xe9t\xe9"},
        {"\xc2\xa0no-break \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8",
         "\xc2\xa0no-break \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8"},
        {"cut \xe2\x82", "cut \xe2"},
        {"overlong \xc1\x9b"
         "x",
         "overlong \xc1x"},
    };
    // In the cut text the sequence is incomplete, so its bytes are judged singly: E2 lies above 9F
    // and stays, 82 is in the C1 range and goes.
    for (const auto& entry : cases)
    {
        terminal.WriteLine(entry.text, KSysConsole::kColourBlack);
        EXPECT_EQ(Written(), std::string(entry.shown) + "\n") << entry.text;
    }
}

TEST(TerminalColours, EachColourTakesTheNearestOfTheEight)
{
    // Red is the low byte, blue the high one. A channel at 7F counts as off and at 80 as on, so
    // 0x8000FF is blue plus red: 30 + 4 + 1 = 35. Black takes no sequence.
    const struct
    {
        uint32_t colour;
        const char* sequence;
    } cases[] = {
        {0x000000, ""},         {0x0000FF, "\x1b[31m"}, {0x00FF00, "\x1b[32m"},
        {0xFF0000, "\x1b[34m"}, {0xFFFFFF, "\x1b[37m"}, {0x7F7F7F, ""},
        {0x8000FF, "\x1b[35m"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(KSysConsoleTerminal::ColourSequence(entry.colour), entry.sequence)
            << std::hex << entry.colour;
}

} // namespace
