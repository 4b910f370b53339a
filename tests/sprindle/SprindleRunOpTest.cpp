// Run operations: geometry (placement, returned positions, parity) for every entry and count,
// the worked cases of the contract, and every pixel function against the field-by-field reference
// over all 65536 source pixels and all 65536 destination pixels.
#include "SprindleLibrary.h"
#include "SprindleReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{

using SprindleTest::Apply;
using SprindleTest::Entry;
using SprindleTest::Is565Group;
using SprindleTest::ReferencePixel;
using SprindleTest::RunState;

// Two consecutive groups share a geometry, one for each layout, so groups 2, 3, 6 and 7 are the
// mirrored ones. This has to agree with GroupOf.
bool IsMirroredGroup(int group)
{
    return group == 2 || group == 3 || group >= 6;
}

bool IsHalfGroup(int group)
{
    return group >= 4;
}

// The bytes keep the machine's own order, which on a little-endian processor is the low byte
// first, as AppendRow writes pixels.
std::vector<uint8_t> PixelBytes(const std::vector<uint16_t>& pixels)
{
    std::vector<uint8_t> bytes(pixels.size() * 2);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

// The model of one run: destination pixel offset (from P) of each drawn source pixel.
struct Placement
{
    std::vector<std::pair<int, int>> drawn; // source index, destination offset
    int dstMove;
    int parity;
};

// At half size a source pixel is drawn when parity + i is odd. Group 4 with count 5 and parity 1
// draws sources 0, 2 and 4 at offsets 0, 1 and 2, moves by (1 + 5) / 2 = 3 and leaves parity 0.
// Group 6 draws the same sources at -1, -2 and -3 and moves by -3.
Placement PlaceRun(int group, int count, int parity)
{
    Placement place{{}, 0, parity};
    const bool mirrored = IsMirroredGroup(group);
    for (int i = 0; i < count; ++i)
    {
        int offset = i;
        if (IsHalfGroup(group))
        {
            if ((parity + i) % 2 == 0)
                continue;
            offset = (parity + i) / 2;
        }
        place.drawn.push_back({i, mirrored ? -1 - offset : offset});
    }
    const int move = IsHalfGroup(group) ? (parity + count) / 2 : count;
    place.dstMove = mirrored ? -move : move;
    // Full-size runs hand the parity back as they got it.
    if (IsHalfGroup(group))
        place.parity = (parity + count) % 2;
    return place;
}

// A destination of 300 pixels with P at pixel 150, random contents.
struct RunFixture
{
    // The longest run covers offsets 0 to 126, or -1 to -127 when mirrored, so at least 23
    // untouched pixels remain at either end to reveal a stray write.
    static constexpr int kSize = 300;
    static constexpr int kOrigin = 150;

    // The vectors get their sizes from the member initialisers before this body runs. sourceBytes
    // is copied last, since it has to hold the filled source.
    explicit RunFixture(uint32_t seed)
    {
        std::mt19937 random(seed);
        for (uint16_t& p : dest)
            p = static_cast<uint16_t>(random());
        for (uint16_t& p : source)
            p = static_cast<uint16_t>(random());
        sourceBytes = PixelBytes(source);
    }

    uint8_t* P() { return reinterpret_cast<uint8_t*>(&dest[kOrigin]); }

    std::vector<uint16_t> dest = std::vector<uint16_t>(kSize);
    std::vector<uint16_t> source = std::vector<uint16_t>(127);
    std::vector<uint8_t> sourceBytes;
};

TEST(SprindleRunOp, EveryEntryPlacesEveryCountAndParityAsItsGeometrySays)
{
    for (int index = 0; index < SPRINDLE_TABLE_SIZE; ++index)
    {
        // The table holds 23 operations for each group in turn: index 100 is group 4, operation 8.
        const int group = index / 23;
        const int op = index % 23;
        // Count 0 is included: nothing may be drawn, and the pointers and parity must stay where
        // they were.
        for (int count = 0; count <= 127; ++count)
        {
            for (int parity = 0; parity <= (IsHalfGroup(group) ? 1 : 0); ++parity)
            {
                // count * 2 + parity is at most 255, so the factor 1000 gives each combination its
                // own seed, and a failure can be repeated from the entry, count and parity in its
                // message.
                RunFixture f(static_cast<uint32_t>(index * 1000 + count * 2 + parity));
                // Starting from a copy of the destination makes the comparison cover the pixels
                // that must not change as well as the drawn ones.
                std::vector<uint16_t> expected = f.dest;
                const Placement place = PlaceRun(group, count, parity);
                for (const auto& [i, offset] : place.drawn)
                {
                    uint16_t& d = expected[static_cast<size_t>(RunFixture::kOrigin + offset)];
                    d = ReferencePixel(op, Is565Group(group), f.source[static_cast<size_t>(i)], d);
                }
                RunState run{f.sourceBytes.data(), f.P(), parity};
                Apply(Entry(group, op), run, count);
                const std::string where = "entry " + std::to_string(index) + " count " +
                                          std::to_string(count) + " parity " +
                                          std::to_string(parity);
                ASSERT_EQ(f.dest, expected) << where;
                // The source moves past all `count` pixels, two bytes each, even at half size
                // where about half of them are skipped.
                ASSERT_EQ(run.src, f.sourceBytes.data() + 2 * count) << where;
                ASSERT_EQ(run.dst, f.P() + 2 * place.dstMove) << where;
                ASSERT_EQ(run.parity, place.parity) << where;
            }
        }
    }
}

struct WorkedCase
{
    int group;
    int count;
    int parity;
    std::vector<std::pair<int, char>> writes; // destination offset from P, source letter
    int dstMove;
    int parityOut;
};

// Copy is used so that each written pixel names its source: the letter 'b' stands for letters[1],
// 0x2222. P is pixel 8 of 16, and the writes reach from -3 to +2, so the 0xBEEF around them shows
// any extra write.
TEST(SprindleRunOp, WorkedCasesOfTheFourGeometries)
{
    const std::vector<WorkedCase> cases = {
        {0, 3, 0, {{0, 'a'}, {1, 'b'}, {2, 'c'}}, 3, 0},
        {2, 3, 0, {{-1, 'a'}, {-2, 'b'}, {-3, 'c'}}, -3, 0},
        {4, 1, 0, {}, 0, 1},
        {4, 1, 1, {{0, 'a'}}, 1, 0},
        {4, 4, 0, {{0, 'b'}, {1, 'd'}}, 2, 0},
        {4, 5, 1, {{0, 'a'}, {1, 'c'}, {2, 'e'}}, 3, 0},
        {4, 5, 0, {{0, 'b'}, {1, 'd'}}, 2, 1},
        {6, 4, 1, {{-1, 'a'}, {-2, 'c'}}, -2, 1},
        {6, 5, 1, {{-1, 'a'}, {-2, 'c'}, {-3, 'e'}}, -3, 0},
    };
    const std::vector<uint16_t> letters = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
    const std::vector<uint8_t> bytes = PixelBytes(letters);
    for (const WorkedCase& c : cases)
    {
        std::vector<uint16_t> dest(16, 0xBEEF);
        std::vector<uint16_t> expected = dest;
        for (const auto& [offset, letter] : c.writes)
            expected[static_cast<size_t>(8 + offset)] = letters[static_cast<size_t>(letter - 'a')];
        RunState run{bytes.data(), reinterpret_cast<uint8_t*>(&dest[8]), c.parity};
        Apply(Entry(c.group, SPRINDLE_OP_COPY), run, c.count);
        const std::string where = "group " + std::to_string(c.group) + " count " +
                                  std::to_string(c.count) + " parity " + std::to_string(c.parity);
        EXPECT_EQ(dest, expected) << where;
        EXPECT_EQ(run.dst, reinterpret_cast<uint8_t*>(&dest[static_cast<size_t>(8 + c.dstMove)]))
            << where;
        EXPECT_EQ(run.src, bytes.data() + 2 * c.count) << where;
        // Parity is compared just for the half-size groups, where the run changes it.
        if (c.group >= 4)
        {
            EXPECT_EQ(run.parity, c.parityOut) << where;
        }
    }
}

// The darkenings use the source only as a shape: two different sources give the same result.
TEST(SprindleRunOp, DarkeningIgnoresTheSource)
{
    for (int group = 0; group < SPRINDLE_GROUP_COUNT; ++group)
    {
        for (int op = 20; op <= 22; ++op)
        {
            RunFixture a(1);
            RunFixture b(2);
            // Both runs need the same background, while seeds 1 and 2 keep their sources
            // different. With parity 1, a half-size run of 77 still draws 39 pixels.
            b.dest = a.dest;
            RunState runA{a.sourceBytes.data(), a.P(), 1};
            RunState runB{b.sourceBytes.data(), b.P(), 1};
            Apply(Entry(group, op), runA, 77);
            Apply(Entry(group, op), runB, 77);
            EXPECT_EQ(a.dest, b.dest) << "group " << group << " op " << op;
        }
    }
}

struct ValueCase
{
    int op;
    bool is565;
    uint16_t s;
    uint16_t d;
    uint16_t result;
};

// The values the contract lists, drawn through a one-pixel run of every geometry of the layout.
TEST(SprindleRunOp, ListedPixelValues)
{
    // Each expected value can be worked out by field. Op 2 over black takes 31 / 4 = 7 in each
    // 5-5-5 field, which packs to 0x1CE7. The entries with source 0xFFFF in 5-5-5 check bit 15:
    // ops 0 and 5 keep it, ops 1 and 12 drop it.
    std::vector<ValueCase> cases = {
        {2, false, 0x7FFF, 0x0000, 0x1CE7},  {3, false, 0x7FFF, 0x0000, 0x3DEF},
        {4, false, 0x7FFF, 0x0000, 0x5AD6},  {2, false, 0x0000, 0x7FFF, 0x5AD6},
        {3, false, 0x0000, 0x7FFF, 0x3DEF},  {4, false, 0x0000, 0x7FFF, 0x1CE7},
        {2, false, 0x7FFF, 0x7FFF, 0x77BD},  {3, false, 0x7FFF, 0x7FFF, 0x7BDE},
        {4, false, 0x7FFF, 0x7FFF, 0x77BD},  {2, true, 0xFFFF, 0x0000, 0x39E7},
        {3, true, 0xFFFF, 0x0000, 0x7BEF},   {4, true, 0xFFFF, 0x0000, 0xB5D6},
        {2, true, 0xFFFF, 0xFFFF, 0xEFBD},   {3, true, 0xFFFF, 0xFFFF, 0xF7DE},
        {4, true, 0xFFFF, 0xFFFF, 0xEFBD},   {20, false, 0x1234, 0x7FFF, 0x5AD6},
        {21, false, 0x1234, 0x7FFF, 0x3DEF}, {22, false, 0x1234, 0x7FFF, 0x294A},
        {20, true, 0x1234, 0xFFFF, 0xB5D6},  {21, true, 0x1234, 0xFFFF, 0x7BEF},
        {22, true, 0x1234, 0xFFFF, 0x52CA},  {5, false, 0xFFFF, 0x0000, 0xFBDE},
        {12, false, 0xFFFF, 0x0000, 0x3DEF}, {0, false, 0xFFFF, 0x0000, 0xFFFF},
        {1, false, 0xFFFF, 0xFFFF, 0x0000},
    };
    // Shading white, both layouts, steps 1 to 15.
    const uint16_t white555[15] = {0x7BDE, 0x739C, 0x6F7B, 0x6318, 0x5EF7, 0x56B5, 0x4210, 0x3DEF,
                                   0x39CE, 0x318C, 0x2108, 0x1CE7, 0x18C6, 0x1084, 0x0421};
    // The middle field has six bits, so its steps differ from those of the outer two. Step 1 gives
    // 31 - 1 = 30 and 63 - 3 = 60, which pack to 0xF79E.
    const uint16_t white565[15] = {0xF79E, 0xE71C, 0xDEBB, 0xC618, 0xBDB7, 0xAD35, 0x8450, 0x7BEF,
                                   0x738E, 0x630C, 0x4248, 0x39E7, 0x3186, 0x2104, 0x0861};
    for (int k = 1; k <= 15; ++k)
    {
        // A shade depends on the source alone; the destination 0x5555 would show up in the result
        // if it were mixed in.
        cases.push_back({4 + k, false, 0x7FFF, 0x5555, white555[k - 1]});
        cases.push_back({4 + k, true, 0xFFFF, 0x5555, white565[k - 1]});
    }
    for (const ValueCase& c : cases)
    {
        // The model is held to the listed values first, so a mistake in the reference shows apart
        // from one in the library.
        EXPECT_EQ(ReferencePixel(c.op, c.is565, c.s, c.d), c.result) << "reference op " << c.op;
        for (int geometry = 0; geometry < 4; ++geometry)
        {
            const int group = 2 * geometry + (c.is565 ? 1 : 0);
            uint16_t dest[3] = {0xAAAA, c.d, 0xAAAA};
            const uint8_t source[2] = {static_cast<uint8_t>(c.s), static_cast<uint8_t>(c.s >> 8)};
            // A mirrored run writes just below P, so P has to be one pixel further for the write
            // to land on dest[1] in every geometry.
            uint8_t* at = reinterpret_cast<uint8_t*>(&dest[IsMirroredGroup(group) ? 2 : 1]);
            // Half size draws a single pixel only when it starts at parity 1; at parity 0 this run
            // would draw nothing.
            RunState run{source, at, 1};
            Apply(Entry(group, c.op), run, 1);
            EXPECT_EQ(dest[1], c.result) << "op " << c.op << " group " << group;
            EXPECT_EQ(dest[0], 0xAAAA);
            EXPECT_EQ(dest[2], 0xAAAA);
        }
    }
}

// Every entry over all 65536 source pixels with random destinations, then all 65536 destination
// pixels with random sources, in runs of every length so that every pair step and the odd first
// pixel are used. Half-size entries run twice, starting at parity 0 and 1, so every pixel is drawn
// once.
TEST(SprindleRunOp, EveryEntryMatchesTheFieldReferenceExhaustively)
{
    constexpr int kPixels = 65536;
    std::mt19937 random(7);
    std::vector<uint16_t> counting(kPixels);
    std::vector<uint16_t> noise(kPixels);
    for (int i = 0; i < kPixels; ++i)
    {
        counting[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
        noise[static_cast<size_t>(i)] = static_cast<uint16_t>(random());
    }
    for (int index = 0; index < SPRINDLE_TABLE_SIZE; ++index)
    {
        const int group = index / 23;
        const int op = index % 23;
        const bool mirrored = IsMirroredGroup(group);
        for (int pass = 0; pass < 2; ++pass)
        {
            // Pass 0 goes through all source values over random destinations; pass 1 swaps the two
            // arrays.
            const std::vector<uint16_t>& source = pass == 0 ? counting : noise;
            const std::vector<uint8_t> sourceBytes = PixelBytes(source);
            for (int startParity = 0; startParity <= (IsHalfGroup(group) ? 1 : 0); ++startParity)
            {
                // The destination pixel under source pixel i is dest[i] in every geometry: the
                // mirrored ones run from the far end, and at half size the drawn pixels are
                // scattered back to their source index for the comparison.
                std::vector<uint16_t> dest(kPixels);
                for (int i = 0; i < kPixels; ++i)
                    dest[static_cast<size_t>(i)] = pass == 0 ? noise[static_cast<size_t>(i)]
                                                             : counting[static_cast<size_t>(i)];
                std::vector<uint16_t> out(kPixels + 2, 0);
                // Entry n is the source index of the nth pixel drawn, which links a position in
                // `out` back to source[i] and dest[i].
                std::vector<int> sourceOf;
                // The destination pointer is filled in below, once the number of drawn pixels is
                // known and before the first Apply.
                RunState run{sourceBytes.data(), nullptr, startParity};
                int parity = startParity;
                // Lengths go from 1 to 127 and start again. One round takes 8128 pixels, so there
                // are eight full rounds, and the very last run is cut from 32 to 16. `first` has
                // to advance before `count` changes, because it moves by the length just used.
                for (int first = 0, count = 1; first < kPixels;
                     first += count, count = count % 127 + 1)
                {
                    count = std::min(count, kPixels - first);
                    for (int i = 0; i < count; ++i)
                    {
                        if (!IsHalfGroup(group) || (parity + i) % 2 == 1)
                            sourceOf.push_back(first + i);
                    }
                    parity = (parity + count) % 2;
                }
                const size_t drawn = sourceOf.size();
                for (size_t n = 0; n < drawn; ++n)
                {
                    // The first pixel of a mirrored draw lies highest. It goes to out[drawn - 1],
                    // directly below the starting pointer &out[drawn].
                    const size_t slot = mirrored ? drawn - 1 - n : n;
                    out[slot] = dest[static_cast<size_t>(sourceOf[n])];
                }
                run.dst = reinterpret_cast<uint8_t*>(mirrored ? &out[drawn] : &out[0]);
                for (int first = 0, count = 1; first < kPixels;
                     first += count, count = count % 127 + 1)
                {
                    count = std::min(count, kPixels - first);
                    // `run` is not reset between calls, so each run starts from the pointers and
                    // parity the last one returned. A wrong move in one of them would displace all
                    // later pixels.
                    Apply(Entry(group, op), run, count);
                }
                ASSERT_EQ(run.src, sourceBytes.data() + 2 * kPixels);
                ASSERT_EQ(run.dst, reinterpret_cast<uint8_t*>(mirrored ? &out[0] : &out[drawn]));
                for (size_t n = 0; n < drawn; ++n)
                {
                    const size_t slot = mirrored ? drawn - 1 - n : n;
                    const size_t i = static_cast<size_t>(sourceOf[n]);
                    // dest still holds the original values, since the runs wrote only into `out`.
                    const uint16_t expected =
                        ReferencePixel(op, Is565Group(group), source[i], dest[i]);
                    ASSERT_EQ(out[slot], expected)
                        << "entry " << index << " source " << source[i] << " dest " << dest[i];
                }
                // For a forward draw this is the pixel after the last one; for a mirrored draw it
                // is the starting pixel itself, which must stay unwritten.
                ASSERT_EQ(out[drawn], 0) << "entry " << index << " wrote past its run";
            }
        }
    }
}

} // namespace
