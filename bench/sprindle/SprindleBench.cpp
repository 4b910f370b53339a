// Speed of the Sprindle decoders and run operations beside SDL2's run-length blit of the same
// pixels, on three sprites: a 64x64 sprite about half transparent with mixed run lengths (also
// drawn 300 times as a 640x480 frame), a 64x64 sprite of short runs (1 to 12 pixels) and a filled
// disc of long runs. At exit the ratios are printed with their goals, and each operation's time
// over copy's on each sprite. The ratios come from pairs run in turn, batch by batch, so that the
// load of a shared machine falls on both sides of a ratio alike.
#include "Sprindle.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
// Bytes from one frame row to the next: 640 pixels of two bytes each, 1280.
constexpr int kFramePitch = kFrameWidth * 2;
constexpr int kSpritesPerFrame = 300;
// Stands for a transparent pixel in the picture handed to SDL. The run-encoded rows never hold it,
// as AppendRun changes a random pixel that happens to match.
constexpr uint16_t kColourKey = 0xF81F;

// The values index SdlSurfaces::sprites, which has three slots, and their order sets the column
// order of the operation table, so a new kind needs a slot there as well as a place in kKinds.
enum class Kind
{
    Mixed,
    ShortRuns,
    Disc
};

constexpr Kind kKinds[] = {Kind::Mixed, Kind::ShortRuns, Kind::Disc};

const char* NameOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Mixed:
        return "mixed";
    case Kind::ShortRuns:
        return "short runs";
    case Kind::Disc:
        return "disc";
    }
    return "";
}

// A sprite both as run-encoded rows and as a colour-keyed 5-6-5 picture.
struct TestSprite
{
    // The picture starts wholly in the key colour, so transparent runs need write nothing to it.
    TestSprite(int w, int h) : width(w), height(h), picture(static_cast<size_t>(w * h), kColourKey)
    {
    }

    int width;
    int height;
    std::vector<uint8_t> rows;
    std::vector<uint16_t> picture;
    int literalRuns = 0;
};

// Writes one code byte, then for a literal run its pixels, low byte first, and moves x past the
// run. The top bit marks transparency, so a literal run of 3 is 0x03 and six bytes, and a
// transparent run of 5 is the single byte 0x85. The length must lie between 1 and 127: it has
// seven bits, and a transparent run of 0 would read as the row's end code 0x80.
void AppendRun(TestSprite& sprite, int y, int& x, int length, bool literal, std::mt19937& random)
{
    sprite.rows.push_back(static_cast<uint8_t>(literal ? length : 0x80 | length));
    sprite.literalRuns += literal ? 1 : 0;
    for (int i = 0; i < length; ++i, ++x)
    {
        if (!literal)
            continue;
        uint16_t pixel = static_cast<uint16_t>(random());
        // A literal pixel equal to the key would be drawn by Sprindle but skipped by SDL. Flipping
        // the lowest bit turns 0xF81F into 0xF81E, so both sides draw the same pixels.
        if (pixel == kColourKey)
            pixel ^= 1;
        sprite.rows.push_back(static_cast<uint8_t>(pixel));
        sprite.rows.push_back(static_cast<uint8_t>(pixel >> 8));
        sprite.picture[static_cast<size_t>(y * sprite.width + x)] = pixel;
    }
}

// Literal and transparent runs in turn, of the lengths `length` picks; transparent tails are left
// to the row's end code, as encoders do.
template <class Length> TestSprite AlternatingRuns(int size, uint32_t seed, Length length)
{
    TestSprite sprite(size, size);
    std::mt19937 random(seed);
    for (int y = 0; y < size; ++y)
    {
        int x = 0;
        // Each row picks its first run's kind afresh. The generator's sequence is fixed by its
        // seed, so a sprite is the same in every run of the benchmark, as long as the order of the
        // draws is kept.
        bool literal = random() % 2 == 0;
        while (x < size)
        {
            // The last run is cut at the row's edge: at x = 60 of 64, a drawn length of 9 becomes
            // 4.
            const int run = std::min(length(random), size - x);
            // A transparent run that would reach the edge is not written, because the end code
            // below already leaves the rest of the row untouched.
            if (!literal && x + run == size)
                break;
            AppendRun(sprite, y, x, run, literal, random);
            literal = !literal;
        }
        // A transparent code of length zero ends the row, also when a literal run has filled it to
        // the edge.
        sprite.rows.push_back(0x80);
    }
    return sprite;
}

