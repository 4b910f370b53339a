// The run-operation table: one constant address, 184 entries of which copy and black are shared
// by the two layouts of each geometry.
#include "SprindleLibrary.h"
#include "TreePaths.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

using SprindleTest::Sprindle;

// A second load asks the same loaded library for its table again.
TEST(SprindleTable, SameAddressOnEveryCall)
{
    const RunOp* first = Sprindle().table;
    ASSERT_NE(first, nullptr);
    Karvo::KGfxBlitterLibrary second;
    second.Load(SPRINDLE_LIBRARY_PATH);
    EXPECT_EQ(second.GetEntries().table, first);
}

TEST(SprindleTable, OnlyCopyAndBlackAreSharedAndOnlyWithinTheirGeometry)
{
    const std::map<int, int> sharedWith = {{0, 23},   {1, 24},   {46, 69},   {47, 70},
                                           {92, 115}, {93, 116}, {138, 161}, {139, 162}};
    std::map<RunOp, std::vector<int>> indicesOf;
    for (int i = 0; i < SPRINDLE_TABLE_SIZE; ++i)
    {
        ASSERT_NE(Sprindle().table[i], nullptr) << "entry " << i;
        indicesOf[Sprindle().table[i]].push_back(i);
    }
    EXPECT_EQ(indicesOf.size(), 176u);
    for (const auto& [op, indices] : indicesOf)
    {
        if (indices.size() == 1)
        {
            EXPECT_EQ(sharedWith.count(indices[0]), 0u) << "entry " << indices[0] << " not shared";
            continue;
        }
        ASSERT_EQ(indices.size(), 2u) << "entry " << indices[0] << " shared more than once";
        EXPECT_EQ(sharedWith.at(indices[0]), indices[1]);
    }
}

} // namespace
