#include "platform/window/MessageBoxProcess.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::window
{

namespace
{

constexpr int kEndingSignals[] = {SIGTERM, SIGINT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The box's process group while it is shown, and the ending signal that came meanwhile.
std::atomic<pid_t> g_box{0};
std::atomic<int> g_signal{0};

void TakeTheBoxAway(pid_t box)
{
    // The box's process group: SDL may show the box from a process of its own below ours.
    kill(-box, SIGKILL);
}

void OnEndingSignal(int signal)
{
    g_signal.store(signal);
    if (const pid_t box = g_box.load(); box > 0)
        TakeTheBoxAway(box);
}

} // namespace

bool ShowInChildProcess(const std::function<bool()>& show)
{
    g_signal.store(0);
    struct sigaction handler = {};
    handler.sa_handler = &OnEndingSignal;
    sigemptyset(&handler.sa_mask);
    struct sigaction previous[kSignalCount] = {};
    for (int index = 0; index < kSignalCount; ++index)
        sigaction(kEndingSignals[index], &handler, &previous[index]);
    const pid_t pid = fork();
    if (pid == 0)
    {
        setpgid(0, 0);
        for (const int signal : kEndingSignals)
            std::signal(signal, SIG_DFL);
        _exit(show() ? 0 : 1);
    }
    int status = 0;
    pid_t ended = -1;
    if (pid > 0)
    {
        // Either side may make the group first.
        setpgid(pid, pid);
        g_box.store(pid);
        if (g_signal.load() != 0)
            TakeTheBoxAway(pid);
        do
            ended = waitpid(pid, &status, 0);
        while (ended < 0 && errno == EINTR);
        g_box.store(0);
    }
    for (int index = 0; index < kSignalCount; ++index)
        sigaction(kEndingSignals[index], &previous[index], nullptr);
    if (const int signal = g_signal.exchange(0); signal != 0)
    {
        raise(signal);
        return true;
    }
    return ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform::window
