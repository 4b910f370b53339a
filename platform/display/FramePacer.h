#pragma once

// Paces the frames a presenter shows to the display's refresh, as a full-screen flip once did:
// where presenting waited for the refresh itself (a driver with vertical sync), the pacer only
// follows; where it came back at once (Xvfb, the off-screen driver, a driver that does not
// wait), it sleeps until the next frame time, so that the frame loop keeps its shape and does not
// spin.

#include <chrono>
#include <functional>

namespace platform::display
{

class FramePacer
{
public:
    using Clock = std::chrono::steady_clock;
    using SleepUntil = std::function<void(Clock::time_point)>;

    static constexpr int kUnknownRefreshRate = 60;

    // sleep: how the pacer waits (tests); empty: it really sleeps.
    explicit FramePacer(SleepUntil sleep = {});

    // The display's refresh rate in hertz; 0 or less when unknown (60).
    void SetRefreshRate(int hertz);
    Clock::duration Period() const { return m_period; }

    // A frame was presented by a call that began at started and came back at ended; sleeps until
    // the next frame time when the call did not wait for the refresh.
    void FramePresented(Clock::time_point started, Clock::time_point ended);

private:
    static void DefaultSleep(Clock::time_point until);

    SleepUntil m_sleep;
    Clock::duration m_period;
    // The next frame time, while the pacer paces.
    Clock::time_point m_next;
    bool m_paced = false;
};

} // namespace platform::display
