#pragma once

#include "Gfx/KGfxMemoryInfo.h"
#include "Gfx/KGfxModeRequest.h"
#include "Gfx/KGfxPixelFormat.h"
#include "Gfx/KGfxRect.h"
#include "Sys/KSysArray.h"
#include "Sys/KSysList.h"
#include "Sys/KSysObject.h"
#include "platform/window/WindowHandle.h"

#include <cstdint>

namespace Karvo
{

class KGfxDevice;
class KGfxSurface;
class KGfxSystem;
struct KGfxSurfaceDesc;

// One open display of a graphics system, bound to a window: its mode, the pages the program
// draws into and shows, the primary surface, a depth buffer and the other surfaces it made.
// pages[back] is where a frame is drawn, pages[front] what was shown last.
class KGfxInterface : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxInterface)

public:
    explicit KGfxInterface(platform::window::WindowHandle window);
    // Close, then the list and the page array go.
    ~KGfxInterface() override;
    KGfxInterface(const KGfxInterface&) = delete;
    KGfxInterface& operator=(const KGfxInterface&) = delete;

    // Destroys every listed surface, the depth buffer, every page and the primary; true.
    virtual bool Close();
    // 0 or the back end's negative code of the step that failed.
    virtual int32_t Open(const KGfxModeRequest& request) = 0;
    // Shows pages[back] and moves the page indices on; false when nothing was shown.
    virtual bool Present(uint32_t argument) = 0;
    virtual KGfxSurface* CreateSurface(const KGfxSurfaceDesc& desc) = 0;
    virtual bool GetMemoryInfo(KGfxMemoryInfo& info) = 0;
    virtual bool SetPaletteEntry(uint32_t index, uint32_t red, uint32_t green, uint32_t blue);
    virtual bool GetPaletteEntry(uint32_t index, uint32_t& red, uint32_t& green, uint32_t& blue);
    // Gives the primary and the mode's pages a copy of the entries; the first index is not used.
    virtual bool SetPaletteEntries(uint32_t first, uint32_t count, uint8_t* entries);
    virtual bool GetPaletteEntries(uint32_t first, uint32_t count, uint8_t* entries);
    // Shows the primary as it is now, for what is drawn straight to the front page; false when
    // the back end shows nothing.
    virtual bool ShowPrimary() { return false; }

    // Null is ignored; a listed surface is unlisted; the surface is deleted. True.
    bool DestroySurface(KGfxSurface* surface);
    // Restores every surface that says it is lost (contents are not brought back).
    void RestoreSurfaces();
    // Logs the memory counts when the back end can tell them.
    void ReportVideoMemory();

    // The drawing contract of a frame: lock pages[back] (a failed lock restores the surfaces
    // and tries once more); false without a back page or when the lock fails.
    bool LockBackPage();
    // Unlocks pages[back] completely and gives it back its whole-page drawing state.
    void FinishBackPage();

    KGfxSystem* GetSystem() const { return m_system; }
    void SetSystem(KGfxSystem* system) { m_system = system; }
    KGfxDevice* GetDevice() const { return m_device; }
    platform::window::WindowHandle GetWindow() const { return m_window; }
    KGfxSurface* GetPrimary() const { return m_primary; }
    KGfxSurface* GetDepthBuffer() const { return m_depthBuffer; }
    int GetPageCount() const { return m_pages.GetSize(); }
    // The page at index, or null outside the page array.
    KGfxSurface* GetPage(uint32_t index) const;
    KGfxSurface* GetFrontPage() const { return GetPage(m_frontPage); }
    KGfxSurface* GetBackPage() const { return GetPage(m_backPage); }
    uint32_t GetFrontPageIndex() const { return m_frontPage; }
    uint32_t GetBackPageIndex() const { return m_backPage; }
    const KGfxModeRequest& GetMode() const { return m_mode; }
    const KGfxPixelFormat& GetPixelFormat() const { return m_pixelFormat; }
    uint32_t GetPageRotation() const { return m_pageRotation; }
    // The window's page in window terms: the client rectangle is the mode's page, and it lies
    // at the client area's origin, so the offset from client to primary is (0, 0).
    KGfxRect GetClientRect() const;
    void GetClientOrigin(int32_t& x, int32_t& y) const;
    const KSysListOf<KGfxSurface*>& GetSurfaces() const { return m_surfaces; }

protected:
    void SetDevice(KGfxDevice* device) { m_device = device; }
    void SetPrimary(KGfxSurface* primary) { m_primary = primary; }
    void SetDepthBuffer(KGfxSurface* depthBuffer) { m_depthBuffer = depthBuffer; }
    KSysArrayOf<KGfxSurface*>& Pages() { return m_pages; }
    KSysListOf<KGfxSurface*>& Surfaces() { return m_surfaces; }
    KGfxModeRequest& Mode() { return m_mode; }
    void SetPixelFormat(uint32_t id) { m_pixelFormat = KGfxGetPixelFormat(id); }
    void SetPageIndices(uint32_t front, uint32_t back)
    {
        m_frontPage = front;
        m_backPage = back;
    }
    // front = back, back = the next page.
    void RotatePageIndices();

private:
    KGfxSystem* m_system = nullptr;
    KGfxDevice* m_device = nullptr;
    platform::window::WindowHandle m_window;
    KGfxSurface* m_primary = nullptr;
    KSysArrayOf<KGfxSurface*> m_pages;
    KSysListOf<KGfxSurface*> m_surfaces;
    KGfxSurface* m_depthBuffer = nullptr;
    KGfxModeRequest m_mode;
    uint32_t m_frontPage = 0;
    uint32_t m_backPage = 0;
    KGfxPixelFormat m_pixelFormat;
    uint32_t m_pageRotation = 1;
};

} // namespace Karvo
