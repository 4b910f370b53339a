#pragma once

#include "platform/input/SdlInputBackend.h"
#include "platform/window/TestWindowBackend.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace sdltest
{

namespace win = platform::window;

// SDL on the dummy video driver, a window whose pump the test feeds, and the SDL input back end
// listening to it with a pointer confinement the test controls. The page is shown at scale 2
// behind an 80-pixel bar on the left, as a 640×480 page sits in a 1440×960 window.
class SdlInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window.Mapping().SetWindowSize(1440, 960);
        window.Mapping().SetPageSize(640, 480);
        backend =
            std::make_unique<platform::input::SdlInputBackend>(window,
                                                               [this](bool on)
                                                               {
                                                                   switches.push_back(on);
                                                                   return confineAllowed.load();
                                                               });
        ASSERT_TRUE(backend->Load());
    }

    void TearDown() override
    {
        backend.reset();
        SDL_Quit();
    }

    // Hands the event on through the window's pump.
    void Send(const win::InputEvent& event)
    {
        window.PushInputEvent(event);
        window.PumpEvents();
    }

    void Focus(bool gained)
    {
        Send({.kind = gained ? win::InputEventKind::FocusGained : win::InputEventKind::FocusLost});
    }

    void Key(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        Send({.kind = win::InputEventKind::Key,
              .down = down,
              .repeat = repeat,
              .scancode = static_cast<uint32_t>(scancode)});
    }

    void Button(uint8_t button, bool down, int32_t x, int32_t y)
    {
        Send({.kind = win::InputEventKind::MouseButton,
              .x = x,
              .y = y,
              .button = button,
              .down = down});
    }

    void Motion(int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        Send({.kind = win::InputEventKind::MouseMotion, .x = x, .y = y, .dx = dx, .dy = dy});
    }

    win::TestWindowBackend window;
    std::vector<bool> switches;
    std::atomic<bool> confineAllowed{true};
    std::unique_ptr<platform::input::SdlInputBackend> backend;
};

} // namespace sdltest
