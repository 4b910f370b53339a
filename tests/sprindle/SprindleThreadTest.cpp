// The library keeps no state: decoders running at once on several threads, into disjoint
// destinations, draw what one thread draws alone.
#include "SprindleDecoderCall.h"
#include "SprindleLibrary.h"
#include "SprindleReference.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace
{

using namespace SprindleTest;

// Compares the library with itself: each form is drawn once alone, then 50 times in its own
// thread, and the last picture must match. Forms 1 and 3 are clipped, 2 and 3 sheared.
TEST(SprindleThreads, ConcurrentDrawsMatchSingleDraws)
{
    constexpr int kThreads = 4;
    std::mt19937 random(5);
    std::vector<Sprite> sprites;
    std::vector<DecodeCase> cases;
    for (int t = 0; t < kThreads; ++t)
    {
        // 8 rows, clip 3 + 50, 2 source rows per row, shear 1
        cases.push_back({static_cast<Form>(t), t % 2 == 1, t >= 2, 8, 3, 50, 2, 1});
        sprites.push_back(RandomSprite(random, RowsRead(cases.back()), 80));
    }
    Library(); // load before the threads start
    std::vector<Canvas> alone;
    for (int t = 0; t < kThreads; ++t)
    {
        alone.emplace_back(8, 200, 200, 9);
        CallDecoder(cases[t], sprites[t].stream.data(), alone[t].Origin(), alone[t].Pitch(),
                    Entry(GroupOf(cases[t].form, true), SPRINDLE_OP_BLEND_HALF));
    }
    // All elements exist before a thread starts, so each thread assigns only its own one and the
    // vector never moves.
    std::vector<Canvas> together(kThreads, Canvas(8, 200, 200, 9));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // `t` is copied because the loop changes it; the rest is captured by reference and
        // outlives the threads, which are joined below.
        threads.emplace_back(
            [&, t]
            {
                for (int repeat = 0; repeat < 50; ++repeat)
                {
                    // The blend reads the destination, so each repeat needs a fresh canvas. Seed 9
                    // gives the same background as in `alone`.
                    Canvas canvas(8, 200, 200, 9);
                    CallDecoder(cases[t], sprites[t].stream.data(), canvas.Origin(), canvas.Pitch(),
                                Entry(GroupOf(cases[t].form, true), SPRINDLE_OP_BLEND_HALF));
                    together[t] = canvas;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(together[t].Pixels(), alone[t].Pixels()) << "decoder form " << t;
}

} // namespace
