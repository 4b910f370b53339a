#pragma once

#include "Sys/KSysConsole.h"
#include "Sys/KSysConsoleMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

// A started console that writes to memory, shown unless a test hides it; stopped and reset at
// the end.
class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Karvo::KSysConsole::SetOutput(&output);
        Karvo::KSysConsole::Show(true);
        ASSERT_TRUE(Karvo::KSysConsole::Start());
    }
    void TearDown() override
    {
        Karvo::KSysConsole::Stop();
        Karvo::KSysConsole::Show(false);
        Karvo::KSysConsole::SetStatusCallback(nullptr);
        Karvo::KSysConsole::SetOutput(nullptr);
    }

    // Stops the console, so that everything queued has been written.
    std::vector<std::string> LinesAfterStop()
    {
        Karvo::KSysConsole::Stop();
        return output.Lines();
    }

    // Waits (up to a few seconds) until the output satisfies done.
    bool WaitFor(const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 500; ++attempt)
        {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    Karvo::KSysConsoleMemory output;
};
