#pragma once

#include <cstddef>

namespace Karvo
{

// An allocator of the memory-pool registry. Not a KSysObject: objects are made from it.
class KSysAllocator
{
public:
    virtual ~KSysAllocator() = default;
    virtual void* Alloc(std::size_t size) = 0;
    virtual void Free(void* memory) = 0;
};

} // namespace Karvo
