/*
 * Checks the archive class against exact file bytes, through its member files and under injected
 * system failures. An archive here is a 12-byte header, the member data, a directory of 148-byte
 * entries and a 4-byte trailer; the header holds the directory's offset and the entry count. Most
 * tests create or hand-build a file, open it, read or write members through data files, close it
 * to write the directory, and then inspect the bytes or open it again. New members become
 * reachable on disk only when Close writes the header, so the order of the steps inside Close is
 * tested as well.
 */
#include "../sys_files/ThrownCause.h"
#include "ArchiveTestSupport.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysFileException.h"

#include "platform/system/TestSystemBackend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

using namespace Karvo;
using namespace DataDriveTest;

namespace
{

// The two 32-bit halves differ, so writing them in the wrong order would show in the layout test.
constexpr uint64_t Stamp = 0x01D9A2B3C4D5E6F7ull;

// Two members, written out byte by byte: "alpha.bin" (5 bytes at 12) and "Beta.txt" (3 bytes at
// 17), the directory at 20 and the trailer.
// clang-format off
const uint8_t HandMadeArchive[] = {
    'D', 'D', 'R', 'V', 20, 0, 0, 0, 2, 0, 0, 0,
    // member data
    'H', 'e', 'l', 'l', 'o', 'x', 'y', 'z',
    // entry 0: flags, time (low word, high word), offset, size, then the 128-byte name
    0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 12, 0, 0, 0, 5, 0, 0, 0,
    'a', 'l', 'p', 'h', 'a', '.', 'b', 'i', 'n', 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // entry 1
    0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 17, 0, 0, 0, 3, 0, 0, 0,
    'B', 'e', 't', 'a', '.', 't', 'x', 't', 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // trailer
    2, 0, 0, 0};
// clang-format on
static_assert(sizeof(HandMadeArchive) == 12 + 8 + 2 * 148 + 4);

// Skips the five 32-bit fields, 20 bytes, that precede the name and reads up to the first zero.
// The entry must therefore hold a terminated name.
std::string EntryName(const Bytes& file, size_t entryOffset)
{
    return std::string(reinterpret_cast<const char*>(file.data() + entryOffset + 20));
}

// The framework builds a new fixture for each test, so each has its own folder. Archives local to
// a test body are destroyed before the folder is removed.
class DDRVArchiveTest : public ::testing::Test
{
protected:
    std::string ArchivePath() const { return m_folder / "test.ddrv"; }

    TempFolder m_folder;
};

TEST_F(DDRVArchiveTest, EmptyArchiveIsTheTwelveByteHeaderAlone)
{
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    ASSERT_TRUE(archive.Close());

    // With no members the directory offset is 12, right behind the header, the count is 0 and
    // there is no trailer.
    const Bytes expected = {'D', 'D', 'R', 'V', 12, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadFileBytes(ArchivePath()), expected);

    // The same object can be opened again once it has been closed.
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    EXPECT_EQ(archive.FindEntry("a.txt"), nullptr);
    EXPECT_EQ(archive.GetEntry(0), nullptr);
}

TEST_F(DDRVArchiveTest, OneMemberArchiveHasTheExactLayout)
{
    const Bytes data = Pattern(100, 3);
    WriteArchive(ArchivePath(), {{"a.txt", data}}, Stamp);

    const Bytes file = ReadFileBytes(ArchivePath());
    // 12 header bytes + 100 of data put the directory at 112; one entry of 148 puts the trailer at
    // 260, and its 4 bytes end the file at 264.
    ASSERT_EQ(file.size(), 264u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "DDRV");
    EXPECT_EQ(GetU32(file, 4), 112u);
    EXPECT_EQ(GetU32(file, 8), 1u);
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 112), data);
    EXPECT_EQ(GetU32(file, 112), 0u);                    // flags
    EXPECT_EQ(GetU32(file, 116), uint32_t(Stamp));       // time, low word first
    EXPECT_EQ(GetU32(file, 120), uint32_t(Stamp >> 32)); // time, high word
    EXPECT_EQ(GetU32(file, 124), 12u);                   // data offset
    EXPECT_EQ(GetU32(file, 128), 100u);                  // data size
    EXPECT_EQ(EntryName(file, 112), "a.txt");
    // The name takes 5 of its 128 bytes; the other 123 must be zero, so that nothing left in
    // memory reaches the file.
    EXPECT_EQ(Bytes(file.begin() + 132 + 5, file.begin() + 260), Bytes(123, 0));
    EXPECT_EQ(GetU32(file, 260), 1u); // trailer
}

