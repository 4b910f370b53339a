/*
 * Tests a list of integer, real and string values kept sorted by 16-bit key, in its binary and
 * text forms. Helpers fill a list, write it to a memory file and compare the bytes with
 * kThreeEntries, or feed damaged copies of those bytes back in. Damaged binaries go through both
 * KSysKeyList and KSysKeyListBlock, and both must refuse them. The text tests write with an
 * id-to-name map and read through a tokenizer with the reverse map.
 */
#include "ScriptTestSupport.h"

#include "Sys/KSysKeyList.h"
#include "Sys/KSysKeyListBlock.h"
#include "Sys/KSysScriptTokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Karvo;
using ScriptTest::Contents;
using ScriptTest::InputFile;
using ScriptTest::TextTokenizer;

namespace
{

using Bytes = std::vector<uint8_t>;

// Keys 1 (integer -2), 2 (real 0.5) and 5 (string "ab"), in their binary form.
const Bytes kThreeEntries = {
    0x27, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, // size 39, strings, 3 entries
    0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, // key 1, integer -2
    0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x3F, // key 2, real 0.5
    0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, // key 5, string
    0x03, 0x00, 0x00, 0x00, 'a',  'b',  0x00,       // "ab"
};

// Sets the keys in the order 5, 1, 2, so a match with kThreeEntries also shows that the list put
// them in order.
void FillThreeEntries(KSysKeyList& list)
{
    list.SetString(5, "ab");
    list.SetInt(1, -2);
    list.SetReal(2, 0.5f);
}

// Goes through a std::string because Contents returns one; zero bytes survive, since that string
// is built from a length and not up to a terminator.
Bytes WriteBinary(const KSysKeyList& list)
{
    KSysMemFile file;
    EXPECT_TRUE(list.Write(&file));
    const std::string text = Contents(file);
    return Bytes(text.begin(), text.end());
}

// Lists the keys in index order, each followed by a space, so one comparison checks count, order
// and presence: keys 3, 7 and 9 give "3 7 9 ".
std::string Keys(const KSysKeyList& list)
{
    std::string text;
    for (int index = 0; index < list.GetCount(); ++index)
        text += std::to_string(list.GetEntry(index)->key) + " ";
    return text;
}

// The three entries with one byte changed.
Bytes Changed(size_t offset, uint8_t value)
{
    Bytes bytes = kThreeEntries;
    bytes[offset] = value;
    return bytes;
}

// Drops count bytes from the end, at most the 39 there are. CutShort(20) leaves 19, which end
// inside the second entry.
Bytes CutShort(size_t count)
{
    return Bytes(kThreeEntries.begin(), kThreeEntries.end() - static_cast<long>(count));
}

} // namespace

TEST(SysScriptKeyList, SettersKeepKeysSortedAndReplace)
{
    KSysKeyList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find(3), nullptr);
    list.SetInt(3, 30);
    list.SetInt(9, 90);
    list.SetInt(7, 70);
    EXPECT_EQ(Keys(list), "3 7 9 ");
    // Key 9 goes from integer to string, to another string and to real; each call replaces type
    // and value together and adds no second entry.
    list.SetString(9, "nine");
    list.SetString(9, "again");
    list.SetReal(9, 1.5f);
    list.SetString(0, "zero");
    EXPECT_EQ(Keys(list), "0 3 7 9 ");
    ASSERT_NE(list.Find(9), nullptr);
    EXPECT_EQ(list.Find(9)->type, KSysKeyListEntry::Real);
    EXPECT_FLOAT_EQ(list.Find(9)->real, 1.5f);
    EXPECT_STREQ(list.Find(0)->text, "zero");
    EXPECT_EQ(list.Find(7)->integer, 70);
    EXPECT_EQ(list.Find(8), nullptr);
    EXPECT_EQ(list.GetEntry(4), nullptr);
    // The source text belongs to the very entry being replaced, so the setter may not release the
    // old text before it has taken the new one.
    list.SetString(0, list.Find(0)->text);
    EXPECT_STREQ(list.Find(0)->text, "zero");
}

