#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Times own and other alternately on every iteration and reports own's time over other's as the
// counter named ratioName (below 1: own is faster).
template <class Own, class Other>
void MeasureRatio(benchmark::State& state, const char* ratioName, Own&& own, Other&& other)
{
    auto secondsFor = [](auto& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double ownSeconds = 0;
    double otherSeconds = 0;
    for (auto _ : state)
    {
        ownSeconds += secondsFor(own);
        otherSeconds += secondsFor(other);
    }
    state.counters[ratioName] = ownSeconds / otherSeconds;
}
