#pragma once

#include "world/art/IsoAnimation.h"
#include "world/art/ResourceHandle.h"

// The handle of an iso animation of an ".a" archive.
class AnimationHandle : public ResourceHandle
{
public:
    using ResourceHandle::ResourceHandle;

    IsoAnimation* Get() override;
};
