#pragma once

#include "world/art/BBoxKey.h"

#include "Sys/KSysArray.h"
#include "Sys/KSysKeyList.h"

#include <cstdint>

class SoundHandle;

// The iso data of one animation frame.
struct FrameExtra
{
    // The property that names the frame's sound.
    static constexpr uint16_t kSoundProperty = 60000;

    FrameExtra() = default;
    FrameExtra(const FrameExtra&) = delete;
    FrameExtra& operator=(const FrameExtra&) = delete;
    // Drops the sound handle's reference.
    ~FrameExtra();

    // Drops the sound handle's reference and forgets it.
    void DropSound();

    int16_t relative2DX = 0; // screen offset of the frame
    int16_t relative2DY = 0;
    int8_t relativeWorldX = 0; // offset in world units
    int8_t relativeWorldY = 0;
    int8_t relativeWorldZ = 0;
    Karvo::KSysArrayOf<BBoxKey> boxes; // ascending by time
    Karvo::KSysKeyList properties;
    SoundHandle* sound = nullptr; // one reference held
};
