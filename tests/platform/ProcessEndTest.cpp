/*
 * Checks that ending the process through the test backend throws ProcessEnded with the exit code,
 * both in the caller and in a thread waiting for the end, and that the real backend ends a forked
 * child so that the test program itself survives.
 */
#include "platform/system/TestSystemBackend.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform::system;

namespace
{

TEST(PlatformProcessEnd, TheTestBackEndThrowsWhereTheProcessWouldEnd)
{
    TestSystemBackend backend;
    int waiterSaw = -1;
    std::thread waiter(
        [&]
        {
            try
            {
                backend.WaitForProcessEnd();
            }
            catch (const ProcessEnded& ended)
            {
                waiterSaw = ended.code;
            }
        });
    EXPECT_FALSE(backend.ExitCode().has_value());
    try
    {
        backend.ExitProcess(3);
        ADD_FAILURE() << "ExitProcess returned";
    }
    catch (const ProcessEnded& ended)
    {
        EXPECT_EQ(ended.code, 3);
    }
    // The join makes the waiter's write to waiterSaw visible before it is read.
    waiter.join();
    EXPECT_EQ(waiterSaw, 3);
    EXPECT_EQ(backend.ExitCode(), 3);
    EXPECT_EQ(backend.CallCount(Call::ExitProcess), 1);
    EXPECT_EQ(backend.CallCount(Call::WaitForProcessEnd), 1);
}

TEST(PlatformProcessEnd, TheRealBackEndEndsTheProcessWithTheCode)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        RealBackend().ExitProcess(7);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a normal exit from death by a signal; the exit code means something only in the first
    // case.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

} // namespace