// The old directory and its trailer stay where they are until the header leads to the new one:
// the replacement goes behind them and they are left unused, as the old member is.
TEST_F(DDRVArchiveTest, ReplacementGoesBehindTheOldDirectory)
{
    const Bytes first = Pattern(100, 1);
    const Bytes second = Pattern(50, 9);
    WriteArchive(ArchivePath(), {{"a.txt", first}}, Stamp);
    ASSERT_EQ(ReadFileBytes(ArchivePath()).size(), 264u);

    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    KSysDataFile file;
    // The name differs from the stored one only in case, so it replaces that member: the count
    // stays 1 and the entry takes the new spelling.
    ASSERT_TRUE(archive.OpenMemberForWrite("A.TXT", &file, &Stamp));
    file.Write(second.data(), uint32_t(second.size()));
    file.Close();
    ASSERT_TRUE(archive.Close());

    const Bytes bytes = ReadFileBytes(ArchivePath());
    // The old file ends at 264, the replacement's 50 bytes follow and end at 314, and the new
    // directory and trailer add 148 + 4 for a total of 466.
    ASSERT_EQ(bytes.size(), 314u + 148 + 4);
    EXPECT_EQ(GetU32(bytes, 4), 314u);
    EXPECT_EQ(GetU32(bytes, 8), 1u);
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 112), first); // left unused
    EXPECT_EQ(EntryName(bytes, 112), "a.txt");                        // the old directory
    EXPECT_EQ(GetU32(bytes, 260), 1u);                                // and its trailer
    EXPECT_EQ(Bytes(bytes.begin() + 264, bytes.begin() + 314), second);
    // Within an entry the data offset is at byte 12 and the size at byte 16, after the flags and
    // the two words of the time.
    EXPECT_EQ(GetU32(bytes, 314 + 12), 264u);
    EXPECT_EQ(GetU32(bytes, 314 + 16), 50u);
    EXPECT_EQ(EntryName(bytes, 314), "A.TXT");
    EXPECT_EQ(GetU32(bytes, 314 + 148), 1u);

    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    Bytes read;
    ASSERT_TRUE(ReadMember(archive, "a.txt", read));
    EXPECT_EQ(read, second);
}

TEST_F(DDRVArchiveTest, DirectoryIsSortedWithOnlyAsciiLettersFolded)
{
    // Folding to upper case instead would put '_' (0x5F) after "B"; signed bytes would put 0xE9
    // first.
    WriteArchive(ArchivePath(),
                 {{"B.txt", Pattern(1, 1)},
                  {"\xE9.txt", Pattern(2, 2)},
                  {"a.txt", Pattern(3, 3)},
                  {"_c.txt", Pattern(4, 4)}},
                 Stamp);

    const Bytes bytes = ReadFileBytes(ArchivePath());
    const uint32_t directory = GetU32(bytes, 4);
    ASSERT_EQ(GetU32(bytes, 8), 4u);
    // Compared in lower case the first characters are 0x5F, 0x61, 0x62 and 0xE9. The folding
    // serves the comparison only: "B.txt" keeps its capital in the file.
    const char* expected[] = {"_c.txt", "a.txt", "B.txt", "\xE9.txt"};
    for (uint32_t index = 0; index < 4; ++index)
    {
        EXPECT_EQ(EntryName(bytes, directory + index * 148), expected[index]) << index;
    }
}

