// The sixteen decoders: the worked rows of the contract, then random sprites drawn by every
// decoder and compared, over a canvas with a random border, with where the contract's column
// tables put each pixel.
#include "SprindleDecoderCall.h"
#include "SprindleLibrary.h"
#include "SprindleReference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using namespace SprindleTest;

constexpr uint16_t kU = 0x1357;
constexpr uint16_t kV = 0x2468;

// Row 0: 0x83, a literal of u and v, 0x80.
std::vector<uint8_t> SkipThreeThenUV()
{
    std::vector<uint8_t> stream;
    AppendRow(stream, {{false, 3}, {true, 2}}, {kU, kV});
    return stream;
}

// A pixel that a copy changed on the canvas: output row, output pixel j and its new value.
struct Drawn
{
    int row;
    int j;
    uint16_t value;
    bool operator==(const Drawn&) const = default;
};

// Copies with the decoder onto a canvas and lists the pixels that changed, row by row.
std::vector<Drawn> Draw(const DecodeCase& c, const std::vector<uint8_t>& stream)
{
    Canvas canvas(c.rows, 64, 64, 99);
    Canvas before = canvas;
    CallDecoder(c, stream.data(), canvas.Origin(), canvas.Pitch(),
                Entry(GroupOf(c.form, false), SPRINDLE_OP_COPY));
    std::vector<Drawn> drawn;
    for (int row = 0; row < c.rows; ++row)
    {
        for (int j = -64; j < 64; ++j)
        {
            if (canvas.At(row, j) != before.At(row, j))
                drawn.push_back({row, j, canvas.At(row, j)});
        }
    }
    return drawn;
}

std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << "(" << d.row << "," << d.j << ")=" << std::hex << d.value << std::dec;
}

TEST(SprindleDecoder, WorkedRowsOfTheFullSizeDecoders)
{
    const auto row = SkipThreeThenUV();
    EXPECT_EQ(Draw({Form::Plain}, row), (std::vector<Drawn>{{0, 3, kU}, {0, 4, kV}}));
    EXPECT_EQ(Draw({Form::Mirrored}, row), (std::vector<Drawn>{{0, -5, kV}, {0, -4, kU}}));
    DecodeCase clip{Form::Plain, true};
    clip.clipLeft = 4;
    clip.clipWidth = 1;
    EXPECT_EQ(Draw(clip, row), (std::vector<Drawn>{{0, 0, kV}}));
    clip.form = Form::Mirrored;
    EXPECT_EQ(Draw(clip, row), (std::vector<Drawn>{{0, -1, kV}}));
}

// A recording run operation: keeps every call and honours the normal geometry.
std::vector<std::pair<int, uint16_t>> g_calls;

BlitterSpan RecordingCopy(const uint8_t* src, uint8_t* dst, int32_t count, int32_t* parity)
{
    g_calls.push_back(
        {count, count > 0 ? static_cast<uint16_t>(src[0] | src[1] << 8) : uint16_t{0}});
    return Entry(0, SPRINDLE_OP_COPY)(src, dst, count, parity);
}

TEST(SprindleDecoder, ClippedRunsReachTheRunOperationCutAtTheWindow)
{
    const auto row = SkipThreeThenUV();
    Canvas canvas(1, 16, 16, 1);
    g_calls.clear();
    Sprindle().DecodeByteBlitClip16(row.data(), canvas.Origin(), 1, canvas.Pitch(), 4, 1,
                                    &RecordingCopy);
    EXPECT_EQ(g_calls, (std::vector<std::pair<int, uint16_t>>{{1, kV}}));

    // A literal that ends exactly at the left edge leads to no drawing.
    const Canvas before = canvas;
    g_calls.clear();
    Sprindle().DecodeByteBlitClip16(row.data(), canvas.Origin(), 1, canvas.Pitch(), 5, 4,
                                    &RecordingCopy);
    for (const auto& call : g_calls)
        EXPECT_EQ(call.first, 0);
    EXPECT_EQ(canvas.Pixels(), before.Pixels());
}

TEST(SprindleDecoder, ZeroAndEightyEndRowsAlike)
{
    for (uint8_t end : {uint8_t{0x00}, uint8_t{0x80}})
    {
        std::vector<uint8_t> stream;
        AppendRow(stream, {{true, 1}}, {kU}, end);
        AppendRow(stream, {{false, 1}, {true, 1}}, {kV});
        EXPECT_EQ(Draw({Form::Plain, false, false, 2}, stream),
                  (std::vector<Drawn>{{0, 0, kU}, {1, 1, kV}}))
            << "end code " << int{end};
    }
}

