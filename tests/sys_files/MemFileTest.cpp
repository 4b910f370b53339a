/*
 * Checks a file kept in memory: how its block grows, how length and position move, and who owns an
 * attached block. Contents are written and read back through the file interface, while a subclass
 * that counts allocations and can refuse them shows when a block is made or freed. Writes that
 * find no room throw, and CauseThrownBy turns the exception into a cause to compare.
 */
#include "Sys/KSysFileException.h"
#include "Sys/KSysMemFile.h"

#include "ThrownCause.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Karvo;

namespace
{

// A memory file whose allocations fail on demand, and which counts them.
class FailingMemFile : public KSysMemFile
{
public:
    using KSysMemFile::KSysMemFile;
    bool failAllocations = false;
    int allocations = 0;
    int reallocations = 0;
    int frees = 0;

protected:
    void* Alloc(uint32_t bytes) override
    {
        // Refused attempts are counted as well, since the count goes up before the flag is looked
        // at.
        ++allocations;
        return failAllocations ? nullptr : KSysMemFile::Alloc(bytes);
    }
    void* Realloc(void* block, uint32_t bytes) override
    {
        ++reallocations;
        return failAllocations ? nullptr : KSysMemFile::Realloc(block, bytes);
    }
    void Free(void* block) override
    {
        ++frees;
        KSysMemFile::Free(block);
    }
};

TEST(SysMemFile, MadeByRecordGrowsInStepsOf1024)
{
    struct Case
    {
        uint32_t bytes;
        uint32_t allocated;
    };
    // The block grows by whole steps: 1 and 1024 bytes need one, 1025 bytes need two (2048) and
    // 3000 bytes need three (3072).
    for (const Case& c : {Case{1, 1024}, Case{1024, 1024}, Case{1025, 2048}, Case{3000, 3072}})
    {
        std::unique_ptr<KSysObject> object(KSYS_CLASS(KSysMemFile)->create(2));
        auto* file = static_cast<KSysMemFile*>(object.get());
        std::vector<char> bytes(c.bytes, 'x');
        file->Write(bytes.data(), c.bytes);
        EXPECT_EQ(file->GetBufferSize(), c.allocated) << c.bytes;
        EXPECT_EQ(file->GetLength(), int32_t(c.bytes));
    }
}

TEST(SysMemFile, WritePastTheEndZeroesTheGap)
{
    KSysMemFile file(64);
    file.Write("abc", 3);
    // The next write starts at 100, so the length becomes 100 + 10 = 110 and the 97 bytes from 3
    // to 99 must read as zero. The later read asks for 200 bytes and gets those 110.
    EXPECT_EQ(file.Seek(100, 0), 100);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 110);
    EXPECT_EQ(file.Seek(0, 0), 0);
    std::vector<char> bytes(200, 'z');
    ASSERT_EQ(file.Read(bytes.data(), 200), 110u);
    EXPECT_EQ(std::string(bytes.data(), 3), "abc");
    EXPECT_EQ(std::string(bytes.data() + 3, 97), std::string(97, '\0'));
    EXPECT_EQ(std::string(bytes.data() + 100, 10), "0123456789");
}

TEST(SysMemFile, SeeksAndLength)
{
    KSysMemFile file;
    std::vector<char> bytes(20, 'q');
    file.Write(bytes.data(), 20);
    // Origins 0, 1 and 2 count from the start, the position and the end: 20 - 5 = 15, then 15 + 3
    // = 18. A target before the start or an unknown origin returns -1 and leaves the position
    // alone.
    EXPECT_EQ(file.Seek(-5, 2), 15);
    EXPECT_EQ(file.Seek(-30, 2), -1);
    EXPECT_EQ(file.GetPosition(), 15);
    EXPECT_EQ(file.Seek(3, 1), 18);
    EXPECT_EQ(file.Seek(1, 9), -1);
    EXPECT_EQ(file.GetPosition(), 18);
    EXPECT_EQ(file.GetLength(), 20);
    EXPECT_EQ(file.GetPosition(), 18);
    // A position past the end is accepted; reading there gives no bytes and doesn't throw.
    EXPECT_EQ(file.Seek(50, 0), 50);
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
}

TEST(SysMemFile, SetLengthMovesThePositionBackAndZeroesGrowth)
{
    KSysMemFile file(16);
    file.Write("0123456789", 10);
    // Shortening pulls the position back from 10 to 4. Growing to 40 then takes three steps of 16,
    // a block of 48, and bytes 4 to 39 must be zero even where the digits 4 to 9 used to lie.
    file.SetLength(4);
    EXPECT_EQ(file.GetPosition(), 4);
    EXPECT_EQ(file.GetLength(), 4);
    file.SetLength(40);
    EXPECT_EQ(file.GetBufferSize(), 48u);
    EXPECT_EQ(file.Seek(0, 0), 0);
    char bytes[40];
    ASSERT_EQ(file.Read(bytes, 40), 40u);
    EXPECT_EQ(std::string(bytes, 4), "0123");
    EXPECT_EQ(std::string(bytes + 4, 36), std::string(36, '\0'));
}

