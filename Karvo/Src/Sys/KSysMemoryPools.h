#pragma once

#include <cstdint>

namespace Karvo
{

class KSysAllocator;

inline constexpr int kSysMemoryPoolCount = 256;
inline constexpr uint16_t kSysEmbeddedPool = 0;
inline constexpr uint16_t kSysStaticPool = 1;
inline constexpr uint16_t kSysHeapPool = 2;

// Sets up the registry: pools 0 and 1 the null allocator, pool 2 the heap. Safe to call again.
void InitMemoryPools();
// The pool index given to the allocator, or -1 when all slots are taken. Never unregistered.
int RegisterMemoryPool(KSysAllocator* allocator);
// The allocator in a slot, null for a free slot.
KSysAllocator* GetMemoryPool(uint16_t poolIndex);

} // namespace Karvo
