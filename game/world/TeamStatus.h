#pragma once

#include <cstdint>

// One team's paint supply and captures. Still minimal: the paint meter and the flag display of
// the side panels and the end of the match at the fourth capture are not there yet.
class TeamStatus
{
public:
    static constexpr int32_t kFullPaint = 50;

    explicit TeamStatus(int32_t team) : m_team(team) {}

    // Paint 50, no captures, not frozen; the team number stays.
    void Reset();
    // Unless frozen: paint + delta, kept within 0 to 50.
    void AddPaint(int32_t delta);
    // The value within 0 to 50, also while frozen.
    void SetPaint(int32_t value);
    void AddCapture() { ++m_captures; }

    int32_t GetPaint() const { return m_paint; }
    int32_t GetCaptures() const { return m_captures; }
    int32_t GetTeam() const { return m_team; }
    bool IsFrozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }

private:
    int32_t m_paint = kFullPaint;
    int32_t m_captures = 0;
    int32_t m_team;
    bool m_frozen = false;
};
