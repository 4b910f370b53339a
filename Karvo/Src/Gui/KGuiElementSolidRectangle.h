#pragma once

#include "Gfx/KGfxElementSolidRectangle.h"

namespace Karvo
{

// A solid rectangle that takes the size of the surface's clip rectangle and draws at its top-left
// corner: during window painting, the window being painted.
class KGuiElementSolidRectangle : public KGfxElementSolidRectangle
{
    KSYS_DECLARE_CLASS(KGuiElementSolidRectangle)

public:
    KGuiElementSolidRectangle() = default;

    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;
};

} // namespace Karvo
