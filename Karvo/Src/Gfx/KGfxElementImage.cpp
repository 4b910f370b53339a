/*
 * Draws a still image that the element holds by reference count. ReadAttributes loads the image
 * through the factory and then turns the optional transparent colour into a pixel value, in that
 * order, because the conversion needs the image's pixel format. Draw picks one of three placements
 * from the element's draw mode, and each passes the same stored flags and colour key to the image.
 */
#include "Gfx/KGfxElementImage.h"

#include "Gfx/KGfxDataName.h"
#include "Gfx/KGfxElementPlacement.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysScriptValue.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxElementImage, KGfxElement)

KGfxElementImage::~KGfxElementImage()
{
    SetImage(nullptr);
}

void KGfxElementImage::SetImage(KGfxImage* image)
{
    // The new reference is taken before the old one is dropped. Setting the image already held
    // would otherwise risk releasing its last reference first.
    if (image)
    {
        image->AddRef();
    }
    KGfxImage* old = m_image;
    m_image = image;
    KSysObject::Release(old);
}

void KGfxElementImage::SetTransparentColour(uint32_t flags, uint32_t colour)
{
    if (!m_image)
    {
        return;
    }
    m_drawFlags = flags;
    // The key is worked out once, for the format of the image held now, so an image must be set
    // before this call.
    m_colourKey = ColourToPixel(colour, m_image->GetPixelFormat());
}

bool KGfxElementImage::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGfxElement::ReadAttributes(attributes))
    {
        return false;
    }
    const KSysScriptValue* name = attributes.FindChild("Filename");
    if (!name || name->GetKind() != KSysScriptValue::String)
    {
        return false;
    }
    KGfxFactory* factory = KGfxFactory::GetFactory();
    const KSysString fileName = name->GetString();
    // A refused name or a failed load is not an error here: reading goes on and the element keeps
    // whatever image it had, which is none for a new one.
    if (factory && KGfxIsSafeDataName(fileName))
    {
        KGfxImage* image = factory->LoadImage(fileName, nullptr);
        if (image)
        {
            SetImage(image);
            // SetImage has taken the element's own reference, so the one that came from loading is
            // given back.
            factory->Release(image);
        }
    }
    const KSysScriptValue* key = attributes.FindChild("TransparentColor");
    if (key && key->GetKind() == KSysScriptValue::Table)
    {
        uint32_t colour = 0;
        if (!ReadColour(key, colour))
        {
            return false;
        }
        SetTransparentColour(KGfxBltKeyed, colour);
    }
    return true;
}

int32_t KGfxElementImage::GetWidth()
{
    return m_image ? m_image->GetHeader().logicalWidth : 0;
}

int32_t KGfxElementImage::GetHeight()
{
    return m_image ? m_image->GetHeader().logicalHeight : 0;
}

void KGfxElementImage::Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject*)
{
    if (!m_image)
    {
        return;
    }
    switch (GetDrawMode())
    {
    case DrawAtPoint:
        m_image->Draw(surface, x, y, -1, -1, 0, 0, m_drawFlags, m_colourKey);
        break;
    case DrawTiled:
        DrawTiles(surface);
        break;
    case DrawCentred:
        DrawInCentre(surface);
        break;
    default:
        break;
    }
}

void KGfxElementImage::DrawTiles(KGfxSurface* surface)
{
    // The point given to Draw plays no part. With a viewport starting at 100 and an image 64 wide,
    // the first column is at 100 / 64 * 64 = 64.
    KGfxForEachTile(surface->GetViewport(), GetWidth(), GetHeight(),
                    [this, surface](int32_t x, int32_t y)
                    { m_image->Draw(surface, x, y, -1, -1, 0, 0, m_drawFlags, m_colourKey); });
}

void KGfxElementImage::DrawInCentre(KGfxSurface* surface)
{
    const KGfxRect& clip = surface->GetClipRect();
    // For a clip from 0 to 640 and a width of 200, x is (640 - 200 - 0) / 2 = 220.
    const int32_t x = KGfxCentredOffset(clip.left, clip.right, GetWidth());
    const int32_t y = KGfxCentredOffset(clip.top, clip.bottom, GetHeight());
    m_image->Draw(surface, x, y, -1, -1, 0, 0, m_drawFlags, m_colourKey);
}

} // namespace Karvo
