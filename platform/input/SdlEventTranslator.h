#pragma once

#include "platform/window/Window.h"

#include <cstdint>

namespace platform::input
{

class SdlInputHub;

// The device button of an SDL mouse button: left 0, right 1, middle 2, the first extra button
// 3; -1 for the others.
int DeviceButtonOfSdlButton(uint8_t button);

// Hands one event of the window's pump to the hub as device input: pointer motion, buttons and
// wheel, keys (repeats dropped, since buffered key data has no repeats) and focus changes. The
// pointer entering or leaving the window is no input. Main thread.
void TranslateInputEvent(const window::InputEvent& event, SdlInputHub& hub);

} // namespace platform::input