TEST(SysScriptKeyList, FindsEveryKeyOfALargeList)
{
    KSysKeyList list;
    // Descending keys make each insertion land in front of the earlier ones. 999 down to 0 in
    // steps of 3 gives 334 entries, and the keys between them must not be found.
    for (int key = 999; key >= 0; key -= 3)
        list.SetInt(static_cast<uint16_t>(key), key * 2);
    for (int key = 0; key < 1000; ++key)
    {
        const KSysKeyListEntry* entry = list.Find(static_cast<uint16_t>(key));
        if (key % 3 == 0)
        {
            ASSERT_NE(entry, nullptr) << key;
            EXPECT_EQ(entry->integer, key * 2);
        }
        else
        {
            EXPECT_EQ(entry, nullptr) << key;
        }
    }
}

TEST(SysScriptKeyList, BinaryGoldenBytes)
{
    KSysKeyList list;
    FillThreeEntries(list);
    EXPECT_EQ(WriteBinary(list), kThreeEntries);
    KSysKeyList empty;
    // An empty list is just a size field of 0, with no flags or count after it.
    EXPECT_EQ(WriteBinary(empty), (Bytes{0, 0, 0, 0}));
    KSysKeyList numbers;
    numbers.SetInt(0x1234, 0x01020304);
    // Size 16 is the 8-byte header plus one 8-byte entry. The flags stay 0 without strings, and
    // both numbers are stored low byte first.
    EXPECT_EQ(WriteBinary(numbers),
              (Bytes{0x10, 0, 0, 0, 0, 0, 1, 0, 0x34, 0x12, 0, 0, 4, 3, 2, 1}));
}

