/*
 * Shows a movie that other code supplies through SetMovie. Update services the movie and reports a
 * change each time, and Draw stretches the picture over an area taken from the surface's clip
 * rectangle, ignoring the point it is given.
 */
#include "Gfx/KGfxElementMovie.h"

#include "Gfx/KGfxMovie.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysScriptValue.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxElementMovie, KGfxElement)

bool KGfxElementMovie::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGfxElement::ReadAttributes(attributes))
    {
        return false;
    }
    const KSysScriptValue* name = attributes.FindChild("Filename");
    // The name only has to be present and a string; no movie is opened from it.
    return name && name->GetKind() == KSysScriptValue::String;
}

int32_t KGfxElementMovie::GetWidth()
{
    return m_movie ? m_movie->GetWidth() : 0;
}

int32_t KGfxElementMovie::GetHeight()
{
    return m_movie ? m_movie->GetHeight() : 0;
}

int32_t KGfxElementMovie::Update(KSysObject*)
{
    if (!m_movie)
    {
        return 0;
    }
    m_movie->Service();
    return -1;
}

void KGfxElementMovie::Draw(KGfxSurface* surface, int32_t, int32_t, KSysObject*)
{
    if (!m_movie)
    {
        return;
    }
    // Copied rather than referenced, so that the original clip can be put back whatever the
    // movie's drawing does to it.
    const KGfxRect clip = surface->GetClipRect();
    const int32_t left = clip.left + (clip.left - surface->GetOriginX());
    const int32_t top = clip.top + (clip.top - surface->GetOriginY());
    m_movie->SetDestRect({left, top, left + clip.Width(), top + clip.Height()},
                         KGfxMovie::FitStretch);
    m_movie->Update(surface);
    surface->SetClipRect(clip);
}

} // namespace Karvo
