#include "Sys/KSysLog.h"
#include "Sys/KSysString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Karvo
{
namespace
{

// A null text and an empty format are cases of their own here, not slips.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
#pragma GCC diagnostic ignored "-Wformat-overflow"
TEST(SysCoreStringFormat, MatchesTheCLibrary)
{
    KSysString text;
    text.Format("%d %5s|%-4d|%x %%", 42, "ab", 7, 255u);
    EXPECT_STREQ(text, "42    ab|7   |ff %");

    text.Format("%.3f %e %c", 3.14159, 1.5, 'Z');
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%.3f %e %c", 3.14159, 1.5, 'Z');
    EXPECT_STREQ(text, expected);

    text.Format("%*d|%.*s|%#x", 6, 12, 2, "abcdef", 16);
    EXPECT_STREQ(text, "    12|ab|0x10");

    text.Format("%s", static_cast<const char*>(nullptr));
    EXPECT_STREQ(text, "(null)");

    text.Format("plain");
    EXPECT_STREQ(text, "plain");
    text.Format("");
    EXPECT_EQ(text.GetLength(), 0);
}
#pragma GCC diagnostic pop

// The Windows prefixes and capital conversions are not printf's: the compiler's check of the
// format does not know them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
TEST(SysCoreStringFormat, TranslatesWindowsSizePrefixes)
{
    KSysString text;
    text.Format("%I64d %I64u %I64x", -(1LL << 40), 1ULL << 63, 0xABCDEF012345ULL);
    EXPECT_STREQ(text, "-1099511627776 9223372036854775808 abcdef012345");

    text.Format("%hs %hd %ld %lld %zu", "narrow", 7, 8L, 9LL, static_cast<size_t>(10));
    EXPECT_STREQ(text, "narrow 7 8 9 10");

    // F, N and L are ignored size prefixes: the argument stays a double or a pointer.
    text.Format("%Lf %Fs %Ns", 1.5, "far", "near");
    EXPECT_STREQ(text, "1.500000 far near");

    text.Format("%S|%ls|%C|%lc|%hS|%hC", L"wide", L"also", static_cast<wchar_t>(L'w'),
                static_cast<wchar_t>(L'v'), "thin", 'n');
    EXPECT_STREQ(text, "wide|also|w|v|thin|n");
}

#pragma GCC diagnostic pop

std::vector<std::string> g_logged;

void RecordLog(const char* text)
{
    g_logged.emplace_back(text);
}

// Widths and precisions on %n are part of what is refused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
// A %n in any of its forms writes nothing, neither into memory nor into the text, and the
// conversions around it keep their own arguments.
TEST(SysCoreStringFormat, CountConversionsAreRefused)
{
    static bool sinkAdded = false;
    if (!sinkAdded)
        KSysLogAddSink(&RecordLog);
    sinkAdded = true;

    int count = -7;
    signed char small = -7;
    long long wide = -7;
    KSysString text;
    struct Case
    {
        const char* what;
        std::function<void()> format;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", [&] { text.Format("ab%ncd", &count); }, "abcd"},
        {"between", [&] { text.Format("%d%n|%s", 1, &count, "x"); }, "1|x"},
        {"with a width", [&] { text.Format("%5n%d", &count, 2); }, "2"},
        {"width and precision from the arguments",
         [&] { text.Format("%*.*n%d|%d", 3, 4, &count, 5, 6); }, "5|6"},
        {"char size", [&] { text.Format("%hhn%s", &small, "y"); }, "y"},
        {"64-bit size", [&] { text.Format("%lln%d", &wide, 8); }, "8"},
        {"two of them", [&] { text.Format("%n%d%n%d", &count, 1, &count, 2); }, "12"},
    };
    for (const Case& c : cases)
    {
        g_logged.clear();
        c.format();
        EXPECT_STREQ(text, c.expected) << c.what;
        EXPECT_EQ(g_logged, std::vector<std::string>{"KARVO: String: A %n conversion was refused.\n"})
            << c.what;
    }
    EXPECT_EQ(count, -7);
    EXPECT_EQ(small, -7);
    EXPECT_EQ(wide, -7);
}
#pragma GCC diagnostic pop

// What is no conversion reaches the text as it stands.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
TEST(SysCoreStringFormat, UnknownConversionsArePrintedAsWritten)
{
    KSysString text;
    text.Format("%y|%5q|100%");
    EXPECT_STREQ(text, "%y|%5q|100%");
    text.Format("%a", 1.0);
    EXPECT_STREQ(text, "0x1p+0");

    // Arguments by position are not taken, so no %n can come in that way either.
    int count = -7;
    text.Format("%1$d|%1$n", &count);
    EXPECT_STREQ(text, "%1$d|%1$n");
    EXPECT_EQ(count, -7);
}
#pragma GCC diagnostic pop

TEST(SysCoreStringFormat, MayTakeItsOwnTextAsArgument)
{
    KSysString text("base");
    text.Format("%s\\%s.%s", text.GetText(), "name", text.GetText());
    EXPECT_STREQ(text, "base\\name.base");
}

TEST(SysCoreStringFormat, GrowsBeyondTheEstimate)
{
    // The estimate for %f is precision + 312: far below a 600-character width.
    KSysString text;
    text.Format("%600f", 1.0);
    EXPECT_EQ(text.GetLength(), 600);
    EXPECT_EQ(std::string(text).substr(590), "  1.000000");

    text.Format("%400d|%300s", 5, "x");
    EXPECT_EQ(text.GetLength(), 701);
    EXPECT_EQ(text[399], '5');
    EXPECT_EQ(text[700], 'x');

    const std::string big(5000, 'q');
    text.Format("<%s>", big.c_str());
    EXPECT_EQ(text.GetLength(), 5002);
}

TEST(SysCoreStringFormat, LeavesSharersAlone)
{
    KSysString original("before");
    KSysString copy(original);
    copy.Format("%d", 1);
    EXPECT_STREQ(copy, "1");
    EXPECT_STREQ(original, "before");
}

} // namespace
} // namespace Karvo
