/*
 * Works out where movie frames land. Width is limited first and height second, each step scaling
 * the other side to keep the proportions.
 */
#include "Gfx/KGfxMovie.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KGfxMovie, KSysObject)

void KGfxMovie::SetDestRect(const KGfxRect& rect, int32_t mode)
{
    if (mode == FitStretch)
    {
        m_destRect = rect;
        return;
    }
    // An unknown size fits as nothing; no step divides by a size of 0.
    int64_t width = GetWidth();
    int64_t height = GetHeight();
    if (width <= 0 || height <= 0)
    {
        width = 0;
        height = 0;
    }
    const int64_t rectWidth = rect.Width();
    const int64_t rectHeight = rect.Height();
    // A 640x480 movie in a 320x200 rectangle becomes 320x240 here, then 266x200 below; centring
    // adds 27 to the left.
    if (width > rectWidth && width > 0)
    {
        height = rectWidth * height / width;
        width = rectWidth;
    }
    if (height > rectHeight && height > 0)
    {
        width = rectHeight * width / height;
        height = rectHeight;
    }
    int64_t left = rect.left;
    int64_t top = rect.top;
    if (mode == FitCentred)
    {
        left += (rectWidth - width) / 2;
        top += (rectHeight - height) / 2;
    }
    else if (mode != FitTopLeft)
    {
        // An unknown mode keeps the previous destination rectangle.
        return;
    }
    m_destRect = {static_cast<int32_t>(left), static_cast<int32_t>(top),
                  static_cast<int32_t>(left + width), static_cast<int32_t>(top + height)};
}

} // namespace Karvo
