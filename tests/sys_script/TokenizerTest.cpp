/*
 * The tests run the script tokenizer over text held in memory and, for failed opens and reads,
 * over files opened by name. Most token rules sit in one table: a helper reads the expected tokens
 * in order, wants the end of the file right after them and then compares the log. The other tests
 * cover positions, pushed-back tokens, number reading and line reading. One token object is
 * refilled by successive reads, so its content has to be checked before the next read.
 */
#include "ScriptTestSupport.h"

#include "Sys/KSysFileException.h"
#include "Sys/KSysScriptTokenizer.h"
#include "platform/system/TestSystemBackend.h"

#include "../platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

using namespace Karvo;
using ScriptTest::ExpectLogged;
using ScriptTest::LogCapture;
using ScriptTest::TextTokenizer;

namespace
{

// A token as the tests spell it: kind, and the integer, real or text it carries.
struct Expected
{
    // Either one of the KSysScriptToken kinds or, for a single character, the code of that
    // character, as Char() builds it.
    int kind;
    int integer = 0;
    float real = 0.0f;
    std::string text;
};

Expected Int(int value)
{
    return {KSysScriptToken::Integer, value, 0.0f, ""};
}
Expected Real(float value)
{
    return {KSysScriptToken::Real, 0, value, ""};
}
Expected Str(const std::string& text)
{
    return {KSysScriptToken::String, 0, 0.0f, text};
}
Expected Ident(const std::string& text)
{
    return {KSysScriptToken::Identifier, 0, 0.0f, text};
}
// The code is compared as a non-negative int: byte 0xFF is expected as 255, not as the -1 a signed
// char would give.
Expected Char(int c)
{
    return {c, 0, 0.0f, ""};
}

struct TokenCase
{
    const char* name;
    std::string input;
    std::vector<Expected> tokens;
    const char* logged = nullptr; // a text the log must hold, or none logged at all
};

// A failed ASSERT returns from this helper alone, so the remaining cases of the table still run.
void ExpectTokens(const TokenCase& test)
{
    // The capture has to exist before the first token is read, since errors are logged while
    // reading.
    LogCapture log;
    TextTokenizer tokenizer(test.input);
    KSysScriptToken token;
    for (const Expected& expected : test.tokens)
    {
        // The kind is asserted because the value checks below make sense just for a token of the
        // expected kind.
        ASSERT_EQ(tokenizer.NextToken(token), expected.kind) << test.name;
        if (expected.kind == KSysScriptToken::Integer)
        {
            EXPECT_EQ(token.GetInt(), expected.integer) << test.name;
        }
        if (expected.kind == KSysScriptToken::Real)
        {
            EXPECT_FLOAT_EQ(token.GetReal(), expected.real) << test.name;
        }
        // The token itself is asked whether it carries text, so a kind that unexpectedly has some
        // is compared with the empty default.
        if (token.HasText())
        {
            EXPECT_EQ(token.GetText(), expected.text) << test.name;
        }
    }
    // One more read proves that nothing is left over, such as the tail of a token that was cut.
    EXPECT_EQ(tokenizer.NextToken(token), KSysScriptToken::EndOfFile) << test.name;
    ExpectLogged(log, test.logged, test.name);
}

} // namespace

