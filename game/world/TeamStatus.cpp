#include "world/TeamStatus.h"

#include <algorithm>

void TeamStatus::Reset()
{
    m_paint = kFullPaint;
    m_captures = 0;
    m_frozen = false;
}

void TeamStatus::AddPaint(int32_t delta)
{
    if (!m_frozen)
    {
        m_paint =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_paint} + delta, 0, kFullPaint));
    }
}

void TeamStatus::SetPaint(int32_t value)
{
    m_paint = std::clamp(value, 0, kFullPaint);
}
