// The message box's own process: its answer comes back, and a termination or an interrupt takes
// the box away at once and reaches the handler that was there before.

#include "platform/window/MessageBoxProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace
{

using platform::window::ShowInChildProcess;

std::atomic<int> g_handled{0};

void RecordSignal(int signal)
{
    g_handled.store(signal);
}

TEST(MessageBoxProcess, TheBoxsAnswerComesBack)
{
    EXPECT_TRUE(ShowInChildProcess([] { return true; }));
    EXPECT_FALSE(ShowInChildProcess([] { return false; }));
}

TEST(MessageBoxProcess, AnEndingSignalTakesTheBoxAwayAndIsHandedOn)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        struct sigaction recorder = {};
        recorder.sa_handler = &RecordSignal;
        sigemptyset(&recorder.sa_mask);
        struct sigaction previous = {};
        ASSERT_EQ(sigaction(signal, &recorder, &previous), 0);
        g_handled = 0;
        const auto start = std::chrono::steady_clock::now();
        std::thread sender(
            [signal]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                kill(getpid(), signal);
            });
        // A box that nobody closes.
        const bool shown = ShowInChildProcess(
            []() -> bool
            {
                for (;;)
                    pause();
            });
        sender.join();
        EXPECT_TRUE(shown);
        EXPECT_EQ(g_handled.load(), signal);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        sigaction(signal, &previous, nullptr);
    }
}

} // namespace
