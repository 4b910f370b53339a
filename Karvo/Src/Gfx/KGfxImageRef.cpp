/*
 * Swaps an entry's image, taking the new reference first so that setting the same image again
 * cannot delete it.
 */
#include "Gfx/KGfxImageRef.h"

#include "Gfx/KGfxImage.h"

namespace Karvo
{

KGfxImageRef::~KGfxImageRef()
{
    SetImage(nullptr);
}

void KGfxImageRef::SetImage(KGfxImage* image)
{
    if (image)
    {
        image->AddRef();
    }
    KGfxImage* old = m_image;
    m_image = image;
    KSysObject::Release(old);
}

} // namespace Karvo
