#include "platform/display/FramePacer.h"

#include <thread>

namespace platform::display
{

namespace
{

// A present that took a quarter of a frame or more waited for the refresh.
constexpr int kWaitedFraction = 4;

FramePacer::Clock::duration PeriodOf(int hertz)
{
    const int rate = hertz > 0 ? hertz : FramePacer::kUnknownRefreshRate;
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::seconds(1)) / rate;
}

} // namespace

FramePacer::FramePacer(SleepUntil sleep)
    : m_sleep(sleep ? std::move(sleep) : SleepUntil(&DefaultSleep)),
      m_period(PeriodOf(kUnknownRefreshRate))
{
}

void FramePacer::DefaultSleep(Clock::time_point until)
{
    std::this_thread::sleep_until(until);
}

void FramePacer::SetRefreshRate(int hertz)
{
    m_period = PeriodOf(hertz);
}

void FramePacer::FramePresented(Clock::time_point started, Clock::time_point ended)
{
    if (ended - started >= m_period / kWaitedFraction)
    {
        // The display paced this frame: the next one starts the frame times again.
        m_paced = false;
        return;
    }
    // The first frame the pacer paces, and one late by a whole frame or more, start the frame
    // times from now.
    if (!m_paced || ended >= m_next + m_period)
    {
        m_next = ended + m_period;
        m_paced = true;
        return;
    }
    if (ended < m_next)
        m_sleep(m_next);
    m_next += m_period;
}

} // namespace platform::display
