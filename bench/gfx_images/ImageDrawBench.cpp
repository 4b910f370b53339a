// A 128 x 128 5-6-5 sprite, about half transparent in runs of mixed lengths, drawn run-encoded
// and drawn plain with a colour key; the run-encoded draw reports speed_vs_keyed = keyed time /
// run-encoded time on the same sprite. Also the alpha blend of a 128 x 128 picture of all eight
// weights. Speeds are in Mpixel/s of sprite area.
#include "Gfx/KGfxImageAlphaTE.h"
#include "Gfx/KGfxImageTE.h"
#include "Gfx/KGfxMemSurface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Karvo;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kSize = 128;
// Full red and blue with no green: 31 << 11 | 31 is 0xF81F. kMagentaWord is the same colour with
// eight bits per channel.
constexpr uint16_t kKey = 0xF81F;
constexpr uint32_t kMagentaWord = 0xFF00FF;

std::unique_ptr<KGfxMemSurface> MakeSurface()
{
    KGfxSurfaceDesc desc;
    // Room for the whole sprite at (64, 64), where it ends at 192 in both directions.
    desc.Set(256, 256, KGfxPixelFormat565, 0, nullptr);
    auto surface = std::make_unique<KGfxMemSurface>();
    if (surface->Create(desc) != 0)
        std::abort();
    // Locked once here, so the timed loops do not include a lock for each draw.
    surface->Lock();
    return surface;
}

// Pixels of the sprite, kKey where transparent: alternating runs of 1 to 40 pixels.
std::vector<uint16_t> SpritePixels()
{
    // The fixed seed gives every call the same sprite, which keeps the separate benchmarks and
    // repeated runs comparable.
    std::mt19937 random(128128);
    std::vector<uint16_t> pixels(kSize * kSize);
    for (uint32_t y = 0; y < kSize; ++y)
    {
        bool opaque = random() % 2 == 0;
        for (uint32_t x = 0; x < kSize;)
        {
            // Cut to what is left of the row: at x = 120 a random length of 30 becomes 8, so no
            // run spills into the next row.
            const uint32_t length = std::min<uint32_t>(1 + random() % 40, kSize - x);
            for (uint32_t i = 0; i < length; ++i)
            {
                // The mask clears green and the lowest blue bit, so an opaque pixel can never
                // equal kKey and turn transparent by chance.
                pixels[y * kSize + x + i] =
                    opaque ? static_cast<uint16_t>(random() & 0xF81E) : kKey;
            }
            x += length;
            opaque = !opaque;
        }
    }
    return pixels;
}

std::unique_ptr<KGfxImage> PlainSprite(const std::vector<uint16_t>& pixels)
{
    KGfxImageHeader header{};
    header.width = header.height = kSize;
    header.pixelFormat = KGfxPixelFormat565;
    header.flags = KGfxImageHeader::FlagPlain;
    header.colourKey = kMagentaWord;
    auto image = std::make_unique<KGfxImage>();
    if (!image->Create(header, nullptr, false, nullptr, false))
        std::abort();
    // One copy for the whole picture relies on rows of exactly 256 bytes with no padding between
    // them.
    std::memcpy(image->GetPixels(), pixels.data(), pixels.size() * 2);
    return image;
}

// The sprite's rows: skips for key pixels, literals for the rest, runs of at most 127.
std::unique_ptr<KGfxImageTE> RunSprite(const std::vector<uint16_t>& pixels)
{
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < kSize; ++y)
    {
        for (uint32_t x = 0; x < kSize;)
        {
            const bool opaque = pixels[y * kSize + x] != kKey;
            // A run ends where opaque and key pixels meet, at the row's end, or at 127, the most
            // that the low seven bits of the control byte can hold. A longer stretch simply
            // continues in another run.
            uint32_t length = 1;
            while (x + length < kSize && length < 127 &&
                   (pixels[y * kSize + x + length] != kKey) == opaque)
                ++length;
            // A clear top bit announces that many literal pixels, a set one that many skipped
            // pixels with no data after it. Five opaque pixels give 0x05 and ten bytes; five key
            // pixels give 0x85 alone.
            rows.push_back(static_cast<uint8_t>(opaque ? length : 0x80 | length));
            if (opaque)
            {
                const auto* bytes = reinterpret_cast<const uint8_t*>(&pixels[y * kSize + x]);
                rows.insert(rows.end(), bytes, bytes + length * 2);
            }
            x += length;
        }
        // A skip of length zero ends the row. The scan above cannot produce this byte itself,
        // because its runs hold at least one pixel.
        rows.push_back(0x80);
    }
    KGfxImageHeader header{};
    header.width = header.height = kSize;
    header.pixelFormat = KGfxPixelFormat565;
    header.flags = KGfxImageHeader::FlagRunEncoded;
    // The encoded size depends on the runs, so the rows are built first and their size is in the
    // header before Create is called.
    header.dataSize = static_cast<uint32_t>(rows.size());
    auto image = std::make_unique<KGfxImageTE>();
    if (!image->Create(header, nullptr, false, nullptr, false))
        std::abort();
    std::memcpy(image->GetPixels(), rows.data(), rows.size());
    return image;
}

