#pragma once

// Shared by the squad and human-control tests: a key map with the game's default bindings and
// a settable control system, and the action types a controller has queued.

#include "characters/ControlSettings.h"
#include "characters/Controller.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

namespace CharacterTest
{

class TestControlSettings : public ControlSettings
{
public:
    // The default key map: the arrows, Page Up and Down, End, Home, M, T, Space and Escape each to
    // its own code, the left mouse button to fire and the right one to the second button.
    TestControlSettings()
    {
        for (int32_t key : {200, 208, 203, 205, 201, 209, 207, 199, 50, 20, 57, 1})
        {
            keys[key] = key;
        }
        keys[2560] = 2562;
        keys[2561] = 2563;
    }

    bool LookupKey(int32_t key, int32_t& action) const override
    {
        const auto found = keys.find(key);
        if (found == keys.end())
        {
            return false;
        }
        action = found->second;
        return true;
    }
    int32_t GetControlSystem() const override { return system; }

    std::map<int32_t, int32_t> keys;
    int32_t system = 0;
};

struct QueuedAction
{
    int32_t type;
    int32_t x;
    int32_t y;
    bool operator==(const QueuedAction&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const QueuedAction& action)
{
    return out << "{" << action.type << ", " << action.x << ", " << action.y << "}";
}

// Pops every queued action, oldest first.
inline std::vector<QueuedAction> Drain(Controller& controller)
{
    std::vector<QueuedAction> actions;
    while (const ActionRecord* head = controller.GetHeadAction())
    {
        actions.push_back({head->type, head->x, head->y});
        controller.PopAction();
    }
    return actions;
}

} // namespace CharacterTest
