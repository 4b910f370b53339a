/*
 * An allocator on the C heap: what Alloc returns, Free releases.
 */
#pragma once

#include "Sys/KSysAllocator.h"

namespace Karvo
{

class KSysHeapAllocator : public KSysAllocator
{
public:
    void* Alloc(std::size_t size) override;
    void Free(void* memory) override;
};

} // namespace Karvo
