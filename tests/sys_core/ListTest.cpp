/*
 * Checks a doubly linked list that takes its nodes from blocks: the order of its values, the reuse
 * of freed nodes and the moment the blocks are released. Values are small integers cast to
 * pointers and are never dereferenced. The order checks go through Values, which reads the list
 * from both ends, so a broken link in either direction fails the test that caused it.
 */
#include "Sys/KSysPtrList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Karvo
{
namespace
{

void* Ptr(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// Collects the values by the next links, then again by the prev links with each one inserted at
// the front, so both vectors should read head to tail. The node count must agree as well.
std::vector<uintptr_t> Values(const KSysPtrList& list)
{
    std::vector<uintptr_t> values;
    for (KSysPtrList::Node* node = list.GetHead(); node; node = node->next)
        values.push_back(reinterpret_cast<uintptr_t>(node->value));
    std::vector<uintptr_t> backwards;
    for (KSysPtrList::Node* node = list.GetTail(); node; node = node->prev)
        backwards.insert(backwards.begin(), reinterpret_cast<uintptr_t>(node->value));
    EXPECT_EQ(values, backwards);
    EXPECT_EQ(static_cast<int>(values.size()), list.GetCount());
    return values;
}

TEST(SysCoreList, AddsAndInsertsInOrder)
{
    KSysPtrList list;
    list.AddTail(Ptr(2));
    list.AddHead(Ptr(1));
    KSysPtrList::Node* tail = list.AddTail(Ptr(4));
    list.InsertBefore(tail, Ptr(3));
    list.InsertAfter(tail, Ptr(5));
    EXPECT_EQ(Values(list), (std::vector<uintptr_t>{1, 2, 3, 4, 5}));

    // NewNode links an empty node between the two given neighbours, and the caller fills in the
    // value afterwards.
    KSysPtrList::Node* fresh = list.NewNode(list.GetHead(), list.GetHead()->next);
    EXPECT_EQ(fresh->value, nullptr);
    fresh->value = Ptr(9);
    EXPECT_EQ(Values(list), (std::vector<uintptr_t>{1, 9, 2, 3, 4, 5}));
    EXPECT_EQ(list.Find(Ptr(3))->value, Ptr(3));
    EXPECT_EQ(list.Find(Ptr(7)), nullptr);
}

TEST(SysCoreList, RemovingReusesNodesAndTheLastRemovalFreesTheBlocks)
{
    KSysPtrList list;
    EXPECT_FALSE(list.HasNodeBlocks());
    // Twelve values need more than one block of ten nodes, so the release below covers several
    // blocks.
    for (uintptr_t value = 1; value <= 12; ++value)
        list.AddTail(Ptr(value));
    EXPECT_EQ(list.RemoveHead(), Ptr(1));
    KSysPtrList::Node* middle = list.Find(Ptr(6));
    list.RemoveNode(middle);
    // The freed node comes back first.
    EXPECT_EQ(list.AddTail(Ptr(13)), middle);
    EXPECT_EQ(Values(list), (std::vector<uintptr_t>{2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13}));

    while (list.GetCount() > 1)
        list.RemoveHead();
    // One remaining node keeps the blocks allocated; only the removal that empties the list frees
    // them.
    EXPECT_TRUE(list.HasNodeBlocks());
    list.RemoveNode(list.GetHead());
    EXPECT_FALSE(list.HasNodeBlocks());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);

    list.AddTail(Ptr(1));
    EXPECT_TRUE(list.HasNodeBlocks());
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.HasNodeBlocks());
}

TEST(SysCoreList, NodesOfOneBlockAreTakenLowestFirst)
{
    KSysPtrList list;
    KSysPtrList::Node* first = list.AddTail(Ptr(1));
    // Stops at ten values because the subtraction below is valid only inside one block; an
    // eleventh node would come from another.
    for (uintptr_t value = 2; value <= 10; ++value)
    {
        KSysPtrList::Node* node = list.AddTail(Ptr(value));
        EXPECT_EQ(node - first, static_cast<std::ptrdiff_t>(value - 1));
    }
}

TEST(SysCoreList, HoldsSmallRecords)
{
    struct Rect
    {
        int x, y, width, length;
        bool operator==(const Rect&) const = default;
    };
    KSysListOf<Rect> list;
    list.AddTail({1, 2, 3, 4});
    list.AddTail({5, 6, 7, 8});
    EXPECT_EQ(list.GetTail()->value.width, 7);
    // The argument is a separate Rect with equal fields, so the match is on contents and not on
    // identity.
    EXPECT_NE(list.Find({1, 2, 3, 4}), nullptr);
}

} // namespace
} // namespace Karvo
