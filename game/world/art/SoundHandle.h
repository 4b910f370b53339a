#pragma once

#include "world/art/ResourceHandle.h"

// The handle of a sound of a ".res" archive: a sample of the database's sound interface, kept with
// the reference the interface's load gave.
class SoundHandle : public ResourceHandle
{
public:
    using ResourceHandle::ResourceHandle;

    Karvo::KSysObject* Get() override;
};
