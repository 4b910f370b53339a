#include "Sys/KSysStopwatch.h"

#include "Sys/KSysClock.h"

namespace Karvo
{

namespace
{

uint32_t NowMilliseconds()
{
    return static_cast<uint32_t>(KSysClock::Now());
}

} // namespace

KSysStopwatch::KSysStopwatch() : m_start(NowMilliseconds()) {}

void KSysStopwatch::Start()
{
    m_start = NowMilliseconds();
    m_stopped = false;
}

void KSysStopwatch::Stop()
{
    m_stop = NowMilliseconds();
    m_stopped = true;
}

void KSysStopwatch::Resume()
{
    if (!m_stopped)
    {
        return;
    }
    const uint32_t elapsedAtStop = m_stop - m_start;
    m_start = NowMilliseconds() - elapsedAtStop;
    m_stop = m_start;
    m_stopped = false;
}

uint32_t KSysStopwatch::GetElapsed() const
{
    return (m_stopped ? m_stop : NowMilliseconds()) - m_start;
}

void KSysStopwatch::SetElapsed(uint32_t milliseconds)
{
    // A stopped watch shows the value until it is resumed; a running one counts on from it.
    const uint32_t now = NowMilliseconds();
    m_start = now - milliseconds;
    m_stop = now;
}

} // namespace Karvo
