#pragma once

#include <SDL2/SDL_events.h>

namespace platform::input
{

class SdlInputHub;

// The device button of an SDL mouse button: left 0, right 1, middle 2, the first extra button
// 3; -1 for the others.
int DeviceButtonOfSdlButton(uint8_t button);

// Hands one SDL event to the hub as device input: pointer motion, buttons and wheel, keys
// (repeats dropped, since buffered key data has no repeats) and focus changes. Other events are
// left alone. Main thread.
void TranslateEvent(const SDL_Event& event, SdlInputHub& hub);

} // namespace platform::input
