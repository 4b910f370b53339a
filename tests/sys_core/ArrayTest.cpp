/*
 * Checks how the pointer, pair, byte and string arrays grow, shrink and release storage, and what
 * happens to their elements. SetSize changes the number of elements in use, while Grow mainly
 * reserves capacity, and the tests tell the two apart by comparing size, capacity and data
 * pointer. The string array is tested separately because its elements are created and destroyed,
 * which is observed through the reference count of a shared string.
 */
#include "Sys/KSysByteArray.h"
#include "Sys/KSysPairArray.h"
#include "Sys/KSysPtrArray.h"
#include "Sys/KSysStringArray.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Karvo
{
namespace
{

void* Ptr(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

TEST(SysCoreArray, GrowsByAnEighthClampedToFourAndAThousandTwentyFour)
{
    struct Case
    {
        int capacity;
        int request;
        int expected;
    };
    // The capacity rises by an eighth, but by at least 4 and at most 1024: 16 gives 20, 80 gives
    // 90, and 16000 gives 17024 rather than 18000. A request beyond that step is met exactly, as
    // with 16 to 40.
    const Case cases[] = {{16, 17, 20}, {80, 81, 90},       {16000, 16001, 17024}, {8, 9, 12},
                          {40, 41, 45}, {8192, 8193, 9216}, {10000, 10001, 11024}, {16, 40, 40}};
    for (const Case& c : cases)
    {
        KSysPtrArray byPointers;
        byPointers.SetSize(c.capacity);
        ASSERT_EQ(byPointers.GetCapacity(), c.capacity);
        byPointers.SetSize(c.request);
        EXPECT_EQ(byPointers.GetCapacity(), c.expected) << c.capacity << "->" << c.request;
        EXPECT_EQ(byPointers.GetSize(), c.request);

        KSysPairArray byGrow;
        byGrow.Grow(c.capacity);
        byGrow.Grow(c.request);
        EXPECT_EQ(byGrow.GetCapacity(), c.expected) << c.capacity << "->" << c.request;
        EXPECT_EQ(byGrow.GetSize(), 0);
    }
}

TEST(SysCoreArray, GrowthStepOverridesTheEighth)
{
    KSysByteArray bytes;
    // The step of 100 stays in force for later calls, SetSize included: 10 becomes 110, then 210.
    // Passing 0 brings the eighth back, so 210 grows by 26 to 236.
    bytes.Grow(10, 100);
    EXPECT_EQ(bytes.GetCapacity(), 10);
    bytes.Grow(11);
    EXPECT_EQ(bytes.GetCapacity(), 110);
    bytes.SetSize(111);
    EXPECT_EQ(bytes.GetCapacity(), 210);
    bytes.Grow(211, 0);
    EXPECT_EQ(bytes.GetCapacity(), 236);
}

TEST(SysCoreArray, GrowingAnEmptyArrayAllocatesExactly)
{
    KSysPtrArray array;
    array.Grow(30, -1);
    EXPECT_EQ(array.GetCapacity(), 30);
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_NE(array.GetData(), nullptr);
}

TEST(SysCoreArray, SizeZeroKeepsStorageGrowZeroFreesIt)
{
    KSysPtrArray array;
    array.SetSize(5);
    void* storage = array.GetData();
    // Size 0 keeps the block for reuse; only Grow(0) releases it.
    array.SetSize(0);
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 5);
    EXPECT_EQ(array.GetData(), storage);

    array.Grow(0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetSize(), 0);
}

TEST(SysCoreArray, SetSizeZeroesNewElementsGrowDoesNot)
{
    KSysPtrArray array;
    array.SetSize(4);
    for (int index = 0; index < 4; ++index)
    {
        EXPECT_EQ(array[index], nullptr);
        array[index] = Ptr(index + 1);
    }
    array.SetSize(1);
    array.Grow(3);  // within the capacity: touches nothing
    array.Grow(60); // moves only the elements in use
    EXPECT_EQ(array.GetSize(), 1);
    EXPECT_EQ(array[0], Ptr(1));

    KSysPtrArray kept;
    kept.SetSize(3);
    kept[2] = Ptr(7);
    kept.SetSize(0);
    kept.Grow(3);
    // Reads past the size on purpose: the old value is still in the storage, and neither
    // SetSize(0) nor Grow(3) clears it. The following SetSize(3) must zero it as the element comes
    // back into use.
    EXPECT_EQ(kept.GetData()[2], Ptr(7));
    kept.SetSize(3);
    EXPECT_EQ(kept[2], nullptr);
}

TEST(SysCoreArray, GrowBelowSizeCutsTheSize)
{
    KSysPtrArray array;
    array.SetSize(8);
    // The size drops to 5, but the capacity stays at 8.
    array.Grow(5);
    EXPECT_EQ(array.GetSize(), 5);
    EXPECT_EQ(array.GetCapacity(), 8);
}

TEST(SysCoreArray, AddInsertRemove)
{
    KSysPtrArray array;
    for (uintptr_t value = 1; value <= 5; ++value)
        EXPECT_EQ(array.Add(Ptr(value)), static_cast<int>(value - 1));
    array.InsertAt(0, Ptr(9));
    // The array holds 9, 1, 2, 3, 4, 5 here; removing two from index 2 takes out 2 and 3.
    array.RemoveAt(2, 2);
    const uintptr_t expected[] = {9, 1, 4, 5};
    ASSERT_EQ(array.GetSize(), 4);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(array[index], Ptr(expected[index]));
    // Inserting past the end of four elements extends the array to index 6 and fills the gap with
    // null.
    array.InsertAt(6, Ptr(3));
    EXPECT_EQ(array.GetSize(), 7);
    EXPECT_EQ(array[5], nullptr);
    EXPECT_EQ(array[6], Ptr(3));

    // Adding an element of the array itself while it moves.
    KSysPtrArray full;
    // Four elements fill the first allocation exactly, so the Add below has to reallocate.
    full.SetSize(4);
    full[3] = Ptr(42);
    full.Add(full[3]);
    EXPECT_EQ(full[4], Ptr(42));
}

TEST(SysCoreStringArray, ElementsAreMadeEmptyAndDestroyedAndStorageFreedAtZero)
{
    KSysString shared("search\\path\\");
    KSysStringArray array;
    array.SetSize(3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(array[index].GetLength(), 0);
    array[0] = shared;
    array[2] = shared;
    // `shared` and the two elements hold one reference each. Cutting the size to 2 destroys
    // element 2 and gives one back.
    EXPECT_EQ(shared.GetRefCount(), 3);

    array.SetSize(2);
    EXPECT_EQ(shared.GetRefCount(), 2);
    EXPECT_EQ(array.GetCapacity(), 3);

    // The usual step from 3 would reach only 7, so the request of 17 is allocated exactly.
    array.SetSize(17);
    EXPECT_EQ(array.GetCapacity(), 17);
    EXPECT_STREQ(array[0], "search\\path\\");
    EXPECT_EQ(array[16].GetLength(), 0);

    // Unlike the pointer array, the string array frees its storage at size 0, and destroying
    // element 0 leaves `shared` as the sole owner.
    array.SetSize(0);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(shared.GetRefCount(), 1);
}

TEST(SysCoreStringArray, GrowsLikeThePointerArray)
{
    KSysStringArray array;
    array.SetSize(16);
    array.SetSize(17);
    EXPECT_EQ(array.GetCapacity(), 20);
}

TEST(SysCoreStringArray, AddInsertRemove)
{
    KSysStringArray array;
    array.Add(KSysString("b"));
    array.Add(KSysString("d"));
    array.InsertAt(0, KSysString("a"));
    array.InsertAt(2, KSysString("c"));
    // Adds a copy of the array's own first element, so the contents become a, b, c, d, a.
    array.Add(array[0]);
    ASSERT_EQ(array.GetSize(), 5);
    const char* expected[] = {"a", "b", "c", "d", "a"};
    for (int index = 0; index < 5; ++index)
        EXPECT_STREQ(array[index], expected[index]);
    array.RemoveAt(1, 2);
    ASSERT_EQ(array.GetSize(), 3);
    EXPECT_STREQ(array[1], "d");
    // A count reaching past the end removes just the three elements that are left.
    array.RemoveAt(0, 9);
    EXPECT_EQ(array.GetSize(), 0);
}

} // namespace
} // namespace Karvo
