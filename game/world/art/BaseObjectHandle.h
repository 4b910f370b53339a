#pragma once

#include "world/art/BaseObject.h"
#include "world/art/ResourceHandle.h"

// The handle of a base object of an ".o" archive.
class BaseObjectHandle : public ResourceHandle
{
public:
    using ResourceHandle::ResourceHandle;

    BaseObject* Get() override;
};
