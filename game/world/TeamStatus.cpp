/*
 * Keeps a team's paint and capture count and passes each change on to the game's displays. Reset
 * changes only the stored values and refreshes no display.
 */
#include "world/TeamStatus.h"

#include "app/flow/GameFlow.h"
#include "app/match/Game.h"
#include "net/GameEvents.h"

#include <algorithm>

void TeamStatus::Reset()
{
    m_paint = kFullPaint;
    m_captures = 0;
    m_frozen = false;
}

void TeamStatus::AddPaint(int32_t delta)
{
    if (m_frozen)
    {
        return;
    }
    // The sum is made in 64 bits so that a large delta cannot overflow: 45 + 10 is cut to 50, and
    // 3 - 5 to 0.
    m_paint = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_paint} + delta, 0, kFullPaint));
    ShowPaint();
}

void TeamStatus::SetPaint(int32_t value)
{
    m_paint = std::clamp(value, 0, kFullPaint);
    ShowPaint();
}

void TeamStatus::AddCapture()
{
    ++m_captures;
    Game* game = Game::Get();
    game->SetFlagStatus(m_team, m_captures);
    GameEvents* events = game->m_gameEvents;
    // The flag display is updated on every machine, but only the deciding one changes the flow's
    // state.
    if (m_captures >= Game::kWinningCaptures && events && events->DecidesMatchEnd())
    {
        if (GameFlow* flow = GameFlow::Get())
        {
            flow->m_state = GameFlow::MatchOver;
        }
    }
}

void TeamStatus::ShowPaint() const
{
    Game::Get()->SetPaintMeter(m_team, m_paint);
}