TEST(DDRVArchiveNames, CompareFoldsAsciiLettersOnly)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // 'Z' folds to 0x7A and so comes after '[' (0x5B), although unfolded it would come before.
    // 0xC9 and 0xE9 differ by 0x20 just as letter cases do, yet must stay distinct.
    const Case cases[] = {
        {"a.txt", "A.TXT", 0}, {"a.txt", "B.txt", -1}, {"_", "a", -1},   {"_", "A", -1},
        {"z", "\xE9", -1},     {"\xC9", "\xE9", -1},   {"abc", "ab", 1}, {"", "", 0},
        {"Z", "[", 1},
    };
    for (const Case& c : cases)
    {
        const int result = KSysDDRVArchive::CompareNames(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only its sign is checked and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST_F(DDRVArchiveTest, HandMadeArchiveReadsMembersAndFieldsAsStored)
{
    WriteFileBytes(ArchivePath(), Bytes(std::begin(HandMadeArchive), std::end(HandMadeArchive)));
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));

    const KSysDDRVEntry* alpha = archive.FindEntry("ALPHA.BIN");
    ASSERT_NE(alpha, nullptr);
    // The low word is stored first: bytes 44 33 22 11 give 0x11223344, and the next four give the
    // high word 0x55667788.
    EXPECT_EQ(alpha->m_time, 0x5566778811223344ull);
    EXPECT_EQ(alpha->m_dataOffset, 12u);
    EXPECT_EQ(alpha->m_dataSize, 5u);
    const KSysDDRVEntry* beta = archive.FindEntry("beta.TXT");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->m_time, 0x0000000200000001ull);

    Bytes data;
    ASSERT_TRUE(ReadMember(archive, "alpha.bin", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "Hello");
    ASSERT_TRUE(ReadMember(archive, "Beta.txt", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "xyz");
    KSysDataFile missing;
    EXPECT_FALSE(archive.OpenMemberForRead("gamma", &missing));
}

TEST_F(DDRVArchiveTest, MemberOpensExcludeEachOther)
{
    WriteArchive(ArchivePath(), {{"a.txt", Pattern(10, 1)}, {"b.txt", Pattern(10, 2)}}, Stamp);
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));

    KSysDataFile writer;
    KSysDataFile reader;
    KSysDataFile other;
    // The new member counts as taken from the moment it is opened, before any byte is written or
    // the directory reaches the disk.
    ASSERT_TRUE(archive.OpenMemberForWrite("new.txt", &writer, nullptr));
    EXPECT_FALSE(archive.OpenMemberForRead("NEW.TXT", &reader));        // being written
    EXPECT_FALSE(archive.OpenMemberForWrite("c.txt", &other, nullptr)); // one writer at a time
    EXPECT_TRUE(archive.OpenMemberForRead("a.txt", &reader));
    // Ending the writer frees the archive's single writing place, so the refusal below can come
    // only from the reader still open on "a.txt".
    writer.Close();

    // A member being read cannot be replaced under its reader.
    EXPECT_FALSE(archive.OpenMemberForWrite("A.txt", &other, nullptr));
    EXPECT_TRUE(archive.OpenMemberForWrite("b.txt", &other, nullptr));
    // The reader on "a.txt" and the writer on "b.txt" are the two that remain open.
    EXPECT_EQ(archive.GetOpenMemberCount(), 2);
    EXPECT_TRUE(archive.CloseMember(&other));
    // The first call already took the file off the archive's list, so a second one has nothing to
    // close and reports false.
    EXPECT_FALSE(archive.CloseMember(&other));
}

// A file bound to a member of another archive leaves its first archive: deleting it later must
// not leave that archive a pointer to it.
TEST_F(DDRVArchiveTest, FileBoundAgainLeavesItsFirstArchive)
{
    const std::string otherPath = m_folder / "other.ddrv";
    WriteArchive(ArchivePath(), {{"a.txt", Pattern(10, 1)}, {"b.txt", Pattern(10, 2)}}, Stamp);
    WriteArchive(otherPath, {{"c.txt", Pattern(10, 3)}}, Stamp);
    KSysDDRVArchive first(20);
    KSysDDRVArchive second(20);
    ASSERT_TRUE(first.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    ASSERT_TRUE(second.Open(otherPath.c_str(), KSysDDRVArchive::ModeWrite));

    // Allocated on the heap so that it can be destroyed while both archives are still open.
    auto* file = new KSysDataFile;
    ASSERT_TRUE(first.OpenMemberForRead("a.txt", file));
    // Binding the file to "b.txt" ends its hold on "a.txt", so the count stays at 1 instead of
    // rising to 2.
    ASSERT_TRUE(first.OpenMemberForRead("b.txt", file));
    EXPECT_EQ(first.GetOpenMemberCount(), 1);
    ASSERT_TRUE(second.OpenMemberForWrite("d.txt", file, &Stamp));
    EXPECT_EQ(first.GetOpenMemberCount(), 0);
    EXPECT_EQ(second.GetOpenMemberCount(), 1);
    // The destructor has to take the file off the second archive's list, as nothing closed it
    // before.
    delete file;
    EXPECT_EQ(second.GetOpenMemberCount(), 0);
    EXPECT_TRUE(first.Close());
    EXPECT_TRUE(second.Close());
}

TEST_F(DDRVArchiveTest, WriteNeedsTheWriteMode)
{
    WriteArchive(ArchivePath(), {{"a.txt", Pattern(10, 1)}}, Stamp);
    KSysDDRVArchive archive(20);
    // Mode 0 lacks the write flag: adding a member is refused, while reading still works.
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), 0));
    KSysDataFile file;
    EXPECT_FALSE(archive.OpenMemberForWrite("b.txt", &file, nullptr));
    EXPECT_TRUE(archive.OpenMemberForRead("a.txt", &file));
}

