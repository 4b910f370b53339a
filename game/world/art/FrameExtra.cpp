/*
 * Gives up a frame's sound reference, on request or at destruction.
 */
#include "world/art/FrameExtra.h"

#include "world/art/SoundHandle.h"

FrameExtra::~FrameExtra()
{
    DropSound();
}

void FrameExtra::DropSound()
{
    SoundHandle* old = sound;
    sound = nullptr;
    Karvo::KSysObject::Release(old);
}
