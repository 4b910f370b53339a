#pragma once

#include "Sys/KSysAllocator.h"

namespace Karvo
{

// Pools 0 and 1: embedded and static objects, which make and free no memory.
class KSysNullAllocator : public KSysAllocator
{
public:
    void* Alloc(std::size_t) override { return nullptr; }
    void Free(void*) override {}
};

} // namespace Karvo
