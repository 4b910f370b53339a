#pragma once

#include <cstdint>

class MovingObject;

// The path hubs of the level: points joined by links along which the computer players find their
// way, one network for the program, reloaded at every level start. Still minimal: no hub file is
// read, so the network stays empty and no hub is ever found.
class HubNetwork
{
public:
    // What FindNearestHub answers when no hub qualifies.
    static constexpr int16_t kNoHub = -1;

    // The one network, made empty on first use and kept until the process ends.
    static HubNetwork* Get();

    virtual ~HubNetwork() = default;

    // Empties the network and reads the current level's hub file.
    void Load();
    // Deletes every hub.
    void Clear();
    // The index of the hub nearest to the point that a straight walk joins with it (from the
    // point to the hub when fromPoint, else back), for the object's box; kNoHub when none.
    int16_t FindNearestHub(int32_t x, int32_t y, int32_t z, MovingObject* object, bool fromPoint);
    int32_t GetHubCount() const { return 0; }

private:
    HubNetwork() = default;
};
