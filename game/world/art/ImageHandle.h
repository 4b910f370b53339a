#pragma once

#include "world/art/ResourceHandle.h"

#include "Gfx/KGfxImage.h"

// The handle of an image of a ".res" archive (a DbxImage for run-encoded data).
class ImageHandle : public ResourceHandle
{
public:
    using ResourceHandle::ResourceHandle;

    Karvo::KGfxImage* Get() override;
};
