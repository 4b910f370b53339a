/*
 * The tests build small trees of script values and compare them, mostly as the text that the
 * describe helpers make of them, and by pointer where a child must stay the same object. The first
 * group covers the children of a table, copying and the setters. The second goes through
 * KSysScript, which reaches a value by section and key.
 */
#include "ScriptDescribe.h"

#include "Sys/KSysScript.h"
#include "Sys/KSysScriptValue.h"

#include <gtest/gtest.h>

using namespace Karvo;
using ScriptTest::Describe;
using ScriptTest::DescribeChildren;

namespace
{

// A table holding the integers 0 .. count - 1.
void FillNumbers(KSysScriptValue& table, int count)
{
    // The value has to become a table first. AddChild() then returns the new child, which is
    // filled in place.
    table.SetTable();
    for (int value = 0; value < count; ++value)
        table.AddChild()->SetInt(value);
}

} // namespace

TEST(SysScriptValue, GetChildByIndex)
{
    KSysScriptValue table;
    FillNumbers(table, 3);
    // The indexes are asked for out of order, so a lookup has to work backward as well as forward.
    EXPECT_EQ(table.GetChild(2)->GetInt(), 2);
    EXPECT_EQ(table.GetChild(0)->GetInt(), 0);
    EXPECT_EQ(table.GetChild(1)->GetInt(), 1);
    EXPECT_EQ(table.GetChild(3), nullptr);
    EXPECT_EQ(table.GetChild(-1), nullptr);
    // A new value is not a table, and asking it for a child gives null just like an index out of
    // range.
    KSysScriptValue number;
    EXPECT_EQ(number.GetChild(0), nullptr);
}

TEST(SysScriptValue, InsertChildPositions)
{
    KSysScriptValue item;
    item.SetInt(9);
    // Position -1 appends and 0 to 2 insert before that child. A position outside the children
    // goes to the front, and that includes 3, the child count itself, which does not append.
    struct Case
    {
        int position;
        const char* expected;
    } cases[] = {
        {-1, "0, 1, 2, 9"}, {0, "9, 0, 1, 2"},  {2, "0, 1, 9, 2"},
        {3, "9, 0, 1, 2"},  {-5, "9, 0, 1, 2"},
    };
    for (const Case& test : cases)
    {
        KSysScriptValue table;
        FillNumbers(table, 3);
        EXPECT_EQ(table.InsertChild(item, test.position)->GetInt(), 9);
        EXPECT_EQ(DescribeChildren(table), test.expected) << test.position;
    }
}

TEST(SysScriptValue, InsertOwnChildAndIntoANonTable)
{
    KSysScriptValue table;
    FillNumbers(table, 2);
    // The inserted value lives in the same table, so it has to stay readable while the children
    // are rearranged. Copying the 1 before the 0 gives 1, 0, 1.
    table.InsertChild(*table.GetChild(1), 0);
    EXPECT_EQ(DescribeChildren(table), "1, 0, 1");
    KSysScriptValue number;
    number.SetInt(4);
    // The integer 4 is lost as the value turns into a table. The inserted table becomes its single
    // child, hence the double braces.
    number.InsertChild(table, -1);
    EXPECT_EQ(Describe(number), "{{1, 0, 1}}");
}

TEST(SysScriptValue, RemoveChildKeepsTheOthersInOrder)
{
    KSysScriptValue table;
    FillNumbers(table, 25);
    // Callers may hold on to a child, so its address must survive the removal of others.
    KSysScriptValue* kept = table.GetChild(24);
    // Removes the twelve odd numbers 23, 21 down to 1 and leaves 13 even ones. Going downward
    // keeps the lower indexes valid, so index and value still agree at each removal.
    for (int index = 23; index >= 0; index -= 2)
        table.RemoveChild(table.GetChild(index));
    EXPECT_EQ(table.GetChildCount(), 13);
    EXPECT_EQ(table.GetChild(12), kept);
    EXPECT_EQ(table.GetChild(1)->GetInt(), 2);
    // Empties the table from the front. A child added afterwards must then be the sole one.
    while (table.GetChildCount() > 0)
        table.RemoveChild(table.GetChild(0));
    table.AddChild()->SetInt(5);
    EXPECT_EQ(DescribeChildren(table), "5");
}

