#pragma once

#include <cstdint>

namespace Karvo
{

// Measures milliseconds on the clock; while stopped, time does not count.
class KSysStopwatch
{
public:
    // Starts running at 0.
    KSysStopwatch();

    // Restarts from 0.
    void Start();
    void Stop();
    // Continues a stopped watch from the time it showed at the stop; a running one is unchanged.
    void Resume();
    uint32_t GetElapsed() const;
    void SetElapsed(uint32_t milliseconds);
    bool IsStopped() const { return m_stopped; }

private:
    uint32_t m_start;
    uint32_t m_stop = 0;
    bool m_stopped = false;
};

} // namespace Karvo