TEST(SprindleDecoder, ClipLeftBeyondTheRowDrawsNothingAndReadsTheRowToItsEnd)
{
    std::vector<uint8_t> stream;
    AppendRow(stream, {{true, 3}, {false, 2}}, {1, 2, 3});
    AppendRow(stream, {{false, 20}, {true, 1}}, {kU});
    for (Form form : {Form::Plain, Form::Mirrored})
    {
        DecodeCase c{form, true, false, 2, 10, 30};
        const int j = form == Form::Plain ? 10 : -11;
        EXPECT_EQ(Draw(c, stream), (std::vector<Drawn>{{1, j, kU}}));
    }
}

TEST(SprindleDecoder, HalfSizeDrawsTheOddColumnsOfTheOddRows)
{
    const uint16_t a = 0x0A0A, b = 0x0B0B, c = 0x0C0C, d = 0x0D0D;
    std::vector<uint8_t> stream;
    AppendRow(stream, {{true, 4}}, {1, 2, 3, 4});                   // row 0: passed over
    AppendRow(stream, {{false, 3}, {true, 4}}, {a, b, c, d});       // row 1: a at 1, c at 2
    AppendRow(stream, {{true, 4}}, {5, 6, 7, 8});                   // row 2: passed over
    AppendRow(stream, {{false, 1}, {true, 2}, {false, 2}}, {b, c}); // row 3: odd width
    EXPECT_EQ(Draw({Form::Half, false, false, 2}, stream),
              (std::vector<Drawn>{{0, 1, a}, {0, 2, c}, {1, 0, b}}));
    EXPECT_EQ(Draw({Form::HalfMirrored, false, false, 2}, stream),
              (std::vector<Drawn>{{0, -3, c}, {0, -2, a}, {1, -1, b}}));

    std::vector<uint8_t> single;
    AppendRow(single, {}, {});
    AppendRow(single, {{true, 1}}, {a});
    EXPECT_TRUE(Draw({Form::Half}, single).empty());

    DecodeCase clipped{Form::Half, true, false, 2, 1, 1};
    EXPECT_EQ(Draw(clipped, stream), (std::vector<Drawn>{{0, 0, a}}));
}

// Every output row of the plain half-size decoders starts at parity 0, whatever the row above
// covered; the unclipped sheared ones carry the parity from row to row.
TEST(SprindleDecoder, HalfSizeParityPerRowAndCarriedWhenSheared)
{
    const uint16_t a = 0x0A0A, b = 0x0B0B;
    std::vector<uint8_t> stream;
    AppendRow(stream, {{false, 1}}, {}); // covers one column: parity 1 after it
    AppendRow(stream, {{true, 2}}, {a, b});
    AppendRow(stream, {{true, 2}}, {a, b});
    AppendRow(stream, {{true, 2}}, {a, b});
    DecodeCase sheared{Form::Half, false, true, 2};
    EXPECT_EQ(Draw(sheared, stream), (std::vector<Drawn>{{1, 0, a}}));
    DecodeCase shearedClip{Form::Half, true, true, 2, 0, 10};
    EXPECT_EQ(Draw(shearedClip, stream), (std::vector<Drawn>{{1, 0, b}}));
    EXPECT_EQ(Draw({Form::Half, false, false, 2}, stream),
              (std::vector<Drawn>{{0, 0, b}, {1, 0, b}}));
}

TEST(SprindleDecoder, ShearedRowsComeFromEveryNthRowAndShift)
{
    std::vector<uint8_t> stream;
    for (uint16_t r = 0; r < 12; ++r)
        AppendRow(stream, {{true, 1}}, {static_cast<uint16_t>(0x100 + r)});
    DecodeCase c{Form::Plain, false, true, 4, 0, 0, 3, 2};
    EXPECT_EQ(Draw(c, stream),
              (std::vector<Drawn>{{0, 0, 0x100}, {1, 2, 0x103}, {2, 4, 0x106}, {3, 6, 0x109}}));
    c.form = Form::Mirrored;
    EXPECT_EQ(Draw(c, stream),
              (std::vector<Drawn>{{0, -7, 0x100}, {1, -5, 0x103}, {2, -3, 0x106}, {3, -1, 0x109}}));
    // An offset beyond the window draws nothing in its row.
    DecodeCase clip{Form::Plain, true, true, 4, 1, 4, 3, 2};
    EXPECT_EQ(Draw(clip, stream), (std::vector<Drawn>{{1, 1, 0x103}, {2, 3, 0x106}}));
}

