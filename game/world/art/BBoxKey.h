#pragma once

#include <cstdint>

// A keyed box of an animation frame, in world units relative to the object's position. The time
// orders the boxes of a frame and serves as the box's kind: 0 solid, 2 and 3 left out of overlap
// tests, 2 also a launch point or a turret's muzzle.
struct BBoxKey
{
    uint32_t time;
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t width;
    int32_t length;
    int32_t height;
};
