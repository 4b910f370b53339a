#include "Sys/KSysObject.h"

#include "Sys/KSysAllocator.h"
#include "Sys/KSysMemoryPools.h"

#include <cstdio>
#include <cstdlib>

namespace Karvo
{

const KSysClassRecord KSysObject::s_classRecord = {"KSysObject", nullptr, nullptr};

namespace
{

// Memory handed out by operator new whose KSysObject constructor has not run yet. The constructor
// takes its pool index from the allocation it lies in (a KSysObject base need not start the
// object); anything else (members, statics, the stack) gets pool 0. Searched by address, so
// arguments that make objects of their own do not disturb it.
struct PendingAllocation
{
    uintptr_t memory;
    std::size_t size;
    uint16_t poolIndex;
};

constexpr int kMaxPendingAllocations = 16;
thread_local PendingAllocation t_pending[kMaxPendingAllocations];
thread_local int t_pendingCount = 0;

void PushPending(void* memory, std::size_t size, uint16_t poolIndex)
{
    // Only allocations nested this deep inside constructor arguments get here.
    if (t_pendingCount == kMaxPendingAllocations)
    {
        std::fputs("KARVO: Objects nested too deeply in constructor arguments\n", stderr);
        std::abort();
    }
    t_pending[t_pendingCount++] = {reinterpret_cast<uintptr_t>(memory), size, poolIndex};
}

uint16_t TakePending(const void* object)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(object);
    for (int index = t_pendingCount - 1; index >= 0; --index)
    {
        const PendingAllocation& pending = t_pending[index];
        if (address - pending.memory < pending.size)
        {
            const uint16_t poolIndex = pending.poolIndex;
            t_pending[index] = t_pending[--t_pendingCount];
            return poolIndex;
        }
    }
    return kSysEmbeddedPool;
}

void* AllocInPool(std::size_t size, uint16_t poolIndex)
{
    KSysAllocator* allocator = GetMemoryPool(poolIndex);
    void* memory = allocator ? allocator->Alloc(size) : nullptr;
    if (memory)
        PushPending(memory, size, poolIndex);
    return memory;
}

void FreeInPool(void* memory, uint16_t poolIndex)
{
    if (KSysAllocator* allocator = GetMemoryPool(poolIndex))
        allocator->Free(memory);
}

} // namespace

KSysObject::KSysObject() : m_poolIndex(TakePending(this)) {}

// A copy is a new object: no references yet, and its own pool.
KSysObject::KSysObject(const KSysObject&) : KSysObject() {}

bool KSysObject::IsKindOf(const KSysClassRecord* target) const
{
    for (const KSysClassRecord* record = GetClass(); record; record = record->base)
    {
        if (record == target)
            return true;
    }
    return false;
}

unsigned KSysObject::Release(KSysObject* object)
{
    if (!object)
        return 0;
    // A member or a static object without holders belongs to its owner, which destroys it.
    const bool owned = object->m_poolIndex == kSysEmbeddedPool || object->m_poolIndex == kSysStaticPool;
    if (owned && object->m_refCount == 0)
        return 0;
    if (object->m_refCount > 0)
        --object->m_refCount;
    if (object->m_refCount > 0)
        return object->m_refCount;
    delete object;
    return 0;
}

void* KSysObject::operator new(std::size_t size) noexcept
{
    return AllocInPool(size, kSysHeapPool);
}

void* KSysObject::operator new(std::size_t size, KSysPoolPlacement placement) noexcept
{
    return AllocInPool(size, placement.poolIndex);
}

void KSysObject::operator delete(void* memory) noexcept
{
    TakePending(memory);
    FreeInPool(memory, kSysHeapPool);
}

void KSysObject::operator delete(void* memory, KSysPoolPlacement placement) noexcept
{
    TakePending(memory);
    FreeInPool(memory, placement.poolIndex);
}

void KSysObject::operator delete(KSysObject* object, std::destroying_delete_t) noexcept
{
    const uint16_t poolIndex = object->m_poolIndex;
    void* memory = dynamic_cast<void*>(object);
    object->~KSysObject();
    FreeInPool(memory, poolIndex);
}

} // namespace Karvo
