#pragma once

// The real program run as a user runs it, in a data tree of its own: started with its arguments
// and an environment of the caller's, watched, signalled and measured. Every wait is bounded.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace desktop
{

using Clock = std::chrono::steady_clock;

// Polls condition until it holds or limit has passed; whether it held.
template <class Condition> bool WaitUntil(Condition condition, Clock::duration limit)
{
    const Clock::time_point end = Clock::now() + limit;
    for (;;)
    {
        if (condition())
            return true;
        if (Clock::now() >= end)
            return false;
        struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

class DesktopProgram
{
public:
    // An environment variable to set, or to remove (no value).
    using Setting = std::pair<std::string, std::optional<std::string>>;

    // Starts program in tree with arguments; its standard output and error go to "output.txt"
    // there. The runtime, configuration and state folders are the tree's own.
    DesktopProgram(const std::string& program, const std::string& tree,
                   const std::vector<std::string>& arguments,
                   const std::vector<Setting>& environment);
    // Ends the program with SIGKILL when it still runs.
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    bool IsRunning();
    void Signal(int signal);
    // The exit code; -1 when it ended by a signal, or did not end within limit (it is killed).
    int WaitForExit(Clock::duration limit);
    // The processor time the program used so far, in seconds (all its threads).
    double ProcessorSeconds() const;

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = 0;
};

// Runs xdotool with the arguments on the display of DISPLAY; whether it succeeded within 10 s.
bool Xdotool(const std::vector<std::string>& arguments);

} // namespace desktop