TEST(SysScriptKeyList, BinaryReadsBack)
{
    InputFile file(kThreeEntries);
    KSysKeyList list;
    // Key 77 is set beforehand to show that Read replaces the contents rather than merging into
    // them.
    list.SetInt(77, 1);
    ASSERT_TRUE(list.Read(file.Get()));
    EXPECT_EQ(Keys(list), "1 2 5 ");
    EXPECT_EQ(list.Find(1)->integer, -2);
    EXPECT_FLOAT_EQ(list.Find(2)->real, 0.5f);
    EXPECT_STREQ(list.Find(5)->text, "ab");
    EXPECT_EQ(WriteBinary(list), kThreeEntries);

    InputFile emptyFile(Bytes{0, 0, 0, 0});
    EXPECT_TRUE(list.Read(emptyFile.Get()));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(SysScriptKeyList, BlockPointsIntoItself)
{
    KSysKeyList list;
    list.SetString(4, "first");
    list.SetInt(6, 12);
    list.SetString(8, "second");
    const Bytes bytes = WriteBinary(list);
    InputFile file(bytes);
    KSysKeyListBlock block;
    ASSERT_TRUE(block.Read(file.Get()));
    ASSERT_EQ(block.GetCount(), 3);
    EXPECT_EQ(block.GetEntry(3), nullptr);
    const KSysKeyListEntry* first = block.GetEntry(0);
    const KSysKeyListEntry* last = block.GetEntry(2);
    EXPECT_STREQ(first->text, "first");
    EXPECT_STREQ(last->text, "second");
    EXPECT_EQ(block.GetEntry(1)->integer, 12);
    // The texts follow the entries in the same block, each after its 4-byte length.
    const char* entriesEnd = reinterpret_cast<const char*>(last + 1);
    EXPECT_EQ(first->text, entriesEnd + 4);
    // "first" takes 6 bytes with its zero, then come the 4 bytes of the next length.
    EXPECT_EQ(last->text, first->text + 6 + 4);
    block.Free();
    EXPECT_EQ(block.GetCount(), 0);
    EXPECT_EQ(block.GetEntry(0), nullptr);

    InputFile emptyFile(Bytes{0, 0, 0, 0});
    EXPECT_TRUE(block.Read(emptyFile.Get()));
    EXPECT_EQ(block.GetCount(), 0);
}

TEST(SysScriptKeyList, ListsFollowingEachOtherInOneFileAreReadInTurn)
{
    KSysKeyList list;
    list.SetString(3, "hello");
    list.SetInt(9, 4);
    KSysMemFile stream;
    stream.Write("abc", 3);
    list.Write(&stream);
    list.Write(&stream);
    stream.Write("z", 1);
    InputFile file(Contents(stream));
    char bytes[3];
    ASSERT_EQ(file->Read(bytes, 3), 3u);
    KSysKeyList first;
    ASSERT_TRUE(first.Read(file.Get()));
    EXPECT_EQ(Keys(first), "3 9 ");
    KSysKeyListBlock second;
    ASSERT_TRUE(second.Read(file.Get()));
    EXPECT_STREQ(second.GetEntry(0)->text, "hello");
    // Asks for 3 bytes and gets 1: both readers must have stopped exactly at the end of their
    // list, leaving just the z.
    ASSERT_EQ(file->Read(bytes, 3), 1u);
    EXPECT_EQ(bytes[0], 'z');
}

TEST(SysScriptKeyList, MalformedBinariesAreRefused)
{
    Bytes extra = kThreeEntries;
    extra.push_back(0);
    // The size goes from 39 to 40 to match the added byte, so only the surplus after the strings
    // can cause the refusal.
    extra[0] = 0x28;
    // Offsets changed below: size 0, flags 4, count 6, entries from 8 in steps of 8 with the type
    // 2 bytes after the key, string length 32, text 36 to 38. Size 0x1F, for example, is 31 where
    // header and entries need 32. The string length counts the terminating zero, so "ab" has 3.
    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"size cut short", {0x27, 0x00}},
        {"size below the header", {0x04, 0, 0, 0, 0, 0, 0, 0}},
        {"header cut short", {0x27, 0, 0, 0, 0x02, 0}},
        {"size below the entries", Changed(0, 0x1F)},
        {"size beyond the file", Changed(0, 0x28)},
        {"huge size", Changed(3, 0x7F)},
        {"file cut in the entries", CutShort(20)},
        {"file cut in the strings", CutShort(1)},
        {"size beyond the strings", extra},
        {"unknown type", Changed(10, 3)},
        {"keys repeated", Changed(16, 0x01)},
        {"keys descending", Changed(8, 0x09)},
        {"string length 0", Changed(32, 0)},
        {"string length past the end", Changed(32, 4)},
        {"string without its zero", Changed(38, 'c')},
        {"string entries without the flag", Changed(4, 0)},
        {"flag without string entries", Changed(26, 0)},
        {"flag alone", {0x10, 0, 0, 0, 0x02, 0, 1, 0, 1, 0, 0, 0, 5, 0, 0, 0}},
        {"count beyond the entries", Changed(6, 0x04)},
    };
    for (const Case& test : cases)
    {
        InputFile listFile(test.bytes);
        KSysKeyList list;
        // An entry set beforehand proves that a refused read leaves the list empty rather than as
        // it was.
        list.SetInt(1, 1);
        EXPECT_FALSE(list.Read(listFile.Get())) << test.name;
        EXPECT_EQ(list.GetCount(), 0) << test.name;
        // The block gets a file of its own, because the list's read may have moved the position in
        // listFile.
        InputFile blockFile(test.bytes);
        KSysKeyListBlock block;
        EXPECT_FALSE(block.Read(blockFile.Get())) << test.name;
        EXPECT_EQ(block.GetCount(), 0) << test.name;
    }
}

namespace
{

std::string WriteText(const KSysKeyList& list, int indent, const KSysKeyIdMap* names)
{
    KSysMemFile file;
    EXPECT_TRUE(list.WriteText(&file, indent, names));
    return Contents(file);
}

bool ReadText(KSysKeyList& list, const std::string& text, const KSysKeyNameMap* names)
{
    TextTokenizer tokenizer(text);
    return list.ReadText(tokenizer, names);
}

} // namespace