// Mostly short runs, now and then a long one.
TestSprite MakeMixedSprite()
{
    return AlternatingRuns(64, 1999,
                           [](std::mt19937& random)
                           {
                               // One run in eight, on average, takes its length from 1 to 32, the
                               // others from 1 to 9, before the cut at the row's edge.
                               const int longest = random() % 8 == 0 ? 32 : 9;
                               return 1 +
                                      static_cast<int>(random() % static_cast<unsigned>(longest));
                           });
}

TestSprite MakeShortRunSprite()
{
    return AlternatingRuns(
        64, 2001, [](std::mt19937& random) { return 1 + static_cast<int>(random() % 12); });
}

// One literal run per row, up to 120 pixels, after the transparent run left of the disc.
TestSprite MakeDisc()
{
    constexpr int kDiameter = 120;
    TestSprite sprite(kDiameter, kDiameter);
    std::mt19937 random(5);
    for (int y = 0; y < kDiameter; ++y)
    {
        // Distance from the middle of the pixel row to the disc's centre, which gives half the
        // chord's width. Row 0 has dy = -59.5, and the root of 3600 - 3540.25 rounds to 8, so 52
        // transparent pixels precede 16 literal ones. Row 59 has a half width of 60 and is one
        // literal run of 120, still within the seven bits of a run code.
        const double dy = y + 0.5 - kDiameter / 2.0;
        const int half =
            static_cast<int>(std::lround(std::sqrt(kDiameter * kDiameter / 4.0 - dy * dy)));
        int x = 0;
        // In the widest rows nothing lies left of the disc. A run of zero must not be written
        // there, as its code would end the row before the literal run.
        if (kDiameter / 2 - half > 0)
            AppendRun(sprite, y, x, kDiameter / 2 - half, false, random);
        if (half > 0)
            AppendRun(sprite, y, x, 2 * half, true, random);
        sprite.rows.push_back(0x80);
    }
    return sprite;
}

const TestSprite& SpriteOf(Kind kind)
{
    // The sprites are built together on the first call and then shared, so each decoder and SDL
    // work from the same pixels.
    static const TestSprite mixed = MakeMixedSprite();
    static const TestSprite shortRuns = MakeShortRunSprite();
    static const TestSprite disc = MakeDisc();
    return kind == Kind::Mixed ? mixed : kind == Kind::ShortRuns ? shortRuns : disc;
}

struct Placement
{
    int x;
    int y;
};

// The frame's sprite positions, drawn once from a fixed seed so that Sprindle, the bare walk and
// SDL all draw at the same places in the same order.
const std::vector<Placement>& FramePlacements()
{
    static const std::vector<Placement> placements = []
    {
        const int size = SpriteOf(Kind::Mixed).width;
        std::mt19937 random(7);
        std::vector<Placement> p;
        // For a 64-pixel sprite x runs from 0 to 576 and y from 0 to 416, so the sprite always
        // lies wholly inside the frame and the unclipped decoder can draw it.
        for (int i = 0; i < kSpritesPerFrame; ++i)
            p.push_back({static_cast<int>(random() % (kFrameWidth - size + 1)),
                         static_cast<int>(random() % (kFrameHeight - size + 1))});
        return p;
    }();
    return placements;
}

// The table is flat, with the operations of one group side by side, so the group number is scaled
// by the group's size before the operation is added.
RunOp Op565(int group, int op)
{
    return GetBlittersTable()[group * SPRINDLE_OPS_PER_GROUP + op];
}

// Selects the decoder in DrawSprite together with the operation group passed to it. The two must
// be changed as a pair.
enum class Variant
{
    Plain,
    Mirrored,
    Clipped,
    Half
};

// The one target that the Sprindle bodies and MemcpyFrame write to. It is never cleared between
// draws, so later sprites simply land on what earlier ones left.
std::vector<uint8_t>& Frame()
{
    static std::vector<uint8_t> frame(kFramePitch * kFrameHeight, 0x55);
    return frame;
}

// Address of a pixel: 1280 bytes per row and 2 per column, so (200, 100) is at offset 128400.
// Nothing is checked here; callers must choose places where the whole sprite fits.
uint8_t* FrameAt(int x, int y)
{
    return Frame().data() + y * kFramePitch + x * 2;
}