TEST(SysScriptTokenizer, TokenTable)
{
    // Longer than the 1023 characters a token keeps. The cases that use it expect "z" next, so the
    // surplus must be read and dropped rather than returned as a second token.
    const std::string longText(1500, 'q');
    // Some expected values need working out. 0x123456789 has nine digits and loses the top one,
    // leaving 0x23456789. Escape codes are decimal: \65 is 'A', \065 followed by 1 gives "A1"
    // because three digits are the limit, and \300 keeps 300 - 256 = 44, a comma. An unknown
    // escape such as \q yields the letter alone.
    const TokenCase cases[] = {
        {"hex upper", "0x1F", {Int(31)}},
        {"hex lower", "0x1f", {Int(31)}},
        {"digit before x ignored", "9x1F", {Int(31)}},
        {"hex without digits", "0x", {Int(0)}},
        {"hex style bit", "0x80000000", {Int(INT_MIN)}},
        {"hex all bits", "0xFFFFFFFF", {Int(-1)}},
        {"hex too long keeps low bits", "0x123456789", {Int(0x23456789)}, "ERROR: Script"},
        {"hex ends at non-digit", "0x1Fg", {Int(31), Ident("g")}},
        {"upper X is no hex", "0X1", {Int(0), Ident("X1")}},
        {"decimal", "42 -7", {Int(42), Int(-7)}},
        {"decimal saturates up", "3000000000", {Int(INT_MAX)}, "ERROR: Script"},
        {"decimal saturates down", "-3000000000", {Int(INT_MIN)}, "ERROR: Script"},
        {"decimal far too large", "99999999999999999999999", {Int(INT_MAX)}, "ERROR: Script"},
        {"real", "1.25", {Real(1.25f)}},
        {"real minus point", "-.5", {Real(-0.5f)}},
        {"real trailing point", "5.", {Real(5.0f)}},
        {"point cannot start a number", ".5", {Char('.'), Int(5)}},
        {"lone minus", "- x", {Char('-'), Ident("x")}},
        {"minus before x", "-x1", {Char('-'), Ident("x1")}},
        {"number ends at letter", "12ab", {Int(12), Ident("ab")}},
        {"identifier", "_Name9 b", {Ident("_Name9"), Ident("b")}},
        {"single slash", "a/b", {Ident("a"), Char('/'), Ident("b")}},
        {"comment to line end", "a // b c\nd", {Ident("a"), Ident("d")}},
        {"comment at end without line end", "a // last", {Ident("a")}},
        {"characters",
         "{}[]=|+,;#",
         {Char('{'), Char('}'), Char('['), Char(']'), Char('='), Char('|'), Char('+'), Char(','),
          Char(';'), Char('#')}},
        {"string", "\"a b\"", {Str("a b")}},
        {"escaped code then letter", "\"\\65x\"", {Str("Ax")}},
        {"escape takes three digits at most", "\"\\0651\"", {Str("A1")}},
        {"named escapes", "\"\\a\\b\\f\\n\\r\\t\\v\"", {Str("\a\b\f\n\r\t\v")}},
        {"escaped quote and backslash", "\"\\\"\\\\\\q\"", {Str("\"\\q")}},
        {"escape too large keeps low bits",
         "\"\\300\"",
         {Str(",")},
         "Escape sequence too large.\n"},
        {"carriage return in string", "\"a\rb\"", {Str("a\rb")}},
        {"line feed ends string", "\"ab\ncd", {Str("ab"), Ident("cd")}, "Unfinished string."},
        {"end of file ends string", "\"ab", {Str("ab")}, "Unfinished string."},
        {"byte 255 in string is text", "\"\xFF\"", {Str("\xFF")}},
        {"byte 255 outside string", "a\xFF b", {Ident("a"), Char(255), Ident("b")}},
        {"long identifier cut",
         longText + " z",
         {Ident(longText.substr(0, 1023)), Ident("z")},
         "ERROR: Script"},
        {"long string cut",
         "\"" + longText + "\" z",
         {Str(longText.substr(0, 1023)), Ident("z")},
         "ERROR: Script"},
        {"long number cut",
         std::string(1500, '1') + " z",
         {Int(INT_MAX), Ident("z")},
         "ERROR: Script"},
    };
    // Each case gets its own tokenizer and log capture inside the helper, so the order of the
    // table does not matter.
    for (const TokenCase& test : cases)
        ExpectTokens(test);
}

