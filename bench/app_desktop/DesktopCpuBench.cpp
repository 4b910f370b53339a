// The processor time the real program takes per second of wall time, in full screen on the X
// display of DISPLAY (run under xvfb-run): in the main menu, and during the training level,
// reached with the mouse and keyboard as a player reaches it. The figure is the counter
// "cores": 1 is one processor core kept busy. Each run starts the program once in a fresh sample
// tree.

#include "../SampleTreeFolder.h"
#include "DesktopProgram.h"
#include "DesktopScreen.h"
#include "SampleMenus.h"
#include "TreePaths.h"

#include "Sys/KSysMemoryPools.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

using namespace desktop;

constexpr auto kLimit = std::chrono::seconds(30);
constexpr auto kSettle = std::chrono::seconds(2);
constexpr auto kMeasured = std::chrono::seconds(5);

class DesktopRun
{
public:
    explicit DesktopRun(benchmark::State& state) : m_state(state) {}

    // Starts the program in full screen and waits for the main menu.
    bool Start()
    {
        if (std::getenv("DISPLAY") == nullptr || !m_screen.Read())
            return Fail("needs an X display: run it under xvfb-run");
        Karvo::InitMemoryPools();
        m_tree = std::make_unique<SampleTreeFolder>();
        m_origin = PageOrigin(m_screen, true);
        m_program = std::make_unique<DesktopProgram>(
            DAUBRIX_PROGRAM, m_tree->Root(), std::vector<std::string>{"skipintro"},
            std::vector<DesktopProgram::Setting>{{"SDL_VIDEODRIVER", std::nullopt},
                                                 {"SDL_AUDIODRIVER", "dummy"}});
        return Until([&] { return IsButtonBlue(At(kSinglePlayerEdge)); }, "no main menu");
    }

    // From the main menu through sign-in into the training level.
    bool PlayTheTrainingLevel()
    {
        if (!Click(kSinglePlayer) ||
            !Until([&] { return IsDialogNavy(At(kSinglePlayerEdge)); }, "no sign-in menu") ||
            !Click(kNameEdit) || !Xdotool({"type", "--delay", "50", "zel"}) ||
            !Xdotool({"key", "Return"}))
            return Fail("no sign-in");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return Click(kTrainingLevel) &&
               Until([&] { return IsDark(At(kLeftPanelTop)); }, "no training level");
    }

    // The processor cores in use over the measured time, after the program settled.
    void Measure()
    {
        std::this_thread::sleep_for(kSettle);
        const double before = m_program->ProcessorSeconds();
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(kMeasured);
        const double used = m_program->ProcessorSeconds() - before;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        m_state.SetIterationTime(wall);
        m_state.counters["cores"] = used / wall;
        m_program->Signal(SIGTERM);
        m_program->WaitForExit(kLimit);
    }

private:
    bool Fail(const char* why)
    {
        m_state.SkipWithError(why);
        return false;
    }

    template <class Shown> bool Until(Shown shown, const char* otherwise)
    {
        return WaitUntil([&] { return m_screen.Read() && shown(); }, kLimit) || Fail(otherwise);
    }

    Colour At(PagePoint page) const
    {
        return m_screen.At(m_origin.x + page.x, m_origin.y + page.y);
    }

    bool Click(PagePoint page)
    {
        return Xdotool({"mousemove", std::to_string(m_origin.x + page.x),
                        std::to_string(m_origin.y + page.y)}) &&
               Xdotool({"click", "1"});
    }

    benchmark::State& m_state;
    DesktopScreen m_screen;
    PagePoint m_origin{0, 0};
    std::unique_ptr<SampleTreeFolder> m_tree;
    std::unique_ptr<DesktopProgram> m_program;
};

void BM_MainMenu(benchmark::State& state)
{
    for (auto _ : state)
    {
        DesktopRun run(state);
        if (run.Start())
            run.Measure();
    }
}
BENCHMARK(BM_MainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_TrainingLevel(benchmark::State& state)
{
    for (auto _ : state)
    {
        DesktopRun run(state);
        if (run.Start() && run.PlayTheTrainingLevel())
            run.Measure();
    }
}
BENCHMARK(BM_TrainingLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
