/*
 * Starts a child process with fork and exec, polls it with waitpid and kills it when it outlasts
 * its time. The kernel hands out a child's status once, so m_status keeps it and m_reaped records
 * that it was collected; from then on the process number may belong to another process and must
 * not be signalled. IsRunning, WaitForExit and the destructor can each collect it. Xdotool takes
 * the same path for one short command.
 */
#include "DesktopProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktop
{

namespace
{

constexpr auto kToolLimit = std::chrono::seconds(10);

std::vector<char*> ArgumentVector(std::vector<std::string>& words)
{
    // The pointers lead into the strings of words, which must stay alive and unchanged until the
    // exec call; the null entry marks the end for it.
    std::vector<char*> vector;
    for (std::string& word : words)
        vector.push_back(word.data());
    vector.push_back(nullptr);
    return vector;
}

// Waits for a child up to limit; its status, or nothing when it still runs.
std::optional<int> Reap(pid_t pid, Clock::duration limit)
{
    int status = 0;
    // waitpid gives 0 while the child runs, so the poll goes on. After a timeout the child is
    // still uncollected, and the caller has to kill and collect it.
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
    if (!ended)
        return std::nullopt;
    return status;
}

} // namespace

DesktopProgram::DesktopProgram(const std::string& program, const std::string& tree,
                               const std::vector<std::string>& arguments,
                               const std::vector<Setting>& environment)
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    m_pid = fork();
    // The parent leaves here, also with -1 when fork failed. The methods that call kill test for
    // that, since kill with -1 signals every process it may reach.
    if (m_pid != 0)
        return;
    if (chdir(tree.c_str()) != 0)
        _exit(126);
    const int output = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output >= 0)
    {
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
    }
    setenv("XDG_RUNTIME_DIR", tree.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tree + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (tree + "/state").c_str(), 1);
    for (const auto& [name, value] : environment)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::vector<char*> argv = ArgumentVector(words);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit keeps the child from running the parent's exit
    // handlers.
    _exit(127);
}

DesktopProgram::~DesktopProgram()
{
    if (m_pid > 0 && !m_reaped)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool DesktopProgram::IsRunning()
{
    if (m_pid <= 0 || m_reaped)
        return false;
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_reaped = true;
    return !m_reaped;
}

void DesktopProgram::Signal(int signal)
{
    if (m_pid > 0 && !m_reaped)
        kill(m_pid, signal);
}

int DesktopProgram::WaitForExit(Clock::duration limit)
{
    if (m_pid <= 0)
        return -1;
    // IsRunning may have collected the status already; a second waitpid would fail.
    if (!m_reaped)
    {
        const std::optional<int> status = Reap(m_pid, limit);
        if (!status)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_reaped = true;
            return -1;
        }
        m_status = *status;
        m_reaped = true;
    }
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

double DesktopProgram::ProcessorSeconds() const
{
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the program's name, which ends at the last parenthesis.
    const size_t end = line.rfind(')');
    if (end == std::string::npos)
        return 0;
    // Skipping the parenthesis and the space puts the state first, which is field 3, so 14 and 15
    // are user and system ticks. At 100 ticks a second, 250 and 50 give 3.0 seconds.
    std::istringstream fields(line.substr(end + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int index = 3; fields >> field; ++index)
    {
        if (index == 14)
            user = std::stoull(field);
        if (index == 15)
        {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool Xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"xdotool"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t pid = fork();
    if (pid == 0)
    {
        std::vector<char*> argv = ArgumentVector(words);
        execvp("xdotool", argv.data());
        _exit(127);
    }
    if (pid < 0)
        return false;
    const std::optional<int> status = Reap(pid, kToolLimit);
    if (!status)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

} // namespace desktop