TEST(SysScriptKeyList, TextForm)
{
    KSysKeyList list;
    FillThreeEntries(list);
    KSysKeyIdMap ids;
    ids[2] = "Speed";
    EXPECT_EQ(WriteText(list, 2, &ids), "  KeyList\n"
                                        "    Key 1 Integer -2\n"
                                        "    Key Speed Real 0.500000\n"
                                        "    Key 5 String \"ab\"\n"
                                        "  End\n");
    // The indent of 500 is held to 79 columns on each of the two lines; "KeyList" and "End" with
    // their line ends add 8 + 4 = 12.
    EXPECT_EQ(WriteText(KSysKeyList(), 500, nullptr).size(), 2 * 79 + 12);

    KSysKeyNameMap names;
    names["Speed"] = 2;
    KSysKeyList back;
    ASSERT_TRUE(ReadText(back, WriteText(list, 0, &ids), &names));
    EXPECT_EQ(WriteBinary(back), kThreeEntries);

    // Edges of the text form: both integer limits, a large negative real, an empty string, a byte
    // above 127 and the highest key.
    KSysKeyList extremes;
    extremes.SetInt(0, INT32_MIN);
    extremes.SetInt(1, INT32_MAX);
    extremes.SetReal(2, -1e10f);
    extremes.SetString(3, "");
    extremes.SetString(65535, "last \xff");
    KSysKeyList extremesBack;
    ASSERT_TRUE(ReadText(extremesBack, WriteText(extremes, 0, nullptr), nullptr));
    EXPECT_EQ(WriteBinary(extremesBack), WriteBinary(extremes));
}

TEST(SysScriptKeyList, TextFormReading)
{
    KSysKeyNameMap names;
    names["Speed"] = 2;
    // The keys are checked on failure too: unlike the binary reader, the text reader keeps the
    // entries completed before it fails. An unknown type word falls back on the type of the entry
    // before, so the first entry has nothing to fall back on and is dropped.
    struct Case
    {
        const char* name;
        std::string text;
        bool result;
        std::string keys;
    } cases[] = {
        {"any letter case", "KEYLIST kEy 3 InTeGeR 4 key 4 STRING \"s\" eNd", true, "3 4 "},
        {"types by number", "KeyList Key 1 0 5 Key 2 1 2.5 Key 3 2 \"x\" End", true, "1 2 3 "},
        {"unknown type keeps the previous", "KeyList Key 1 Integer 5 Key 2 Foo 6 End", true,
         "1 2 "},
        {"no type before the first entry", "KeyList Key 1 Foo 5 Key 2 Integer 6 End", true, "2 "},
        {"value of the wrong kind", "KeyList Key 1 Integer \"no\" Key 2 Real 3 End", true, "2 "},
        {"other tokens are skipped", "KeyList ; 7 Key 1 Integer 1 , End", true, "1 "},
        {"name from the map", "KeyList Key Speed Integer 1 End", true, "2 "},
        {"name the map does not hold",
         "KeyList Key 1 Integer 1 Key Slow Integer 2 Key 3 "
         "Integer 3 End",
         false, "1 "},
        {"end of file before End", "KeyList Key 1 Integer 1", false, "1 "},
        {"end of file inside an entry", "KeyList Key 1 Integer", false, ""},
        {"not a key list", "List Key 1 Integer 1 End", false, ""},
        {"empty", "", false, ""},
    };
    for (const Case& test : cases)
    {
        KSysKeyList list;
        EXPECT_EQ(ReadText(list, test.text, &names), test.result) << test.name;
        EXPECT_EQ(Keys(list), test.keys) << test.name;
    }
    KSysKeyList list;
    // Without a map no name can be resolved, so the read fails.
    EXPECT_FALSE(ReadText(list, "KeyList Key Speed Integer 1 End", nullptr));
    ASSERT_TRUE(ReadText(list, "KeyList Key 2 Real -1 End", nullptr));
    EXPECT_FLOAT_EQ(list.Find(2)->real, -1.0f);
}
