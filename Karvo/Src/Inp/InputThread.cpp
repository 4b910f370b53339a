#include "Inp/InputThread.h"

#include "Sys/KSysLog.h"

#include "platform/system/SystemBackend.h"

#include <vector>

namespace Karvo
{

namespace
{

constexpr uint32_t kStopTimeout = 10000;

// Stop events of threads that outlived their stop; a thread left running may still wait on its
// event, so the event stays for the rest of the process.
void KeepForever(std::unique_ptr<platform::system::Event> event)
{
    static auto* const kept = new std::vector<std::unique_ptr<platform::system::Event>>;
    kept->push_back(std::move(event));
}

void RunInputThread(platform::system::Event* stop, platform::system::Event* notification,
                    InputThread::Callback callback, void* argument)
{
    platform::system::Backend().SetTimeCritical(true);
    platform::system::Event* const events[] = {stop, notification};
    for (;;)
    {
        const int woken =
            platform::system::Backend().WaitForEvents(events, platform::system::kWaitForever);
        if (woken == 0)
        {
            KSysLog("KARVO: Input: Exiting thread.\n");
            return;
        }
        if (woken == 1)
        {
            // Reset before the read: input that arrives during the read sets the event again.
            notification->Reset();
            callback(argument);
        }
    }
}

} // namespace

InputThread::InputThread() = default;

InputThread::~InputThread()
{
    Stop(kStopTimeout);
}

bool InputThread::Start(platform::system::Event* notification, Callback callback, void* argument)
{
    if (m_thread || m_abandoned)
        return false;
    m_stop = platform::system::Backend().CreateEvent(false, false);
    if (!m_stop)
        return false;
    // The thread gets copies, so that it never reaches back into this object.
    platform::system::Event* const stop = m_stop.get();
    m_thread = platform::system::Backend().StartThread(
        [stop, notification, callback, argument]
        { RunInputThread(stop, notification, callback, argument); });
    if (!m_thread)
    {
        m_stop.reset();
        return false;
    }
    return true;
}

bool InputThread::Stop(uint32_t timeoutMs)
{
    if (m_abandoned)
        return false;
    if (!m_thread)
        return true;
    m_stop->Set();
    const bool ended = m_thread->Join(timeoutMs);
    if (!ended)
    {
        KSysLog("KARVO: Input: Mouse thread unable to exit within allotted time.\n");
        m_thread->Detach();
        KeepForever(std::move(m_stop));
        m_abandoned = true;
    }
    m_thread.reset();
    m_stop.reset();
    return ended;
}

} // namespace Karvo