// Even the 120-pixel disc fits from here, ending at column 320 and row 220.
constexpr Placement kSpriteAt{200, 100};

void DrawSprite(Kind kind, Variant variant, int op, Placement at = kSpriteAt)
{
    const TestSprite& sprite = SpriteOf(kind);
    const uint8_t* rows = sprite.rows.data();
    switch (variant)
    {
    case Variant::Plain:
        DecodeByteBlit16(rows, FrameAt(at.x, at.y), sprite.height, kFramePitch,
                         Op565(SPRINDLE_GROUP_NORMAL_565, op));
        break;
    case Variant::Mirrored:
        // The mirrored decoder is given the column just past the sprite's right edge, not its left
        // one: 264 for a 64-pixel sprite at 200.
        DecodeByteBlitFlip16(rows, FrameAt(at.x + sprite.width, at.y), sprite.height, kFramePitch,
                             Op565(SPRINDLE_GROUP_MIRRORED_565, op));
        break;
    case Variant::Clipped:
        // The two clip arguments scale with the sprite: 8 and 48 for a width of 64.
        DecodeByteBlitClip16(rows, FrameAt(at.x, at.y), sprite.height, kFramePitch,
                             sprite.width / 8, sprite.width * 3 / 4,
                             Op565(SPRINDLE_GROUP_NORMAL_565, op));
        break;
    case Variant::Half:
        // Half size passes half the row count, 32 for the 64-row sprite, with the half group's
        // operations.
        DecodeByteBlitScale16(rows, FrameAt(at.x, at.y), sprite.height / 2, kFramePitch,
                              Op565(SPRINDLE_GROUP_HALF_565, op));
        break;
    }
}

// Fixing the sprite as a template argument gives a function without parameters, whose address fits
// the plain function pointers of kPairs, BM_Body and NeedsSdl.
template <Kind K> void SprindleSprite()
{
    DrawSprite(K, Variant::Plain, SPRINDLE_OP_COPY);
}

void SprindleFrame()
{
    for (const Placement& p : FramePlacements())
        DrawSprite(Kind::Mixed, Variant::Plain, SPRINDLE_OP_COPY, p);
}

// A run operation that draws nothing: the frame with it costs the row walk and the table calls
// alone, the floor under every operation called through the table.
BlitterSpan PassRun(const uint8_t* src, uint8_t* dst, int32_t count, int32_t*)
{
    // Both pointers must still move past the run, two bytes a pixel, so that the walk goes on at
    // the next run code: a count of 9 moves each by 18 bytes.
    return {src + 2 * count, dst + 2 * count};
}

// Uses the sprite, places and decoder of SprindleFrame with only the operation exchanged, so the
// difference between their times is the cost of copying the pixels.
void SprindleFrameWalk()
{
    const TestSprite& sprite = SpriteOf(Kind::Mixed);
    for (const Placement& p : FramePlacements())
        DecodeByteBlit16(sprite.rows.data(), FrameAt(p.x, p.y), sprite.height, kFramePitch,
                         &PassRun);
}

// SDL's run-length blit of the same sprite: colour key plus SDL_RLEACCEL into a 5-6-5 surface.
struct SdlSurfaces
{
    SdlSurfaces()
    {
        frame = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 16,
                                               SDL_PIXELFORMAT_RGB565);
        for (Kind kind : kKinds)
        {
            const TestSprite& from = SpriteOf(kind);
            SDL_Surface*& to = sprites[static_cast<size_t>(kind)];
            to = SDL_CreateRGBSurfaceWithFormat(0, from.width, from.height, 16,
                                                SDL_PIXELFORMAT_RGB565);
            // A surface that could not be made stays null and is left out here. Ready reports it
            // later, before anything is timed.
            if (!to || !frame)
                continue;
            // Copied row by row because SDL chooses the surface's pitch, which may be larger than
            // the row's width in bytes.
            for (int y = 0; y < from.height; ++y)
                std::memcpy(static_cast<uint8_t*>(to->pixels) + y * to->pitch,
                            &from.picture[static_cast<size_t>(y * from.width)],
                            static_cast<size_t>(from.width) * 2);
            // Pixels and key must be in place before the first blit, since the runs are encoded
            // from them then. Encoding here also keeps that cost out of the measured blits.
            SDL_SetColorKey(to, SDL_TRUE, kColourKey);
            SDL_SetSurfaceRLE(to, 1);
            SDL_Rect warmUp{0, 0, from.width, from.height};
            SDL_BlitSurface(to, nullptr, frame, &warmUp); // encodes the runs once
        }
    }
    // The surfaces belong to this struct. SDL_FreeSurface accepts null, so a partly built set is
    // released the same way.
    ~SdlSurfaces()
    {
        for (SDL_Surface* sprite : sprites)
            SDL_FreeSurface(sprite);
        SDL_FreeSurface(frame);
    }
    bool Ready() const
    {
        return frame && std::all_of(sprites.begin(), sprites.end(),
                                    [](SDL_Surface* s) { return s != nullptr; });
    }
    std::array<SDL_Surface*, 3> sprites{};
    SDL_Surface* frame = nullptr;
};

