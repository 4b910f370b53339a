/*
 * Keeps a device's display modes and depth formats and picks the modes that suit a request. The
 * full mode list owns its records, while the filtered list only borrows the same pointers.
 * Searches read the filtered list alone, so ApplyModeFilter has to run again after modes are added
 * or sorted before a search sees the change.
 */
#include "Gfx/KGfxDevice.h"

#include "Gfx/KGfxPixelFormat.h"
#include "platform/display/Display.h"

#include <algorithm>

namespace Karvo
{

namespace
{

bool KeepEveryMode(const KGfxModeRecord&)
{
    return true;
}

uint32_t DepthOf(const KGfxModeRecord& mode)
{
    return KGfxGetPixelFormat(mode.pixelFormat).bitsPerPixel;
}

} // namespace

KGfxDevice::KGfxDevice()
{
    // The mode list is still empty here; the call leaves m_filter non-null, which ApplyModeFilter
    // relies on.
    SetModeFilter(nullptr);
}

KGfxDevice::~KGfxDevice()
{
    // m_filtered shares these pointers, so only m_modes is walked and each record is freed once.
    for (int index = 0; index < m_modes.GetSize(); ++index)
        delete m_modes[index];
    for (int index = 0; index < m_depthFormats.GetSize(); ++index)
        delete m_depthFormats[index];
}

void KGfxDevice::SetModeFilter(KGfxModeFilter filter)
{
    m_filter = filter ? filter : &KeepEveryMode;
    ApplyModeFilter();
}

void KGfxDevice::ApplyModeFilter()
{
    m_filtered.SetSize(0);
    for (int index = 0; index < m_modes.GetSize(); ++index)
    {
        if (m_filter(*m_modes[index]))
            m_filtered.Add(m_modes[index]);
    }
}

int KGfxDevice::CompareModes(const KGfxModeRecord& a, const KGfxModeRecord& b)
{
    const uint32_t depthA = DepthOf(a);
    const uint32_t depthB = DepthOf(b);
    if (depthA != depthB)
        return depthA > depthB ? -1 : 1;
    // Widened before multiplying so a large area does not overflow 32 bits. At equal depth, 800 by
    // 600 (480000) sorts before 640 by 480 (307200).
    const uint64_t areaA = uint64_t{a.width} * a.height;
    const uint64_t areaB = uint64_t{b.width} * b.height;
    if (areaA != areaB)
        return areaA > areaB ? -1 : 1;
    return 0;
}

void KGfxDevice::SortModes()
{
    KGfxModeRecord** first = m_modes.GetData();
    if (!first)
        return;
    // Stable, so modes of equal depth and area keep their relative order.
    std::stable_sort(first, first + m_modes.GetSize(),
                     [](const KGfxModeRecord* a, const KGfxModeRecord* b)
                     { return CompareModes(*a, *b) < 0; });
}

bool KGfxDevice::FindModes(const KGfxModeRequest* request, KSysArrayOf<KGfxModeRecord*>& out) const
{
    if (!request)
    {
        for (int index = 0; index < m_filtered.GetSize(); ++index)
            out.Add(m_filtered[index]);
        return true;
    }
    uint32_t depth = request->bitsPerPixel;
    // A windowed request that names no depth is held to the desktop's; a full-screen one accepts
    // any depth.
    if (depth == 0 && !request->fullScreen)
        depth = platform::display::Backend().DesktopDepth();
    const bool needsDepthFormat = request->depthBits != 0 || request->stencilBits != 0;
    // Both bit counts must match one format exactly; otherwise nothing is added to out, though the
    // result is still true.
    if (needsDepthFormat && !FindDepthFormat(request->depthBits, request->stencilBits))
        return true;
    for (int index = 0; index < m_filtered.GetSize(); ++index)
    {
        KGfxModeRecord* mode = m_filtered[index];
        if (!request->anySize && request->width != 0 && request->width != mode->width)
            continue;
        if (!request->anySize && request->height != 0 && request->height != mode->height)
            continue;
        if (depth != 0 && depth != mode->bitsPerPixel)
            continue;
        out.Add(mode);
    }
    return true;
}

KGfxDepthFormat* KGfxDevice::FindDepthFormat(uint8_t depthBits, uint8_t stencilBits) const
{
    for (int index = 0; index < m_depthFormats.GetSize(); ++index)
    {
        KGfxDepthFormat* format = m_depthFormats[index];
        if (format->depthBits == depthBits && format->stencilBits == stencilBits)
            return format;
    }
    return nullptr;
}

} // namespace Karvo
