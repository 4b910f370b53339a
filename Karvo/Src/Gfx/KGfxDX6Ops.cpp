/*
 * Fills, copies and locks DirectDraw surfaces on behalf of the engine's surface calls, which reach
 * these functions through the table at the end. A colour set first is what later fills use.
 * Locking puts the pixel address and pitch into the surface's description, and the last unlock
 * takes them out again.
 */
#include "Gfx/KGfxDX6Ops.h"

#include "Gfx/KGfxDX6Surface.h"

namespace Karvo
{

namespace pd = platform::display;

namespace
{

// The cast is unchecked: surfaces drawn through this table must be of this class. DX6Blt tests its
// source first, since that may be of another kind.
KGfxDX6Surface* AsDX6(KGfxSurface* surface)
{
    return static_cast<KGfxDX6Surface*>(surface);
}

uint32_t DX6SetColour(KGfxSurface* surface, uint32_t pixel)
{
    // The pixel value is stored as given for both colour values, without conversion.
    surface->SetColourValues(pixel, pixel);
    return pixel;
}

uint32_t DX6GetPixel(KGfxSurface*, int32_t, int32_t)
{
    return 0;
}

void DX6PutPixel(KGfxSurface*, int32_t, int32_t) {}

int32_t DX6FillRect(KGfxSurface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    pd::Surface* target = AsDX6(surface)->GetDDSurface();
    if (!target)
        return pd::kInvalidParams;
    const pd::Rect rect = {left, top, right, bottom};
    return target->Blt(&rect, nullptr, nullptr, pd::kBltColourFill | pd::kBltWait,
                       surface->GetFillValue());
}

int32_t DX6Blt(KGfxSurface* surface, int32_t x, int32_t y, KGfxSurface* source, int32_t srcX,
               int32_t srcY, int32_t width, int32_t height, uint32_t key)
{
    pd::Surface* target = AsDX6(surface)->GetDDSurface();
    // The display copies only between its own surfaces.
    if (!target || !source || !source->IsKindOf(KSYS_CLASS(KGfxDX6Surface)))
        return pd::kInvalidParams;
    pd::Surface* from = AsDX6(source)->GetDDSurface();
    if (!from)
        return pd::kInvalidParams;
    // The right and bottom edges are exclusive: x 10 with width 20 covers 10 to 29. Source and
    // destination have the same size, so nothing is stretched.
    const pd::Rect destination = {x, y, x + width, y + height};
    const pd::Rect sourceRect = {srcX, srcY, srcX + width, srcY + height};
    const uint32_t flags = pd::kBltWait | ((key & KGfxBltKeyed) ? pd::kBltKeySource : 0);
    return target->Blt(&destination, from, &sourceRect, flags, 0);
}

void DX6HLine(KGfxSurface*, int32_t, int32_t, int32_t) {}

void DX6VLine(KGfxSurface*, int32_t, int32_t, int32_t) {}

// The display table has no stretch of its own; it is only ever asked of software tables.
void DX6Stretch(uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t) {}

bool DX6Lock(KGfxSurface* surface)
{
    // A nested lock only counts, and the pixels from the first lock stay valid. The global count
    // rises with every lock, so two locks on one surface add 2.
    if (surface->GetLockCount() > 0)
    {
        surface->SetLockCount(surface->GetLockCount() + 1);
        ++KGfxLockedSurfaceCount;
        return true;
    }
    pd::Surface* target = AsDX6(surface)->GetDDSurface();
    if (!target)
        return false;
    pd::LockedArea area;
    const pd::Result result = target->Lock(area);
    if (result != pd::kOk || !area.pixels)
    {
        // A lock that succeeded without giving pixels is undone, or the display surface would stay
        // locked with no count to release it.
        if (result == pd::kOk)
            target->Unlock();
        return false;
    }
    surface->SetLockCount(1);
    ++KGfxLockedSurfaceCount;
    KGfxSurfaceDesc& desc = surface->GetDesc();
    desc.pixels = area.pixels;
    desc.pitch = area.pitch;
    desc.flags |= KGfxDescPixels | KGfxDescPitch;
    return true;
}

bool DX6Unlock(KGfxSurface* surface)
{
    const int32_t count = surface->GetLockCount() - 1;
    // An unlock without a lock resets the count to 0 and leaves the global count alone.
    if (count < 0)
    {
        surface->SetLockCount(0);
        return true;
    }
    surface->SetLockCount(count);
    --KGfxLockedSurfaceCount;
    if (count > 0)
        return true;
    if (pd::Surface* target = AsDX6(surface)->GetDDSurface())
        target->Unlock();
    KGfxSurfaceDesc& desc = surface->GetDesc();
    desc.pixels = nullptr;
    desc.pitch = 0;
    desc.flags &= ~KGfxDescPixels;
    return true;
}

} // namespace

const KGfxPixelOps KGfxDX6Ops = {DX6SetColour, DX6GetPixel, DX6PutPixel, DX6FillRect, DX6Blt,
                                 DX6HLine,     DX6VLine,    DX6Stretch,  DX6Lock,     DX6Unlock};

} // namespace Karvo