// Built on the first call. BM_Body and BM_Pair call it through Ready before their loops, so making
// and encoding the surfaces is not timed.
SdlSurfaces& Sdl()
{
    static SdlSurfaces surfaces;
    return surfaces;
}

void SdlBlit(Kind kind, Placement at)
{
    const TestSprite& sprite = SpriteOf(kind);
    // The rectangle is made anew for each blit because SDL writes the clipped result back into it.
    SDL_Rect to{at.x, at.y, sprite.width, sprite.height};
    SDL_BlitSurface(Sdl().sprites[static_cast<size_t>(kind)], nullptr, Sdl().frame, &to);
}

template <Kind K> void SdlSprite()
{
    SdlBlit(K, kSpriteAt);
}

void SdlFrame()
{
    for (const Placement& p : FramePlacements())
        SdlBlit(Kind::Mixed, p);
}

// Copies 614400 bytes, one whole 16-bit frame, as a yardstick for the sprite frame.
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
        // Two bytes for each pixel that is not the key colour, times the 300 sprites. Pixels where
        // sprites overlap count each time, as the decoder writes them each time too.
        for (uint16_t pixel : SpriteOf(Kind::Mixed).picture)
            drawn += pixel != kColourKey ? 2 : 0;
        return drawn * kSpritesPerFrame;
    }();
    static const std::vector<uint8_t> source(bytes, 0x33);
    static std::vector<uint8_t> target(bytes, 0);
    std::memcpy(target.data(), source.data(), bytes);
}

// Recognises the SDL bodies by address. A new one must be added here, or it would run without the
// check that its surfaces exist.
bool NeedsSdl(void (*body)())
{
    return body == &SdlSprite<Kind::Mixed> || body == &SdlSprite<Kind::ShortRuns> ||
           body == &SdlSprite<Kind::Disc> || body == &SdlFrame;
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
        // Tells the compiler that memory may be read here, so it cannot drop the body's writes to
        // the frame.
        benchmark::ClobberMemory();
    }
}

void BM_Sprite(benchmark::State& state, Kind kind, Variant variant, int op)
{
    for (auto _ : state)
    {
        DrawSprite(kind, variant, op);
        benchmark::ClobberMemory();
    }
}

