// The mouse's input thread: a real thread woken by the device's notification and a stop event,
// beside the thread that pumps input and the one that dispatches it.

#include "../inp/InpTestSupport.h"

#include "Inp/KInpDXMouse.h"
#include "Sys/KSysCriticalSection.h"

#include "platform/system/TestSystemBackend.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

using namespace Karvo;
using namespace inptest;
namespace in = platform::input;

namespace
{

constexpr uint32_t kLeft = in::kMouseButton0;

// Waits up to five seconds for done to hold.
template <class Condition> bool Eventually(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class MouseThread : public InputFixture
{
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        input.SetCursorPosition({10, 10});
        mouse = static_cast<KInpDXMouse*>(MakeMouse());
        ASSERT_NE(mouse, nullptr);
        mouse->SetPosition(10, 10);
    }

    KInpDXMouse* mouse = nullptr;
};

TEST_F(MouseThread, ReadsTheMouseWheneverInputArrivesUntilStopped)
{
    ASSERT_TRUE(mouse->StartThread(nullptr));
    for (int click = 0; click < 3; ++click)
    {
        PushMouse(kLeft, 0x80);
        KInpEvent event{};
        ASSERT_TRUE(Eventually([&] { return mouse->DispatchEvent(&event); }));
        EXPECT_EQ(event.message, 0x201u);
        PushMouse(kLeft, 0);
        ASSERT_TRUE(Eventually([&] { return mouse->DispatchEvent(&event); }));
        EXPECT_EQ(event.message, 0x202u);
    }
    EXPECT_TRUE(mouse->StopThread(10000));
    EXPECT_TRUE(Logged("KARVO: Input: Exiting thread.\n"));
    // Stopped means stopped: input is only read by whoever asks now.
    PushMouse(kLeft, 0x80);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    KInpEvent event{};
    EXPECT_FALSE(mouse->DispatchEvent(&event));
    EXPECT_TRUE(mouse->ReadBuffered());
    EXPECT_TRUE(mouse->StopThread(10000));
}

std::atomic<int> g_calls{0};
std::atomic<void*> g_argument{nullptr};

void CountingCallback(void* argument)
{
    g_argument = argument;
    ++g_calls;
}

TEST_F(MouseThread, CallsTheCallbackAtTheHighestPriorityAndWaitsAgainAfterAFailedWait)
{
    platform::system::TestSystemBackend systemBackend;
    platform::system::ScopedBackend systemInstalled(systemBackend);
    systemBackend.FailCall(platform::system::Call::WaitForEvents, EINVAL);
    g_calls = 0;
    ASSERT_TRUE(mouse->StartThread(&CountingCallback));
    PushMouse(kLeft, 0x80);
    ASSERT_TRUE(Eventually([] { return g_calls.load() == 1; }));
    EXPECT_EQ(g_argument.load(), mouse);
    EXPECT_TRUE(systemBackend.IsTimeCritical());
    EXPECT_GE(systemBackend.CallCount(platform::system::Call::WaitForEvents), 2);
    EXPECT_TRUE(mouse->StopThread(10000));
    // The callback read nothing: the record still waits in the device.
    EXPECT_TRUE(mouse->ReadBuffered());
}

TEST_F(MouseThread, StartFailsWithoutItsStopEventOrThread)
{
    platform::system::TestSystemBackend systemBackend;
    platform::system::ScopedBackend systemInstalled(systemBackend);
    systemBackend.FailCall(platform::system::Call::CreateEvent, ENOMEM);
    EXPECT_FALSE(mouse->StartThread(nullptr));
    systemBackend.FailCall(platform::system::Call::StartThread, EAGAIN);
    EXPECT_FALSE(mouse->StartThread(nullptr));
    EXPECT_TRUE(mouse->StopThread(10));
    ASSERT_TRUE(mouse->StartThread(nullptr));
    EXPECT_FALSE(mouse->StartThread(nullptr));
    EXPECT_TRUE(mouse->StopThread(10000));
}

std::atomic<int> g_reads{0};
in::TestInputBackend* g_input = nullptr;

// Reads the mouse; at the first read more input arrives just after the read.
void ReadThenMoreArrives(void* argument)
{
    static_cast<KInpDevice*>(argument)->ReadBuffered();
    if (g_reads++ == 0)
        g_input->Push(in::DeviceKind::Mouse, kLeft, 0, platform::system::Backend().Milliseconds());
}

// Input that arrives while the thread reads wakes it again: its notification is not lost.
TEST_F(MouseThread, InputArrivingDuringAReadIsReadToo)
{
    g_reads = 0;
    g_input = &input;
    ASSERT_TRUE(mouse->StartThread(&ReadThenMoreArrives));
    PushMouse(kLeft, 0x80);
    EXPECT_TRUE(Eventually([] { return g_reads.load() >= 2; }));
    EXPECT_TRUE(mouse->StopThread(10000));
    KInpEvent event{};
    ASSERT_TRUE(mouse->DispatchEvent(&event));
    EXPECT_EQ(event.message, 0x201u);
    ASSERT_TRUE(mouse->DispatchEvent(&event));
    EXPECT_EQ(event.message, 0x202u);
}

std::atomic<bool> g_entered{false};
std::promise<void>* g_release = nullptr;

void BlockingCallback(void* argument)
{
    g_entered = true;
    g_release->get_future().wait();
    static_cast<KInpDevice*>(argument)->ReadBuffered();
}

// A thread that does not stop in time is never killed: the stop is logged, the thread runs on
// and ends by itself, and the mouse it reads is never freed.
TEST_F(MouseThread, ThreadThatDoesNotStopInTimeIsLeftRunningAndKept)
{
    std::promise<void> release;
    g_release = &release;
    g_entered = false;
    ASSERT_TRUE(mouse->StartThread(&BlockingCallback));
    PushMouse(kLeft, 0x80);
    ASSERT_TRUE(Eventually([] { return g_entered.load(); }));

    EXPECT_FALSE(mouse->StopThread(20));
    EXPECT_TRUE(Logged("KARVO: Input: Mouse thread unable to exit within allotted time.\n"));
    EXPECT_TRUE(mouse->IsThreadAbandoned());
    EXPECT_FALSE(mouse->StopThread(20));
    EXPECT_FALSE(mouse->StartThread(nullptr));

    // The system takes the mouse off its list but keeps it, since the thread still uses it.
    EXPECT_TRUE(system.DestroyDevice(mouse));
    EXPECT_TRUE(system.GetDevices().IsEmpty());

    LogRecorder::Instance().Clear();
    release.set_value();
    ASSERT_TRUE(Eventually([] { return Logged("KARVO: Input: Exiting thread.\n"); }));
    KInpEvent event{};
    EXPECT_TRUE(mouse->DispatchEvent(&event));
    EXPECT_EQ(event.message, 0x201u);
}

// One thread queues while another dispatches: the dispatching side looks at the queue only under
// the device's lock, so it never races the queuing side.
TEST(InpDeviceThreads, DispatchWhileAnotherThreadQueues)
{
    constexpr int kEvents = 5000;
    in::TestInputBackend input;
    in::ScopedBackend installed(input);
    KInpDXMouse mouse;
    mouse.SetClipRect(KInpRect{0, 0, 640, 480});
    std::thread queuing(
        [&]
        {
            for (int event = 0; event < kEvents; ++event)
                mouse.QueueMoveEvent(event % 640, 0, 1);
        });
    int received = 0;
    bool inOrder = true;
    KInpEvent event{};
    while (received < kEvents)
    {
        if (mouse.DispatchEvent(&event))
        {
            inOrder = inOrder && event.lParam == static_cast<uint32_t>(received % 640);
            ++received;
        }
    }
    queuing.join();
    EXPECT_TRUE(inOrder);
}

// The application's callback: read the mouse, then move the cursor under the application lock.
KSysCriticalSection* g_applicationLock = nullptr;
std::atomic<int> g_cursorUpdates{0};

void ApplicationCallback(void* argument)
{
    auto* mouse = static_cast<KInpMouse*>(argument);
    mouse->ReadBuffered();
    g_applicationLock->Enter();
    const KInpPoint position = mouse->GetPosition();
    const KInpRect clip = mouse->GetClipRect();
    if (position.x >= clip.left && position.x < clip.right)
        ++g_cursorUpdates;
    g_applicationLock->Leave();
}

// Input pumped on one thread, read by the input thread and dispatched on a third, as the main
// thread does each frame: every click arrives once, in order.
TEST_F(MouseThread, PumpInputAndDispatchThreadsShareTheMouse)
{
    constexpr int kRecords = 2000;
    KSysCriticalSection applicationLock;
    g_applicationLock = &applicationLock;
    g_cursorUpdates = 0;
    ASSERT_TRUE(mouse->StartThread(&ApplicationCallback));

    std::atomic<int> dispatched{0};
    std::atomic<bool> wrongOrder{false};
    std::thread dispatcher(
        [&]
        {
            KInpEvent event{};
            while (dispatched.load() < kRecords)
            {
                if (!mouse->IsAcquired())
                    mouse->Acquire();
                mouse->ReadBuffered();
                while (mouse->DispatchEvent(&event))
                {
                    const uint32_t expected = dispatched % 2 == 0 ? 0x201 : 0x202;
                    if (event.message != expected)
                        wrongOrder = true;
                    ++dispatched;
                }
                applicationLock.Enter();
                (void)mouse->GetPosition();
                applicationLock.Leave();
                mouse->EndFrame();
            }
        });
    std::thread pump(
        [&]
        {
            for (int record = 0; record < kRecords; ++record)
            {
                // Never more in flight than the device keeps.
                while (record - dispatched.load() > 200)
                    std::this_thread::yield();
                PushMouse(kLeft, record % 2 == 0 ? 0x80 : 0);
            }
        });
    pump.join();
    dispatcher.join();
    EXPECT_TRUE(mouse->StopThread(10000));
    EXPECT_EQ(dispatched.load(), kRecords);
    EXPECT_FALSE(wrongOrder.load());
    EXPECT_FALSE(Logged("KARVO: DirectInput mouse buffer overflow.  256\n"));
}

} // namespace
