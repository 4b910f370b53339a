#pragma once

#include "Gfx/KGfxSurface.h"
#include "platform/display/Display.h"

namespace Karvo
{

class KGfxDX6Interface;

// A surface of the DirectDraw back end: it wraps one display surface and keeps the engine's
// description in step with the display's. Unlocked it draws through the display (KGfxDX6Ops),
// locked through the software table of its depth.
class KGfxDX6Surface : public KGfxSurface
{
    KSYS_DECLARE_CLASS(KGfxDX6Surface)

public:
    KGfxDX6Surface() = default;
    // Releases the palette, the texture interface and, when owned, the display surface.
    ~KGfxDX6Surface() override;

    // Makes the display surface for an engine description through the interface's display: 0,
    // or -1 when the display refuses it.
    int32_t Create(const KGfxSurfaceDesc& desc);
    // Wraps a display surface that exists (the primary, a page of a chain, a depth buffer).
    bool Attach(platform::display::Surface* surface, bool owns);

    bool Reset() override;
    bool IsLost() override;
    bool Restore() override;
    bool SetPalette(uint32_t count, uint8_t* entries, bool copy) override;
    void SetColourKey(uint32_t low, uint32_t high) override;

    platform::display::Surface* GetDDSurface() const { return m_surface; }
    // The pages of a flip chain trade their display surfaces when they are shown.
    void SetDDSurface(platform::display::Surface* surface) { m_surface = surface; }
    bool OwnsDDSurface() const { return m_ownsSurface; }
    const platform::display::SurfaceDesc& GetDDDesc() const { return m_ddDesc; }

private:
    platform::display::Display* GetDisplay() const;
    void FillDDDesc(const KGfxSurfaceDesc& desc);
    void ReleaseAll();

    bool m_ownsSurface = false;
    platform::display::SurfaceDesc m_ddDesc;
    platform::display::Surface* m_surface = nullptr;
    platform::display::Texture* m_texture = nullptr;
    platform::display::Palette* m_palette = nullptr;
};

} // namespace Karvo
