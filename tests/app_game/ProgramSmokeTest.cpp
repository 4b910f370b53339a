// The real program on a generated sample tree under SDL's dummy drivers (and its off-screen video
// driver): it starts, plays the intro movie (the movie file is open while it plays, and closed
// once the menu state follows), and a termination request closes it like the window's close
// button, with exit code 0, its log and its settings file. Without any display it does not start.

#include "SampleTree.h"
#include "TreePaths.h"

#include "Sys/KSysMemoryPools.h"

#include "../platform/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeLimit = std::chrono::seconds(30);
constexpr auto kIntroTimeLimit = std::chrono::seconds(30);
constexpr auto kExitTimeLimit = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(20);

// The program, started in the tree with a video driver (null: the one SDL finds), the dummy
// sound driver and a home of the tree's own; its standard error goes to "stderr.txt" there.
pid_t StartProgram(const std::string& tree, const char* videoDriver = "dummy",
                   const char* renderer = nullptr)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (chdir(tree.c_str()) != 0)
        {
            _exit(126);
        }
        const int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0)
        {
            dup2(errors, STDERR_FILENO);
        }
        if (videoDriver)
        {
            setenv("SDL_VIDEODRIVER", videoDriver, 1);
        }
        else
        {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        if (renderer)
        {
            setenv("SDL_RENDER_DRIVER", renderer, 1);
            // A GL driver's allocations outlive its unloading at SDL_Quit, where the leak check
            // of a sanitizer build cannot name them; memory errors are still checked.
            const char* sanitizer = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(sanitizer ? sanitizer : "") +
                                        (sanitizer && sanitizer[0] ? ":" : "") + "detect_leaks=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", tree.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (tree + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (tree + "/state").c_str(), 1);
        execl(DAUBRIX_PROGRAM, DAUBRIX_PROGRAM, "windowed", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Whether the process has a file of that name open.
bool HasOpen(pid_t pid, const std::string& name)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
    {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.filename() == name)
        {
            return true;
        }
    }
    return false;
}

bool IsRunning(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

template <class Condition> bool WaitFor(Condition condition, Clock::duration limit)
{
    const auto end = Clock::now() + limit;
    while (Clock::now() < end)
    {
        if (condition())
        {
            return true;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

// The exit code, or -1 when the program did not end in time or ended by a signal.
int WaitForExit(pid_t pid)
{
    int status = 0;
    const bool ended =
        WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kExitTimeLimit);
    if (!ended)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How a run is started and ended: SDL's video driver, its renderer (null: SDL's choice) and the
// signal.
struct Ending
{
    const char* videoDriver;
    const char* renderer;
    int signal;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.videoDriver << " " << (ending.renderer ? ending.renderer : "-") << " "
         << strsignal(ending.signal);
}

class ProgramSmoke : public ::testing::TestWithParam<Ending>
{
protected:
    static void SetUpTestSuite()
    {
        Karvo::InitMemoryPools();
        s_tree = new TempFolder();
        ASSERT_TRUE(SampleData::WriteSampleTree(s_tree->Path()));
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }

    static TempFolder* s_tree;
};

TempFolder* ProgramSmoke::s_tree = nullptr;

TEST_P(ProgramSmoke, PlaysTheIntroReachesTheMenusAndClosesOnASignal)
{
    const int signal = GetParam().signal;
    const std::string tree = s_tree->Path();
    fs::remove(tree + "/Daubrix.log");
    fs::remove(tree + "/Daubrix.ini");
    const pid_t pid = StartProgram(tree, GetParam().videoDriver, GetParam().renderer);
    ASSERT_GT(pid, 0);

    // The intro plays: its file is open...
    const bool playing = WaitFor([&] { return HasOpen(pid, "DbxIntro.avi"); }, kStartTimeLimit);
    EXPECT_TRUE(playing);
    // ...and closed at its end, with the program going on in the menu state.
    const bool ended = WaitFor([&] { return !HasOpen(pid, "DbxIntro.avi"); }, kIntroTimeLimit);
    EXPECT_TRUE(ended);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(IsRunning(pid));

    kill(pid, signal);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string log = s_tree->ReadFile("Daubrix.log");
    EXPECT_NE(log.find("Time for hardware: "), std::string::npos) << log;
    EXPECT_NE(log.find("APP: Exiting...\n"), std::string::npos) << log;
    // A fresh tree has no profile file until the first run ends; nothing else may be missing.
    const std::string firstRun = "Could not open  PlayerProfile.txt";
    std::string problems = log;
    if (const size_t at = problems.find(firstRun); at != std::string::npos)
    {
        problems.erase(at, firstRun.size());
    }
    EXPECT_EQ(problems.find("Could not"), std::string::npos) << log;
    EXPECT_EQ(log.find("Fatal"), std::string::npos) << log;
    EXPECT_NE(s_tree->ReadFile("Daubrix.ini").find("WindowPos"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSmoke,
                         ::testing::Values(Ending{"dummy", nullptr, SIGTERM},
                                           Ending{"dummy", nullptr, SIGINT}),
                         [](const ::testing::TestParamInfo<Ending>& info)
                         { return info.param.signal == SIGTERM ? "Terminate" : "Interrupt"; });

// SDL's off-screen driver with a GL renderer, through EGL where the system has it, whose exit
// handlers the shut-down must not meet.
INSTANTIATE_TEST_SUITE_P(OffScreen, ProgramSmoke,
                         ::testing::Values(Ending{"offscreen", "opengles2", SIGTERM}),
                         [](const ::testing::TestParamInfo<Ending>&) { return "Terminate"; });

// The driver SDL falls back to when no display is set and none is chosen.
std::string FallbackVideoDriver()
{
    const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* name : names)
    {
        if (const char* value = std::getenv(name))
        {
            kept.emplace_back(name, value);
        }
        unsetenv(name);
    }
    std::string driver;
    if (SDL_VideoInit(nullptr) == 0)
    {
        driver = SDL_GetCurrentVideoDriver();
        SDL_VideoQuit();
    }
    for (const auto& [name, value] : kept)
    {
        setenv(name.c_str(), value.c_str(), 1);
    }
    return driver;
}

// Without a display and with no driver chosen, the program does not run unseen: it stops at once
// with the fatal message and a log line that says why and what to do.
TEST_F(ProgramSmoke, WithoutADisplayItStopsAtOnceAndSaysWhy)
{
    const std::string fallback = FallbackVideoDriver();
    if (fallback != "offscreen" && fallback != "dummy")
    {
        GTEST_SKIP() << "SDL finds a display of its own here: " << fallback;
    }
    const std::string tree = s_tree->Path();
    fs::remove(tree + "/Daubrix.log");
    const auto start = Clock::now();
    const pid_t pid = StartProgram(tree, nullptr);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    const std::string log = s_tree->ReadFile("Daubrix.log");
    EXPECT_NE(log.find("KARVO: App: No display was found (neither DISPLAY nor WAYLAND_DISPLAY "
                       "is set)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("APP: *** Fatal Error ***\nAPP: Unable to initialize video subsystem.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(
        s_tree->ReadFile("stderr.txt").find("Fatal Error: Unable to initialize video subsystem."),
        std::string::npos);
}

} // namespace
