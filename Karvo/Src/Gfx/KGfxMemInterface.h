#pragma once

#include "Gfx/KGfxInterface.h"

namespace Karvo
{

class KGfxMemSystem;

// The memory back end's interface: it opens nothing, shows nothing and makes memory surfaces,
// which it does not list.
class KGfxMemInterface : public KGfxInterface
{
    KSYS_DECLARE_CLASS(KGfxMemInterface)

public:
    explicit KGfxMemInterface(platform::window::WindowHandle window) : KGfxInterface(window) {}

    int32_t Open(const KGfxModeRequest&) override { return 0; }
    bool Present(uint32_t) override { return true; }
    // A memory surface, or none when the description is refused.
    KGfxSurface* CreateSurface(const KGfxSurfaceDesc& desc) override;
    bool GetMemoryInfo(KGfxMemoryInfo&) override { return false; }
};

} // namespace Karvo
