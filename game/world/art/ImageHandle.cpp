/*
 * Loads the image by name on first use and keeps it; a failed load gives null and is tried again
 * next call.
 */
#include "world/art/ImageHandle.h"

#include "world/art/ResourceDatabase.h"

Karvo::KGfxImage* ImageHandle::Get()
{
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    if (!m_resource && database)
    {
        uint32_t size = 0;
        if (Karvo::KGfxImage* image = database->LoadImage(GetName(), size))
        {
            Keep(image, size);
        }
    }
    return static_cast<Karvo::KGfxImage*>(m_resource);
}
