#include "platform/input/SdlEventTranslator.h"

#include "platform/input/SdlInputHub.h"
#include "platform/input/SdlScancodes.h"
#include "platform/system/SystemBackend.h"

namespace platform::input
{

namespace
{

// One notch of the wheel, in the unit wheel records count in.
constexpr int32_t kWheelNotch = 120;

void TranslateWindowEvent(const SDL_WindowEvent& event, SdlInputHub& hub)
{
    if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED)
    {
        hub.SetFocus(true);
    }
    else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST)
    {
        hub.SetFocus(false);
    }
}

} // namespace

int DeviceButtonOfSdlButton(uint8_t button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    default:
        return -1;
    }
}

void TranslateEvent(const SDL_Event& event, SdlInputHub& hub)
{
    const uint32_t time = system::Backend().Milliseconds();
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        hub.MovePointer(Point{event.motion.x, event.motion.y},
                        Point{event.motion.xrel, event.motion.yrel}, time);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        hub.PlacePointer(Point{event.button.x, event.button.y});
        const int button = DeviceButtonOfSdlButton(event.button.button);
        if (button >= 0)
        {
            const uint32_t data = event.type == SDL_MOUSEBUTTONDOWN ? kDownBit : 0;
            hub.ReportMouse(kMouseButton0 + static_cast<uint32_t>(button), data, time);
        }
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        int32_t notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        {
            notches = -notches;
        }
        if (notches != 0)
        {
            hub.ReportMouse(kMouseWheel, static_cast<uint32_t>(notches * kWheelNotch), time);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const uint8_t keyCode = KeyCodeOfScancode(event.key.keysym.scancode);
        if (event.key.repeat == 0 && keyCode != 0)
        {
            hub.ReportKey(keyCode, event.type == SDL_KEYDOWN, time);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, hub);
        break;
    default:
        break;
    }
}

} // namespace platform::input
