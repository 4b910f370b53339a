// Team status: paint within its ends and while frozen, shown on the local team's paint meter;
// captures on the flag display and the end of the match at the fourth, where this machine
// decides it.

#include "RulesFixture.h"

#include "world/TeamStatus.h"

#include "app/flow/GameFlow.h"
#include "app/match/Game.h"

#include <gtest/gtest.h>

#include <string>

using namespace RulesTest;

namespace
{

// Drives a TeamStatus directly and checks what it passes on: paint to the paint meter, captures to
// the flag display and the game flow. Team 1 is the local team here, team 2 the other. Game,
// m_events and m_flow outlive each TeamStatus, so looping tests put the state they check back for
// each row.
class TeamStatusTest : public RulesFixture
{
};

struct PaintCase
{
    int32_t start;
    int32_t delta;
    bool frozen;
    int32_t paint;
    int32_t meter; // pixels of the 91 hidden from the top
};

TEST_F(TeamStatusTest, PaintStaysWithinItsEndsAndDoesNotChangeWhileFrozen)
{
    // Hidden pixels are (50 - paint) * 91 / 50: 25 paint gives 45.5, cut to 45. The sum 10 +
    // 2147483647 does not fit in 32 bits and must still end at 50.
    const PaintCase cases[] = {
        {30, -60, false, 0, 91}, {40, 30, false, 50, 0},         {40, -15, false, 25, 45},
        {30, -60, true, 30, 0},  {40, 30, true, 40, 0},          {0, -1, false, 0, 91},
        {50, 1, false, 50, 0},   {10, 2147483647, false, 50, 0}, {10, -2147483647, false, 0, 91},
    };
    for (const PaintCase& paint : cases)
    {
        SCOPED_TRACE(std::to_string(paint.start) + " + " + std::to_string(paint.delta));
        TeamStatus status(1);
        status.SetPaint(paint.start);
        // SetPaint has just moved the meter, so it is filled again here to show AddPaint's effect
        // alone. Frozen rows therefore expect 0 hidden pixels even with 30 paint.
        Game::Get()->SetPaintMeter(1, 50);
        status.SetFrozen(paint.frozen);
        status.AddPaint(paint.delta);
        EXPECT_EQ(status.GetPaint(), paint.paint);
        EXPECT_EQ(Game::Get()->GetPaintMeter(), paint.meter);
    }
}

TEST_F(TeamStatusTest, SetPaintKeepsItsEndsAlsoWhileFrozen)
{
    TeamStatus status(1);
    status.SetFrozen(true);
    // Freezing stops AddPaint but not SetPaint, which still clamps.
    status.SetPaint(70);
    EXPECT_EQ(status.GetPaint(), 50);
    status.SetPaint(-4);
    EXPECT_EQ(status.GetPaint(), 0);
    EXPECT_EQ(Game::Get()->GetPaintMeter(), 91);
}

// Only the local team's paint moves the meter.
TEST_F(TeamStatusTest, TheOtherTeamsPaintLeavesTheMeter)
{
    TeamStatus status(2);
    Game::Get()->SetPaintMeter(1, 50);
    status.AddPaint(-50);
    EXPECT_EQ(status.GetPaint(), 0);
    // 0 hidden pixels is a full meter; team 2's empty paint would have made it 91.
    EXPECT_EQ(Game::Get()->GetPaintMeter(), 0);
}

struct CaptureCase
{
    int32_t captures;
    bool decides;
    bool over;
};

TEST_F(TeamStatusTest, TheFourthCaptureEndsTheMatchWhereTheMatchEndIsDecided)
{
    const CaptureCase cases[] = {
        {3, true, false}, {4, true, true}, {4, false, false}, {5, true, true}, {1, true, false},
    };
    for (const CaptureCase& capture : cases)
    {
        SCOPED_TRACE(capture.captures * 10 + capture.decides);
        // The rows share one flow, so a match ended by one row would still be over in the next.
        m_flow->m_state = GameFlow::Playing;
        m_events.decidesMatchEnd = capture.decides;
        TeamStatus status(2);
        for (int32_t count = 0; count < capture.captures; ++count)
        {
            status.AddCapture();
        }
        EXPECT_EQ(status.GetCaptures(), capture.captures);
        EXPECT_EQ(Game::Get()->GetFlagStatus(2), capture.captures);
        EXPECT_EQ(m_flow->m_state, capture.over ? GameFlow::MatchOver : GameFlow::Playing);
    }
}

TEST_F(TeamStatusTest, WithoutGameEventsOrAGameFlowTheFourthCaptureOnlyCounts)
{
    const auto fourCaptures = []
    {
        TeamStatus status(1);
        for (int32_t count = 0; count < 4; ++count)
        {
            status.AddCapture();
        }
        return status.GetCaptures();
    };
    Game::Get()->m_gameEvents = nullptr;
    EXPECT_EQ(fourCaptures(), 4);
    EXPECT_EQ(m_flow->m_state, GameFlow::Playing);

    // The events return before the flow goes, so each is absent on its own.
    Game::Get()->m_gameEvents = &m_events;
    m_flow.reset();
    EXPECT_EQ(fourCaptures(), 4);
}

} // namespace
