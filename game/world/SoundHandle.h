#pragma once

#include "world/ResourceHandle.h"

// The handle of a sound of a ".res" archive. The sound interface that would load its sample does
// not exist yet, so it never holds one.
class SoundHandle : public ResourceHandle
{
public:
    using ResourceHandle::ResourceHandle;

    Karvo::KSysObject* Get() override;
};
