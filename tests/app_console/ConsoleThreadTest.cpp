// The console writes on its own thread: a logging thread never waits for the output.

#include "ConsoleFixture.h"

#include "Sys/KSysLog.h"

#include <condition_variable>
#include <future>
#include <mutex>

using Karvo::KSysConsole;

namespace
{

// An output whose first line blocks until the test opens the gate.
class GatedOutput : public Karvo::KSysConsoleMemory
{
public:
    // Signals its arrival before it waits, so WaitUntilEntered can return while the line is held.
    // The wait releases the mutex, which lets Open take it; once open, the gate stays open and
    // later lines pass straight through.
    void WriteLine(const char* text, uint32_t colour) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        }
        KSysConsoleMemory::WriteLine(text, colour);
    }
    bool WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Gives up after 10 seconds and returns false, so a line that never arrives fails the test
        // instead of hanging it.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

TEST(ConsoleThread, LoggingGoesOnWhileTheOutputIsBlocked)
{
    GatedOutput output;
    KSysConsole::SetOutput(&output);
    KSysConsole::Show(true);
    ASSERT_TRUE(KSysConsole::Start());
    // Logged from another thread: if the console wrote on the caller's thread, this call would
    // block, and the test itself must stay free to open the gate.
    auto first = std::async(std::launch::async, [] { Karvo::KSysLog("APP: first\n"); });
    const bool entered = output.WaitUntilEntered();
    // The console thread is stuck in the output; other threads still log at once.
    auto logged = std::async(std::launch::async,
                             []
                             {
                                 for (int index = 0; index < 100; ++index)
                                     Karvo::KSysLog("APP: more %d\n", index);
                             });
    const bool returned = logged.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Opened whatever the result, and before any assertion: a future from std::async waits in its
    // destructor for its task, so leaving early with the gate shut could hang the test.
    output.Open();
    first.wait();
    logged.wait();
    KSysConsole::Stop();
    KSysConsole::Show(false);
    KSysConsole::SetOutput(nullptr);
    ASSERT_TRUE(entered);
    EXPECT_TRUE(returned) << "a logging thread waited for the console's output";
    const auto lines = output.Lines();
    // One first line plus 100 more. The second task starts only after the first line has reached
    // the output, which fixes the order checked below.
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.front(), "APP: first");
    EXPECT_EQ(lines.back(), "APP: more 99");
}

TEST(ConsoleThread, TextFromManyThreadsArrivesWholeLineByLine)
{
    Karvo::KSysConsoleMemory output;
    KSysConsole::SetOutput(&output);
    KSysConsole::Show(true);
    ASSERT_TRUE(KSysConsole::Start());
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
    {
        threads.emplace_back(
            [thread]
            {
                for (int index = 0; index < 50; ++index)
                    Karvo::KSysLog("KARVO: thread %d line %d\n", thread, index);
            });
    }
    for (auto& thread : threads)
        thread.join();
    KSysConsole::Stop();
    KSysConsole::Show(false);
    KSysConsole::SetOutput(nullptr);
    // 4 threads of 50 lines each. The order between threads is not fixed, so only the start and
    // colour of each line are checked below.
    ASSERT_EQ(output.Lines().size(), 200u);
    for (const auto& entry : output.Entries())
    {
        if (entry.kind != Karvo::KSysConsoleMemory::Kind::Line)
            continue;
        EXPECT_EQ(entry.text.rfind("KARVO: thread ", 0), 0u) << entry.text;
        EXPECT_EQ(entry.colour, KSysConsole::kColourBlue);
    }
}

} // namespace
