// Speed of the Sprindle decoders and run operations on a 64x64 sprite about half transparent,
// beside SDL2's run-length blit of the same pixels and a memcpy of the frame's bytes. At exit the
// ratios are printed: the goals are copy faster than SDL and the frame within 2x of memcpy.
#include "Sprindle.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kSpriteSize = 64;
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kFramePitch = kFrameWidth * 2;
constexpr int kSpritesPerFrame = 300;
constexpr uint16_t kColourKey = 0xF81F;

// The sprite both as run-encoded rows and as a colour-keyed 5-6-5 picture.
struct TestSprite
{
    std::vector<uint8_t> rows;
    std::vector<uint16_t> picture = std::vector<uint16_t>(kSpriteSize * kSpriteSize, kColourKey);
};

void AppendRun(TestSprite& sprite, int y, int& x, int length, bool literal, std::mt19937& random)
{
    sprite.rows.push_back(static_cast<uint8_t>(literal ? length : 0x80 | length));
    for (int i = 0; i < length; ++i, ++x)
    {
        if (!literal)
            continue;
        uint16_t pixel = static_cast<uint16_t>(random());
        if (pixel == kColourKey)
            pixel ^= 1;
        sprite.rows.push_back(static_cast<uint8_t>(pixel));
        sprite.rows.push_back(static_cast<uint8_t>(pixel >> 8));
        sprite.picture[static_cast<size_t>(y * kSpriteSize + x)] = pixel;
    }
}

// Mixed run lengths: mostly short runs, now and then a long one; transparent tails are left to
// the row's end code, as encoders do.
TestSprite MakeSprite()
{
    TestSprite sprite;
    std::mt19937 random(1999);
    for (int y = 0; y < kSpriteSize; ++y)
    {
        int x = 0;
        bool literal = random() % 2 == 0;
        while (x < kSpriteSize)
        {
            const int longest = random() % 8 == 0 ? 32 : 9;
            int length = 1 + static_cast<int>(random() % static_cast<unsigned>(longest));
            length = std::min(length, kSpriteSize - x);
            if (!literal && x + length == kSpriteSize)
                break;
            AppendRun(sprite, y, x, length, literal, random);
            literal = !literal;
        }
        sprite.rows.push_back(0x80);
    }
    return sprite;
}

const TestSprite& Sprite()
{
    static const TestSprite sprite = MakeSprite();
    return sprite;
}

struct Placement
{
    int x;
    int y;
};

const std::vector<Placement>& FramePlacements()
{
    static const std::vector<Placement> placements = []
    {
        std::mt19937 random(7);
        std::vector<Placement> p;
        for (int i = 0; i < kSpritesPerFrame; ++i)
            p.push_back({static_cast<int>(random() % (kFrameWidth - kSpriteSize + 1)),
                         static_cast<int>(random() % (kFrameHeight - kSpriteSize + 1))});
        return p;
    }();
    return placements;
}

std::map<std::string, double>& SecondsPerIteration()
{
    static std::map<std::string, double> times;
    return times;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times the benchmark loop itself in CPU time, so that the ratios compare runs of this same
// process and hold up on a busy machine.
template <class Body> void TimedLoop(benchmark::State& state, const std::string& name, Body body)
{
    const double start = ThreadCpuSeconds();
    for (auto _ : state)
    {
        body();
        benchmark::ClobberMemory();
    }
    const double elapsed = ThreadCpuSeconds() - start;
    if (state.iterations() > 0)
        SecondsPerIteration()[name] = elapsed / static_cast<double>(state.iterations());
}

RunOp Op565(int group, int op)
{
    return GetBlittersTable()[group * SPRINDLE_OPS_PER_GROUP + op];
}

enum class Variant
{
    Plain,
    Clipped,
    Half
};

void DrawSprite(Variant variant, int op, uint8_t* at)
{
    const uint8_t* rows = Sprite().rows.data();
    switch (variant)
    {
    case Variant::Plain:
        DecodeByteBlit16(rows, at, kSpriteSize, kFramePitch, Op565(SPRINDLE_GROUP_NORMAL_565, op));
        break;
    case Variant::Clipped:
        DecodeByteBlitClip16(rows, at, kSpriteSize, kFramePitch, 8, 48,
                             Op565(SPRINDLE_GROUP_NORMAL_565, op));
        break;
    case Variant::Half:
        DecodeByteBlitScale16(rows, at, kSpriteSize / 2, kFramePitch,
                              Op565(SPRINDLE_GROUP_HALF_565, op));
        break;
    }
}

std::vector<uint8_t>& Frame()
{
    static std::vector<uint8_t> frame(kFramePitch * kFrameHeight, 0x55);
    return frame;
}

void BM_Sprite(benchmark::State& state, Variant variant, int op, const std::string& name)
{
    uint8_t* at = Frame().data() + 100 * kFramePitch + 200 * 2;
    TimedLoop(state, name, [&] { DrawSprite(variant, op, at); });
}

void BM_SprindleFrame(benchmark::State& state)
{
    TimedLoop(state, "frame copy",
              [&]
              {
                  for (const Placement& p : FramePlacements())
                      DrawSprite(Variant::Plain, SPRINDLE_OP_COPY,
                                 Frame().data() + p.y * kFramePitch + p.x * 2);
              });
}

// SDL's run-length blit of the same sprite: colour key plus SDL_RLEACCEL into a 5-6-5 surface.
struct SdlSurfaces
{
    SdlSurfaces()
    {
        sprite =
            SDL_CreateRGBSurfaceWithFormat(0, kSpriteSize, kSpriteSize, 16, SDL_PIXELFORMAT_RGB565);
        frame = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 16,
                                               SDL_PIXELFORMAT_RGB565);
        if (!sprite || !frame)
            return;
        for (int y = 0; y < kSpriteSize; ++y)
            std::memcpy(static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch,
                        &Sprite().picture[static_cast<size_t>(y * kSpriteSize)], kSpriteSize * 2);
        SDL_SetColorKey(sprite, SDL_TRUE, kColourKey);
        SDL_SetSurfaceRLE(sprite, 1);
        SDL_Rect warmUp{0, 0, kSpriteSize, kSpriteSize};
        SDL_BlitSurface(sprite, nullptr, frame, &warmUp); // encodes the runs once
    }
    ~SdlSurfaces()
    {
        SDL_FreeSurface(sprite);
        SDL_FreeSurface(frame);
    }
    SDL_Surface* sprite = nullptr;
    SDL_Surface* frame = nullptr;
};

