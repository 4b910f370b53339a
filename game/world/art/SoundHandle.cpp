/*
 * Loads the sample on first use, and tries again on later calls while there is none.
 */
#include "world/art/SoundHandle.h"

#include "world/art/ResourceDatabase.h"

Karvo::KSysObject* SoundHandle::Get()
{
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    if (!m_resource && database)
    {
        uint32_t size = 0;
        if (Karvo::KSysObject* sample = database->LoadSound(GetName(), size))
        {
            // The load already brought the handle's reference; Keep would add a second that
            // nothing drops.
            Adopt(sample, size);
        }
    }
    return m_resource;
}