// Processor time of the calling thread only, so time during which other processes hold the
// processor is not counted.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Batches keep the clock's own cost out of the short bodies.
template <class Body> double TimeBatch(const Body& body, int batch)
{
    const double start = ThreadCpuSeconds();
    // The clock is read once before and once after the whole batch, so with 64 calls each bears a
    // 64th of that cost.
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

// Filled by BM_Pair and read by RatioReport, both under the name given in kPairs.
std::map<std::string, Pair>& Pairs()
{
    static std::map<std::string, Pair> pairs;
    return pairs;
}

void BM_Pair(benchmark::State& state, const std::string& name, void (*ours)(), void (*theirs)(),
             int batch)
{
    // Returning before anything is stored leaves the pair out of the map, and the report then
    // prints no row for it.
    if ((NeedsSdl(ours) || NeedsSdl(theirs)) && !Sdl().Ready())
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Pair sum;
    for (auto _ : state)
    {
        // The two sides alternate within each iteration, so a slow spell of the machine falls on
        // both.
        sum.ours += TimeBatch(ours, batch);
        sum.theirs += TimeBatch(theirs, batch);
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    // The library may call this function several times with different iteration counts. Assigning
    // rather than adding means that the last run's averages stand. With 1000 iterations of 64, the
    // sums are divided by 64000.
    if (calls > 0)
        Pairs()[name] = {sum.ours / calls, sum.theirs / calls};
}

struct NamedPair
{
    const char* name;
    void (*ours)();
    void (*theirs)();
    // Calls per clock reading: 64 for a single sprite, and 1 for bodies that handle a whole
    // frame's worth of work by themselves.
    int batch;
    double goal; // the highest ratio that meets it; 0 where the ratio is for scale only
};

// PrintFrameCostPerRun relies on the first entry having SprindleFrame as its own side and looks up
// the walk entry by its literal name, so reordering or renaming these rows affects it.
const NamedPair kPairs[] = {
    {"frame of 300 sprites / SDL RLE blit", &SprindleFrame, &SdlFrame, 1, 0.6},
    {"short-run sprite / SDL RLE blit", &SprindleSprite<Kind::ShortRuns>,
     &SdlSprite<Kind::ShortRuns>, 64, 0.8},
    {"disc / SDL RLE blit", &SprindleSprite<Kind::Disc>, &SdlSprite<Kind::Disc>, 64, 0.9},
    {"mixed sprite / SDL RLE blit", &SprindleSprite<Kind::Mixed>, &SdlSprite<Kind::Mixed>, 64, 1.0},
    {"frame of 300 sprites / memcpy frame", &SprindleFrame, &MemcpyFrame, 1, 0},
    {"frame of 300 sprites / memcpy drawn", &SprindleFrame, &MemcpyDrawnBytes, 1, 0},
    {"frame walk only / memcpy frame", &SprindleFrameWalk, &MemcpyFrame, 1, 0},
};

// Indexed by operation number within a group, so the order must follow the table's. A surplus name
// fails to compile, but a missing one would leave a null pointer at the end.
const char* const kOpNames[SPRINDLE_OPS_PER_GROUP] = {
    "copy",     "black",    "blend 1/4",  "blend 1/2",  "blend 3/4", "shade 1",
    "shade 2",  "shade 3",  "shade 4",    "shade 5",    "shade 6",   "shade 7",
    "shade 8",  "shade 9",  "shade 10",   "shade 11",   "shade 12",  "shade 13",
    "shade 14", "shade 15", "darken 3/4", "darken 1/2", "darken 3/8"};

// Seconds per sprite of every operation, by sprite.
std::map<Kind, std::array<double, SPRINDLE_OPS_PER_GROUP>>& OpTimes()
{
    static std::map<Kind, std::array<double, SPRINDLE_OPS_PER_GROUP>> times;
    return times;
}

// Every operation on the same sprite in turn, batch by batch.
void BM_Operations(benchmark::State& state, Kind kind)
{
    std::array<double, SPRINDLE_OPS_PER_GROUP> sum{};
    constexpr int kBatch = 16;
    for (auto _ : state)
    {
        // Each iteration goes once through the whole group, so copy, the divisor in the printed
        // table, is measured under the same conditions as the others.
        for (int op = 0; op < SPRINDLE_OPS_PER_GROUP; ++op)
            sum[static_cast<size_t>(op)] +=
                TimeBatch([kind, op] { DrawSprite(kind, Variant::Plain, op); }, kBatch);
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    if (calls <= 0)
        return;
    for (double& t : sum)
        t /= calls;
    OpTimes()[kind] = sum;
}

// The frame's cost is set by its number of runs more than by its bytes.
void PrintFrameCostPerRun()
{
    const auto& pairs = Pairs();
    const auto frame = pairs.find(kPairs[0].name);
    const auto walk = pairs.find("frame walk only / memcpy frame");
    // A benchmark filter may have left out either pair, and then there is nothing to divide.
    if (frame == pairs.end() || walk == pairs.end())
        return;
    // Literal runs in one sprite times 300 sprites. With 400 runs in the sprite that is 120000,
    // and a frame of 240 microseconds would then cost 2 ns per run.
    const int runs = SpriteOf(Kind::Mixed).literalRuns * kSpritesPerFrame;
    std::printf("frame: %d literal runs, %.2f ns per run (walk through a pointer only %.2f)\n",
                runs, frame->second.ours * 1e9 / runs, walk->second.ours * 1e9 / runs);
}

void PrintOperationRatios()
{
    if (OpTimes().empty())
        return;
    std::printf("\nEach operation over copy on the same sprite (plain decoder, 5-6-5):\n%-12s",
                "operation");
    for (const auto& [kind, times] : OpTimes())
        std::printf(" %11s", NameOf(kind));
    std::printf("\n");
    // Starts at 1 because operation 0 is copy, the divisor of each row, whose own ratio would be
    // 1.
    for (int op = 1; op < SPRINDLE_OPS_PER_GROUP; ++op)
    {
        std::printf("%-12s", kOpNames[op]);
        for (const auto& [kind, times] : OpTimes())
            std::printf(" %11.2f", times[static_cast<size_t>(op)] / times[0]);
        std::printf("\n");
    }
}

// Prints the ratios once every benchmark has run.
struct RatioReport
{
    RatioReport()
    {
        Pairs(); // the times must outlive this report
        OpTimes();
    }
    // Runs during the destruction of static objects, after main has returned and therefore after
    // the benchmarks.
    ~RatioReport()
    {
        std::printf("\nSprindle over the others (time ratio, lower is faster):\n");
        for (const NamedPair& pair : kPairs)
        {
            const auto found = Pairs().find(pair.name);
            // Pairs that were filtered out or skipped have no entry, and a zero time cannot be
            // divided by.
            if (found == Pairs().end() || found->second.theirs <= 0)
                continue;
            const double ratio = found->second.ours / found->second.theirs;
            std::printf("%-36s %6.2f  %9.0f / %9.0f ns", pair.name, ratio, found->second.ours * 1e9,
                        found->second.theirs * 1e9);
            // The ratio is the first side's time over the second's, so 120 against 250
            // microseconds gives 0.48 and meets a goal of 0.6.
            if (pair.goal > 0)
                std::printf("  (goal: <= %.1f, %s)\n", pair.goal,
                            ratio <= pair.goal ? "met" : "NOT MET");
            else
                std::printf("  (for scale)\n");
        }
        PrintFrameCostPerRun();
        for (Kind kind : kKinds)
            std::printf("%s sprite: %dx%d, %d literal runs\n", NameOf(kind), SpriteOf(kind).width,
                        SpriteOf(kind).height, SpriteOf(kind).literalRuns);
        PrintOperationRatios();
        std::fflush(stdout);
    }
} g_ratioReport;

// Registers by hand what depends on run-time tables: four variants by four operations on the mixed
// sprite, then the single bodies, the pairs and the operations of each sprite. The return value
// exists only so that a constant can be initialised with the call.
int RegisterBenchmarks()
{
    constexpr std::pair<Variant, const char*> kVariants[] = {{Variant::Plain, "plain"},
                                                             {Variant::Mirrored, "mirrored"},
                                                             {Variant::Clipped, "clipped"},
                                                             {Variant::Half, "half"}};
    constexpr int kShownOps[] = {SPRINDLE_OP_COPY, SPRINDLE_OP_BLEND_HALF,
                                 SPRINDLE_OP_SHADE_FIRST + 7, SPRINDLE_OP_DARKEN_HALF};
    for (const auto& [variant, variantName] : kVariants)
    {
        for (int op : kShownOps)
        {
            const std::string name =
                std::string("Sprindle/mixed sprite ") + kOpNames[op] + " " + variantName;
            benchmark::RegisterBenchmark(name.c_str(), BM_Sprite, Kind::Mixed, variant, op);
        }
    }
    benchmark::RegisterBenchmark("SDL/mixed sprite", BM_Body, &SdlSprite<Kind::Mixed>);
    benchmark::RegisterBenchmark("Sprindle/frame copy", BM_Body, &SprindleFrame);
    benchmark::RegisterBenchmark("Sprindle/frame walk only", BM_Body, &SprindleFrameWalk);
    benchmark::RegisterBenchmark("SDL/frame", BM_Body, &SdlFrame);
    benchmark::RegisterBenchmark("memcpy/frame", BM_Body, &MemcpyFrame);
    benchmark::RegisterBenchmark("memcpy/drawn bytes", BM_Body, &MemcpyDrawnBytes);
    for (const NamedPair& pair : kPairs)
        benchmark::RegisterBenchmark((std::string("Pair/") + pair.name).c_str(), BM_Pair,
                                     std::string(pair.name), pair.ours, pair.theirs, pair.batch);
    for (Kind kind : kKinds)
        benchmark::RegisterBenchmark((std::string("Operations/") + NameOf(kind)).c_str(),
                                     BM_Operations, kind);
    return 0;
}

// Initialising this constant performs the registration before main starts, in time for the library
// to find the benchmarks.
const int g_registered = RegisterBenchmarks();

} // namespace
