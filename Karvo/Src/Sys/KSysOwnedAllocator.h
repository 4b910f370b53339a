#pragma once

#include "Sys/KSysHeapAllocator.h"

namespace Karvo
{

// A heap pool registered by an owner (the level resource database names itself).
class KSysOwnedAllocator : public KSysHeapAllocator
{
public:
    void SetOwner(void* owner) { m_owner = owner; }
    void* GetOwner() const { return m_owner; }

private:
    void* m_owner = nullptr;
};

} // namespace Karvo
