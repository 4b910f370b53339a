// The paint pass: windows front to back, each opaque one painting the dirty part of itself that
// nothing in front of it covers and then covering its rectangle, transparent ones having what
// lies behind them repainted first.

#include "Gfx/KGfxSurface.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindow.h"

namespace Karvo
{

namespace
{

bool IsEmpty(const KGfxRegion& region)
{
    return region.GetType() == KGfxRegionEmpty;
}

KGfxRect Moved(const KGfxRect& rect, int32_t dx, int32_t dy)
{
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// The window's client area in screen coordinates.
KGfxRect ClientOnScreen(const KGuiWindow& window)
{
    int32_t x;
    int32_t y;
    window.GetClientOrigin(x, y);
    KGfxRect client;
    window.GetClientRect(client);
    return Moved(client, x, y);
}

} // namespace

// The surface must still be in its screen drawing state, because its viewport is intersected with
// a rectangle in screen coordinates. Callers test the result with IsEmpty.
KGfxRect KGuiManager::PaintRect(KGuiWindow* window, const KGfxSurface& surface) const
{
    KGfxRect visible;
    window->GetVisibleRect(visible);
    KGfxRect rect;
    KGfxIntersectRect(rect, visible, surface.GetViewport());
    return rect;
}

// Starts from screen, not from the surface's present state, so repeated calls do not add up. The
// surface may be changed even when the answer is false, so callers put the screen state back
// themselves.
bool KGuiManager::PlaceWindow(KGuiWindow* window, KGfxSurface& surface,
                              const KGfxSurfaceDrawState& screen, bool scrolled) const
{
    KGfxRect outer;
    window->GetWindowRect(outer);
    int32_t clientX;
    int32_t clientY;
    window->GetClientOrigin(clientX, clientY);
    const int32_t scrollX = scrolled ? window->GetScrollX() : 0;
    const int32_t scrollY = scrolled ? window->GetScrollY() : 0;
    // The surface cannot put its origin before its first pixel: the part of the window left of
    // or above the surface is cut off instead.
    int64_t surfaceX = int64_t{outer.left} - screen.clip.left + screen.originX;
    int64_t surfaceY = int64_t{outer.top} - screen.clip.top + screen.originY;
    int32_t left = outer.left;
    int32_t top = outer.top;
    // With clip.left 0, originX 0 and outer.left -30, surfaceX is -30: left moves to 0 and
    // surfaceX to 0, which cuts 30 columns off the window.
    if (surfaceX < 0)
    {
        left = static_cast<int32_t>(left - surfaceX);
        surfaceX = 0;
    }
    if (surfaceY < 0)
    {
        top = static_cast<int32_t>(top - surfaceY);
        surfaceY = 0;
    }
    surface.SetDrawState(screen);
    if (left >= outer.right || top >= outer.bottom ||
        !surface.SetOrigin(static_cast<int32_t>(surfaceX), static_cast<int32_t>(surfaceY)))
    {
        return false;
    }
    // The shift from screen to the window's logical coordinates. With the client at screen x 100
    // and a scroll of 20, dx is -80, so screen x 100 becomes logical x 20.
    const int32_t dx = scrollX - clientX;
    const int32_t dy = scrollY - clientY;
    surface.SetClipRect({left + dx, top + dy, outer.right + dx, outer.bottom + dy});
    return true;
}

void KGuiManager::CoverWindow(const KGfxRect& visible, bool opaque)
{
    // A window painted as part of a transparent chain is not opaque here: its area must stay
    // uncovered so that the windows in front of it in the chain can still paint there.
    if (opaque)
    {
        m_uncovered.SubtractRect(visible);
    }
}

void KGuiManager::PaintFrame(KGuiWindow* window, KGfxSurface* surface, KGfxRegion& frame)
{
    KGfxSurfaceDrawState screen;
    surface->GetDrawState(screen);
    m_painted.Union(frame, 0, 0);
    if (PlaceWindow(window, *surface, screen, false))
    {
        int32_t clientX;
        int32_t clientY;
        window->GetClientOrigin(clientX, clientY);
        KGfxRegion local;
        // The unscrolled placement has logical (0, 0) at the client corner, so frame parts left of
        // or above it become negative: screen x 98 with the client at 100 becomes -2.
        local.Union(frame, -clientX, -clientY);
        window->DrawBackgroundInRegion(surface, local);
    }
    surface->SetDrawState(screen);
}

// Expects update in screen coordinates. OnPaint runs once per rectangle, so a window may be
// painted several times in one pass, each time with the viewport set to the piece wanted.
void KGuiManager::PaintClient(KGuiWindow* window, KGfxSurface* surface, KGfxRegion& update,
                              const KGfxRect& visible)
{
    KGfxSurfaceDrawState screen;
    surface->GetDrawState(screen);
    int32_t clientX;
    int32_t clientY;
    window->GetClientOrigin(clientX, clientY);
    const int32_t dx = window->GetScrollX() - clientX;
    const int32_t dy = window->GetScrollY() - clientY;
    const int32_t count = update.BuildRectList(true);
    for (int32_t index = 0; index < count; ++index)
    {
        KGfxRect rect;
        update.GetRect(index, rect);
        if (!KGfxIntersectRect(rect, rect, visible) || rect.IsEmpty())
        {
            continue;
        }
        m_painted.UnionRect(rect, 0, 0);
        // Placing the window again for each rectangle discards the previous rectangle's viewport
        // and whatever OnPaint did to the drawing state.
        if (PlaceWindow(window, *surface, screen, true) &&
            surface->SetViewport(Moved(rect, dx, dy)))
        {
            window->OnPaint(surface);
        }
    }
    surface->SetDrawState(screen);
}

void KGuiManager::PaintWindow(KGuiWindow* window, KGfxSurface* surface, bool opaque)
{
    const KGfxRect visible = PaintRect(window, *surface);
    // m_repaint holds the dirty region and the visible rectangles of the windows marked
    // m_needsPaint. A window that does not meet it has nothing to paint and leaves m_uncovered as
    // it is.
    if (visible.IsEmpty() || !m_repaint.RectInRegion(visible))
    {
        return;
    }
    KGfxRegion& update = window->m_updateRegion;
    if (IsEmpty(m_dirty) && IsEmpty(update))
    {
        // Even with nothing to paint, an opaque window hides what lies behind it, so its area must
        // still be covered.
        CoverWindow(visible, opaque);
        return;
    }
    KGfxSurfaceDrawState screen;
    surface->GetDrawState(screen);
    int32_t clientX;
    int32_t clientY;
    window->GetClientOrigin(clientX, clientY);
    // The update region is kept relative to the client origin and is moved to screen coordinates
    // for the work below. The early returns after this point leave it empty, so only the full path
    // has to move it back.
    update.Offset(clientX, clientY);

    KGfxRect dirtyBox;
    m_dirty.GetBox(dirtyBox);
    KGfxRect meeting;
    if (!IsEmpty(m_dirty) && KGfxIntersectRect(meeting, dirtyBox, visible))
    {
        KGfxRect outer;
        window->GetWindowRect(outer);
        update.Union(m_dirty, 0, 0);
        update.IntersectRect(outer);
        if (opaque)
        {
            // This window takes over the dirt inside its rectangle, so windows behind it no longer
            // see it. In a transparent chain the dirt stays, because the next window forward must
            // repaint the same area.
            m_dirty.SubtractRect(visible);
        }
    }
    else if (IsEmpty(update))
    {
        CoverWindow(visible, opaque);
        return;
    }
    // Drops what opaque windows in front have already covered. This must come before CoverWindow,
    // which would otherwise remove the window's own area.
    update.Intersect(m_uncovered);
    if (IsEmpty(update))
    {
        CoverWindow(visible, opaque);
        return;
    }

    // The part of the update outside the client area goes to the background drawing, and the rest
    // goes to OnPaint. Subtracting the frame keeps it from being painted twice.
    KGfxRegion frame;
    frame.Union(update, 0, 0);
    frame.SubtractRect(ClientOnScreen(*window));
    frame.IntersectRect(visible);
    if (!IsEmpty(frame))
    {
        PaintFrame(window, surface, frame);
        update.Subtract(frame);
    }
    PaintClient(window, surface, update, visible);

    // Only what lay inside the viewport counts as painted. In a transparent chain the viewport is
    // just the chain's area, so the rest of the update waits for the window's own turn.
    update.SubtractRect(screen.viewport);
    update.Offset(-clientX, -clientY);
    CoverWindow(visible, opaque);
    surface->SetDrawState(screen);
}

// Paints back to front inside the window's area: it walks from the window towards the back,
// linking the windows it meets through m_chainNext and m_chainPrev, then repaints that chain in
// reverse order.
void KGuiManager::PaintTransparentWindow(KGuiWindow* window, KGfxSurface* surface)
{
    KGfxRect area = PaintRect(window, *surface);
    if (area.IsEmpty() || !m_repaint.RectInRegion(area) || !m_uncovered.RectInRegion(area))
    {
        return;
    }
    {
        KGfxRegion open;
        open.Union(m_uncovered, 0, 0);
        open.IntersectRect(area);
        // The box of the still uncovered part, which may be smaller than the window when something
        // in front hides an edge of it.
        open.GetBox(area);
    }
    int32_t clientX;
    int32_t clientY;
    window->GetClientOrigin(clientX, clientY);
    // The part of the window's own update that no opaque window behind it has backed yet. Once it
    // is empty, the search need not go further back.
    KGfxRegion own;
    own.Union(window->m_updateRegion, clientX, clientY);
    own.IntersectRect(area);
    KGfxRegion gathered;
    bool found = false;
    window->m_chainNext = nullptr;
    window->m_chainPrev = nullptr;
    KGuiWindow* last = window;
    KGuiWindow* stop = nullptr;
    for (KGuiWindow* behind = window; behind; behind = behind->m_paintNext)
    {
        KGfxRect visible;
        behind->GetVisibleRect(visible);
        KGfxRect meeting;
        if (!KGfxIntersectRect(meeting, visible, area) || meeting.IsEmpty())
        {
            continue;
        }
        if (behind != window)
        {
            last->m_chainNext = behind;
            behind->m_chainPrev = last;
            behind->m_chainNext = nullptr;
            last = behind;
        }
        int32_t x;
        int32_t y;
        behind->GetClientOrigin(x, y);
        KGfxRegion update;
        update.Union(behind->m_updateRegion, x, y);
        const bool transparent = (behind->GetExStyle() & WS_EX_TRANSPARENT) != 0;
        if (update.RectInRegion(area))
        {
            update.IntersectRect(area);
            gathered.Union(update, 0, 0);
            found = true;
        }
        if (!transparent)
        {
            own.SubtractRect(meeting);
            if (IsEmpty(own))
            {
                stop = behind;
                break;
            }
        }
    }
    if (found || m_dirty.RectInRegion(area))
    {
        // PaintWindow merges m_dirty into the update of each window it paints, so adding the
        // gathered updates makes the whole chain repaint wherever one member changed.
        m_dirty.Union(gathered, 0, 0);
        // With nothing opaque behind it, the chain is repainted from the back-most window met.
        for (KGuiWindow* at = stop ? stop : last; at; at = at->m_chainPrev)
        {
            KGfxSurfaceDrawState kept;
            surface->GetDrawState(kept);
            if (surface->SetViewport(area))
            {
                PaintWindow(at, surface, false);
            }
            surface->SetDrawState(kept);
            if (at == window)
            {
                break;
            }
        }
    }
    // The area is finished for this pass. Windows behind that take their turn later must not paint
    // over the transparent window.
    m_uncovered.SubtractRect(area);
    m_dirty.SubtractRect(area);
}

// Ignores the dirty, uncovered and update regions and paints all that is visible, so it relies on
// being called from the back-most window to the front.
void KGuiManager::PaintWindowFull(KGuiWindow* window, KGfxSurface* surface)
{
    const KGfxRect visible = PaintRect(window, *surface);
    if (visible.IsEmpty())
    {
        return;
    }
    KGfxSurfaceDrawState screen;
    surface->GetDrawState(screen);
    int32_t clientX;
    int32_t clientY;
    window->GetClientOrigin(clientX, clientY);
    KGfxRegion frame(visible);
    frame.SubtractRect(ClientOnScreen(*window));
    if (!IsEmpty(frame) && PlaceWindow(window, *surface, screen, false))
    {
        frame.Offset(-clientX, -clientY);
        window->DrawBackgroundInRegion(surface, frame);
    }
    const KGfxRect local =
        Moved(visible, window->GetScrollX() - clientX, window->GetScrollY() - clientY);
    if (PlaceWindow(window, *surface, screen, true) && surface->SetViewport(local))
    {
        window->OnPaint(surface);
    }
    window->m_updateRegion.SetEmpty();
    surface->SetDrawState(screen);
}

void KGuiManager::Render(KGfxSurface* surface)
{
    // Emptied before the early returns, so a pass that paints nothing also reports nothing
    // painted.
    m_painted.SetEmpty();
    if (!m_root)
    {
        return;
    }
    m_repaint.SetEmpty();
    if (!m_repaintPending && IsEmpty(m_dirty) && !m_alwaysRedraw)
    {
        return;
    }
    KGfxRect area = surface->GetViewport();
    // Returning here leaves m_repaintPending and the dirty region set, so the work is still due at
    // the next pass.
    if (area.IsEmpty() || !KGfxIntersectRect(area, area, m_screenRect) || area.IsEmpty())
    {
        return;
    }
    KGfxSurfaceDrawState entry;
    surface->GetDrawState(entry);
    surface->SetViewport(area);

    KGuiWindow* const front = GetPaintList();
    for (KGuiWindow* window = front; window; window = window->m_paintNext)
    {
        // Runs before the needs-paint flags and update regions are read, so what a window marks
        // here still belongs to this pass.
        window->OnPrePaint(surface);
    }
    if (m_alwaysRedraw)
    {
        for (KGuiWindow* window = m_paintTail; window; window = window->m_paintPrev)
        {
            PaintWindowFull(window, surface);
        }
        for (KGuiWindow* window = front; window; window = window->m_paintNext)
        {
            window->OnPostPaint(surface);
            window->m_needsPaint = 0;
        }
    }
    else
    {
        m_uncovered.SetEmpty();
        m_uncovered.UnionRect(area, 0, 0);
        if (!IsEmpty(m_dirty))
        {
            m_repaint.Union(m_dirty, 0, 0);
        }
        for (KGuiWindow* window = front; window; window = window->m_paintNext)
        {
            if (!window->m_needsPaint)
            {
                continue;
            }
            KGfxRect visible;
            window->GetVisibleRect(visible);
            if (KGfxIntersectRect(visible, visible, area) && !visible.IsEmpty())
            {
                m_repaint.UnionRect(visible, 0, 0);
            }
        }
        // Ends as soon as opaque windows and finished transparent areas cover the whole area,
        // since nothing further back could show.
        for (KGuiWindow* window = front; window && !IsEmpty(m_uncovered);
             window = window->m_paintNext)
        {
            if (window->GetExStyle() & WS_EX_TRANSPARENT)
            {
                PaintTransparentWindow(window, surface);
            }
            else
            {
                PaintWindow(window, surface, true);
            }
        }
        for (KGuiWindow* window = front; window; window = window->m_paintNext)
        {
            window->OnPostPaint(surface);
            // Cleared for every listed window, including hidden or unreached ones. A part that was
            // covered now must therefore be marked again when it is revealed.
            window->m_updateRegion.SetEmpty();
            window->m_needsPaint = 0;
        }
        m_dirty.SetEmpty();
    }
    surface->SetDrawState(entry);
    m_repaintPending = 0;
}

} // namespace Karvo
