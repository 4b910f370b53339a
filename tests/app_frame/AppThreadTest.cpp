// Exit asked for on other threads, and the cursor updated by the mouse's input thread.

#include "AppFixture.h"

#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxElementSolidRectangle.h"
#include "Inp/KInpMouse.h"

#include "platform/input/InputDevice.h"

#include <chrono>

using namespace apptest;
using Karvo::KSysApp;
using platform::system::ProcessEnded;

namespace
{

// Calls Exit on a thread of its own; Exit blocks it until the process ends.
class ExitingThread
{
public:
    // The thread starts inside the constructor and keeps a reference to the application and the
    // bare message pointer, so both must outlive it.
    ExitingThread(KSysApp& app, const char* message)
        : m_thread(
              [this, &app, message]
              {
                  try
                  {
                      // The message goes in as an argument to "%s", so a percent sign in it is not
                      // read as a format. The next line is reached only if Exit returns, which the
                      // test expects not to happen.
                      app.Exit(true, "%s", message);
                      m_returned = true;
                  }
                  catch (const ProcessEnded& ended)
                  {
                      m_code = ended.code;
                  }
              })
    {
    }
    // Destroying a std::thread that is still joinable terminates the program, so a test that
    // leaves early through an ASSERT still waits here. After Join the thread is no longer joinable
    // and this does nothing.
    ~ExitingThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void Join() { m_thread.join(); }
    // Holds -1 until the thread has caught ProcessEnded, so it is read after Join.
    int Code() const { return m_code; }
    bool Returned() const { return m_returned; }

private:
    std::atomic<int> m_code{-1};
    std::atomic<bool> m_returned{false};
    // Declared last because members are initialised in declaration order: the thread may write
    // m_code and m_returned as soon as it starts, and both must exist by then.
    std::thread m_thread;
};

TEST_F(AppTest, ExitOnAnotherThreadWakesTheWaitingMainThreadWhichRunsTheExit)
{
    TestApp app(folder);
    // Declared after the application and outside the body: it is still there to be checked when
    // Run has returned, and it is destroyed, and so joined, before the application goes.
    std::unique_ptr<ExitingThread> other;
    app.body = [&](TestApp& running)
    {
        window.PushWindowEvent({platform::window::WindowEventKind::Deactivated});
        running.PumpMessages();
        ASSERT_TRUE(running.IsInactive());
        // The main loop waits for a message until the request wakes it.
        other = std::make_unique<ExitingThread>(running, "Lost the device");
        running.DefaultMain();
    };
    EXPECT_EQ(Run(app), KSysApp::kExitCodeFatal);
    ASSERT_TRUE(other);
    other->Join();
    EXPECT_EQ(other->Code(), KSysApp::kExitCodeFatal);
    EXPECT_FALSE(other->Returned());
    // The request came from the other thread, yet the exit itself ran on the main one.
    EXPECT_EQ(app.exitThread, app.mainThread);
    EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Fatal Error: Lost the device"});
    EXPECT_NE(
        folder.ReadFile("Daubrix.log").find("APP: *** Fatal Error ***\nAPP: Lost the device\n"),
        std::string::npos);
}

// Either thread may win, so the text may be "first" or "second". Both must end with the fatal
// code, while the exit hook runs once and one message box appears.
TEST_F(AppTest, TwoThreadsAskingAtOnceGiveOneExit)
{
    TestApp app(folder);
    std::unique_ptr<ExitingThread> first;
    std::unique_ptr<ExitingThread> second;
    app.body = [&](TestApp& running)
    {
        first = std::make_unique<ExitingThread>(running, "first");
        second = std::make_unique<ExitingThread>(running, "second");
        running.DefaultMain();
    };
    EXPECT_EQ(Run(app), KSysApp::kExitCodeFatal);
    first->Join();
    second->Join();
    EXPECT_EQ(first->Code(), KSysApp::kExitCodeFatal);
    EXPECT_EQ(second->Code(), KSysApp::kExitCodeFatal);
    EXPECT_EQ(Trace::Instance().Count("hook:OnExit"), 1u);
    const auto boxes = MessageBoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0] == "Fatal Error: first" || boxes[0] == "Fatal Error: second") << boxes[0];
}

TEST_F(AppTest, TheInputThreadMovesTheCursorOnThePrimary)
{
    TestApp app(folder);
    app.body = [this](TestApp& running)
    {
        Karvo::KGfxModeRequest mode;
        mode.width = 640;
        mode.height = 480;
        mode.bitsPerPixel = 16;
        ASSERT_EQ(running.SetVideoMode(mode), 0);
        auto* picture = new Karvo::KGfxElementSolidRectangle;
        picture->SetSize(8, 8);
        picture->SetFillColour(0xFFFFFF);
        running.SetCursorImage(picture);
        running.ShowCursor(true);
        window.PushWindowEvent({platform::window::WindowEventKind::Activated});
        window.PushWindowEvent({platform::window::WindowEventKind::MouseEntered});
        running.PumpMessages();
        running.GetMouse()->SetPosition(200, 100);
        input.SetCursorPosition({200, 100});
        // Clears the saved background's valid flag, so that finding it set in the loop below means
        // the cursor was drawn again after this point.
        running.GetCursor()->InvalidateSaveUnder(0);
        // A move read by the input thread, which then draws the cursor where the mouse is: in a
        // window the mouse follows the system's pointer.
        input.SetCursorPosition({205, 100});
        // The relative move of 5 takes the mouse from 200 to 205, the same place as the system's
        // pointer set above, so both sources agree on the x the loop waits for.
        input.Push(platform::input::DeviceKind::Mouse, platform::input::kMouseX, 5, 0);
        Karvo::KGfxCursor* cursor = running.GetCursor();
        bool drawn = false;
        // Waits up to 500 times 10 ms, about five seconds, and stops at the first success. No
        // messages are pumped here, so the drawing has to come from the input thread.
        for (int attempt = 0; attempt < 500 && !drawn; ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The input thread changes the cursor, so its state is read under the application
            // lock. The lock is let go before the next sleep to give that thread its turn.
            running.GetLock().Enter();
            drawn = cursor->GetSaveUnder(0).valid && cursor->GetX() == 205;
            running.GetLock().Leave();
        }
        EXPECT_TRUE(drawn);
        EXPECT_TRUE(cursor->IsVisible());
    };
    EXPECT_EQ(Run(app), 0);
}

} // namespace