// Random sprites through every decoder, both layouts, several operations.
TEST(SprindleDecoder, EveryDecoderPlacesRandomSpritesAsTheColumnTablesSay)
{
    std::mt19937 random(2024);
    const int ops[] = {0, 1, 3, 9, 16, 21};
    int checked = 0;
    for (int form = 0; form < 4; ++form)
    {
        for (int variant = 0; variant < 4; ++variant)
        {
            for (int trial = 0; trial < 60; ++trial)
            {
                DecodeCase c;
                c.form = static_cast<Form>(form);
                c.clipped = variant & 1;
                c.sheared = variant & 2;
                c.rows = std::uniform_int_distribution<int>(1, 6)(random);
                c.clipLeft = std::uniform_int_distribution<int>(0, 30)(random);
                c.clipWidth = std::uniform_int_distribution<int>(0, 40)(random);
                c.srcRowsPerRow = std::uniform_int_distribution<int>(1, 3)(random);
                const bool half = c.form == Form::Half || c.form == Form::HalfMirrored;
                const int minShear = (half && !c.clipped) ? 0 : -6;
                c.shear = std::uniform_int_distribution<int>(minShear, 6)(random);
                const bool is565 = trial % 2 == 1;
                const int op = ops[trial % 6];
                const Sprite sprite = RandomSprite(random, std::max(RowsRead(c), 1), 70);
                Canvas expected(c.rows, 200, 200, static_cast<uint32_t>(trial));
                Canvas actual = expected;
                ReferenceDecode(sprite, c, op, is565, expected);
                CallDecoder(c, sprite.stream.data(), actual.Origin(), actual.Pitch(),
                            Entry(GroupOf(c.form, is565), op));
                ASSERT_EQ(actual.Pixels(), expected.Pixels())
                    << "form " << form << " clipped " << c.clipped << " sheared " << c.sheared
                    << " rows " << c.rows << " clip " << c.clipLeft << "+" << c.clipWidth << " N "
                    << c.srcRowsPerRow << " shear " << c.shear << " op " << op;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 960);
}

// The full-size decoders draw the entries of their own groups with the operation inlined, one
// loop for each entry, and anything else through the pointer: every operation of both layouts,
// and a copy the decoders do not recognise, against the column tables.
BlitterSpan UnknownCopy(const uint8_t* src, uint8_t* dst, int32_t count, int32_t* parity)
{
    return Entry(SPRINDLE_GROUP_NORMAL_555, SPRINDLE_OP_COPY)(src, dst, count, parity);
}

BlitterSpan UnknownMirroredCopy(const uint8_t* src, uint8_t* dst, int32_t count, int32_t* parity)
{
    return Entry(SPRINDLE_GROUP_MIRRORED_555, SPRINDLE_OP_COPY)(src, dst, count, parity);
}

TEST(SprindleDecoder, FullSizeDecodersDrawEveryOperationOfTheirGroups)
{
    std::mt19937 random(77);
    for (Form form : {Form::Plain, Form::Mirrored})
    {
        for (bool clipped : {false, true})
        {
            for (int op = -1; op < SPRINDLE_OPS_PER_GROUP; ++op)
            {
                for (bool is565 : {false, true})
                {
                    DecodeCase c{form, clipped};
                    c.rows = std::uniform_int_distribution<int>(1, 8)(random);
                    c.clipLeft = std::uniform_int_distribution<int>(0, 20)(random);
                    c.clipWidth = std::uniform_int_distribution<int>(0, 150)(random);
                    const Sprite sprite = RandomSprite(random, c.rows, 200);
                    Canvas expected(c.rows, 260, 260, static_cast<uint32_t>(op + 100));
                    Canvas actual = expected;
                    RunOp run = op >= 0
                                    ? Entry(GroupOf(form, is565), op)
                                    : (form == Form::Plain ? &UnknownCopy : &UnknownMirroredCopy);
                    ReferenceDecode(sprite, c, op >= 0 ? op : SPRINDLE_OP_COPY, is565, expected);
                    CallDecoder(c, sprite.stream.data(), actual.Origin(), actual.Pitch(), run);
                    ASSERT_EQ(actual.Pixels(), expected.Pixels())
                        << "form " << static_cast<int>(form) << " clipped " << clipped << " op "
                        << op << " 565 " << is565 << " rows " << c.rows << " clip " << c.clipLeft
                        << "+" << c.clipWidth;
                }
            }
        }
    }
}

} // namespace
