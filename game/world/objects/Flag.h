#pragma once

#include "world/objects/Pickup.h"

#include <cstdint>

// A team's flag ("ClassTypeFlag"): property 2 names its team. It lies under the flag value of
// the blocking map. Still minimal: it is not yet taken, carried, dropped, captured or returned.
class Flag : public Pickup
{
    KSYS_DECLARE_CLASS(Flag)

public:
    static constexpr uint16_t kTeamProperty = 2;
    static constexpr uint16_t kBlockedBy = 0x01FF;

    Flag();

    // Lays the flag down at (x, y).
    void DropAt(int32_t, int32_t) {}
    // Sends the flag back to its home.
    void ReturnHome() {}
    // Its team (property 2, own else base); -1 when it has none.
    int32_t GetTeam() const { return GetProperty(kTeamProperty); }
};
