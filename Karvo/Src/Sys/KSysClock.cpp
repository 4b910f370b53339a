#include "Sys/KSysClock.h"

#include "platform/system/SystemBackend.h"

#include <atomic>

namespace Karvo
{

namespace
{

// The wrap state in one word, so that a wrap seen by two threads at once lowers the base once:
// the number of wraps so far in the high half, the last timer value read in the low half.
std::atomic<uint64_t> g_wrapState{0};

uint32_t ReadTimer()
{
    return platform::system::Backend().Milliseconds();
}

// The timer value at which the clock reads 0.
uint32_t TimerAtStart()
{
    static const uint32_t timerAtStart = []
    {
        const uint32_t timer = ReadTimer();
        g_wrapState.store(timer);
        return timer;
    }();
    return timerAtStart;
}

// The clock starts before the program's main code runs.
[[maybe_unused]] const uint32_t g_startedBeforeMain = TimerAtStart();

} // namespace

uint64_t KSysClock::Now()
{
    const uint32_t timerAtStart = TimerAtStart();
    uint64_t state = g_wrapState.load(std::memory_order_acquire);
    for (;;)
    {
        const uint32_t timer = ReadTimer();
        uint64_t wraps = state >> 32;
        if (timer < static_cast<uint32_t>(state))
        {
            ++wraps;
        }
        const uint64_t next = (wraps << 32) | timer;
        if (g_wrapState.compare_exchange_weak(state, next, std::memory_order_acq_rel,
                                              std::memory_order_acquire))
        {
            return next - timerAtStart;
        }
    }
}

} // namespace Karvo
