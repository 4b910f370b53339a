/*
 * Keeps the drawing state of a surface and turns logical rectangles into surface pixels for a
 * table of pixel operations. Blt and FillRect first cut their rectangle to the viewport and the
 * pixels, then move it by clip corner and origin, then call the table that the lock count selects.
 * The operations thus receive surface coordinates that are already clipped.
 */
#include "Gfx/KGfxSurface.h"

#include "Gfx/KGfxInterface.h"

#include <cstring>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KGfxSurface, KSysObject)

namespace
{

// The table of a surface that has none: nothing is drawn and every result is a failure.
constexpr int32_t kNoTableResult = -1;

// Entries are matched by position with the members of KGfxPixelOps, so their order has to follow
// that struct.
const KGfxPixelOps kNoOps = {
    [](KGfxSurface*, uint32_t) -> uint32_t { return 0; },
    [](KGfxSurface*, int32_t, int32_t) -> uint32_t { return 0; },
    [](KGfxSurface*, int32_t, int32_t) {},
    [](KGfxSurface*, int32_t, int32_t, int32_t, int32_t) { return kNoTableResult; },
    [](KGfxSurface*, int32_t, int32_t, KGfxSurface*, int32_t, int32_t, int32_t, int32_t, uint32_t)
    { return kNoTableResult; },
    [](KGfxSurface*, int32_t, int32_t, int32_t) {},
    [](KGfxSurface*, int32_t, int32_t, int32_t) {},
    [](uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t) {},
    [](KGfxSurface*) { return false; },
    [](KGfxSurface*) { return false; },
};

} // namespace

KGfxSurface::KGfxSurface()
{
    // With only the caps flag set, width, height, pitch and pixels read as 0 or null until the
    // description is filled in.
    m_desc.flags = KGfxDescCaps;
    m_pixelFormat = KGfxGetPixelFormat(KGfxPixelFormatNone);
}

// Frees only a palette the surface copied; m_ownPixels is left to whoever set it.
KGfxSurface::~KGfxSurface()
{
    FreePalette();
}

bool KGfxSurface::Reset()
{
    m_clip = {0, 0, static_cast<int32_t>(GetWidth()), static_cast<int32_t>(GetHeight())};
    m_originX = 0;
    m_originY = 0;
    m_rasterOp = KGfxRopCopy;
    m_viewport = m_clip;
    // Goes through the table's SetColour if there is one, so tables that are set after Reset have
    // not seen this colour.
    SetColour(0xFFFFFF);
    return true;
}

// The surface must not be used after this call.
void KGfxSurface::Destroy()
{
    if (m_interface)
        m_interface->DestroySurface(this);
    else
        delete this;
}

// Keeps the rectangle's top-left corner and cuts right and bottom where the surface ends. With
// width 100, origin 10 and a rectangle from 5 to 205, the placed part ends at 100, so the clip's
// right edge becomes 5 + (100 - 10) = 95. The viewport is not adjusted.
void KGfxSurface::SetClipRect(const KGfxRect& rect)
{
    const KGfxRect placed = {m_originX, m_originY, m_originX + rect.Width(),
                             m_originY + rect.Height()};
    const KGfxRect whole = {0, 0, static_cast<int32_t>(GetWidth()),
                            static_cast<int32_t>(GetHeight())};
    KGfxRect inside;
    KGfxIntersectRect(inside, placed, whole);
    m_clip = {rect.left, rect.top, rect.left + (inside.right - m_originX),
              rect.top + (inside.bottom - m_originY)};
}

bool KGfxSurface::SetOrigin(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x > static_cast<int64_t>(GetWidth()) ||
        y > static_cast<int64_t>(GetHeight()))
        return false;
    m_originX = x;
    m_originY = y;
    // The clip rectangle can only shrink here: on a surface 100 wide, moving the origin to 30 cuts
    // a full clip to 70, and moving it back to 0 leaves 70. GetDrawState and SetDrawState bring
    // the old extent back.
    SetClipRect(m_clip);
    return true;
}

bool KGfxSurface::SetViewport(const KGfxRect& rect)
{
    if (KGfxIntersectRect(m_viewport, rect, m_clip) && !m_viewport.IsEmpty())
        return true;
    // The old viewport is already overwritten; an empty one stops clipped drawing until a viewport
    // that overlaps the clip rectangle is set.
    m_viewport = {0, 0, 0, 0};
    return false;
}

void KGfxSurface::GetDrawState(KGfxSurfaceDrawState& state) const
{
    state = {m_originX, m_originY, m_clip, m_viewport};
}

// Assigns the values without clipping them again, so a clip rectangle that SetOrigin has cut
// returns at its full size.
void KGfxSurface::SetDrawState(const KGfxSurfaceDrawState& state)
{
    m_originX = state.originX;
    m_originY = state.originY;
    m_clip = state.clip;
    m_viewport = state.viewport;
}

