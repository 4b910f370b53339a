/*
 * Compares ProgramPath with the kernel's link to the running executable and follows the version
 * block as it is set, read and cleared.
 */
#include "platform/system/ProgramInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform::system;

namespace
{

TEST(PlatformProgramInfo, ProgramPathIsTheRunningFile)
{
    char link[4096] = {};
    // readlink adds no terminating zero; the zeroed buffer and the byte held back provide it.
    ASSERT_GT(readlink("/proc/self/exe", link, sizeof link - 1), 0);
    EXPECT_EQ(ProgramPath(), link);
}

TEST(PlatformProgramInfo, TheVersionBlockIsWhatTheProgramSet)
{
    EXPECT_FALSE(GetVersionBlock().has_value());
    SetVersionBlock(VersionBlock{"Daubrix", "1, 0, 0, 3"});
    ASSERT_TRUE(GetVersionBlock().has_value());
    EXPECT_EQ(GetVersionBlock()->fileDescription, "Daubrix");
    EXPECT_EQ(GetVersionBlock()->productVersion, "1, 0, 0, 3");
    SetVersionBlock(std::nullopt);
    EXPECT_FALSE(GetVersionBlock().has_value());
}

} // namespace
