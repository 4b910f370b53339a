#pragma once

#include "Gfx/KGfxElementAnimation.h"

namespace Karvo
{

// An animation whose frame follows the state of the window it is drawn for: 0 normal,
// 1 highlighted, 2 pressed, 3 disabled; frame 0 for a state beyond the last frame. Made only
// through its class record.
class KGuiElementAnimationButton : public KGfxElementAnimation
{
    KSYS_DECLARE_CLASS(KGuiElementAnimationButton)

public:
    KGuiElementAnimationButton() = default;

    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;
};

} // namespace Karvo
