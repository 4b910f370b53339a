/*
 * Draws a filled rectangle with a one-pixel border in the surface's current colour, which it
 * changes and then restores. Colours are kept packed and turned into pixels at each draw, so one
 * element can be drawn to surfaces of different formats. The fill goes through the surface's
 * FillRect, while the border calls the surface's line operations directly and so has to clip each
 * line itself first.
 */
#include "Gfx/KGfxElementSolidRectangle.h"

#include "Gfx/KGfxSurface.h"
#include "Sys/KSysScriptValue.h"

#include <algorithm>
#include <cstdint>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxElementSolidRectangle, KGfxElement)

namespace
{

// The part of a logical rectangle that the surface's line operations may touch: inside the
// viewport and the surface's pixels.
bool ClipToSurface(const KGfxSurface& surface, KGfxRect& rect)
{
    const KGfxRect& clip = surface.GetClipRect();
    const int32_t left = clip.left - surface.GetOriginX();
    const int32_t top = clip.top - surface.GetOriginY();
    const KGfxRect pixels = {left, top, left + static_cast<int32_t>(surface.GetWidth()),
                             top + static_cast<int32_t>(surface.GetHeight())};
    // Narrows rect in place, first to the viewport and then to the pixels. On false nothing is
    // left to draw and rect must not be used.
    return KGfxIntersectRect(rect, rect, surface.GetViewport()) &&
           KGfxIntersectRect(rect, rect, pixels) && !rect.IsEmpty();
}

void HorizontalLine(KGfxSurface& surface, int32_t left, int32_t right, int32_t y)
{
    // The line is treated as a rectangle one pixel high so that it can share the clipping. Only
    // the clipped part is converted to surface positions, as the raw operation is given just a
    // start and a length.
    KGfxRect line = {left, y, right, y + 1};
    if (ClipToSurface(surface, line))
    {
        surface.Ops().HLine(&surface, surface.ToSurfaceX(line.left), surface.ToSurfaceY(line.top),
                            line.Width());
    }
}

void VerticalLine(KGfxSurface& surface, int32_t x, int32_t top, int32_t bottom)
{
    KGfxRect line = {x, top, x + 1, bottom};
    if (ClipToSurface(surface, line))
    {
        surface.Ops().VLine(&surface, surface.ToSurfaceX(line.left), surface.ToSurfaceY(line.top),
                            line.Height());
    }
}

// start + size, kept where one less still fits.
int32_t EdgeAt(int32_t start, int32_t size)
{
    // With start 2147483600 and size 100 the sum is capped at 2147483647. The lower bound is
    // INT32_MIN + 1 because Draw takes 1 off the result to place the last row and column.
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{start} + size, INT32_MIN + 1, INT32_MAX));
}

} // namespace

void KGfxElementSolidRectangle::SetSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
}

void KGfxElementSolidRectangle::SetBorder(bool on, uint32_t colour)
{
    m_border = on;
    m_borderColour = colour;
}

bool KGfxElementSolidRectangle::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGfxElement::ReadAttributes(attributes))
    {
        return false;
    }
    uint32_t colour = 0;
    if (!ReadColour(attributes.FindChild("FillColor"), colour))
    {
        return false;
    }
    SetFillColour(colour);
    // Optional: a new element already has its border on in white, so leaving the colour out does
    // not remove the border. SetBorder(false, ...) does that.
    if (const KSysScriptValue* border = attributes.FindChild("FillBorderColor"))
    {
        if (!ReadColour(border, colour))
        {
            return false;
        }
        SetBorder(true, colour);
    }
    if (const KSysScriptValue* size = attributes.FindChild("Size"))
    {
        int32_t values[2];
        if (!ReadNumbers(size, values, 2))
        {
            return false;
        }
        SetSize(values[0], values[1]);
    }
    if (const KSysScriptValue* margin = attributes.FindChild("InteriorMargin"))
    {
        int32_t values[2];
        if (!ReadIntegers(margin, values, 2))
        {
            return false;
        }
        SetMargins({values[0], values[1]});
    }
    return true;
}

void KGfxElementSolidRectangle::Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject*)
{
    // A surface has separate operation tables for its locked and unlocked states. If the one for
    // the present state is missing, nothing is drawn, and the colour is left untouched.
    if (!(surface->GetLockCount() > 0 ? surface->GetLockedOps() : surface->GetUnlockedOps()))
    {
        return;
    }
    const uint32_t kept = surface->GetColour();
    const int32_t right = EdgeAt(x, m_width);
    const int32_t bottom = EdgeAt(y, m_height);
    if (m_fill)
    {
        surface->SetColour(ColourToPixel(m_fillColour, surface->GetPixelFormat()));
        surface->FillRect(x, y, right, bottom);
    }
    // Drawn after the fill so that it stays visible, and inside the rectangle: with x = 10 and
    // width 20, right is 30 and the last column is 29. The corner pixels are covered by two lines,
    // which does no harm in a single solid colour.
    if (m_border)
    {
        surface->SetColour(ColourToPixel(m_borderColour, surface->GetPixelFormat()));
        HorizontalLine(*surface, x, right, y);
        HorizontalLine(*surface, x, right, bottom - 1);
        VerticalLine(*surface, x, y, bottom);
        VerticalLine(*surface, right - 1, y, bottom);
    }
    surface->SetColour(kept);
}

} // namespace Karvo
