#pragma once

#include <cstdint>

// What the human controller asks of the game's settings: the key map, which turns a physical key
// (a keyboard key code, or a mouse button's key) into an action key, and the control system.
class ControlSettings
{
public:
    virtual ~ControlSettings() = default;

    // True, with the action key, when the physical key is bound.
    virtual bool LookupKey(int32_t key, int32_t& action) const = 0;
    // 0 keyboard: the direction keys are absolute. 1 and 2 mouse: they turn with the direction
    // from the world window's centre to the cursor; in 2 the main arrows are off and the key of
    // action 57 walks toward the cursor.
    virtual int32_t GetControlSystem() const = 0;
};
