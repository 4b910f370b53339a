/*
 * Draws another surface as an element, at a point, tiled or centred. SetSurface decides whether
 * the element also destroys that surface, and Draw wraps its blits in lock changes that must be
 * undone exactly.
 */
#include "Gfx/KGfxElementSurface.h"

#include "Gfx/KGfxElementPlacement.h"
#include "Gfx/KGfxSurface.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxElementSurface, KGfxElement)

KGfxElementSurface::~KGfxElementSurface()
{
    SetSurface(nullptr, false);
}

bool KGfxElementSurface::ReadAttributes(const KSysScriptValue&)
{
    // No description is accepted; the surface comes from code through SetSurface.
    return false;
}

void KGfxElementSurface::SetSurface(KGfxSurface* surface, bool owns)
{
    // Only an owned surface that is really being replaced is destroyed. Passing the same surface
    // again keeps it and just updates the ownership.
    if (m_ownsSurface && m_surface && m_surface != surface)
    {
        m_surface->Destroy();
    }
    m_surface = surface;
    m_ownsSurface = owns;
}

int32_t KGfxElementSurface::GetWidth()
{
    return m_surface ? static_cast<int32_t>(m_surface->GetDesc().GetWidth()) : 0;
}

int32_t KGfxElementSurface::GetHeight()
{
    return m_surface ? static_cast<int32_t>(m_surface->GetDesc().GetHeight()) : 0;
}

void KGfxElementSurface::Blit(KGfxSurface* target, int32_t x, int32_t y)
{
    const KGfxRect source = {0, 0, GetWidth(), GetHeight()};
    target->Blt(x, y, m_surface, source, m_colourKey);
}

void KGfxElementSurface::Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject*)
{
    if (!m_surface)
    {
        return;
    }
    // Display blits need the destination unlocked; the caller's locking is put back afterwards.
    const int32_t targetLocks = m_lockSource ? 0 : surface->GetLockCount();
    if (m_lockSource)
    {
        m_surface->Lock();
    }
    // The count was read beforehand, because it falls as this loop runs. A target locked twice is
    // unlocked twice here and locked twice at the end.
    for (int32_t lock = 0; lock < targetLocks; ++lock)
    {
        surface->Unlock();
    }
    // Every case has to leave by break: a return from inside the switch would skip the steps below
    // that put the locks back.
    switch (GetDrawMode())
    {
    case DrawAtPoint:
        Blit(surface, x, y);
        break;
    case DrawTiled:
        KGfxForEachTile(surface->GetViewport(), GetWidth(), GetHeight(),
                        [this, surface](int32_t tileX, int32_t tileY)
                        { Blit(surface, tileX, tileY); });
        break;
    case DrawCentred:
    {
        const KGfxRect& clip = surface->GetClipRect();
        Blit(surface, KGfxCentredOffset(clip.left, clip.right, GetWidth()),
             KGfxCentredOffset(clip.top, clip.bottom, GetHeight()));
        break;
    }
    default:
        break;
    }
    if (m_lockSource)
    {
        m_surface->Unlock();
    }
    for (int32_t lock = 0; lock < targetLocks; ++lock)
    {
        surface->Lock();
    }
}

} // namespace Karvo
