/*
 * Nulls the sound field before releasing, so no handle is released twice.
 */
#include "world/FrameExtra.h"

#include "world/SoundHandle.h"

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