TEST_F(DDRVArchiveTest, FlaggedEntryCannotBeRead)
{
    Bytes bytes;
    // The two data bytes at 12 put the directory at 14.
    AppendHeader(bytes, 14, 1);
    bytes.insert(bytes.end(), {'o', 'k'});
    AppendEntry(bytes, 1, 0, 12, 2, "flagged");
    AppendU32(bytes, 1);
    WriteFileBytes(ArchivePath(), bytes);

    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    KSysDataFile file;
    // The lookup ignores the flags, so the entry is found; only opening it for reading is refused.
    EXPECT_NE(archive.FindEntry("flagged"), nullptr);
    EXPECT_FALSE(archive.OpenMemberForRead("flagged", &file));
}

// Directories that cannot be read must be refused; one bad entry costs only its own member (see
// OneBadEntryCostsOnlyItsOwnMember).
TEST_F(DDRVArchiveTest, DirectoryIsValidatedBeforeUse)
{
    // Builds a one-entry file whose header and entry say whatever the caller wants, true or not.
    // The entry really starts at 12 + dataBytes, so with 8 data bytes a truthful directory offset
    // is 20.
    auto oneEntry = [](uint32_t directory, uint32_t count, uint32_t offset, uint32_t size,
                       const std::string& name, size_t dataBytes)
    {
        Bytes bytes;
        AppendHeader(bytes, directory, count);
        // resize keeps the 12 header bytes and gives the filler value only to the bytes it adds.
        bytes.resize(12 + dataBytes, 0x5A);
        AppendEntry(bytes, 0, 0, offset, size, name);
        return bytes;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool opens;
    };
    Bytes unterminated = oneEntry(20, 1, 12, 8, "x", 8);
    // The entry starts at 20 and its name 20 bytes further on, so this overwrites all 128 name
    // bytes and leaves no zero.
    std::fill(unterminated.begin() + 20 + 20, unterminated.begin() + 20 + 148, 'n');
    Bytes badMagic = oneEntry(20, 1, 12, 8, "x", 8);
    badMagic[3] = 'X';
    Bytes emptyNoTrailer;
    AppendHeader(emptyNoTrailer, 12, 0);

    // These files are 20 + 148 = 168 bytes long. A directory at 21 would end at 169 and two
    // entries would end at 316, so both are refused. The wrapping count is chosen so that
    // 0x1BACF92 * 148 is 2^32 + 104: in 32 bits it looks like 104 bytes and would pass, so the
    // size must be worked out in a wider type or by division.
    const Case cases[] = {
        {"valid, no trailer", oneEntry(20, 1, 12, 8, "x", 8), true},
        {"zero-size member at the directory offset", oneEntry(20, 1, 20, 0, "x", 8), true},
        {"empty archive without trailer", emptyNoTrailer, true},
        {"shorter than a header", Bytes{'D', 'D', 'R', 'V', 12, 0}, false},
        {"bad magic", badMagic, false},
        {"directory past the end", oneEntry(21, 1, 12, 8, "x", 8), false},
        {"count past the end", oneEntry(20, 2, 12, 8, "x", 8), false},
        {"count that wraps 32 bits", oneEntry(20, 0x1BACF92, 12, 8, "x", 8), false},
        {"directory inside the header", oneEntry(8, 1, 12, 0, "x", 8), false},
        {"member inside the header", oneEntry(20, 1, 4, 8, "x", 8), true},
        {"member over the directory", oneEntry(20, 1, 12, 9, "x", 8), true},
        {"member size that wraps", oneEntry(20, 1, 13, 0xFFFFFFFF, "x", 8), true},
        {"name without its zero", unterminated, true},
    };
    for (const Case& c : cases)
    {
        WriteFileBytes(ArchivePath(), c.bytes);
        KSysDDRVArchive archive(20);
        EXPECT_EQ(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite), c.opens)
            << c.what;
    }
}