TEST(SysScriptTokenizer, CountsLinesAndColumns)
{
    TextTokenizer tokenizer("a\n  bc // note\r\n\n d");
    KSysScriptToken token;
    tokenizer.NextToken(token);
    // The position is that of the last character of the token. The line feed after "a" is not
    // counted yet, so the line is still 1.
    EXPECT_EQ(tokenizer.GetLine(), 1);
    EXPECT_EQ(tokenizer.GetColumn(), 1);
    tokenizer.NextToken(token);
    EXPECT_EQ(tokenizer.GetLine(), 2);
    // Two spaces and two letters make column 4, the place of the "c" and not of the "b".
    EXPECT_EQ(tokenizer.GetColumn(), 4);
    tokenizer.NextToken(token);
    EXPECT_STREQ(token.GetText(), "d");
    EXPECT_EQ(tokenizer.GetLine(), 4);
    EXPECT_EQ(tokenizer.GetColumn(), 2);
    // Each time the end of the file is reached it counts as one character read.
    EXPECT_EQ(tokenizer.NextToken(token), KSysScriptToken::EndOfFile);
    EXPECT_EQ(tokenizer.GetColumn(), 3);
    EXPECT_EQ(tokenizer.NextToken(token), KSysScriptToken::EndOfFile);
    EXPECT_EQ(tokenizer.GetColumn(), 4);
}

TEST(SysScriptTokenizer, PushBackReturnsLastFirstAndRefusesAnEleventh)
{
    LogCapture log;
    TextTokenizer tokenizer("next");
    KSysScriptToken token;
    // Fills the store to its limit with the integers from 0 upward, so the order in which they
    // come back can be told from their values.
    for (int value = 0; value < KSysScriptTokenizer::kMaxPushBack; ++value)
    {
        token.SetInt(value);
        EXPECT_TRUE(tokenizer.PushBack(token));
    }
    // The refused token must leave the stored ones alone. Had it replaced or joined them, the
    // first read below would not give an integer of the highest value.
    token.SetIdentifier("eleventh");
    EXPECT_FALSE(tokenizer.PushBack(token));
    EXPECT_TRUE(log.Contains("ERROR: Script"));
    for (int value = KSysScriptTokenizer::kMaxPushBack - 1; value >= 0; --value)
    {
        ASSERT_EQ(tokenizer.NextToken(token), KSysScriptToken::Integer);
        EXPECT_EQ(token.GetInt(), value);
    }
    // The text itself is reached once the pushed-back tokens are used up.
    ASSERT_EQ(tokenizer.NextToken(token), KSysScriptToken::Identifier);
    EXPECT_STREQ(token.GetText(), "next");
}

// Numbers read as integers whatever their form; reals beyond the integers saturate, and any other
// token is left for the next read.
TEST(SysScriptTokenizer, NextNumberReadsIntegersRealsAndLeavesTheRest)
{
    TextTokenizer tokenizer("12 -7 3.75 -2.5 3000000000.0 -3000000000.0 word 5");
    // Fractions are cut toward zero, so 3.75 gives 3 and -2.5 gives -2, where rounding down would
    // give -3. The last 0 is the answer for "word", which is no number.
    const int32_t expected[] = {12, -7, 3, -2, INT32_MAX, INT32_MIN, 0};
    for (const int32_t value : expected)
    {
        EXPECT_EQ(tokenizer.NextNumber(), value);
    }
    KSysScriptToken token;
    ASSERT_EQ(tokenizer.NextToken(token), KSysScriptToken::Identifier);
    EXPECT_STREQ(token.GetText(), "word");
    // Number reading goes on normally once the word has been taken by NextToken.
    EXPECT_EQ(tokenizer.NextNumber(), 5);
}

TEST(SysScriptTokenizer, PushedBackTextIsACopy)
{
    // With no text to read, the pushed-back token is the one thing the tokenizer can return.
    TextTokenizer tokenizer("");
    KSysScriptToken token;
    token.SetString("kept");
    tokenizer.PushBack(token);
    // Reusing the same token object would alter the stored one if the tokenizer kept a pointer to
    // it or to its text.
    token.SetString("changed");
    tokenizer.NextToken(token);
    EXPECT_STREQ(token.GetText(), "kept");
}

