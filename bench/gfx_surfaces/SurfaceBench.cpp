// Fill, plain copy and keyed copy of a 640 x 480 5-6-5 surface beside memset and memcpy of the
// same bytes, the physical limit. Each benchmark reports speed_vs_limit = limit time / our time
// (the goal is at least 0.8 for fill and plain copy). Also region union and subtract of 50 random
// rectangles.
#include "Gfx/KGfxMemSurface.h"
#include "Gfx/KGfxRegion.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>

namespace
{

using namespace Karvo;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr uint16_t kKey = 0xF81F;

std::unique_ptr<KGfxMemSurface> MakeSurface()
{
    KGfxSurfaceDesc desc;
    desc.Set(kWidth, kHeight, KGfxPixelFormat565, 0, nullptr);
    auto surface = std::make_unique<KGfxMemSurface>();
    if (surface->Create(desc) != 0)
        std::abort();
    return surface;
}

// Uses the pitch, so padding at the row ends would be counted too. The cast comes first to make
// the product a size_t.
size_t SurfaceBytes(const KGfxSurface& surface)
{
    return static_cast<size_t>(surface.GetPitch()) * surface.GetHeight();
}

// Runs the limit for as many iterations as the benchmark ran and reports the ratio of times.
template <class Limit>
void ReportAgainstLimit(benchmark::State& state, Clock::duration ours, Limit&& limit)
{
    // Runs after the benchmark's loop has finished, when state.iterations() is final, so the limit
    // is not part of the benchmark's reported time.
    const auto start = Clock::now();
    for (benchmark::IterationCount index = 0; index < state.iterations(); ++index)
    {
        limit();
        benchmark::ClobberMemory();
    }
    const auto theirs = Clock::now() - start;
    // A limit of 8 ms against 10 ms for our code gives 0.8; 1 would mean equal speed.
    state.counters["speed_vs_limit"] =
        std::chrono::duration<double>(theirs).count() / std::chrono::duration<double>(ours).count();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kWidth * kHeight * 2));
}

void FillRect16(benchmark::State& state)
{
    auto surface = MakeSurface();
    surface->SetColour(0x1234);
    const auto start = Clock::now();
    for (auto _ : state)
    {
        surface->FillRect(0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    const auto ours = Clock::now() - start;
    uint8_t* pixels = surface->GetOwnPixels();
    const size_t bytes = SurfaceBytes(*surface);
    // memset repeats a single byte, so it does not reproduce the colour 0x1234; only the number of
    // bytes written matters for the limit.
    ReportAgainstLimit(state, ours, [&] { std::memset(pixels, 0x12, bytes); });
}
BENCHMARK(FillRect16);

// Each pixel has a one in eight chance of switching between key and picture, so runs average about
// eight pixels, and each row starts in the picture state. Without halfKeyed the switching has no
// effect on the pixels.
void FillSource(KGfxSurface& surface, bool halfKeyed)
{
    std::mt19937 random(640480);
    for (uint32_t y = 0; y < kHeight; ++y)
    {
        auto* row = reinterpret_cast<uint16_t*>(surface.GetOwnPixels() + y * surface.GetPitch());
        bool keyed = false;
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            // Runs of 1 to 16 pixels, alternately key and picture.
            if (random() % 8 == 0)
                keyed = !keyed;
            // The mask clears the lowest bit of each channel. kKey has the lowest red and blue
            // bits set, so a picture pixel can never match it.
            row[x] = (halfKeyed && keyed) ? kKey : static_cast<uint16_t>(random() & 0xF7DE);
        }
    }
}

void Blt16(benchmark::State& state, bool keyed)
{
    auto source = MakeSurface();
    auto target = MakeSurface();
    FillSource(*source, keyed);
    // The flag and the key colour travel in one word; 0 asks for a plain copy.
    const uint32_t key = keyed ? (KGfxBltKeyed | kKey) : 0;
    const KGfxRect whole = {0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
    const auto start = Clock::now();
    for (auto _ : state)
    {
        target->Blt(0, 0, source.get(), whole, key);
        benchmark::ClobberMemory();
    }
    const auto ours = Clock::now() - start;
    const uint8_t* from = source->GetOwnPixels();
    uint8_t* to = target->GetOwnPixels();
    const size_t bytes = SurfaceBytes(*source);
    // The limit copies between the same two surfaces as the timed loop, so both work on the same
    // memory.
    ReportAgainstLimit(state, ours, [&] { std::memcpy(to, from, bytes); });
}

void Blt16Plain(benchmark::State& state)
{
    Blt16(state, false);
}
BENCHMARK(Blt16Plain);

void Blt16Keyed(benchmark::State& state)
{
    // Measured against the same full memcpy as the plain copy, although the key pixels are not
    // meant to be copied.
    Blt16(state, true);
}
BENCHMARK(Blt16Keyed);

std::vector<KGfxRect> RandomRects(uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<KGfxRect> rects;
    for (int index = 0; index < 50; ++index)
    {
        const int32_t left = static_cast<int32_t>(random() % 600);
        const int32_t top = static_cast<int32_t>(random() % 440);
        // Widths are 1 to 120 and heights 1 to 90, so no rectangle is empty. Some may reach past
        // 640 x 480: a left of 599 with width 120 ends at 719. The braces fix the order of the
        // random draws, which keeps the set the same for a given seed.
        rects.push_back({left, top, left + 1 + static_cast<int32_t>(random() % 120),
                         top + 1 + static_cast<int32_t>(random() % 90)});
    }
    return rects;
}

void RegionUnion50(benchmark::State& state)
{
    const std::vector<KGfxRect> rects = RandomRects(1);
    for (auto _ : state)
    {
        // A new region for each iteration keeps the unions from piling up on earlier results.
        // BuildRectList is inside the loop, so its cost is part of the figure.
        KGfxRegion region;
        for (const KGfxRect& rect : rects)
            region.UnionRect(rect, 0, 0);
        benchmark::DoNotOptimize(region.BuildRectList(true));
    }
}
BENCHMARK(RegionUnion50);

void RegionSubtract50(benchmark::State& state)
{
    const std::vector<KGfxRect> rects = RandomRects(2);
    for (auto _ : state)
    {
        // Starts from the full 640 x 480 area so that there is something to cut from; the part of
        // a rectangle beyond it removes nothing.
        KGfxRegion region({0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)});
        for (const KGfxRect& rect : rects)
            region.SubtractRect(rect);
        benchmark::DoNotOptimize(region.BuildRectList(true));
    }
}
BENCHMARK(RegionSubtract50);

} // namespace