TEST(SysScriptValue, FindChildIgnoresCase)
{
    KSysScriptValue table;
    table.SetTable();
    KSysScriptValue* first = table.AddChild();
    first->SetName("WindowPos");
    // Differs from the first name in case alone, so both match the search and the one added first
    // must win.
    table.AddChild()->SetName("windowpos");
    EXPECT_EQ(table.FindChild("WINDOWPOS"), first);
    // A name has to match as a whole; the beginning of one is not enough.
    EXPECT_EQ(table.FindChild("Window"), nullptr);
}

TEST(SysScriptValue, CopiesAreDeep)
{
    KSysScriptValue table;
    table.SetTable();
    KSysScriptValue* inner = table.AddChild();
    inner->SetName("Inner");
    inner->SetString("a");
    KSysScriptValue copy = table;
    // Changing the original after the copy would show in the copy if the two shared their
    // children.
    inner->SetString("changed");
    EXPECT_EQ(DescribeChildren(copy), "Inner=\"a\"");
    const KSysScriptValue& alias = copy;
    // Assigning a value to itself must not clear its children before they are copied.
    copy = alias;
    EXPECT_EQ(DescribeChildren(copy), "Inner=\"a\"");
}

TEST(SysScriptValue, SettersClearAndKeepTheName)
{
    KSysScriptValue value;
    value.SetName("Key");
    value.SetString("text");
    value.SetString(value.GetString() + "!");
    EXPECT_EQ(Describe(value), "\"text!\"");
    const uint8_t bytes[] = {1, 2};
    value.SetBlob(bytes, 2);
    // The source is the value's own data, so it must not be released before it has been copied.
    value.SetBlob(value.GetBlobData(), value.GetBlobLength());
    EXPECT_EQ(Describe(value), "[0102]");
    // Clearing leaves the integer 0 whatever the kind was before, and the name stays.
    value.Clear();
    EXPECT_EQ(value.GetKind(), KSysScriptValue::Integer);
    EXPECT_EQ(value.GetInt(), 0);
    EXPECT_STREQ(value.GetName(), "Key");
    EXPECT_STREQ(value.GetString(), "");
}

TEST(SysScriptAccess, SectionsAndKeys)
{
    KSysScript script;
    script.GetRoot().AddChild()->SetName("First");
    // Neither the section nor the key exists yet; SetInt() creates both, after the children
    // already there.
    script.SetInt("Other", "Count", 3);
    EXPECT_EQ(DescribeChildren(script.GetRoot()), "First=0, Other={Count=3}");
    EXPECT_EQ(script.GetInt("OTHER", "count", -1), 3);
    EXPECT_EQ(script.GetInt("Other", "Missing", -1), -1);
    script.FindOrCreate("Other", "Real")->SetReal(2.0f);
    // A real is not converted to an integer: the default comes back, as for a missing key.
    EXPECT_EQ(script.GetInt("Other", "Real", -1), -1);
    EXPECT_EQ(script.Find("Missing", "Count"), nullptr);
}

TEST(SysScriptAccess, GetBlob)
{
    KSysScript script;
    const uint8_t bytes[] = {1, 2, 3};
    script.SetBlob("S", "B", bytes, 3);
    script.SetInt("S", "I", 1);
    uint8_t buffer[8] = {};
    // Without a buffer the full length is returned, so a caller can ask for the size first.
    EXPECT_EQ(script.GetBlob("S", "B", nullptr, 0), 3);
    // With a buffer the result is the number of bytes copied, here 2 of 3, and the byte after them
    // stays untouched.
    EXPECT_EQ(script.GetBlob("S", "B", buffer, 2), 2);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(script.GetBlob("S", "B", buffer, 8), 3);
    // A value of another kind gives 0, the same as a missing one.
    EXPECT_EQ(script.GetBlob("S", "I", buffer, 8), 0);
    EXPECT_EQ(script.GetBlob("S", "Missing", buffer, 8), 0);
}
