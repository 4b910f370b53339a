#pragma once

// Iso animations (".anm"): the engine's ANIM data and the game's "ISOA" part, written with the
// game's own writer.

#include "RunEncoder.h"

#include "world/art/BBoxKey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SampleData
{

struct AnimationFrame
{
    std::string image; // full resource name of the frame's image, "group\file.img"
    BBoxKey box;       // the frame's first box, of kind 0
    // The frame's key list: integer entries such as frame events (key 0 dispenses a powerup).
    std::vector<std::pair<uint16_t, int32_t>> properties = {};
    // Boxes after the first, such as a turret's muzzle (kind 2).
    std::vector<BBoxKey> moreBoxes = {};
};

struct AnimationRecord
{
    std::string name;
    uint8_t framesPerSecond = 10;
    uint8_t playMode = 0; // 0 once, 1 loop, 2 ping-pong
    uint16_t width = 0;   // the frame size on screen
    uint16_t height = 0;
    int16_t relative2DX = 0; // where the frame lies from the object's position, on screen
    int16_t relative2DY = 0;
    std::vector<AnimationFrame> frames;
};

Bytes WriteAnimation(const AnimationRecord& record);

} // namespace SampleData
