// Speed of the Sprindle decoders and run operations on a 64x64 sprite about half transparent,
// beside SDL2's run-length blit of the same pixels and a memcpy of the frame's bytes. At exit the
// ratios are printed: the goals are copy faster than SDL and the frame within 2x of memcpy. The
// ratios come from pairs run in turn, batch by batch, so that the load of a shared machine falls on
// both sides of a ratio alike.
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

uint8_t* FrameAt(int x, int y)
{
    return Frame().data() + y * kFramePitch + x * 2;
}

void SprindleSprite()
{
    DrawSprite(Variant::Plain, SPRINDLE_OP_COPY, FrameAt(200, 100));
}

void SprindleFrame()
{
    for (const Placement& p : FramePlacements())
        DrawSprite(Variant::Plain, SPRINDLE_OP_COPY, FrameAt(p.x, p.y));
}

// A run operation that draws nothing: the frame with it costs the row walk and the table calls
// alone, the floor under every operation.
BlitterSpan PassRun(const uint8_t* src, uint8_t* dst, int32_t count, int32_t*)
{
    return {src + 2 * count, dst + 2 * count};
}

void SprindleFrameWalk()
{
    for (const Placement& p : FramePlacements())
        DecodeByteBlit16(Sprite().rows.data(), FrameAt(p.x, p.y), kSpriteSize, kFramePitch,
                         &PassRun);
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
    bool Ready() const { return sprite && frame; }
    SDL_Surface* sprite = nullptr;
    SDL_Surface* frame = nullptr;
};

SdlSurfaces& Sdl()
{
    static SdlSurfaces surfaces;
    return surfaces;
}

void SdlSprite()
{
    SDL_Rect at{200, 100, kSpriteSize, kSpriteSize};
    SDL_BlitSurface(Sdl().sprite, nullptr, Sdl().frame, &at);
}

void SdlFrame()
{
    for (const Placement& p : FramePlacements())
    {
        SDL_Rect at{p.x, p.y, kSpriteSize, kSpriteSize};
        SDL_BlitSurface(Sdl().sprite, nullptr, Sdl().frame, &at);
    }
}

void MemcpyFrame()
{
    static const std::vector<uint8_t> source(kFramePitch * kFrameHeight, 0x33);
    std::memcpy(Frame().data(), source.data(), source.size());
}

// The pixels the frame's sprites draw, copied as one block.
void MemcpyDrawnBytes()
{
    static const size_t bytes = []
    {
        size_t drawn = 0;
        for (uint16_t pixel : Sprite().picture)
            drawn += pixel != kColourKey ? 2 : 0;
        return drawn * kSpritesPerFrame;
    }();
    static const std::vector<uint8_t> source(bytes, 0x33);
    static std::vector<uint8_t> target(bytes, 0);
    std::memcpy(target.data(), source.data(), bytes);
}

bool NeedsSdl(void (*body)())
{
    return body == &SdlSprite || body == &SdlFrame;
}

void BM_Body(benchmark::State& state, void (*body)())
{
    if (NeedsSdl(body) && !Sdl().Ready())
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state)
    {
        body();
        benchmark::ClobberMemory();
    }
}

void BM_Sprite(benchmark::State& state, Variant variant, int op)
{
    for (auto _ : state)
    {
        DrawSprite(variant, op, FrameAt(200, 100));
        benchmark::ClobberMemory();
    }
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Batches keep the clock's own cost out of the short bodies.
double TimeBatch(void (*body)(), int batch)
{
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < batch; ++i)
    {
        body();
        benchmark::ClobberMemory();
    }
    return ThreadCpuSeconds() - start;
}

// Seconds per call of each side of a ratio, measured in turn.
struct Pair
{
    double ours = 0;
    double theirs = 0;
};

std::map<std::string, Pair>& Pairs()
{
    static std::map<std::string, Pair> pairs;
    return pairs;
}

