/*
 * Tracks a display's surfaces and runs the frame cycle on its pages. The front and back pages are
 * indices into one page array, so showing a frame moves numbers, not surfaces. Drawing is
 * bracketed by LockBackPage and FinishBackPage, and RotatePageIndices then gives the next frame
 * another page. Close hands the listed surfaces, depth buffer, pages and primary to
 * DestroySurface. The palette entry calls here are refusals that a derived class may override.
 */
#include "Gfx/KGfxInterface.h"

#include "Gfx/KGfxSurface.h"
#include "Sys/KSysLog.h"

#include <algorithm>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KGfxInterface, KSysObject)

KGfxInterface::KGfxInterface(platform::window::WindowHandle window)
    : m_window(window), m_pixelFormat(KGfxGetPixelFormat(KGfxPixelFormatNone))
{
}

KGfxInterface::~KGfxInterface()
{
    // Named with its class because an override in a derived class cannot run once that part of the
    // object is gone.
    KGfxInterface::Close();
    m_surfaces.RemoveAll();
    m_pages.RemoveAll();
}

bool KGfxInterface::Close()
{
    // DestroySurface unlinks the head before deleting it, which is what moves this loop on and
    // ends it.
    while (!m_surfaces.IsEmpty())
        DestroySurface(m_surfaces.GetHead()->value);
    DestroySurface(m_depthBuffer);
    m_depthBuffer = nullptr;
    for (int index = 0; index < m_pages.GetSize(); ++index)
        DestroySurface(m_pages[index]);
    m_pages.SetSize(0);
    DestroySurface(m_primary);
    m_primary = nullptr;
    return true;
}

bool KGfxInterface::DestroySurface(KGfxSurface* surface)
{
    if (!surface)
        return true;
    // A surface left in the list would be deleted again by Close.
    if (auto* node = m_surfaces.Find(surface))
        m_surfaces.RemoveNode(node);
    delete surface;
    return true;
}

void KGfxInterface::RestoreSurfaces()
{
    const auto restore = [](KGfxSurface* surface)
    {
        if (surface && surface->IsLost())
            surface->Restore();
    };
    for (auto* node = m_surfaces.GetHead(); node; node = node->next)
        restore(node->value);
    restore(m_depthBuffer);
    for (int index = 0; index < m_pages.GetSize(); ++index)
        restore(m_pages[index]);
    restore(m_primary);
}

void KGfxInterface::ReportVideoMemory()
{
    KGfxMemoryInfo info{};
    if (!GetMemoryInfo(info))
        return;
    // Shifting by 10 turns bytes into K: 8388608 becomes 8192K.
    KSysLog("KARVO: Video: Local video memory %uK/%uK\n", info.localFree >> 10,
            info.localTotal >> 10);
    KSysLog("KARVO: Video: Non-local video memory %uK/%uK\n", info.nonLocalFree >> 10,
            info.nonLocalTotal >> 10);
    KSysLog("KARVO: Video: Texture memory %uK/%uK\n", info.textureFree >> 10,
            info.textureTotal >> 10);
}

bool KGfxInterface::SetPaletteEntry(uint32_t, uint32_t, uint32_t, uint32_t)
{
    return false;
}

bool KGfxInterface::GetPaletteEntry(uint32_t, uint32_t&, uint32_t&, uint32_t&)
{
    return false;
}

bool KGfxInterface::SetPaletteEntries(uint32_t, uint32_t count, uint8_t* entries)
{
    if (m_primary)
        m_primary->SetPalette(count, entries, true);
    // The mode may name more pages than were made, so the smaller count bounds the loop.
    const int pages = std::min<int>(static_cast<int>(m_mode.pages), m_pages.GetSize());
    for (int index = 0; index < pages; ++index)
        m_pages[index]->SetPalette(count, entries, true);
    return true;
}

bool KGfxInterface::GetPaletteEntries(uint32_t, uint32_t, uint8_t*)
{
    return false;
}

KGfxSurface* KGfxInterface::GetPage(uint32_t index) const
{
    return index < static_cast<uint32_t>(m_pages.GetSize()) ? m_pages[static_cast<int>(index)]
                                                            : nullptr;
}

void KGfxInterface::RotatePageIndices()
{
    const uint32_t count = static_cast<uint32_t>(m_pages.GetSize());
    // The front must take the old back index before that index moves. With three pages, front 0
    // and back 1 become 1 and 2, then 2 and 0. With one page both stay 0.
    m_frontPage = m_backPage;
    m_backPage = count > 0 ? (m_backPage + 1) % count : 0;
}

bool KGfxInterface::LockBackPage()
{
    KGfxSurface* page = GetBackPage();
    if (!page || !page->GetUnlockedOps())
        return false;
    if (page->Lock())
        return true;
    RestoreSurfaces();
    return page->Lock();
}

void KGfxInterface::FinishBackPage()
{
    KGfxSurface* page = GetBackPage();
    if (!page || !page->GetUnlockedOps())
        return;
    // Locks are counted, so nested ones left by drawing code are released too.
    while (page->GetLockCount() > 0)
        page->Unlock();
    page->SetOrigin(0, 0);
    const KGfxRect whole = {0, 0, static_cast<int32_t>(page->GetWidth()),
                            static_cast<int32_t>(page->GetHeight())};
    page->SetClipRect(whole);
    page->SetViewport(whole);
}

KGfxRect KGfxInterface::GetClientRect() const
{
    return {0, 0, static_cast<int32_t>(m_mode.width), static_cast<int32_t>(m_mode.height)};
}

void KGfxInterface::GetClientOrigin(int32_t& x, int32_t& y) const
{
    x = 0;
    y = 0;
}

} // namespace Karvo
