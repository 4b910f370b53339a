#include "platform/system/PosixSystemBackend.h"

#include "platform/system/AwaitedThread.h"
#include "platform/system/CrashSignals.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::system
{

namespace
{

// Every event shares one mutex and one condition, so that a thread can wait on several events
// at once; waits are rare and short, so one condition for all costs nothing that matters.
struct EventHub
{
    std::mutex mutex;
    std::condition_variable changed;
};

EventHub& Hub()
{
    // Never destroyed: a detached thread may still wait when static destructors run.
    static EventHub* const hub = new EventHub;
    return *hub;
}

class PosixEvent : public Event
{
public:
    PosixEvent(bool manualReset, bool initiallySet)
        : m_manualReset(manualReset), m_set(initiallySet)
    {
    }

    void Set() override
    {
        {
            std::lock_guard<std::mutex> lock(Hub().mutex);
            m_set = true;
        }
        Hub().changed.notify_all();
    }

    void Reset() override
    {
        std::lock_guard<std::mutex> lock(Hub().mutex);
        m_set = false;
    }

    // Under the hub's mutex: whether the event is set, resetting an auto-reset one.
    bool Take()
    {
        if (!m_set)
        {
            return false;
        }
        if (!m_manualReset)
        {
            m_set = false;
        }
        return true;
    }

private:
    const bool m_manualReset;
    bool m_set;
};

// Under the hub's mutex: the index of the first set event, or -1.
int TakeFirstSet(std::span<Event* const> events)
{
    for (size_t index = 0; index < events.size(); ++index)
    {
        if (static_cast<PosixEvent*>(events[index])->Take())
        {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// What the thread and its object share: the object may go (detached) before the thread ends.
struct ThreadEnd
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

class PosixThread : public Thread
{
public:
    PosixThread(std::thread thread, std::shared_ptr<ThreadEnd> end)
        : m_thread(std::move(thread)), m_end(std::move(end))
    {
    }

    ~PosixThread() override
    {
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }

    bool Join(uint32_t timeoutMs) override
    {
        if (!m_thread.joinable())
        {
            return true;
        }
        {
            std::unique_lock<std::mutex> lock(m_end->mutex);
            const auto done = [this] { return m_end->done; };
            if (timeoutMs == kWaitForever)
            {
                m_end->ended.wait(lock, done);
            }
            else if (!m_end->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), done))
            {
                return false;
            }
        }
        m_thread.join();
        return true;
    }

    void Detach() override
    {
        if (m_thread.joinable())
        {
            m_thread.detach();
        }
    }

private:
    std::thread m_thread;
    std::shared_ptr<ThreadEnd> m_end;
};

} // namespace

std::unique_ptr<Thread> PosixSystemBackend::StartThread(std::function<void()> body)
{
    auto end = std::make_shared<ThreadEnd>();
    try
    {
        std::thread thread(
            [end, body = std::move(body)]
            {
                {
                    // Every thread of the engine reports its faults with its own stack, and
                    // is joined by its owner.
                    CrashThreadScope crashScope;
                    AwaitedThreadScope awaited;
                    body();
                }
                {
                    std::lock_guard<std::mutex> lock(end->mutex);
                    end->done = true;
                }
                end->ended.notify_all();
            });
        return std::make_unique<PosixThread>(std::move(thread), std::move(end));
    }
    catch (const std::system_error& error)
    {
        errno = error.code().value();
        return nullptr;
    }
}

std::unique_ptr<Event> PosixSystemBackend::CreateEvent(bool manualReset, bool initiallySet)
{
    return std::make_unique<PosixEvent>(manualReset, initiallySet);
}

int PosixSystemBackend::WaitForEvents(std::span<Event* const> events, uint32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(Hub().mutex);
    for (;;)
    {
        const int found = TakeFirstSet(events);
        if (found >= 0)
        {
            return found;
        }
        if (timeoutMs == kWaitForever)
        {
            Hub().changed.wait(lock);
        }
        else if (Hub().changed.wait_until(lock, deadline) == std::cv_status::timeout)
        {
            // An event set at the deadline still counts.
            const int last = TakeFirstSet(events);
            return last >= 0 ? last : kWaitTimedOut;
        }
    }
}

} // namespace platform::system
