/*
 * Loads the animation on the first Get and keeps it for later calls; a failed load returns null
 * and is tried again.
 */
#include "world/art/AnimationHandle.h"

#include "world/art/ResourceDatabase.h"

IsoAnimation* AnimationHandle::Get()
{
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    if (!m_resource && database)
    {
        uint32_t size = 0;
        if (IsoAnimation* animation = database->LoadAnimation(GetName(), size))
        {
            Keep(animation, size);
        }
    }
    return static_cast<IsoAnimation*>(m_resource);
}
