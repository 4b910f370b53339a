#pragma once

#include "Gfx/KGfxSurface.h"

namespace Karvo
{

// A surface whose pixels live in ordinary memory, its own or given by the caller.
class KGfxMemSurface : public KGfxSurface
{
    KSYS_DECLARE_CLASS(KGfxMemSurface)

public:
    // The largest pixel buffer a memory surface allocates.
    static constexpr uint64_t kMaxPixelBytes = 64ull * 1024 * 1024;

    KGfxMemSurface() = default;
    ~KGfxMemSurface() override;

    // 0 on success; 1 when the description is refused (caps, flags, pixel format or size).
    int32_t Create(const KGfxSurfaceDesc& desc);
    // Software tables of the depth for both states, then the base reset.
    bool Reset() override;

private:
    bool AcceptsDescription();
    bool AttachPixels();
    void FreePixels();

    bool m_ownsBuffer = false;
};

} // namespace Karvo
