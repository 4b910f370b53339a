/*
 * Holds at most one reference on a loaded resource; the destructor gives it up through Release.
 */
#include "world/art/ResourceHandle.h"

ResourceHandle::ResourceHandle(const Karvo::KSysString& name, uint32_t owner)
    : m_name(name), m_owner(owner)
{
}

ResourceHandle::~ResourceHandle()
{
    Release();
}

void ResourceHandle::Release()
{
    // The field is cleared first, so the handle already reads as unloaded while the resource is
    // being released.
    Karvo::KSysObject* resource = m_resource;
    m_resource = nullptr;
    Karvo::KSysObject::Release(resource);
}

void ResourceHandle::Keep(Karvo::KSysObject* resource, uint32_t size)
{
    resource->AddRef();
    Adopt(resource, size);
}

void ResourceHandle::Adopt(Karvo::KSysObject* resource, uint32_t size)
{
    m_resource = resource;
    m_size = size;
}
