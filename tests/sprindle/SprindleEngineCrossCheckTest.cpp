// Sprindle's copy decoders draw what the engine's own run decoders draw, on rows without 0x00
// codes (where the two readings of the row format differ).
#include "Gfx/KGfxRunDecoders.h"
#include "SprindleLibrary.h"
#include "SprindleReference.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using namespace SprindleTest;

// Each trial gives one stream to both decoders, first whole and then clipped, and compares the
// full pixel sets.
TEST(SprindleEngineCrossCheck, CopyDecodersMatchTheEngineDecoders)
{
    std::mt19937 random(31337);
    for (int trial = 0; trial < 300; ++trial)
    {
        const int rows = std::uniform_int_distribution<int>(1, 12)(random);
        const Sprite sprite = RandomSprite(random, rows, 300, false);
        // The second canvas is a copy, so both decoders start from equal pixels and a difference
        // can only come from what they draw.
        Canvas ours(rows, 8, 320, static_cast<uint32_t>(trial));
        Canvas engine = ours;
        // Even trials take the copy entry of group 0 and odd ones that of group 1; both must match
        // the same engine call, which is given no entry.
        Sprindle().DecodeByteBlit16(sprite.stream.data(), ours.Origin(), rows, ours.Pitch(),
                                    Entry(trial % 2, SPRINDLE_OP_COPY));
        Karvo::KGfxDecodeRun16(sprite.stream.data(), engine.Origin(), rows, engine.Pitch());
        ASSERT_EQ(ours.Pixels(), engine.Pixels()) << "trial " << trial;

        const int skipX = std::uniform_int_distribution<int>(0, 40)(random);
        const int width = std::uniform_int_distribution<int>(1, 200)(random);
        // Fresh canvases are needed: pixels left from the unclipped draw could hide one that a
        // clipped decoder fails to write.
        Canvas oursClipped(rows, 8, 320, static_cast<uint32_t>(trial));
        Canvas engineClipped = oursClipped;
        Sprindle().DecodeByteBlitClip16(sprite.stream.data(), oursClipped.Origin(), rows,
                                        oursClipped.Pitch(), skipX, width,
                                        Entry(trial % 2, SPRINDLE_OP_COPY));
        // The argument order differs from the call above: the skip, a constant 0, the width and
        // the rows come before the pitch. All are integers, so a swap would probably compile
        // unnoticed.
        Karvo::KGfxDecodeRunClip16(sprite.stream.data(), engineClipped.Origin(), skipX, 0, width,
                                   rows, engineClipped.Pitch());
        ASSERT_EQ(oursClipped.Pixels(), engineClipped.Pixels())
            << "trial " << trial << " skip " << skipX << " width " << width;
    }
}

} // namespace