TEST_F(DDRVArchiveTest, OneBadEntryCostsOnlyItsOwnMember)
{
    // Exactly as long as the name field, so AppendEntry stores it without a terminating zero.
    const std::string longName(128, 'n');
    struct Case
    {
        const char* what;
        uint32_t offset;
        uint32_t size;
        std::string name;
        std::string lookup; // the name the bad entry answers to
    };
    // Data lies from 12 to 20, where the directory starts, so 16 + 5 = 21 already runs into it.
    // The wrapping size gives 13 + 0xFFFFFFFF = 12 in 32 bits, which would seem to end in time.
    // The unterminated name is found by its first 127 characters, and because 'n' sorts after
    // "good" that directory is out of order as well.
    const Case cases[] = {
        {"member inside the header", 4, 8, "bad", "bad"},
        {"member over the directory", 16, 5, "bad", "bad"},
        {"member on the directory", 20, 4, "bad", "bad"},
        {"member past the file", 400, 4, "bad", "bad"},
        {"member size that wraps", 13, 0xFFFFFFFF, "bad", "bad"},
        {"name without its zero", 12, 4, longName, longName.substr(0, 127)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        AppendHeader(bytes, 20, 2);
        // "bad!" lies at 12 and "good" at 16, so the second entry is sound in every case whatever
        // the first one claims.
        bytes.insert(bytes.end(), {'b', 'a', 'd', '!', 'g', 'o', 'o', 'd'});
        AppendEntry(bytes, 0, 0, c.offset, c.size, c.name);
        AppendEntry(bytes, 0, 0, 16, 4, "good");
        AppendU32(bytes, 2);
        WriteFileBytes(ArchivePath(), bytes);

        KSysDDRVArchive archive(20);
        ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
        Bytes data;
        ASSERT_TRUE(ReadMember(archive, "good", data));
        EXPECT_EQ(std::string(data.begin(), data.end()), "good");
        // The bad entry can still be looked up; what it loses is the right to be read.
        EXPECT_NE(archive.FindEntry(c.lookup.c_str()), nullptr);
        EXPECT_FALSE(ReadMember(archive, c.lookup.c_str(), data));

        // Written back with the next member, the directory keeps every entry as it was read.
        KSysDataFile writer;
        ASSERT_TRUE(archive.OpenMemberForWrite("new", &writer, &Stamp));
        writer.Write("new", 3);
        writer.Close();
        ASSERT_TRUE(archive.Close());
        ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
        ASSERT_TRUE(ReadMember(archive, "good", data));
        EXPECT_EQ(std::string(data.begin(), data.end()), "good");
        ASSERT_TRUE(ReadMember(archive, "new", data));
        EXPECT_EQ(std::string(data.begin(), data.end()), "new");
        // The entry must come back with its wrong offset and size unchanged: adding a member
        // neither repairs nor drops entries that could not be read.
        const KSysDDRVEntry* kept = archive.FindEntry(c.lookup.c_str());
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->m_dataOffset, c.offset);
        EXPECT_EQ(kept->m_dataSize, c.size);
    }
}

TEST_F(DDRVArchiveTest, UnsortedDirectoryIsSearchedLinearly)
{
    Bytes bytes;
    // Three data bytes after the header put the directory at 15.
    AppendHeader(bytes, 15, 3);
    bytes.insert(bytes.end(), {'c', 'a', 'b'});
    AppendEntry(bytes, 0, 0, 12, 1, "c");
    AppendEntry(bytes, 0, 0, 13, 1, "a");
    AppendEntry(bytes, 0, 0, 14, 1, "b");
    AppendU32(bytes, 3);
    WriteFileBytes(ArchivePath(), bytes);

    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    // A binary search for "c" would look at the middle entry "a", go right and miss it, as "c"
    // comes first. Finding all three names shows that the order in the file is not relied on.
    for (const char* name : {"a", "b", "c"})
    {
        Bytes data;
        ASSERT_TRUE(ReadMember(archive, name, data)) << name;
        EXPECT_EQ(data, Bytes{uint8_t(name[0])});
    }
}

