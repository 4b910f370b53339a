// The frame pacer on a clock of the test's own: a present that comes back at once sleeps until
// the next frame time, one that waited for the refresh does not, and a late frame starts the
// frame times again.

#include "platform/display/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using platform::display::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

// Frames drawn in `work` and presented in `present` each, on a clock that the pacer's sleep moves.
class PacedFrames : public ::testing::Test
{
protected:
    void Frame(Clock::duration work, Clock::duration present)
    {
        now += work;
        const Clock::time_point started = now;
        now += present;
        pacer.FramePresented(started, now);
    }

    Clock::time_point now{};
    std::vector<Clock::time_point> sleeps;
    FramePacer pacer{[this](Clock::time_point until)
                     {
                         sleeps.push_back(until);
                         now = until;
                     }};
};

TEST_F(PacedFrames, APresentThatComesBackAtOnceSleepsUntilTheNextFrameTime)
{
    const Clock::duration period = pacer.Period();
    Frame(milliseconds(2), milliseconds(1));
    const Clock::time_point first = now;
    for (int frame = 0; frame < 4; ++frame)
        Frame(milliseconds(2), milliseconds(1));
    ASSERT_EQ(sleeps.size(), 4u);
    for (size_t index = 0; index < sleeps.size(); ++index)
        EXPECT_EQ(sleeps[index], first + static_cast<int>(index + 1) * period) << index;
}

TEST_F(PacedFrames, APresentThatWaitedForTheRefreshIsNotSleptAfter)
{
    for (int frame = 0; frame < 5; ++frame)
        Frame(milliseconds(2), milliseconds(14));
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(PacedFrames, AFrameLateByAWholeFrameStartsTheFrameTimesAgain)
{
    Frame(milliseconds(2), milliseconds(1));
    Frame(milliseconds(2), milliseconds(1));
    ASSERT_EQ(sleeps.size(), 1u);
    Frame(milliseconds(40), milliseconds(1)); // a slow frame: no sleep, no catching up
    EXPECT_EQ(sleeps.size(), 1u);
    const Clock::time_point late = now;
    Frame(milliseconds(2), milliseconds(1));
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_EQ(sleeps.back(), late + pacer.Period());
}

TEST(FramePacer, TheRefreshRateSetsThePeriodAndSixtyHertzIsTheDefault)
{
    FramePacer pacer;
    const auto sixtieth = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / 60;
    EXPECT_EQ(pacer.Period(), sixtieth);
    pacer.SetRefreshRate(120);
    EXPECT_EQ(pacer.Period(), sixtieth / 2);
    pacer.SetRefreshRate(0);
    EXPECT_EQ(pacer.Period(), sixtieth);
}

} // namespace
