#pragma once

#include "world/BaseObject.h"
#include "world/ResourceHandle.h"

// The handle of a base object of an ".o" archive.
class BaseObjectHandle : public ResourceHandle
{
public:
    using ResourceHandle::ResourceHandle;

    BaseObject* Get() override;
};