// Repeats a draw outside the benchmark's own loop, so the comparison does not enter the
// benchmark's reported time. Passing the same count as RunDraws makes the two durations cover
// equal work.
template <class Draw> Clock::duration TimeDraws(benchmark::IterationCount count, Draw&& draw)
{
    const auto start = Clock::now();
    for (benchmark::IterationCount index = 0; index < count; ++index)
    {
        draw();
        benchmark::ClobberMemory();
    }
    return Clock::now() - start;
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Runs the draw for the benchmark's iterations and reports Mpixel/s of sprite area.
template <class Draw> Clock::duration RunDraws(benchmark::State& state, Draw&& draw)
{
    // The clock is read around the whole loop because the caller needs the elapsed time itself for
    // a ratio.
    const auto start = Clock::now();
    for (auto _ : state)
    {
        draw();
        benchmark::ClobberMemory();
    }
    const auto elapsed = Clock::now() - start;
    // Transparent pixels count too: 1000 draws of 16384 pixels in 0.01 seconds are 1638.4
    // Mpixel/s.
    state.counters["Mpixel/s"] =
        static_cast<double>(state.iterations()) * kSize * kSize / Seconds(elapsed) / 1e6;
    return elapsed;
}

void SpriteRunEncoded(benchmark::State& state)
{
    const std::vector<uint16_t> pixels = SpritePixels();
    auto run = RunSprite(pixels);
    auto plain = PlainSprite(pixels);
    auto surface = MakeSurface();
    const auto ours =
        RunDraws(state, [&] { run->Draw(surface.get(), 64, 64, -1, -1, 0, 0, 0, 0); });
    const auto keyed =
        TimeDraws(state.iterations(),
                  [&] { plain->Draw(surface.get(), 64, 64, -1, -1, 0, 0, 0x80000000, kKey); });
    // Above 1 the run-encoded draw is the faster one: 30 ms keyed against 10 ms run-encoded gives
    // 3.
    state.counters["speed_vs_keyed"] = Seconds(keyed) / Seconds(ours);
}
BENCHMARK(SpriteRunEncoded);

void SpriteRunEncodedClipped(benchmark::State& state)
{
    auto run = RunSprite(SpritePixels());
    auto surface = MakeSurface();
    // At x = -20 the first 20 columns lie off the surface, so runs that cross column 20 are only
    // partly visible. The reported rate still counts the full sprite area.
    RunDraws(state, [&] { run->Draw(surface.get(), -20, 64, -1, -1, 0, 0, 0, 0); });
}
BENCHMARK(SpriteRunEncodedClipped);

// Gives the keyed draw its own entry and iteration count, beside the side measurement in
// SpriteRunEncoded.
void SpritePlainKeyed(benchmark::State& state)
{
    auto plain = PlainSprite(SpritePixels());
    auto surface = MakeSurface();
    RunDraws(state, [&] { plain->Draw(surface.get(), 64, 64, -1, -1, 0, 0, 0x80000000, kKey); });
}
BENCHMARK(SpritePlainKeyed);

// Alpha rises across the picture, so every row holds runs of all eight weights.
std::unique_ptr<KGfxImageAlphaTE> AlphaPicture()
{
    KGfxImageHeader header{};
    header.width = header.height = kSize;
    header.pixelFormat = KGfxPixelFormatARGB32;
    header.flags = KGfxImageHeader::FlagPlain;
    auto image = std::make_unique<KGfxImageAlphaTE>();
    if (!image->Create(header, nullptr, false, nullptr, false))
        std::abort();
    std::mt19937 random(4242);
    for (uint32_t y = 0; y < kSize; ++y)
    {
        for (uint32_t x = 0; x < kSize; ++x)
        {
            // Alpha goes from 1 at x = 0 to 255 at x = 127, so it fits its byte and is never 0.
            // The colour bits below it are random.
            const uint32_t pixel = ((x * 2 + 1) << 24) | (random() & 0xFFFFFF);
            std::memcpy(image->GetPixels() + y * image->GetHeader().pitch + x * 4, &pixel, 4);
        }
    }
    // Encode runs while the picture is still ARGB, and ConvertTo then brings it to the surface's
    // format. A failed Encode skips the conversion and aborts.
    if (!image->Encode() || !image->ConvertTo(KGfxPixelFormat565, 0, nullptr))
        std::abort();
    return image;
}

void AlphaBlend565(benchmark::State& state)
{
    auto image = AlphaPicture();
    auto surface = MakeSurface();
    RunDraws(state, [&] { image->Draw(surface.get(), 64, 64, -1, -1, 0, 0, 0, 0); });
}
BENCHMARK(AlphaBlend565);

} // namespace
