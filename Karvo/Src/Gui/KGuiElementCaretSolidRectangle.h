#pragma once

#include "Gfx/KGfxElementSolidRectangle.h"

namespace Karvo
{

// The edit control's caret: a filled bar without a border, placed relative to the clip
// rectangle's top-left corner. A width of 0 draws one pixel wide, a height of 0 as tall as the
// clip rectangle.
class KGuiElementCaretSolidRectangle : public KGfxElementSolidRectangle
{
    KSYS_DECLARE_CLASS(KGuiElementCaretSolidRectangle)

public:
    KGuiElementCaretSolidRectangle();

    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;
};

} // namespace Karvo
