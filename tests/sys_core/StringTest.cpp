/*
 * Checks the string class from outside: which buffer a value points at, how many holders that
 * buffer reports, and what the text is after each change. Converting a string to const char*
 * exposes its buffer, so equal addresses mean two strings share one and different addresses mean
 * they do not. The same view is used for appending, searching, cutting, direct writing, hashing
 * and building strings in raw storage. Each test makes its own strings and depends on no other
 * test.
 */
#include "Sys/KSysString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace Karvo
{
namespace
{

TEST(SysCoreString, EmptyValueIsSharedAndNeverChanged)
{
    KSysString empty;
    const char* shared = empty;
    {
        KSysString copy(empty);
        KSysString assigned;
        assigned = empty;
        EXPECT_EQ(static_cast<const char*>(copy), shared);
        EXPECT_EQ(static_cast<const char*>(assigned), shared);
    }
    // The count still reads -1 after two more strings took the value and let it go, so it is a
    // fixed mark and not a tally of holders.
    EXPECT_EQ(empty.GetRefCount(), -1);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_STREQ(empty, "");
}

TEST(SysCoreString, NullSmallIntegerAndEmptyTextGiveTheEmptyValue)
{
    // The temporary string is gone after this statement; the pointer stays good for comparison
    // because the empty value lives in one lasting shared buffer.
    const char* shared = KSysString();
    // The values 1 and 0xFFFF are integers in pointer form. They must be recognised before
    // anything reads through them, as no text lies at such addresses.
    const char* inputs[] = {nullptr, reinterpret_cast<const char*>(uintptr_t{1}),
                            reinterpret_cast<const char*>(uintptr_t{0xFFFF}), ""};
    for (const char* input : inputs)
    {
        KSysString text(input);
        EXPECT_EQ(static_cast<const char*>(text), shared);
        // Starting from "x" makes the assignment replace real text, so length 0 cannot be left
        // over from a default-built string.
        KSysString assigned("x");
        assigned = input;
        EXPECT_EQ(assigned.GetLength(), 0);
    }
    EXPECT_EQ(static_cast<const char*>(KSysString('z', 0)), shared);
    EXPECT_STREQ(KSysString('z', 3), "zzz");
}

TEST(SysCoreString, CapacityFollowsThePoolSizes)
{
    struct Case
    {
        int length;
        int capacity;
    };
    // The lengths sit on both sides of each step: 64 characters fit a capacity of 64, while 65
    // move up to 128. Above 512 the capacity is the length itself, so 513 gives 513.
    const Case cases[] = {{1, 64},    {64, 64},   {65, 128},  {128, 128}, {129, 256},
                          {256, 256}, {257, 512}, {512, 512}, {513, 513}, {2000, 2000}};
    for (const Case& c : cases)
    {
        KSysString text('a', c.length);
        EXPECT_EQ(text.GetLength(), c.length);
        EXPECT_EQ(text.GetCapacity(), c.capacity) << c.length;
        // The terminator lies beyond the counted capacity: with 64 characters in a capacity of 64,
        // index 64 must still be readable and hold zero.
        EXPECT_EQ(text[c.length], '\0');
        EXPECT_EQ(text.GetRefCount(), 1);
    }
}

TEST(SysCoreString, CopiesShareUntilOneIsWritten)
{
    KSysString first("shared text");
    KSysString second(first);
    EXPECT_EQ(static_cast<const char*>(first), static_cast<const char*>(second));
    EXPECT_EQ(first.GetRefCount(), 2);

    struct Write
    {
        const char* name;
        void (*apply)(KSysString&);
        const char* expected;
    };
    // Every operation here changes the text, so each must first give its string a buffer of its
    // own. The trim row also shows that "xt" is a set of characters: it strips 't', then 'x', and
    // stops at 'e'.
    const Write writes[] = {
        {"append", [](KSysString& s) { s += "!"; }, "shared text!"},
        {"upper", [](KSysString& s) { s.ToUpper(); }, "SHARED TEXT"},
        {"remove", [](KSysString& s) { s.Remove('e'); }, "shard txt"},
        {"trim", [](KSysString& s) { s.TrimRight("xt"); }, "shared te"},
        {"write",
         [](KSysString& s)
         {
             // Only 4 characters are asked for although the text has 11; the rest must still be
             // carried over into the private buffer.
             s.BeginWrite(4)[0] = 'S';
             s.EndWrite();
         },
         "Shared text"},
    };
    for (const Write& write : writes)
    {
        KSysString owner(first);
        KSysString writer(first);
        write.apply(writer);
        EXPECT_STREQ(writer, write.expected) << write.name;
        EXPECT_STREQ(owner, "shared text") << write.name;
        EXPECT_STREQ(first, "shared text") << write.name;
        EXPECT_EQ(writer.GetRefCount(), 1) << write.name;
    }
    // The owner and writer of each round have released their buffers, leaving just first and
    // second.
    EXPECT_EQ(first.GetRefCount(), 2);
}

TEST(SysCoreString, AssignmentSharesAndReleases)
{
    KSysString a("alpha");
    KSysString b("beta");
    b = a;
    EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(b));
    EXPECT_EQ(a.GetRefCount(), 2);
    b = "gamma";
    EXPECT_STREQ(b, "gamma");
    EXPECT_STREQ(a, "alpha");
    EXPECT_EQ(a.GetRefCount(), 1);
    b = 'q';
    EXPECT_STREQ(b, "q");
    // Assigning a string to itself must neither free its buffer nor raise the count; letting go of
    // the old text before taking the new would lose "alpha".
    KSysString& alias = a;
    a = alias;
    EXPECT_STREQ(a, "alpha");
    EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(SysCoreString, AppendInPlaceWhenUnsharedAndRoomy)
{
    KSysString text("abc");
    const char* before = text;
    // 3 + 3 characters fit the capacity of 64 and nobody else holds the buffer, so the address
    // must not change.
    text += "def";
    EXPECT_EQ(static_cast<const char*>(text), before);
    EXPECT_STREQ(text, "abcdef");
    text += "";
    text += static_cast<const char*>(nullptr);
    EXPECT_EQ(text.GetLength(), 6);

    KSysString big('x', 64);
    big += "y";
    EXPECT_EQ(big.GetLength(), 65);
    EXPECT_EQ(big.GetCapacity(), 128);

    KSysString self("ab");
    // Source and target are one buffer here, so the append must copy the original 2 characters and
    // not chase its own growing end.
    self += self;
    EXPECT_STREQ(self, "abab");
}

TEST(SysCoreString, AppendingAStringTakesItsWholeLength)
{
    const KSysString zeroInside("a\0b", 3);
    KSysString inPlace("x");
    inPlace += zeroInside;
    // 63 + 3 = 66 characters exceed the capacity of 64, so this append has to move to a larger
    // buffer, while the one above stays in place with 4.
    KSysString grown('y', 63);
    grown += zeroInside;
    const KSysString joined = KSysString("x") + zeroInside;
    ASSERT_EQ(inPlace.GetLength(), 4);
    // Comparing 5 bytes covers the inner zero and the terminator; a plain string comparison would
    // stop after "xa".
    EXPECT_EQ(std::memcmp(inPlace, "xa\0b", 5), 0);
    ASSERT_EQ(grown.GetLength(), 66);
    EXPECT_EQ(std::memcmp(grown.GetText() + 63, "a\0b", 4), 0);
    EXPECT_EQ(joined.GetLength(), inPlace.GetLength());
}

TEST(SysCoreString, Concatenation)
{
    KSysString left("left");
    EXPECT_STREQ(left + KSysString("right"), "leftright");
    EXPECT_STREQ(left + "-", "left-");
    EXPECT_STREQ("-" + left, "-left");
    EXPECT_EQ(static_cast<const char*>(KSysString() + ""), static_cast<const char*>(KSysString()));
}

TEST(SysCoreString, FindCharactersAndTexts)
{
    const KSysString text("a.b.c");
    struct CharCase
    {
        char ch;
        int start;
        int expected;
    };
    // A negative start counts as 0, and start 5, equal to the length, finds nothing.
    const CharCase charCases[] = {{'.', 0, 1},  {'.', 2, 3},  {'.', 4, -1},
                                  {'z', 0, -1}, {'c', 5, -1}, {'a', -2, 0}};
    for (const CharCase& c : charCases)
        EXPECT_EQ(text.Find(c.ch, c.start), c.expected) << c.ch << c.start;

    struct TextCase
    {
        const char* needle;
        int start;
        int expected;
    };
    // The empty needle matches at start 5, the very end of the text, but not at 6, which lies past
    // it.
    const TextCase textCases[] = {{"b.c", 0, 2}, {".", 2, 3}, {"a", 1, -1},
                                  {"c", 5, -1},  {"", 5, 5},  {"", 6, -1}};
    for (const TextCase& c : textCases)
        EXPECT_EQ(text.Find(c.needle, c.start), c.expected) << c.needle << c.start;
    EXPECT_EQ(text.Find("c"), 4);
}

TEST(SysCoreString, LeftAndRight)
{
    const KSysString text("abcdef");
    struct Case
    {
        int n;
        const char* left;
        const char* right;
    };
    const Case cases[] = {{-3, "", ""},
                          {0, "", ""},
                          {2, "ab", "ef"},
                          {6, "abcdef", "abcdef"},
                          {9, "abcdef", "abcdef"}};
    for (const Case& c : cases)
    {
        EXPECT_STREQ(text.Left(c.n), c.left) << c.n;
        EXPECT_STREQ(text.Right(c.n), c.right) << c.n;
    }
    // Asking for the whole text shares the buffer instead of copying it.
    EXPECT_EQ(static_cast<const char*>(text.Right(6)), static_cast<const char*>(text));
}

TEST(SysCoreString, DirectWriting)
{
    KSysString text;
    char* buffer = text.BeginWrite(10);
    // The fourth byte is the terminator, which EndWrite(-1) needs to find the length of 3.
    std::memcpy(buffer, "abc", 4);
    text.EndWrite(-1);
    EXPECT_EQ(text.GetLength(), 3);
    EXPECT_STREQ(text, "abc");

    // Here the length and the terminator are set at once, so the five bytes copied below need no
    // zero of their own.
    char* fixed = text.BeginWriteOfLength(5);
    EXPECT_EQ(text.GetLength(), 5);
    EXPECT_EQ(fixed[5], '\0');
    std::memcpy(fixed, "12345", 5);
    EXPECT_STREQ(text, "12345");
    text.EndWrite(2);
    EXPECT_STREQ(text, "12");

    // A long request moves to a bigger buffer keeping text and length.
    text.BeginWrite(600);
    EXPECT_EQ(text.GetCapacity(), 600);
    EXPECT_STREQ(text, "12");
}

TEST(SysCoreString, RemoveTrimAndCase)
{
    KSysString text("a-b-c--");
    EXPECT_EQ(text.Remove('-'), 4);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(text.GetLength(), 3);

    KSysString padded("name \t\r\n");
    padded.TrimRight(" \t\r\n");
    EXPECT_STREQ(padded, "name");
    KSysString zeroed("ab\0  ", 5);
    zeroed.TrimRight(" ");
    // Trimming starts from the counted end and stops at the inner zero. Looking characters up with
    // strchr would match the set's own terminator and strip that zero too.
    EXPECT_EQ(zeroed.GetLength(), 3);

    KSysString mixed("MiXeD 1");
    mixed.ToLower();
    EXPECT_STREQ(mixed, "mixed 1");
    mixed.ToUpper();
    EXPECT_STREQ(mixed, "MIXED 1");

    KSysString gone("x");
    gone.Empty();
    EXPECT_EQ(static_cast<const char*>(gone), static_cast<const char*>(KSysString()));
}

TEST(SysCoreString, HashReadsBytesAsSigned)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    // Each step is hash * 33 plus the byte as a signed value, modulo 2^32: "ab" gives 97 * 33 + 98
    // = 3299, and "\xFF" adds -1 where an unsigned reading would add 255.
    const Case cases[] = {
        {"", 0},
        {"ab", 97 * 33 + 98},
        {"\xFF", 0xFFFFFFFFu},
        {"a\x80", 97u * 33u - 128u},
        {"\xFF\xFF", 0xFFFFFFFFu * 33u - 1u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HashStringKey(c.text), c.hash) << c.text;
        EXPECT_EQ(HashStringKeyByValue(KSysString(c.text)), c.hash) << c.text;
    }
    EXPECT_EQ(HashStringKey(nullptr), 0u);
}

TEST(SysCoreString, ElementHooksConstructAndDestroy)
{
    // Raw bytes hold no strings yet: the slots must be constructed before the assignment below and
    // destroyed by hand, or slot 1 would keep its share of kept.
    alignas(KSysString) unsigned char storage[3 * sizeof(KSysString)];
    KSysString* slots = reinterpret_cast<KSysString*>(storage);
    ConstructStringElements(slots, 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(slots[index].GetLength(), 0);
    KSysString kept("kept");
    slots[1] = kept;
    EXPECT_EQ(kept.GetRefCount(), 2);
    DestructStringElements(slots, 3);
    EXPECT_EQ(kept.GetRefCount(), 1);
}

} // namespace
} // namespace Karvo