TEST(SysScriptTokenizer, ReadLineSplitsEveryLineEnd)
{
    // Holds the pair \r\n, a lone \r and lone line feeds. The two line feeds in a row enclose an
    // empty line, which must be returned and not skipped.
    TextTokenizer tokenizer("abc\r\ndef\rghi\n\nlast");
    char line[32];
    const char* expected[] = {"abc", "def", "ghi", "", "last"};
    for (const char* text : expected)
    {
        // The result is the length without the terminator, so an empty line gives 0 and stays
        // distinct from the -1 at the end of the file.
        ASSERT_EQ(tokenizer.ReadLine(line, sizeof(line)), static_cast<int>(strlen(text)));
        EXPECT_STREQ(line, text);
    }
    // Counting starts at 1 and five lines were read, the last one ended by the end of the file,
    // which gives 1 + 5 = 6.
    EXPECT_EQ(tokenizer.GetLine(), 6);
    EXPECT_EQ(tokenizer.ReadLine(line, sizeof(line)), -1);
}

TEST(SysScriptTokenizer, ReadLineCutsToItsBuffer)
{
    LogCapture log;
    TextTokenizer tokenizer("abcdefgh\nxy\n");
    // One byte longer than the size passed below. The fifth '#' is a guard that must survive the
    // cut line.
    char line[5] = {'#', '#', '#', '#', '#'};
    // The size includes the terminator, so 4 leaves room for three characters.
    EXPECT_EQ(tokenizer.ReadLine(line, 4), 3);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(line[4], '#');
    EXPECT_TRUE(log.Contains("ERROR: Script"));
    // The rest of the cut line, "defgh", is dropped, so this read starts at the next line.
    EXPECT_EQ(tokenizer.ReadLine(line, 4), 2);
    EXPECT_STREQ(line, "xy");
}

TEST(SysScriptTokenizer, OpenFailsForAMissingFile)
{
    KSysScriptTokenizer tokenizer;
    EXPECT_FALSE(tokenizer.Open("no_such_script_file.txt"));
    // After a failed open the tokenizer can still be asked for tokens and reports the end of the
    // file at once.
    KSysScriptToken token;
    EXPECT_EQ(tokenizer.NextToken(token), KSysScriptToken::EndOfFile);
}

// A file that is there but fails to read stops the tokens like its end, and the tokenizer tells
// the two apart; an open that fails says why.
TEST(SysScriptTokenizer, AFailedReadIsToldFromTheEndOfTheFile)
{
    TempFolder folder;
    platform::system::TestSystemBackend backend;
    // Declared after the backend it installs, so it is destroyed first and the backend outlives
    // its installation.
    platform::system::ScopedBackend installed{backend};
    KSysFileException error;
    KSysScriptTokenizer tokenizer;
    EXPECT_FALSE(tokenizer.Open(folder.Path("missing.txt").c_str(), &error));
    EXPECT_EQ(error.GetCause(), KSysFileException::FileNotFound);

    folder.WriteFile("script.txt", "one two");
    // The same tokenizer is opened twice, first with working reads and then with failing ones. The
    // failure flag has to follow the current file.
    for (const bool failing : {false, true})
    {
        ASSERT_TRUE(tokenizer.Open(folder.Path("script.txt").c_str(), &error));
        KSysScriptToken token;
        if (failing)
        {
            // Set after the open, so that the open succeeds and the failure hits the reading of
            // the text. The expected count of 0 tokens also means that Open() has not read the
            // text ahead.
            backend.FailCall(platform::system::Call::Read, EIO);
        }
        int tokens = 0;
        while (tokenizer.NextToken(token) != KSysScriptToken::EndOfFile)
        {
            ++tokens;
        }
        // Lifted before the tokenizer is closed, so the injected error is limited to the reads
        // above.
        backend.ClearFailures();
        EXPECT_EQ(tokens, failing ? 0 : 2);
        // True after a failed read as well, so a caller that needs to know whether the text was
        // complete has to ask HasReadFailed() too.
        EXPECT_TRUE(tokenizer.IsEndOfFile());
        EXPECT_EQ(tokenizer.HasReadFailed(), failing);
        tokenizer.Close();
    }
}
