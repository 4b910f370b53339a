#pragma once

#include "platform/input/PageMapping.h"
#include "platform/input/SdlInputBackend.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace sdltest
{

// The page shown at a whole-number scale behind a left bar, as the display places a 640×480
// page in a wider window.
class ScaledMapping : public platform::input::PageMapping
{
public:
    ScaledMapping(int32_t scale, int32_t leftBar) : m_scale(scale), m_leftBar(leftBar) {}

    platform::input::Point WindowToPage(platform::input::Point window) const override
    {
        return {(window.x - m_leftBar) / m_scale, window.y / m_scale};
    }
    platform::input::Point PageSize() const override { return {640, 480}; }

private:
    int32_t m_scale;
    int32_t m_leftBar;
};

// SDL's video on the dummy driver, and the SDL input back end with a relative-mode switch the
// test controls.
class SdlInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        backend =
            std::make_unique<platform::input::SdlInputBackend>(mapping,
                                                               [this](bool on)
                                                               {
                                                                   switches.push_back(on);
                                                                   return relativeAllowed.load();
                                                               });
        ASSERT_TRUE(backend->Load());
    }

    void TearDown() override
    {
        backend.reset();
        SDL_Quit();
    }

    void Handle(const SDL_Event& event) { backend->HandleEvent(event); }

    void Focus(bool gained)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        Handle(event);
    }

    void Key(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat ? 1 : 0;
        Handle(event);
    }

    void Button(uint8_t button, bool down, int32_t x, int32_t y)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        Handle(event);
    }

    void Motion(int32_t x, int32_t y, int32_t xrel, int32_t yrel)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = xrel;
        event.motion.yrel = yrel;
        Handle(event);
    }

    ScaledMapping mapping{2, 80};
    std::vector<bool> switches;
    std::atomic<bool> relativeAllowed{true};
    std::unique_ptr<platform::input::SdlInputBackend> backend;
};

} // namespace sdltest
