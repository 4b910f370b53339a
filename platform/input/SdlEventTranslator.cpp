/*
 * Turns each window event into calls on the hub, passing along the event's own time. It keeps no
 * state, so the order of the calls is all it decides.
 */
#include "platform/input/SdlEventTranslator.h"

#include "platform/input/SdlInputHub.h"
#include "platform/input/SdlScancodes.h"

#include <SDL2/SDL_mouse.h>

namespace platform::input
{

namespace
{

// One notch of the wheel, in the unit wheel records count in.
constexpr int32_t kWheelNotch = 120;

} // namespace

int DeviceButtonOfSdlButton(uint8_t button)
{
    // A table is needed because the orders differ: SDL counts middle as 2 and right as 3, while
    // the devices put right before middle.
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

void TranslateInputEvent(const window::InputEvent& event, SdlInputHub& hub)
{
    using Kind = window::InputEventKind;
    switch (event.kind)
    {
    case Kind::MouseMotion:
        hub.MovePointer(Point{event.x, event.y}, event.time);
        break;
    case Kind::MouseButton:
    {
        // The position goes in before the button, and also for a button that has no device number.
        hub.PlacePointer(Point{event.x, event.y}, event.time);
        const int button = DeviceButtonOfSdlButton(event.button);
        if (button >= 0)
        {
            hub.ReportMouse(kMouseButton0 + static_cast<uint32_t>(button),
                            event.down ? kDownBit : 0, event.time);
        }
        break;
    }
    case Kind::MouseWheel:
        // Scrolling back keeps its sign through the cast: a dy of -1 gives -120, stored as
        // 0xFFFFFF88.
        if (event.dy != 0)
            hub.ReportMouse(kMouseWheel, static_cast<uint32_t>(event.dy * kWheelNotch), event.time);
        break;
    case Kind::Key:
    {
        // The range check comes before the cast and lookup; 0 means that the key has no code, and
        // such keys are dropped.
        const uint8_t keyCode = event.scancode < SDL_NUM_SCANCODES
                                    ? KeyCodeOfScancode(static_cast<SDL_Scancode>(event.scancode))
                                    : 0;
        if (!event.repeat && keyCode != 0)
            hub.ReportKey(keyCode, event.down, event.time);
        break;
    }
    case Kind::FocusGained:
        hub.SetFocus(true);
        break;
    case Kind::FocusLost:
        hub.SetFocus(false);
        break;
    case Kind::MouseEntered:
    case Kind::MouseLeft:
        break;
    }
}

} // namespace platform::input
