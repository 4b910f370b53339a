#pragma once

#include <cstdint>

// One team's paint supply and captures. The paint shows on the team's paint meter and the
// captures on its flag display; the fourth capture ends the match on the machine that decides it.
class TeamStatus
{
public:
    static constexpr int32_t kFullPaint = 50;

    explicit TeamStatus(int32_t team) : m_team(team) {}

    // Paint 50, no captures, not frozen; the team number stays.
    void Reset();
    // Unless frozen: paint + delta, kept within 0 to 50, and the paint meter shows it.
    void AddPaint(int32_t delta);
    // The value within 0 to 50, also while frozen, and the paint meter shows it.
    void SetPaint(int32_t value);
    // One more capture on the flag display; from the fourth on, the match is over when this
    // machine decides the match's end and a game flow runs.
    void AddCapture();

    int32_t GetPaint() const { return m_paint; }
    int32_t GetCaptures() const { return m_captures; }
    int32_t GetTeam() const { return m_team; }
    bool IsFrozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }

private:
    void ShowPaint() const;

    int32_t m_paint = kFullPaint;
    int32_t m_captures = 0;
    int32_t m_team;
    bool m_frozen = false;
};