TEST(SysMemFile, AttachedFixedBlockReadsExactlyItsBytes)
{
    std::vector<char> block(500);
    for (size_t index = 0; index < block.size(); ++index)
    {
        block[index] = static_cast<char>(index);
    }
    KSysMemFile file;
    // With a growth step of 0 the whole block counts as contents from the start.
    file.Attach(block.data(), 500, 0);
    std::vector<char> bytes(600);
    EXPECT_EQ(file.Read(bytes.data(), 600), 500u);
    EXPECT_EQ(std::memcmp(bytes.data(), block.data(), 500), 0);
    EXPECT_EQ(file.Read(bytes.data(), 1), 0u);

    // The block cannot grow: a write past it fails as a full disk and changes nothing.
    EXPECT_EQ(CauseThrownBy([&] { file.Write("x", 1); }), KSysFileException::DiskFull);
    EXPECT_EQ(file.GetLength(), 500);
    EXPECT_EQ(file.Seek(0, 0), 0);
    file.Write("AB", 2);
    EXPECT_EQ(block[0], 'A');
    file.Close();
    EXPECT_EQ(block[1], 'B');
}

TEST(SysMemFile, AttachedGrowableBlockMovesIntoItsOwnBlock)
{
    char block[8] = {'s', 'e', 'n', 't', 'i', 'n', 'e', 'l'};
    FailingMemFile file;
    // With a growth step the block is only room to write into, so the length starts at 0.
    file.Attach(block, sizeof block, 16);
    EXPECT_EQ(file.GetLength(), 0);
    file.Write("abcd", 4);
    EXPECT_EQ(std::string(block, 4), "abcd");
    file.Write("efghij", 6);
    // Ten bytes don't fit into 8. The caller's block can't be reallocated, so the file allocates
    // its own of 8 + 16 = 24 bytes and carries the first four over. The caller's block keeps
    // "abcd" and the untouched rest of "sentinel".
    EXPECT_EQ(file.reallocations, 0);
    EXPECT_EQ(file.allocations, 1);
    EXPECT_EQ(file.GetBufferSize(), 24u);
    EXPECT_NE(static_cast<const void*>(file.GetBuffer()), static_cast<void*>(block));
    EXPECT_EQ(std::string(block, 8), "abcdinel");
    EXPECT_EQ(file.Seek(0, 0), 0);
    char bytes[10];
    ASSERT_EQ(file.Read(bytes, 10), 10u);
    EXPECT_EQ(std::string(bytes, 10), "abcdefghij");
}

TEST(SysMemFile, AttachFreesTheFilesOwnBlockButNeverTheCallers)
{
    char block[4] = {'a', 'b', 'c', 'd'};
    {
        FailingMemFile file;
        file.Write("own", 3);
        // The one free is for the block that Write allocated; neither Close nor the end of the
        // inner scope may release the caller's array.
        file.Attach(block, sizeof block, 0);
        EXPECT_EQ(file.frees, 1);
        char bytes[4];
        ASSERT_EQ(file.Read(bytes, 4), 4u);
        EXPECT_EQ(std::string(bytes, 4), "abcd");
        file.Close();
        EXPECT_EQ(file.frees, 1);
    }
    EXPECT_EQ(std::string(block, 4), "abcd");
}

TEST(SysMemFile, BlockThatCannotGrowEndsTheWriteAsDiskFull)
{
    // With a growth step of 0 and nothing attached there is no room for even one byte.
    KSysMemFile fixed(0);
    EXPECT_EQ(CauseThrownBy([&] { fixed.Write("a", 1); }), KSysFileException::DiskFull);
    EXPECT_EQ(CauseThrownBy([&] { fixed.SetLength(10); }), KSysFileException::DiskFull);

    FailingMemFile starved(64);
    starved.failAllocations = true;
    EXPECT_EQ(CauseThrownBy([&] { starved.Write("a", 1); }), KSysFileException::DiskFull);
    EXPECT_EQ(starved.GetBuffer(), nullptr);
    // A refused allocation doesn't spoil the file: it can be written once memory is there again.
    starved.failAllocations = false;
    starved.Write("abc", 3);
    starved.failAllocations = true;
    std::vector<char> big(100, 'b');
    // 3 + 100 bytes exceed the block of 64. The refused growth must leave the old block, its size
    // and the length as they were.
    EXPECT_EQ(CauseThrownBy([&] { starved.Write(big.data(), 100); }), KSysFileException::DiskFull);
    EXPECT_EQ(starved.GetLength(), 3);
    EXPECT_EQ(starved.GetBufferSize(), 64u);
}

TEST(SysMemFile, ClosedFileTakesNoMoreWrites)
{
    KSysMemFile file;
    file.Write("abc", 3);
    file.Close();
    // Close sets the growth step to 0 along with dropping the block, so a later write can't start
    // a new one.
    EXPECT_EQ(file.GetGrowBytes(), 0u);
    EXPECT_EQ(file.GetBuffer(), nullptr);
    EXPECT_EQ(CauseThrownBy([&] { file.Write("d", 1); }), KSysFileException::DiskFull);
    file.Abort();
    EXPECT_EQ(file.GetLength(), 0);
}

TEST(SysMemFile, FileInterfaceOperationsThatDoNothing)
{
    KSysMemFile file;
    EXPECT_FALSE(file.Open("anything", 0));
    EXPECT_EQ(file.Duplicate(), nullptr);
    EXPECT_NO_THROW(file.Flush());
    // A null buffer is accepted as long as the count is 0.
    EXPECT_EQ(file.Read(nullptr, 0), 0u);
    EXPECT_NO_THROW(file.Write(nullptr, 0));
    EXPECT_TRUE(file.IsKindOf(KSYS_CLASS(KSysFile)));
}

} // namespace
