#pragma once

#include "Gfx/KGfxElementImageFrame.h"

namespace Karvo
{

// An image frame that takes the size of the surface's clip rectangle and draws at its top-left
// corner: during window painting, the window being painted.
class KGuiElementImageFrame : public KGfxElementImageFrame
{
    KSYS_DECLARE_CLASS(KGuiElementImageFrame)

public:
    KGuiElementImageFrame() = default;

    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;
};

} // namespace Karvo
