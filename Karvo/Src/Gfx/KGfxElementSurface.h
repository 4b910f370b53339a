#pragma once

#include "Gfx/KGfxElement.h"

#include <cstdint>

namespace Karvo
{

// A surface that code hands the element, blitted at the point, tiled or centred. It cannot be
// made from a description: ReadAttributes always refuses.
class KGfxElementSurface : public KGfxElement
{
    KSYS_DECLARE_CLASS(KGfxElementSurface)

public:
    KGfxElementSurface() = default;
    ~KGfxElementSurface() override;

    bool ReadAttributes(const KSysScriptValue& attributes) override;
    // The surface's width and height from its description; 0 without a surface.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;

    // A surface the element owns goes back to its interface (KGfxSurface::Destroy) before the
    // new one is stored.
    void SetSurface(KGfxSurface* surface, bool owns);
    void SetLockSource(bool lock) { m_lockSource = lock; }

    KGfxSurface* GetSurface() const { return m_surface; }
    bool OwnsSurface() const { return m_ownsSurface; }

private:
    void Blit(KGfxSurface* target, int32_t x, int32_t y);

    KGfxSurface* m_surface = nullptr;
    uint32_t m_colourKey = 0;
    bool m_ownsSurface = false;
    bool m_lockSource = true;
};

} // namespace Karvo
