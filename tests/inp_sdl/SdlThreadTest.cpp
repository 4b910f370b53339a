// The window's pump feeds the SDL back end on the main thread while the mouse's input thread
// reads it and another thread dispatches, as the frame does.

#include "SdlTestSupport.h"

#include "Inp/KInpDXMouse.h"
#include "Inp/KInpDXSystem.h"
#include "Inp/KInpEvent.h"

#include <thread>

using namespace Karvo;
using namespace sdltest;
namespace in = platform::input;

namespace
{

TEST_F(SdlInput, PumpInputThreadAndDispatchShareTheMouse)
{
    constexpr int kClicks = 1000;
    // The inner block ends the system and its mouse before the previous back end is put back.
    in::InputBackend* previous = in::InstallBackend(backend.get());
    {
        KInpDXSystem system;
        ASSERT_TRUE(system.Init());
        auto* mouse = static_cast<KInpDXMouse*>(system.CreateMouse(1));
        ASSERT_NE(mouse, nullptr);
        // Acquiring is refused without the focus, so this comes first.
        Focus(true);
        // Window point (180, 120) is page point (50, 60): (180 - 80) / 2 and 120 / 2.
        Motion(80 + 2 * 50, 2 * 60, 0, 0);
        ASSERT_TRUE(mouse->Acquire());
        mouse->SetPosition(50, 60); // where the pointer is, so that no click brings a move
        ASSERT_TRUE(mouse->StartThread(nullptr));

        std::atomic<int> dispatched{0};
        std::atomic<bool> wrongOrder{false};
        std::thread dispatcher(
            [&]
            {
                KInpEvent event{};
                while (dispatched.load() < 2 * kClicks)
                {
                    mouse->ReadBuffered();
                    while (mouse->DispatchEvent(&event))
                    {
                        // Even counts expect a press, odd ones a release. Both must carry y in the
                        // high half and x in the low half.
                        const uint32_t expected =
                            dispatched % 2 == 0 ? kInpLeftButtonDown : kInpLeftButtonUp;
                        if (event.message != expected || event.lParam != (60u << 16 | 50u))
                            wrongOrder = true;
                        ++dispatched;
                    }
                    mouse->EndFrame();
                    std::this_thread::yield();
                }
            });
        for (int click = 0; click < kClicks; ++click)
        {
            // Holds unread records to 202 at most: at a gap of 200 one more click adds two. A
            // record lost to a full buffer would keep the dispatcher below its total, and the join
            // would never return.
            while (2 * click - dispatched.load() > 200)
                std::this_thread::yield();
            Button(SDL_BUTTON_LEFT, true, 80 + 2 * 50, 2 * 60);
            Button(SDL_BUTTON_LEFT, false, 80 + 2 * 50, 2 * 60);
        }
        dispatcher.join();
        // Stopped while the mouse still exists, since its thread reads it until then.
        EXPECT_TRUE(mouse->StopThread(10000));
        EXPECT_EQ(dispatched.load(), 2 * kClicks);
        EXPECT_FALSE(wrongOrder.load());
    }
    in::InstallBackend(previous);
}

} // namespace
