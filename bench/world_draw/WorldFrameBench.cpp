// One frame of the generated "Backlot_A" with all six characters on screen: the world's update
// and its software draw into a 640 x 480 5-6-5 memory surface, against a memcpy of the frame's
// bytes (frame_vs_memcpy) and against a yardstick of 20 ms a frame (frame_vs_20ms); below 1 the
// frame is faster.

#include "../sys_core/RatioBench.h"

#include "MatchDriver.h"

#include "app/match/Game.h"
#include "characters/Character.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{

constexpr double kYardstickSeconds = 0.020;

void BM_BacklotAFrame(benchmark::State& state)
{
    Game::Get()->m_seeThrough = true;
    MatchDriver::Match match(MatchDriver::MatchOptions{});
    Character* camera = match.IsLoaded() ? match.GetCharacter(0) : nullptr;
    if (camera == nullptr)
    {
        state.SkipWithError(match.GetError().c_str());
        return;
    }
    // The other five stand around the one the view follows.
    const int32_t x = camera->GetX();
    const int32_t y = camera->GetY();
    const int32_t offsets[5][2] = {{-120, -60}, {120, -60}, {-120, 80}, {120, 80}, {0, 120}};
    for (int32_t id = 1; id < 6; ++id)
    {
        match.PlaceCharacter(id, x + offsets[id - 1][0], y + offsets[id - 1][1]);
    }
    match.RunTo(10);

    const size_t bytes =
        static_cast<size_t>(MatchDriver::Match::kWidth) * MatchDriver::Match::kHeight * 2;
    std::vector<uint8_t> from(bytes, 0x5A);
    std::vector<uint8_t> to(bytes);
    double frameSeconds = 0;
    MeasureRatio(
        state, "frame_vs_memcpy",
        [&]
        {
            const auto begin = std::chrono::steady_clock::now();
            match.Step();
            frameSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        },
        [&]
        {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        });
    const double perFrame = frameSeconds / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = perFrame * 1e3;
    state.counters["frame_vs_20ms"] = perFrame / kYardstickSeconds;
}
BENCHMARK(BM_BacklotAFrame)->Unit(benchmark::kMicrosecond);

} // namespace
