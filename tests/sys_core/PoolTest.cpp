/*
 * Checks three layers of fixed-size allocation: a chain of raw blocks, a pool that cuts blocks
 * into records, and a pool that also marks records as in use, zeroes them and counts them. Both
 * pools hand out a fresh block from its lowest address upwards and give a freed record out again
 * before an untouched one. Record contents and addresses are compared directly, so the tests
 * depend on the exact spacing.
 */
#include "Sys/KSysBlockChain.h"
#include "Sys/KSysBlockPool.h"
#include "Sys/KSysRecordPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Karvo
{
namespace
{

TEST(SysCoreBlockPool, HandsOutTheLowestRecordOfABlockFirstAndReusesFreedOnes)
{
    KSysBlockPool pool;
    // Records of 80 bytes, four to a block; the fifth request below therefore has to open a second
    // block.
    pool.Init(80, 4);
    std::vector<char*> records;
    for (int index = 0; index < 4; ++index)
        records.push_back(static_cast<char*>(pool.Alloc()));
    for (int index = 1; index < 4; ++index)
        EXPECT_EQ(records[index] - records[index - 1], 80);

    pool.Free(records[2]);
    // Freeing null must be ignored: were it kept as a free record, the next Alloc would return
    // null.
    pool.Free(nullptr);
    EXPECT_EQ(pool.Alloc(), records[2]);

    // A fifth record needs a new block.
    char* fifth = static_cast<char*>(pool.Alloc());
    for (char* record : records)
        EXPECT_NE(fifth, record);
    EXPECT_EQ(pool.FreeAll(), 0);
}

TEST(SysCoreBlockPool, RecordsHoldTheirWholeSize)
{
    KSysBlockPool pool;
    pool.Init(528, 64);
    char* first = static_cast<char*>(pool.Alloc());
    char* second = static_cast<char*>(pool.Alloc());
    // Fills both neighbours to their full 528 bytes, so any overlap would show in the last byte of
    // the first or the first byte of the second.
    std::memset(first, 0xAA, 528);
    std::memset(second, 0x55, 528);
    EXPECT_EQ(static_cast<unsigned char>(first[527]), 0xAA);
    EXPECT_EQ(static_cast<unsigned char>(second[0]), 0x55);
}

TEST(SysCoreRecordPool, TakenRecordsAreMarkedInUseAndZeroed)
{
    KSysRecordPool pool(24, 10);
    auto* first = static_cast<unsigned char*>(pool.Take());
    EXPECT_EQ(KSysRecordPool::HeaderOf(first), KSysRecordPool::kSysRecordInUse);
    EXPECT_EQ(KSysRecordPool::HeaderOf(first), 0x12345678u);
    for (int index = 0; index < 24; ++index)
        EXPECT_EQ(first[index], 0);
    EXPECT_EQ(pool.GetInUseCount(), 1);

    // Dirties the record, so that the zeros found after the next Take must come from the pool.
    std::memset(first, 0xFF, 24);
    pool.GiveBack(first);
    EXPECT_EQ(pool.GetInUseCount(), 0);
    // The header can still be read because giving back the last record does not release its block.
    EXPECT_NE(KSysRecordPool::HeaderOf(first), KSysRecordPool::kSysRecordInUse);

    auto* again = static_cast<unsigned char*>(pool.Take());
    EXPECT_EQ(again, first);
    for (int index = 0; index < 24; ++index)
        EXPECT_EQ(again[index], 0);
    EXPECT_EQ(KSysRecordPool::HeaderOf(again), 0x12345678u);
}

TEST(SysCoreRecordPool, HandsOutLowestAddressFirstAndCountsInUse)
{
    KSysRecordPool pool(8, 3);
    char* a = static_cast<char*>(pool.Take());
    char* b = static_cast<char*>(pool.Take());
    char* c = static_cast<char*>(pool.Take());
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    pool.Take(); // second block
    EXPECT_EQ(pool.GetInUseCount(), 4);
    // Resets the count although four records are still out; their pointers are dead from here on.
    pool.FreeAll();
    EXPECT_EQ(pool.GetInUseCount(), 0);
}

TEST(SysCoreBlockChain, LinksNewestFirstAndFreesAll)
{
    KSysBlockChain* head = nullptr;
    KSysBlockChain* first = KSysBlockChain::Create(head, 10, 16);
    EXPECT_EQ(first->previous, nullptr);
    // Create puts the new block in front and updates head, so previous leads from the newest block
    // to the oldest.
    KSysBlockChain* second = KSysBlockChain::Create(head, 10, 16);
    EXPECT_EQ(head, second);
    EXPECT_EQ(second->previous, first);
    // Writes all 10 * 16 bytes of the record area, so a block allocated too small would be overrun
    // here.
    std::memset(second->Records(), 0, 160);
    KSysBlockChain::FreeChain(head);
    // A null head is an empty chain, and freeing it does nothing.
    KSysBlockChain::FreeChain(nullptr);
}

} // namespace
} // namespace Karvo