// Cuts the source first, carries that cut over to the target, then cuts the target. For a source
// rectangle 0 to 10 drawn at x = -3 with a viewport from 0, wanted is -3 to 7 and target 0 to 7,
// so copying starts at source column 0 + (0 - (-3)) = 3 and is 7 wide. The source must not be
// null.
bool KGfxSurface::Blt(int32_t x, int32_t y, KGfxSurface* source, const KGfxRect& sourceRect,
                      uint32_t key)
{
    KGfxRect visible = sourceRect;
    if (!source->ClipToDrawable(visible))
        return false;
    const KGfxRect wanted = {x + visible.left - sourceRect.left, y + visible.top - sourceRect.top,
                             x + visible.right - sourceRect.left,
                             y + visible.bottom - sourceRect.top};
    KGfxRect target = wanted;
    if (!ClipToDrawable(target))
        return false;
    const int32_t srcX = source->ToSurfaceX(sourceRect.left + (target.left - x));
    const int32_t srcY = source->ToSurfaceY(sourceRect.top + (target.top - y));
    Ops().Blt(this, ToSurfaceX(target.left), ToSurfaceY(target.top), source, srcX, srcY,
              target.Width(), target.Height(), key);
    return false;
}

int32_t KGfxSurface::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    KGfxRect target = {left, top, right, bottom};
    if (!ClipToDrawable(target))
        return 0;
    return Ops().FillRect(this, ToSurfaceX(target.left), ToSurfaceY(target.top),
                          ToSurfaceX(target.right), ToSurfaceY(target.bottom));
}

// The inverse of ToSurfaceX and ToSurfaceY: with a clip left of 5 and an origin of 20, surface
// column 0 is logical -15.
KGfxRect KGfxSurface::PixelBounds() const
{
    const int32_t left = m_clip.left - m_originX;
    const int32_t top = m_clip.top - m_originY;
    return {left, top, left + static_cast<int32_t>(GetWidth()),
            top + static_cast<int32_t>(GetHeight())};
}

// KGfxIntersectRect gets rect as both input and output and has to allow that. After false, rect
// may already be changed.
bool KGfxSurface::ClipToDrawable(KGfxRect& rect) const
{
    return KGfxIntersectRect(rect, rect, m_viewport) &&
           KGfxIntersectRect(rect, rect, PixelBounds()) && !rect.IsEmpty();
}

// Lock and Unlock use the unlocked table whatever the lock count is. Neither changes m_lockCount
// itself, although Ops and SetColour choose their table by it.
bool KGfxSurface::Lock()
{
    return (m_unlockedOps ? *m_unlockedOps : kNoOps).Lock(this);
}

bool KGfxSurface::Unlock()
{
    return (m_unlockedOps ? *m_unlockedOps : kNoOps).Unlock(this);
}

// A locked surface without a locked table gets kNoOps, even when it has an unlocked one.
const KGfxPixelOps& KGfxSurface::Ops() const
{
    const KGfxPixelOps* ops = m_lockCount > 0 ? m_lockedOps : m_unlockedOps;
    return ops ? *ops : kNoOps;
}

uint32_t KGfxSurface::SetColour(uint32_t pixel)
{
    const KGfxPixelOps* ops = m_lockCount > 0 ? m_lockedOps : m_unlockedOps;
    // A surface of a depth without tables only keeps the value.
    if (!ops)
    {
        SetColourValues(pixel, pixel);
        return pixel;
    }
    return ops->SetColour(this, pixel);
}

void KGfxSurface::SetOps(const KGfxPixelOps* unlocked, const KGfxPixelOps* locked)
{
    m_unlockedOps = unlocked;
    m_lockedOps = locked;
}

void KGfxSurface::SetColourValues(uint32_t colour, uint32_t fillValue)
{
    m_colour = colour;
    m_fillValue = fillValue;
}

void KGfxSurface::SetColourKeyValues(uint32_t low, uint32_t high)
{
    m_colourKeyLow = low;
    m_colourKeyHigh = high;
}

// Null asks for the count alone, from which a caller can size a buffer of count x 4 bytes.
uint32_t KGfxSurface::GetPalette(uint8_t* entries)
{
    if (entries && m_palette && m_paletteCount > 0)
        std::memcpy(entries, m_palette, static_cast<size_t>(m_paletteCount) * 4);
    return m_paletteCount;
}

bool KGfxSurface::SetPalette(uint32_t count, uint8_t* entries, bool copy)
{
    // The old palette goes first, so entries must not point into a copy this surface owns.
    FreePalette();
    m_paletteCount = count;
    m_ownsPalette = copy;
    if (!copy)
    {
        m_palette = entries;
        return true;
    }
    const size_t size = static_cast<size_t>(count) * 4;
    // Zeroed, so a copy requested without entries is a palette of zeros.
    m_palette = new uint8_t[size]();
    if (entries)
        std::memcpy(m_palette, entries, size);
    return true;
}

void KGfxSurface::SetColourKey(uint32_t low, uint32_t high)
{
    if (high == 0xFFFFFFFFu)
        high = low;
    // Indexed surfaces compare palette indices, so the values are kept as given instead of being
    // packed as colours.
    if (m_desc.GetPixelFormat() == KGfxPixelFormatIndex8)
    {
        SetColourKeyValues(low, high);
        return;
    }
    const auto pack = [this](uint32_t word)
    { return m_pixelFormat.PackColour(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, 0); };
    SetColourKeyValues(pack(low), pack(high));
}

// Clearing the pointer and the ownership flag makes a second call harmless. The count stays, and
// SetPalette overwrites it right after.
void KGfxSurface::FreePalette()
{
    if (m_ownsPalette)
        delete[] m_palette;
    m_palette = nullptr;
    m_ownsPalette = false;
}

} // namespace Karvo
