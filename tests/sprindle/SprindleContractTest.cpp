// The checked build of the library stops on a broken caller contract instead of writing out of
// bounds.
#include "SprindleLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using SprindleTest::Apply;
using SprindleTest::Entry;
using SprindleTest::RunState;
using SprindleTest::Sprindle;

// Each call breaks one argument and keeps the others plausible; the death message must contain
// that argument's name, so a stop for another reason does not pass.
class SprindleContract : public ::testing::Test
{
protected:
    // This style runs the test binary afresh for each death check instead of continuing from a
    // bare fork, which matters once threads exist.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Writes start at element 200, leaving 400 bytes before it and 624 from it onwards.
    std::vector<uint16_t> dest = std::vector<uint16_t>(512);
    std::vector<uint8_t> source = std::vector<uint8_t>(512, 0x01);
    // 0x81 skips one column and 0x80 ends the row, so the row holds no pixels.
    const uint8_t row[2] = {0x81, 0x80};
};

TEST_F(SprindleContract, RunCountsAboveTheSevenBitsStop)
{
    RunState run{source.data(), reinterpret_cast<uint8_t*>(&dest[200]), 0};
    // Seven bits hold at most 127, so 128 is the first count too large.
    EXPECT_DEATH(Apply(Entry(0, 0), run, 128), "count");
    EXPECT_DEATH(Apply(Entry(2, 3), run, -1), "count");
}

TEST_F(SprindleContract, HalfSizeParityMustBeABit)
{
    // The third field is the parity, where 2 is the first value that is neither 0 nor 1.
    RunState run{source.data(), reinterpret_cast<uint8_t*>(&dest[200]), 2};
    EXPECT_DEATH(Apply(Entry(5, 7), run, 3), "parity");
}

TEST_F(SprindleContract, UnalignedDestinationStops)
{
    // One byte past a uint16_t element gives an odd address.
    RunState run{source.data(), reinterpret_cast<uint8_t*>(&dest[200]) + 1, 0};
    EXPECT_DEATH(Apply(Entry(1, 0), run, 2), "dst");
}

TEST_F(SprindleContract, DecoderArgumentsOutsideTheirRangesStop)
{
    uint8_t* at = reinterpret_cast<uint8_t*>(&dest[200]);
    EXPECT_DEATH(Sprindle().DecodeByteBlit16(row, at, 0, 64, Entry(0, 0)), "rows");
    EXPECT_DEATH(Sprindle().DecodeByteBlit16(row, at, 1, 63, Entry(0, 0)), "pitch");
    EXPECT_DEATH(Sprindle().DecodeByteBlitClip16(row, at, 1, 64, -1, 4, Entry(0, 0)), "clipLeft");
    EXPECT_DEATH(Sprindle().DecodeByteBlitClipScale16(row, at, 1, 64, 0, -2, Entry(4, 0)),
                 "clipWidth");
    EXPECT_DEATH(Sprindle().DecodeByteShearBlit16(row, at, 1, 64, Entry(0, 0), 0, 0),
                 "srcRowsPerRow");
    // Negative shear is refused here, in the unclipped half-size form; the clipped decoders are
    // drawn with shears down to -6 in the random sprite test.
    EXPECT_DEATH(Sprindle().DecodeByteShearBlitScale16(row, at, 2, 64, Entry(4, 0), 1, -1),
                 "shear");
}

} // namespace
