#pragma once

// The sample tree, written once for the test program into a folder that lasts until it ends.

#include "SampleTree.h"

#include "Sys/KSysMemoryPools.h"

#include "../platform/TempFolder.h"

#include <gtest/gtest.h>

inline const TempFolder& SampleTreeOnce()
{
    static const TempFolder* const s_tree = []
    {
        Karvo::InitMemoryPools();
        static TempFolder tree;
        EXPECT_TRUE(SampleData::WriteSampleTree(tree.Path()));
        return &tree;
    }();
    return *s_tree;
}
