#pragma once

#include "Sys/KSysClassRecord.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Karvo
{

// Tag for making an object in a given memory pool: new (KSysPoolPlacement{index}) Class(...).
struct KSysPoolPlacement
{
    uint16_t poolIndex;
};

// Root of every class the engine creates by name. The pool index is 0 for embedded, static and
// stack objects; objects made with new come from pool 2 (the heap) unless a pool is named.
class KSysObject
{
public:
    static const KSysClassRecord s_classRecord;

    KSysObject();
    KSysObject(const KSysObject&);
    KSysObject& operator=(const KSysObject&) { return *this; }
    virtual ~KSysObject() = default;

    virtual const KSysClassRecord* GetClass() const { return &s_classRecord; }
    virtual const char* GetClassName() const { return s_classRecord.name; }

    bool IsKindOf(const KSysClassRecord* target) const;

    uint32_t GetRefCount() const { return m_refCount; }
    uint16_t GetPoolIndex() const { return m_poolIndex; }

    // Holders take a reference by adding one and drop it with Release.
    void AddRef() { ++m_refCount; }
    // Drops one reference and deletes the object when none remain. Returns the count left
    // (0 when the object was deleted or is null). A member or static object (pool 0 or 1) whose
    // count is already 0 is left alone.
    static unsigned Release(KSysObject* object);

    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, KSysPoolPlacement placement) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    // Only reached when a constructor throws.
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, KSysPoolPlacement placement) noexcept;
    // Runs the destructors, then gives the memory back to the object's pool.
    static void operator delete(KSysObject* object, std::destroying_delete_t) noexcept;

private:
    // 32 bits, wider than the count of the files' 16-bit indices: a shared object (a level's
    // base object) may have more than 65535 holders, and its count must not wrap.
    uint32_t m_refCount = 0;
    uint16_t m_poolIndex;
};

// The create function that KSYS_DEFINE_CLASS puts into a class record.
template <class Class> KSysObject* KSysCreateObject(uint16_t poolIndex)
{
    return new (KSysPoolPlacement{poolIndex}) Class();
}

} // namespace Karvo
