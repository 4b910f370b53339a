/*
 * Passes requests straight to the C heap and keeps no state.
 */
#include "Sys/KSysHeapAllocator.h"

#include <cstdlib>

namespace Karvo
{

void* KSysHeapAllocator::Alloc(std::size_t size)
{
    return std::malloc(size);
}

void KSysHeapAllocator::Free(void* memory)
{
    std::free(memory);
}

} // namespace Karvo
