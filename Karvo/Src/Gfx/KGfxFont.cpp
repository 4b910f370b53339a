/*
 * Gives each virtual font call a do-nothing default, so a derived font overrides just what it
 * supports.
 */
#include "Gfx/KGfxFont.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxFont, KSysObject)

void KGfxFont::DrawText(KGfxSurface*, const char*, int32_t, int32_t, uint32_t) {}

int32_t KGfxFont::GetTextWidth(const char*)
{
    return 0;
}

int32_t KGfxFont::GetHeight(uint32_t)
{
    return 0;
}

KGfxSize* KGfxFont::GetMaxCharSize(KGfxSize* size)
{
    return size;
}

} // namespace Karvo