TEST_F(DDRVArchiveTest, HundredAndFirstEntryGrowsTheDirectoryUnderOpenReaders)
{
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    KSysDataFile writer;
    // One data file serves all hundred members in turn; each Close ends its member, which the next
    // open for writing requires.
    for (int index = 0; index < 100; ++index)
    {
        const std::string name = "m" + std::to_string(index);
        ASSERT_TRUE(archive.OpenMemberForWrite(name.c_str(), &writer, &Stamp));
        const Bytes data = Pattern(16, uint8_t(index));
        writer.Write(data.data(), uint32_t(data.size()));
        writer.Close();
    }
    EXPECT_NE(archive.GetEntry(99), nullptr);
    EXPECT_EQ(archive.GetEntry(100), nullptr); // capacity 100

    KSysDataFile early;
    KSysDataFile late;
    // These two readers are opened before the directory grows, and one is already 4 bytes into its
    // member, so both must survive the entries being moved to a larger block.
    ASSERT_TRUE(archive.OpenMemberForRead("m3", &early));
    ASSERT_TRUE(archive.OpenMemberForRead("m97", &late));
    uint8_t head[4];
    ASSERT_EQ(early.Read(head, 4), 4u);

    ASSERT_TRUE(archive.OpenMemberForWrite("m100", &writer, &Stamp));
    // GetEntry answers for the whole capacity: index 199 is valid although only 101 entries are in
    // use.
    EXPECT_NE(archive.GetEntry(199), nullptr);
    EXPECT_EQ(archive.GetEntry(200), nullptr); // capacity 200
    writer.Write("new", 3);
    writer.Close();

    // 4 of the 16 bytes were read before the growth, so the remaining 12 must continue from there.
    // A reader left with a pointer into the old directory could fail here.
    Bytes rest(12);
    ASSERT_EQ(early.Read(rest.data(), 12), 12u);
    const Bytes earlyData = Pattern(16, 3);
    EXPECT_EQ(Bytes(earlyData.begin() + 4, earlyData.end()), rest);
    EXPECT_EQ(early.GetLength(), 16);
    Bytes whole(16);
    ASSERT_EQ(late.Read(whole.data(), 16), 16u);
    EXPECT_EQ(whole, Pattern(16, 97));
    early.Close();
    late.Close();
    ASSERT_TRUE(archive.Close());

    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    Bytes data;
    ASSERT_TRUE(ReadMember(archive, "m100", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "new");
    ASSERT_TRUE(ReadMember(archive, "m0", data));
    EXPECT_EQ(data, Pattern(16, 0));
}

TEST_F(DDRVArchiveTest, SeekBackKeepsTheSizeAndTheDirectoryFollowsTheEnd)
{
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    KSysDataFile file;
    ASSERT_TRUE(archive.OpenMemberForWrite("a.txt", &file, &Stamp));
    const Bytes data = Pattern(100, 5);
    file.Write(data.data(), 100);
    // Moving back inside the member lets its earlier bytes be overwritten while it is still open
    // for writing.
    EXPECT_EQ(file.Seek(10, 0), 10);
    file.Write("ABCDE", 5);
    // The rewrite ends at 15, well inside the 100 bytes already written, so the length must not
    // shrink to the position.
    EXPECT_EQ(file.GetLength(), 100);
    EXPECT_EQ(file.GetPosition(), 15);
    uint8_t probe[4];
    EXPECT_EQ(file.Read(probe, 4), 0u); // a member being written is not read back
    EXPECT_EQ(file.GetPosition(), 15);
    file.Close();
    ASSERT_TRUE(archive.Close());

    const Bytes bytes = ReadFileBytes(ArchivePath());
    // The directory goes to 12 + 100 = 112. Placing it at the last write position, 12 + 15 = 27,
    // would overwrite most of the member.
    EXPECT_EQ(GetU32(bytes, 4), 112u);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    Bytes read;
    ASSERT_TRUE(ReadMember(archive, "a.txt", read));
    Bytes expected = data;
    std::copy_n("ABCDE", 5, expected.begin() + 10);
    EXPECT_EQ(read, expected);
}

TEST_F(DDRVArchiveTest, CloseEndsOpenMembersBeforeWritingTheDirectory)
{
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    KSysDataFile file;
    ASSERT_TRUE(archive.OpenMemberForWrite("a.txt", &file, &Stamp));
    file.Write("0123456789", 10);
    // The member is still open here, so Close has to end it first for its entry to carry the full
    // size of 10.
    ASSERT_TRUE(archive.Close());

    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(archive.GetOpenMemberCount(), 0);
    file.Close(); // nothing left to end

    const Bytes bytes = ReadFileBytes(ArchivePath());
    // 12 header bytes and 10 of data put the directory at 22.
    EXPECT_EQ(GetU32(bytes, 4), 22u);
    ASSERT_EQ(bytes.size(), 22u + 148 + 4);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    Bytes read;
    ASSERT_TRUE(ReadMember(archive, "a.txt", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "0123456789");
}

TEST_F(DDRVArchiveTest, NamesOfTheFieldSizeAreRefused)
{
    // The 128-byte name field includes the terminating zero, which leaves 127 characters as the
    // longest name.
    const std::string longest(127, 'n');
    const std::string tooLong(128, 'n');
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    KSysDataFile file;
    EXPECT_FALSE(archive.OpenMemberForWrite(tooLong.c_str(), &file, nullptr));
    ASSERT_TRUE(archive.OpenMemberForWrite(longest.c_str(), &file, nullptr));
    file.Write("x", 1);
    file.Close();
    // The first 127 characters match a stored name, so a lookup that merely cut the long name
    // would open the wrong member.
    EXPECT_FALSE(archive.OpenMemberForRead(tooLong.c_str(), &file));
    ASSERT_TRUE(archive.Close());

    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    Bytes data;
    EXPECT_TRUE(ReadMember(archive, longest.c_str(), data));
}

TEST_F(DDRVArchiveTest, MissingStampRecordsTheCurrentTime)
{
    using namespace std::chrono;
    // A file time counts steps of 100 nanoseconds from 1601, so Unix seconds are multiplied by ten
    // million and shifted by the distance from 1601 to 1970.
    const uint64_t unixSeconds =
        uint64_t(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    const uint64_t expected = unixSeconds * 10000000ull + 116444736000000000ull;

    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    KSysDataFile file;
    ASSERT_TRUE(archive.OpenMemberForWrite("a.txt", &file, nullptr));
    // The entry already exists and has its time while the member is still open for writing.
    const uint64_t recorded = archive.FindEntry("a.txt")->m_time;
    // The expected time is cut to whole seconds and the clock moves on during the test, so one
    // second below and five above are allowed.
    EXPECT_GE(recorded + 10000000ull, expected);
    EXPECT_LE(recorded, expected + 50000000ull);
}

TEST_F(DDRVArchiveTest, CreateReplacesAnyFileAndOpenRefusesMissingOrForeignFiles)
{
    // 500 bytes that do not begin with the archive's mark stand for a foreign file. Both refused
    // opens must leave the object fit for the Create that follows.
    WriteFileBytes(ArchivePath(), Pattern(500, 1));
    KSysDDRVArchive archive(20);
    EXPECT_FALSE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    EXPECT_FALSE(archive.Open((m_folder / "missing").c_str(), KSysDDRVArchive::ModeWrite));
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    ASSERT_TRUE(archive.Close());
    // Only the empty header is left, so Create cut the old 500 bytes away instead of writing over
    // their start.
    EXPECT_EQ(ReadFileBytes(ArchivePath()).size(), 12u);
    // Create makes the file but not the folders that lead to it.
    EXPECT_FALSE(archive.Create((m_folder / "no/such/folder.ddrv").c_str()));
}

// Faults of the file underneath, injected through the test back end.
class DDRVArchiveFaultTest : public DDRVArchiveTest
{
protected:
    // Lives in the fixture, so it outlasts the ScopedBackend that each test body installs and
    // still exists when that one is taken out again.
    platform::system::TestSystemBackend m_backend;
};

TEST_F(DDRVArchiveFaultTest, MemberReadReportsTheBytesActuallyRead)
{
    WriteArchive(ArchivePath(), {{"a.txt", Pattern(120, 1)}}, Stamp);
    platform::system::ScopedBackend scoped(m_backend);
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    KSysDataFile file;
    ASSERT_TRUE(archive.OpenMemberForRead("a.txt", &file));

    // Just one read fails. The archive is already open, so the failure meets the member's data and
    // not the directory.
    m_backend.FailCall(platform::system::Call::Read, EIO);
    uint8_t buffer[120];
    EXPECT_EQ(file.Read(buffer, 120), 0u);
    // A failed read must not move the position; only then can the same call be repeated and
    // deliver all 120 bytes from the start.
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.Read(buffer, 120), 120u);
    EXPECT_EQ(Bytes(buffer, buffer + 120), Pattern(120, 1));
}

TEST_F(DDRVArchiveFaultTest, FailedMemberWriteThrowsDiskFull)
{
    platform::system::ScopedBackend scoped(m_backend);
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    KSysDataFile file;
    ASSERT_TRUE(archive.OpenMemberForWrite("a.txt", &file, nullptr));
    m_backend.FailCall(platform::system::Call::Write, ENOSPC, 0, -1);
    // A short count alone could be overlooked by the caller, so a failed write to a member is
    // raised as an exception.
    EXPECT_EQ(CauseThrownBy([&] { file.Write("abc", 3); }), KSysFileException::DiskFull);
    // Closing writes the directory and the header, so the failure has to be lifted before Close
    // can succeed.
    m_backend.ClearFailures();
    EXPECT_TRUE(archive.Close());
}

TEST_F(DDRVArchiveFaultTest, FailedDirectoryWriteThrowsAndStillCloses)
{
    platform::system::ScopedBackend scoped(m_backend);
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
    KSysDataFile file;
    ASSERT_TRUE(archive.OpenMemberForWrite("a.txt", &file, nullptr));
    file.Write("abc", 3);
    // The member's data has been written by now, so what fails is the writing that Close itself
    // does.
    m_backend.FailCall(platform::system::Call::Write, ENOSPC, 0, -1);
    EXPECT_EQ(CauseThrownBy([&] { archive.Close(); }), KSysFileException::DiskFull);
    m_backend.ClearFailures();
    // The exception must not leave the archive half open: the member file is ended and taken off
    // the list even though the directory was not written.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(archive.GetOpenMemberCount(), 0);
    EXPECT_TRUE(archive.Close()); // nothing left open
}

// Each step reaches the disk before the next: the new members' data, then the directory behind
// it, then the header that leads to the new directory.
TEST_F(DDRVArchiveFaultTest, CloseCommitsDataDirectoryAndHeaderInTurn)
{
    using platform::system::Call;
    // Written before the test back end is installed, so that these calls are not among its
    // records.
    WriteArchive(ArchivePath(), {{"a.txt", Pattern(100, 1)}}, Stamp);
    platform::system::ScopedBackend scoped(m_backend);
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
    KSysDataFile file;
    ASSERT_TRUE(archive.OpenMemberForWrite("b.txt", &file, &Stamp));
    file.Write("0123456789", 10);
    file.Close();
    // Drops the records of opening and of writing the member, leaving only what Close does.
    m_backend.ClearRecords();
    ASSERT_TRUE(archive.Close());

    std::vector<std::pair<Call, int64_t>> steps;
    for (const platform::system::CallRecord& record : m_backend.Records())
    {
        // Other calls may occur between these, but only writes, commits and closes decide what a
        // crash would leave on the disk.
        if (record.call == Call::Write || record.call == Call::Commit || record.call == Call::Close)
        {
            steps.emplace_back(record.call, record.value);
        }
    }
    // Two entries and the trailer make 2 * 148 + 4 = 300 bytes, and the last write is the 12-byte
    // header. Without the commit between them the header might reach the disk first and lead to a
    // directory that is not there yet.
    const std::vector<std::pair<Call, int64_t>> expected = {
        {Call::Commit, 0},           {Call::Write, 2 * 148 + 4}, {Call::Commit, 0},
        {Call::Write, 12},           {Call::Commit, 0},          {Call::Close, 0},
    };
    EXPECT_EQ(steps, expected);

    // A new archive's header is committed too.
    m_backend.ClearRecords();
    ASSERT_TRUE(archive.Create((m_folder / "new.ddrv").c_str()));
    ASSERT_TRUE(archive.Close());
    // With no member data and no directory to settle beforehand, the header's own commit is the
    // only one.
    EXPECT_EQ(m_backend.CallCount(Call::Commit), 1);
}

// A commit that fails is reported by Close; until the header's own commit the file still leads to
// the directory it had.
TEST_F(DDRVArchiveFaultTest, AFailedCommitAtCloseIsReported)
{
    struct Case
    {
        int commitsBefore; // that succeed before the failing one
        bool newMemberVisible;
    };
    // The commits follow the order data, directory, header. If the first or second fails, the
    // header has not been rewritten and "b.txt" stays unknown. If the third fails, the header is
    // already in the file, so a later open sees the new member although Close reported an error.
    const Case cases[] = {{0, false}, {1, false}, {2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.commitsBefore);
        // Each case starts again from a one-member archive, as the case before may have changed
        // the file.
        WriteArchive(ArchivePath(), {{"a.txt", Pattern(100, 1)}}, Stamp);
        {
            // The inner block ends the failing archive and takes out the test back end before the
            // file is opened again below.
            platform::system::ScopedBackend scoped(m_backend);
            KSysDDRVArchive archive(20);
            ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
            KSysDataFile file;
            ASSERT_TRUE(archive.OpenMemberForWrite("b.txt", &file, &Stamp));
            file.Write("bb", 2);
            m_backend.FailCall(platform::system::Call::Commit, EIO, c.commitsBefore);
            EXPECT_EQ(CauseThrownBy([&] { archive.Close(); }), KSysFileException::DiskFull);
            m_backend.ClearFailures();
        }
        KSysDDRVArchive archive(20);
        ASSERT_TRUE(archive.Open(ArchivePath().c_str(), KSysDDRVArchive::ModeWrite));
        Bytes data;
        ASSERT_TRUE(ReadMember(archive, "a.txt", data));
        // Whichever commit failed, the old member must read back whole.
        EXPECT_EQ(data, Pattern(100, 1));
        EXPECT_EQ(ReadMember(archive, "b.txt", data), c.newMemberVisible);
    }
}

TEST_F(DDRVArchiveFaultTest, ADestroyedArchiveLogsAFailedClose)
{
    // Capturing has to start before the block, since the line appears while the archive is being
    // destroyed at its end.
    StartLogCapture();
    {
        platform::system::ScopedBackend scoped(m_backend);
        // Declared after the scoped back end and so destroyed before it: the destructor's close
        // still runs into the failing writes.
        KSysDDRVArchive archive(20);
        ASSERT_TRUE(archive.Create(ArchivePath().c_str()));
        KSysDataFile file;
        ASSERT_TRUE(archive.OpenMemberForWrite("a.txt", &file, nullptr));
        file.Write("abc", 3);
        m_backend.FailCall(platform::system::Call::Write, ENOSPC, 0, -1);
    }
    m_backend.ClearFailures();
    // A destructor cannot report by throwing without ending the program, so the failed close is
    // logged instead, as exactly one line that names the archive's path.
    EXPECT_EQ(CapturedLog(), std::vector<std::string>{"KARVO: DataDrive: Unable to close archive " +
                                                      ArchivePath() + ".\n"});
}

} // namespace
