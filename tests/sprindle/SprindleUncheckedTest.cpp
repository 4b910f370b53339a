// Outside the contract, in the normal build: a negative clip left draws as a clip left of 0
// instead of stepping the source backwards.
#include "SprindleDecoderCall.h"
#include "SprindleLibrary.h"
#include "SprindleReference.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using namespace SprindleTest;

TEST(SprindleUnchecked, NegativeClipLeftCountsAsZero)
{
    std::mt19937 random(3);
    for (int form = 0; form < 4; ++form)
    {
        for (bool sheared : {false, true})
        {
            DecodeCase c{static_cast<Form>(form), true, sheared, 3, -5, 20, 1, 2};
            const Sprite sprite = RandomSprite(random, RowsRead(c), 50);
            Canvas negative(c.rows, 100, 100, 4);
            Canvas zero = negative;
            CallDecoder(c, sprite.stream.data(), negative.Origin(), negative.Pitch(),
                        Entry(GroupOf(c.form, false), SPRINDLE_OP_COPY));
            c.clipLeft = 0;
            CallDecoder(c, sprite.stream.data(), zero.Origin(), zero.Pitch(),
                        Entry(GroupOf(c.form, false), SPRINDLE_OP_COPY));
            EXPECT_EQ(negative.Pixels(), zero.Pixels())
                << "form " << form << " sheared " << sheared;
        }
    }
}

} // namespace