void BM_Pair(benchmark::State& state, const std::string& name, void (*ours)(), void (*theirs)(),
             int batch)
{
    if ((NeedsSdl(ours) || NeedsSdl(theirs)) && !Sdl().Ready())
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Pair sum;
    for (auto _ : state)
    {
        sum.ours += TimeBatch(ours, batch);
        sum.theirs += TimeBatch(theirs, batch);
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    if (calls > 0)
        Pairs()[name] = {sum.ours / calls, sum.theirs / calls};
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

struct NamedPair
{
    const char* name;
    void (*ours)();
    void (*theirs)();
    int batch;
    const char* goal;
};

const NamedPair kPairs[] = {
    {"sprite copy / SDL RLE blit", &SprindleSprite, &SdlSprite, 64, "< 1"},
    {"frame of 300 sprites / SDL RLE blit", &SprindleFrame, &SdlFrame, 1, "< 1"},
    {"frame of 300 sprites / memcpy frame", &SprindleFrame, &MemcpyFrame, 1, "< 2"},
    {"frame of 300 sprites / memcpy drawn", &SprindleFrame, &MemcpyDrawnBytes, 1, "for scale"},
    {"frame walk only / memcpy frame", &SprindleFrameWalk, &MemcpyFrame, 1,
     "none: the floor under it"},
};

int LiteralRunsPerSprite()
{
    const std::vector<uint8_t>& rows = Sprite().rows;
    int runs = 0;
    for (size_t at = 0; at < rows.size(); ++at)
    {
        const int pixels = rows[at] & 0x7F;
        if (pixels != 0 && !(rows[at] & 0x80))
        {
            ++runs;
            at += 2 * static_cast<size_t>(pixels);
        }
    }
    return runs;
}

// The frame's cost is set by its number of runs more than by its bytes: one table call per run.
void PrintFrameCostPerRun()
{
    const auto& pairs = Pairs();
    const auto frame = pairs.find(kPairs[2].name);
    const auto walk = pairs.find(kPairs[4].name);
    if (frame == pairs.end() || walk == pairs.end())
        return;
    const int runs = LiteralRunsPerSprite() * kSpritesPerFrame;
    std::printf("frame: %d literal runs, %.2f ns per run (walk only %.2f)\n", runs,
                frame->second.ours * 1e9 / runs, walk->second.ours * 1e9 / runs);
}

// Prints the ratios once every benchmark has run.
struct RatioReport
{
    RatioReport() { Pairs(); } // the times must outlive this report
    ~RatioReport()
    {
        std::printf("\nSprindle over the others (time ratio, lower is faster):\n");
        for (const NamedPair& pair : kPairs)
        {
            const auto found = Pairs().find(pair.name);
            if (found == Pairs().end() || found->second.theirs <= 0)
                continue;
            std::printf("%-36s %6.2f  (goal: %s)\n", pair.name,
                        found->second.ours / found->second.theirs, pair.goal);
        }
        PrintFrameCostPerRun();
        std::fflush(stdout);
    }
} g_ratioReport;

int RegisterBenchmarks()
{
    for (const auto& [variant, variantName] : kVariants)
    {
        for (const NamedOp& op : kOps)
        {
            const std::string name = std::string("Sprindle/sprite ") + op.name + " " + variantName;
            benchmark::RegisterBenchmark(name.c_str(), BM_Sprite, variant, op.op);
        }
    }
    benchmark::RegisterBenchmark("SDL/sprite", BM_Body, &SdlSprite);
    benchmark::RegisterBenchmark("Sprindle/frame copy", BM_Body, &SprindleFrame);
    benchmark::RegisterBenchmark("Sprindle/frame walk only", BM_Body, &SprindleFrameWalk);
    benchmark::RegisterBenchmark("SDL/frame", BM_Body, &SdlFrame);
    benchmark::RegisterBenchmark("memcpy/frame", BM_Body, &MemcpyFrame);
    benchmark::RegisterBenchmark("memcpy/drawn bytes", BM_Body, &MemcpyDrawnBytes);
    for (const NamedPair& pair : kPairs)
        benchmark::RegisterBenchmark((std::string("Pair/") + pair.name).c_str(), BM_Pair,
                                     std::string(pair.name), pair.ours, pair.theirs, pair.batch);
    return 0;
}

const int g_registered = RegisterBenchmarks();

} // namespace
