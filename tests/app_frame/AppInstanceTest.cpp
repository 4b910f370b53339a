// The single-instance guard: a second copy, a child process, is refused while the first holds
// the guard.

#include "AppFixture.h"

#include "platform/system/InstanceLock.h"

#include <filesystem>

using namespace apptest;

namespace
{

// In the child: the real system back end, so that the exit really ends the process, and no
// window back end, so that the message goes to standard error as without a display.
void RunSecondCopy(const TempFolder& folder)
{
    platform::system::InstallBackend(nullptr);
    platform::window::InstallBackend(nullptr);
    TestApp app(folder);
    app.Run();
}

TEST_F(AppTest, ASecondCopyIsRefusedAndLeavesTheRunningCopysLogAlone)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    folder.WriteFile("Daubrix.log", "the running copy's log\n");
    platform::system::InstanceLock running;
    ASSERT_EQ(running.Acquire("DaubrixTest_Map"), platform::system::InstanceLockResult::Acquired);
    EXPECT_EXIT(RunSecondCopy(folder), ::testing::ExitedWithCode(0),
                "DaubrixTest: Another copy of DaubrixTest is already running\\.\n"
                "Please switch to the other copy by clicking on the icon in the taskbar\\.");
    EXPECT_EQ(folder.ReadFile("Daubrix.log"), "the running copy's log\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Daubrix.ini")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("DaubrixTest.ERR")));
}

TEST_F(AppTest, AGuardThatCannotBeMadeRefusesNothing)
{
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path("missing").c_str());
    TestApp app(folder);
    EXPECT_EQ(Run(app), 0);
    EXPECT_EQ(Trace::Instance().Count("hook:Main"), 1u);
}

TEST_F(AppTest, TheGuardIsFreeAgainAfterTheExit)
{
    {
        TestApp app(folder);
        EXPECT_EQ(Run(app), 0);
    }
    platform::system::InstanceLock next;
    EXPECT_EQ(next.Acquire("DaubrixTest_Map"), platform::system::InstanceLockResult::Acquired);
}

} // namespace
