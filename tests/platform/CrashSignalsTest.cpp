/*
 * Checks two look-ups: the stack range of the current thread and the module that holds a code
 * address. A thread has a stack range while it is registered, either through a CrashThreadScope or
 * because StartThread made it. The module list is refreshed by hand for the program itself and
 * follows a SharedLibrary as it opens and closes.
 */
#include "platform/system/CrashSignals.h"
#include "TreePaths.h"
#include "platform/system/ProgramInfo.h"
#include "platform/system/SharedLibrary.h"
#include "platform/system/SystemBackend.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <thread>

using namespace platform::system;

namespace
{

TEST(PlatformCrashSignals, ARegisteredThreadKnowsItsStackAndForgetsItAfterwards)
{
    // A std::thread is made without the backend, so it starts unregistered and the first look-up
    // must fail.
    std::thread thread(
        []
        {
            StackRange range;
            EXPECT_FALSE(CurrentThreadStack(range));
            {
                CrashThreadScope scope;
                ASSERT_TRUE(CurrentThreadStack(range));
                const int local = 0;
                const auto address = reinterpret_cast<uintptr_t>(&local);
                EXPECT_TRUE(range.Holds(address, sizeof local));
                // Eight bytes from high - 4 end 4 bytes past high, so a span that merely starts
                // inside is refused.
                EXPECT_FALSE(range.Holds(range.high - 4, 8));
                // The guard area ends right below the stack: low - 1 belongs to it, low does not.
                EXPECT_TRUE(range.GuardHolds(range.low - 1));
                EXPECT_FALSE(range.GuardHolds(range.low));
                // A second registration changes nothing.
                EXPECT_TRUE(RegisterCrashThread());
            }
            EXPECT_FALSE(CurrentThreadStack(range));
        });
    thread.join();
}

TEST(PlatformCrashSignals, ThreadsThatStartThreadMakesAreRegistered)
{
    bool registered = false;
    uintptr_t local = 0;
    StackRange range;
    auto thread = Backend().StartThread(
        [&]
        {
            registered = CurrentThreadStack(range);
            // range is captured by reference, so this is an address on the test thread's stack
            // although the new thread takes it.
            local = reinterpret_cast<uintptr_t>(&range);
        });
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(thread->Join(kWaitForever));
    EXPECT_TRUE(registered);
    EXPECT_FALSE(range.Holds(local, 1)) << "the range is the new thread's, not this one's";
}

TEST(PlatformCrashSignals, ModulesAreFoundByCodeAddress)
{
    RefreshModuleList();
    ModuleAddress module;
    const auto own = reinterpret_cast<uintptr_t>(&RefreshModuleList);
    ASSERT_TRUE(FindModule(own, module));
    EXPECT_STREQ(module.path, ProgramPath().c_str());
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(own), &info), 0);
    EXPECT_EQ(module.base, reinterpret_cast<uintptr_t>(info.dli_fbase));

    const auto library = reinterpret_cast<uintptr_t>(&dladdr);
    ASSERT_TRUE(FindModule(library, module));
    EXPECT_NE(std::string(module.path).find("libc"), std::string::npos) << module.path;
    EXPECT_FALSE(FindModule(0x10, module));
}

TEST(PlatformCrashSignals, ALoadedLibraryJoinsTheModuleListAndLeavesItWhenUnloaded)
{
    SharedLibrary library;
    ASSERT_TRUE(library.Open(MODULE_FIXTURE_PATH)) << library.GetError();
    // Kept as a number, so it can still be looked up after Close without being called.
    const auto address = reinterpret_cast<uintptr_t>(library.FindSymbol("DaubrixModuleFixture"));
    ASSERT_NE(address, 0u);
    ModuleAddress module;
    ASSERT_TRUE(FindModule(address, module));
    EXPECT_STREQ(module.path, MODULE_FIXTURE_PATH);
    ASSERT_TRUE(library.Close());
    EXPECT_FALSE(FindModule(address, module));
}

} // namespace
