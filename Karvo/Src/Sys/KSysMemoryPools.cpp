#include "Sys/KSysMemoryPools.h"

#include "Sys/KSysHeapAllocator.h"
#include "Sys/KSysNullAllocator.h"

#include <atomic>
#include <mutex>

namespace Karvo
{
namespace
{

struct MemoryPoolRegistry
{
    KSysNullAllocator nullAllocator;
    KSysHeapAllocator heapAllocator;
    // Slots are written once and never cleared, so readers need no lock.
    std::atomic<KSysAllocator*> slots[kSysMemoryPoolCount] = {};
    bool slotFree[kSysMemoryPoolCount] = {};
    std::mutex registerLock;

    MemoryPoolRegistry()
    {
        for (bool& isFree : slotFree)
            isFree = true;
        Register(&nullAllocator);
        Register(&nullAllocator);
        Register(&heapAllocator);
    }

    int Register(KSysAllocator* allocator)
    {
        for (int index = 0; index < kSysMemoryPoolCount; ++index)
        {
            if (slotFree[index])
            {
                slotFree[index] = false;
                slots[index].store(allocator, std::memory_order_release);
                return index;
            }
        }
        return -1;
    }
};

// Made on first use and never destroyed: objects deleted by static destructors at exit still
// find their allocator.
MemoryPoolRegistry& Registry()
{
    static MemoryPoolRegistry& registry = *new MemoryPoolRegistry;
    return registry;
}

} // namespace

void InitMemoryPools()
{
    Registry();
}

int RegisterMemoryPool(KSysAllocator* allocator)
{
    MemoryPoolRegistry& registry = Registry();
    std::lock_guard guard(registry.registerLock);
    return registry.Register(allocator);
}

KSysAllocator* GetMemoryPool(uint16_t poolIndex)
{
    if (poolIndex >= kSysMemoryPoolCount)
        return nullptr;
    return Registry().slots[poolIndex].load(std::memory_order_acquire);
}

} // namespace Karvo
