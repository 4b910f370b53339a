/*
 * Checks the table of memory pools: the slots filled at the start, the order in which further ones
 * are handed out, and the refusal once the table is full. The filling test needs the slots from 3
 * upwards to be free when it begins.
 */
#include "Sys/KSysMemoryPools.h"
#include "Sys/KSysNullAllocator.h"
#include "Sys/KSysOwnedAllocator.h"

#include <gtest/gtest.h>

namespace Karvo
{
namespace
{

TEST(SysCorePoolRegistry, StartsWithNullNullHeap)
{
    InitMemoryPools();
    ASSERT_NE(GetMemoryPool(0), nullptr);
    EXPECT_EQ(GetMemoryPool(0), GetMemoryPool(1));
    EXPECT_EQ(GetMemoryPool(0)->Alloc(16), nullptr);
    void* memory = GetMemoryPool(2)->Alloc(16);
    EXPECT_NE(memory, nullptr);
    GetMemoryPool(2)->Free(memory);
}

TEST(SysCorePoolRegistry, HandsOutLowestSlotsUntilFullThenRefuses)
{
    // Static because the registry keeps the pointers after this test returns. There are three more
    // allocators than free slots, so the loop always meets a refusal: allocators[0] gets slot 3,
    // allocators[252] gets slot 255, and the next call returns a negative index.
    static KSysOwnedAllocator allocators[kSysMemoryPoolCount];
    int expected = 3;
    for (KSysOwnedAllocator& allocator : allocators)
    {
        const int index = RegisterMemoryPool(&allocator);
        if (index < 0)
            break;
        EXPECT_EQ(index, expected++);
    }
    EXPECT_EQ(expected, kSysMemoryPoolCount);
    EXPECT_EQ(GetMemoryPool(255), &allocators[252]);

    KSysNullAllocator extra;
    EXPECT_EQ(RegisterMemoryPool(&extra), -1);
    // The refused registration must not have replaced the entry in the last slot.
    EXPECT_EQ(GetMemoryPool(255), &allocators[252]);
    EXPECT_EQ(GetMemoryPool(3), &allocators[0]);
}

TEST(SysCorePoolRegistry, OwnedAllocatorKeepsItsOwner)
{
    KSysOwnedAllocator allocator;
    EXPECT_EQ(allocator.GetOwner(), nullptr);
    int owner = 0;
    allocator.SetOwner(&owner);
    EXPECT_EQ(allocator.GetOwner(), &owner);
}

} // namespace
} // namespace Karvo
