#include "Sys/KSysString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace Karvo
{
namespace
{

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
