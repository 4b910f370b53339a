/*
 * Serves the image from a counted handle; taking the new reference before releasing the old keeps
 * a re-set handle alive.
 */
#include "world/art/IsoImageRef.h"

#include "world/art/ImageHandle.h"

IsoImageRef::~IsoImageRef()
{
    SetHandle(nullptr);
}

Karvo::KGfxImage* IsoImageRef::GetImage()
{
    return m_handle ? m_handle->Get() : m_image;
}

void IsoImageRef::SetHandle(ImageHandle* handle)
{
    if (handle)
    {
        handle->AddRef();
    }
    ImageHandle* old = m_handle;
    m_handle = handle;
    Karvo::KSysObject::Release(old);
}
