#pragma once

#include "Sys/KSysObject.h"
#include "Sys/KSysString.h"

#include <cstdint>

// The handle of one named resource of the resource database. The database makes it on the first
// request for its name and keeps it, with one reference of its map, for as long as it lives;
// every find gives the caller one more reference. The handle loads its resource on first use,
// keeping one reference on it, and can unload it again.
class ResourceHandle : public Karvo::KSysObject
{
public:
    // name: the lower-cased resource name; owner: the database's owner when the handle was made.
    ResourceHandle(const Karvo::KSysString& name, uint32_t owner);
    // Drops the reference on the resource.
    ~ResourceHandle() override;
    ResourceHandle(const ResourceHandle&) = delete;
    ResourceHandle& operator=(const ResourceHandle&) = delete;

    // The resource, loaded on first use; null while it does not load, so the next call tries
    // again. A plain handle loads nothing.
    virtual Karvo::KSysObject* Get() { return m_resource; }
    // Unloads: drops the handle's reference on the resource (deleting it at 0) and forgets it.
    // Hides KSysObject::Release, which callers reach qualified.
    virtual void Release();

    const Karvo::KSysString& GetName() const { return m_name; }
    uint32_t GetOwner() const { return m_owner; }
    // Bytes charged to an owner at the last load.
    uint32_t GetSize() const { return m_size; }
    bool IsLoaded() const { return m_resource != nullptr; }

protected:
    // Keeps a loaded resource, adding the handle's reference.
    void Keep(Karvo::KSysObject* resource, uint32_t size);
    // Keeps a loaded resource that came with a reference for the handle.
    void Adopt(Karvo::KSysObject* resource, uint32_t size);

    Karvo::KSysObject* m_resource = nullptr;

private:
    Karvo::KSysString m_name;
    uint32_t m_owner;
    uint32_t m_size = 0;
};