SdlSurfaces& Sdl()
{
    static SdlSurfaces surfaces;
    return surfaces;
}

void BM_SdlSprite(benchmark::State& state)
{
    if (!Sdl().sprite || !Sdl().frame)
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    TimedLoop(state, "SDL sprite",
              [&]
              {
                  SDL_Rect at{200, 100, kSpriteSize, kSpriteSize};
                  SDL_BlitSurface(Sdl().sprite, nullptr, Sdl().frame, &at);
              });
}

void BM_SdlFrame(benchmark::State& state)
{
    if (!Sdl().sprite || !Sdl().frame)
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    TimedLoop(state, "SDL frame",
              [&]
              {
                  for (const Placement& p : FramePlacements())
                  {
                      SDL_Rect at{p.x, p.y, kSpriteSize, kSpriteSize};
                      SDL_BlitSurface(Sdl().sprite, nullptr, Sdl().frame, &at);
                  }
              });
}

void BM_MemcpyFrame(benchmark::State& state)
{
    static const std::vector<uint8_t> source(kFramePitch * kFrameHeight, 0x33);
    TimedLoop(state, "memcpy frame",
              [&] { std::memcpy(Frame().data(), source.data(), source.size()); });
}

// The pixels the frame's sprites draw, copied as one block.
void BM_MemcpyDrawnBytes(benchmark::State& state)
{
    size_t drawn = 0;
    for (uint16_t pixel : Sprite().picture)
        drawn += pixel != kColourKey ? 2 : 0;
    const size_t bytes = drawn * kSpritesPerFrame;
    static std::vector<uint8_t> source, target;
    source.assign(bytes, 0x33);
    target.assign(bytes, 0);
    TimedLoop(state, "memcpy drawn bytes",
              [&] { std::memcpy(target.data(), source.data(), bytes); });
}

struct NamedOp
{
    const char* name;
    int op;
};

constexpr NamedOp kOps[] = {{"copy", SPRINDLE_OP_COPY},
                            {"blend", SPRINDLE_OP_BLEND_HALF},
                            {"shade", SPRINDLE_OP_SHADE_FIRST + 7},
                            {"darken", SPRINDLE_OP_DARKEN_HALF}};

constexpr std::pair<Variant, const char*> kVariants[] = {
    {Variant::Plain, "plain"}, {Variant::Clipped, "clipped"}, {Variant::Half, "half"}};

void PrintRatio(const char* what, const std::string& ours, const std::string& theirs,
                const char* goal)
{
    const auto& times = SecondsPerIteration();
    if (!times.count(ours) || !times.count(theirs))
        return;
    std::printf("%-36s %6.2f  (goal: %s)\n", what, times.at(ours) / times.at(theirs), goal);
}

// Prints the ratios once every benchmark has run.
struct RatioReport
{
    RatioReport() { SecondsPerIteration(); } // the times must outlive this report
    ~RatioReport()
    {
        std::printf("\nSprindle over the others (time ratio, lower is faster):\n");
        PrintRatio("sprite copy / SDL RLE blit", "sprite copy plain", "SDL sprite", "< 1");
        PrintRatio("frame of 300 sprites / SDL RLE blit", "frame copy", "SDL frame", "< 1");
        PrintRatio("frame of 300 sprites / memcpy frame", "frame copy", "memcpy frame", "< 2");
        PrintRatio("frame of 300 sprites / memcpy drawn", "frame copy", "memcpy drawn bytes",
                   "for scale");
        std::fflush(stdout);
    }
} g_ratioReport;

int RegisterBenchmarks()
{
    for (const auto& [variant, variantName] : kVariants)
    {
        for (const NamedOp& op : kOps)
        {
            const std::string name = std::string("sprite ") + op.name + " " + variantName;
            benchmark::RegisterBenchmark(("Sprindle/" + name).c_str(), BM_Sprite, variant, op.op,
                                         name);
        }
    }
    benchmark::RegisterBenchmark("SDL/sprite", BM_SdlSprite);
    benchmark::RegisterBenchmark("Sprindle/frame copy", BM_SprindleFrame);
    benchmark::RegisterBenchmark("SDL/frame", BM_SdlFrame);
    benchmark::RegisterBenchmark("memcpy/frame", BM_MemcpyFrame);
    benchmark::RegisterBenchmark("memcpy/drawn bytes", BM_MemcpyDrawnBytes);
    return 0;
}

const int g_registered = RegisterBenchmarks();

} // namespace
