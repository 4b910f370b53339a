#pragma once

#include "Gfx/KGfxPixelFormat.h"
#include "Gfx/KGfxPixelOps.h"
#include "Gfx/KGfxRect.h"
#include "Gfx/KGfxSurfaceDesc.h"
#include "Sys/KSysObject.h"

#include <cstdint>

namespace Karvo
{

class KGfxInterface;

// What callers save and restore around drawing that moves the origin.
struct KGfxSurfaceDrawState
{
    int32_t originX;
    int32_t originY;
    KGfxRect clip;
    KGfxRect viewport;
};

// A rectangle of pixels the engine draws on. Callers draw in logical coordinates: the clip
// rectangle's top-left corner lands on the surface at the origin, and clipped drawing keeps to the
// viewport, a logical rectangle inside the clip rectangle. Every drawing call takes the locked
// table while the surface is locked, else the unlocked one.
class KGfxSurface : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxSurface)

public:
    KGfxSurface();
    ~KGfxSurface() override;
    KGfxSurface(const KGfxSurface&) = delete;
    KGfxSurface& operator=(const KGfxSurface&) = delete;

    // Clip rectangle and viewport to the whole surface, origin (0, 0), raster op copy, colour
    // white.
    virtual bool Reset();
    virtual bool IsLost() { return false; }
    virtual bool Restore() { return true; }
    // Copies count x 4 bytes into entries when given; returns the count.
    virtual uint32_t GetPalette(uint8_t* entries);
    // Entries are 4 bytes each {red, green, blue, flags}; copy = false keeps the caller's memory.
    virtual bool SetPalette(uint32_t count, uint8_t* entries, bool copy);
    // Colour words (red in bits 0-7); high = -1 stands for low. Stored as packed pixels.
    virtual void SetColourKey(uint32_t low, uint32_t high);

    void SetClipRect(const KGfxRect& rect);
    bool SetOrigin(int32_t x, int32_t y);
    bool SetViewport(const KGfxRect& rect);
    void GetDrawState(KGfxSurfaceDrawState& state) const;
    void SetDrawState(const KGfxSurfaceDrawState& state);

    // Copies the source rectangle of source (clipped to both viewports) so that its top-left
    // corner lands on logical (x, y). Bit 31 of key asks for a keyed copy. Always false.
    bool Blt(int32_t x, int32_t y, KGfxSurface* source, const KGfxRect& sourceRect, uint32_t key);
    // Logical rectangle clipped to the viewport; false (0) without drawing when nothing is left,
    // otherwise the fill's result code.
    int32_t FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    uint32_t SetColour(uint32_t pixel);
    // Hands the surface to its interface, which deletes it (a surface without one is deleted).
    void Destroy();
    // False on a surface without tables (one whose Create failed).
    bool Lock();
    bool Unlock();

    // The table that drawing uses now; on a surface without tables, one whose operations do
    // nothing and report failure.
    const KGfxPixelOps& Ops() const;
    const KGfxPixelOps* GetUnlockedOps() const { return m_unlockedOps; }
    const KGfxPixelOps* GetLockedOps() const { return m_lockedOps; }
    void SetOps(const KGfxPixelOps* unlocked, const KGfxPixelOps* locked);

    KGfxSurfaceDesc& GetDesc() { return m_desc; }
    const KGfxSurfaceDesc& GetDesc() const { return m_desc; }
    const KGfxPixelFormat& GetPixelFormat() const { return m_pixelFormat; }
    void SetPixelFormat(uint32_t id) { m_pixelFormat = KGfxGetPixelFormat(id); }
    uint32_t GetWidth() const { return m_desc.GetWidth(); }
    uint32_t GetHeight() const { return m_desc.GetHeight(); }
    int32_t GetPitch() const { return m_desc.GetPitch(); }
    // Pixel memory: the description's address while it is valid, else the surface's own buffer.
    uint8_t* GetPixels() const
    {
        uint8_t* pixels = m_desc.GetPixels();
        return pixels ? pixels : m_ownPixels;
    }
    uint8_t* GetOwnPixels() const { return m_ownPixels; }

    KGfxInterface* GetInterface() const { return m_interface; }
    void SetInterface(KGfxInterface* owner) { m_interface = owner; }

    // Drawing state used by the pixel operations.
    uint32_t GetColour() const { return m_colour; }
    uint32_t GetFillValue() const { return m_fillValue; }
    void SetColourValues(uint32_t colour, uint32_t fillValue);
    uint32_t GetRasterOp() const { return m_rasterOp; }
    void SetRasterOp(uint32_t rasterOp) { m_rasterOp = rasterOp; }
    int32_t GetLockCount() const { return m_lockCount; }
    void SetLockCount(int32_t count) { m_lockCount = count; }
    uint32_t GetColourKeyLow() const { return m_colourKeyLow; }
    uint32_t GetColourKeyHigh() const { return m_colourKeyHigh; }

    const KGfxRect& GetClipRect() const { return m_clip; }
    const KGfxRect& GetViewport() const { return m_viewport; }
    int32_t GetOriginX() const { return m_originX; }
    int32_t GetOriginY() const { return m_originY; }
    // The surface's pixels in logical coordinates.
    KGfxRect PixelBounds() const;
    // Logical point to surface point.
    int32_t ToSurfaceX(int32_t x) const { return x - m_clip.left + m_originX; }
    int32_t ToSurfaceY(int32_t y) const { return y - m_clip.top + m_originY; }

protected:
    void SetOwnPixels(uint8_t* pixels) { m_ownPixels = pixels; }
    void SetColourKeyValues(uint32_t low, uint32_t high);

private:
    void FreePalette();
    // Cuts rect to the viewport and to the pixels: SetOrigin and SetDrawState can leave the
    // viewport reaching past the surface. False when nothing is left.
    bool ClipToDrawable(KGfxRect& rect) const;

    uint8_t* m_ownPixels = nullptr;
    uint32_t m_colour = 0;
    uint32_t m_fillValue = 0;
    uint32_t m_colourKeyLow = 0;
    uint32_t m_colourKeyHigh = 0;
    int32_t m_lockCount = 0;
    KGfxInterface* m_interface = nullptr;
    KGfxSurfaceDesc m_desc{};
    KGfxPixelFormat m_pixelFormat{};
    uint32_t m_rasterOp = KGfxRopCopy;
    KGfxRect m_clip{};
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    KGfxRect m_viewport{};
    uint32_t m_paletteCount = 0;
    bool m_ownsPalette = false;
    uint8_t* m_palette = nullptr;
    const KGfxPixelOps* m_unlockedOps = nullptr;
    const KGfxPixelOps* m_lockedOps = nullptr;
};

} // namespace Karvo
