/*
 * Loads the base object on the first Get and keeps it for later calls; a failed load returns null
 * and is tried again.
 */
#include "world/art/BaseObjectHandle.h"

#include "world/art/ResourceDatabase.h"

BaseObject* BaseObjectHandle::Get()
{
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    if (!m_resource && database)
    {
        uint32_t size = 0;
        if (BaseObject* base = database->LoadBaseObject(GetName(), size))
        {
            Keep(base, size);
        }
    }
    return static_cast<BaseObject*>(m_resource);
}
