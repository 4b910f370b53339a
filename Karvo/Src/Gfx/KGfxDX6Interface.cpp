/*
 * Opens, shows and closes a display through DirectDraw, in a window or full screen. Open picks a
 * mode record, then OpenDisplay makes the primary, the pages, the depth buffer, the 3D device, the
 * clipper and the palette in that order, each step using what earlier ones stored. Present shows
 * the back page by flipping the chain or by copying to the window, and moves the page indices on
 * when the page rotation is 1. Opening the same device again keeps the DirectDraw object and makes
 * new surfaces. Close releases the DirectDraw object last.
 */
#include "Gfx/KGfxDX6Interface.h"

#include "Gfx/KGfxDX6Convert.h"
#include "Gfx/KGfxDX6Driver.h"
#include "Gfx/KGfxDX6Surface.h"
#include "Gfx/KGfxDX6System.h"
#include "Gfx/KGfxDefaultPalette.h"
#include "Sys/KSysLog.h"

namespace Karvo
{

namespace pd = platform::display;

KSYS_DEFINE_ABSTRACT_CLASS(KGfxDX6Interface, KGfxInterface)

namespace
{

constexpr uint32_t kFullScreenLevel =
    pd::kLevelFullScreen | pd::kLevelAllowReboot | pd::kLevelExclusive;
constexpr uint8_t kPaletteExplicit = 2;
constexpr uint8_t kPaletteReserved = 5;
constexpr uint32_t kPaletteEntries = 256;

// Gives null for a null surface and for one of another class, so callers test one result for both
// cases.
pd::Surface* DDSurfaceOf(KGfxSurface* surface)
{
    if (!surface || !surface->IsKindOf(KSYS_CLASS(KGfxDX6Surface)))
        return nullptr;
    return static_cast<KGfxDX6Surface*>(surface)->GetDDSurface();
}

} // namespace

KGfxDX6Interface::KGfxDX6Interface(platform::window::WindowHandle window) : KGfxInterface(window) {}

KGfxDX6Interface::~KGfxDX6Interface()
{
    // The qualified name fixes which Close runs during destruction. A Close made earlier does no
    // harm, because each pointer is tested before use and nulled after release.
    KGfxDX6Interface::Close();
}

// The class is checked before the cast, so a primary of another kind counts as none. CreatePages
// and AttachClipper use the result untested, which holds only because OpenDisplay runs
// CreatePrimary before them.
KGfxDX6Surface* KGfxDX6Interface::Primary() const
{
    KGfxSurface* primary = GetPrimary();
    if (!primary || !primary->IsKindOf(KSYS_CLASS(KGfxDX6Surface)))
        return nullptr;
    return static_cast<KGfxDX6Surface*>(primary);
}

void KGfxDX6Interface::ReleaseDevice3D()
{
    if (!m_device3D)
        return;
    // Release returns the references that remain. A count above zero is only logged, and the
    // pointer is dropped either way, so the next open starts without a device.
    if (m_device3D->Release() != 0)
        KSysLog("KARVO: Video: D3D device has non-zero reference count!!\n");
    m_device3D = nullptr;
}

bool KGfxDX6Interface::Close()
{
    // The window gives up exclusive use and the desktop mode comes back while the DirectDraw
    // object still exists, since both calls go through it.
    if (m_directDraw)
    {
        m_directDraw->SetCooperativeLevel(GetWindow(), pd::kLevelNormal);
        m_directDraw->RestoreDisplayMode();
    }
    // The 3D device was created on a back page, so it is released before the base class closes.
    ReleaseDevice3D();
    KGfxInterface::Close();
    if (m_clipper)
        m_clipper->Release();
    m_clipper = nullptr;
    if (m_palette)
        m_palette->Release();
    m_palette = nullptr;
    if (m_direct3D)
        m_direct3D->Release();
    m_direct3D = nullptr;
    // The surfaces, clipper, palette and Direct3D interface all came from this object, so it goes
    // last. A count other than zero here means that something still holds it.
    if (m_directDraw && m_directDraw->Release() != 0)
        KSysLog("KARVO: Video: DirectDraw driver has non-zero reference count!!\n");
    m_directDraw = nullptr;
    return true;
}

// Matches the request to a mode of the device, then keeps or replaces the DirectDraw object and
// hands over to OpenDisplay. Failures in OpenDisplay return at once and leave what was made so far
// in the members, where the next Close finds it.
int32_t KGfxDX6Interface::Open(const KGfxModeRequest& request)
{
    // A copy is filled in, since the caller's request is const: a missing device becomes the
    // system's first, and a windowed depth of 0 becomes the desktop's. On a 16-bit desktop, a
    // windowed request for 0 bits searches for 16.
    KGfxModeRequest wanted = request;
    if (!wanted.device && GetSystem())
        wanted.device = GetSystem()->GetFirstDevice();
    const uint32_t desktopDepth = pd::Backend().DesktopDepth();
    if (!wanted.fullScreen && wanted.bitsPerPixel == 0)
        wanted.bitsPerPixel = desktopDepth;
    if (wanted.fullScreen && wanted.anySize)
    {
        KSysLog("KARVO: Video: Can't set any size width and height when fullscreen.\n");
        return KGfxDX6OpenNoMode;
    }
    KSysLog("KARVO: Video: Matching video mode %ux%ux%u (%s)... ", wanted.width, wanted.height,
            wanted.bitsPerPixel, wanted.fullScreen ? "fullscreen" : "windowed");
    // A null device or one of another class leaves the matches empty and ends as a mode not found,
    // so device is not null past that test.
    auto* device = dynamic_cast<KGfxDX6Device*>(wanted.device);
    KSysArrayOf<KGfxModeRecord*> matches;
    if (device)
        device->FindModes(&wanted, matches);
    if (matches.IsEmpty())
    {
        // Nothing of the open display is touched.
        KSysLog("not found!\n");
        return KGfxDX6OpenNoMode;
    }
    KSysLog("found!\n");

    // Create3DDevice appends to the device's texture formats, so the old list is emptied first;
    // otherwise each reopening would list the same formats again.
    if (GetMode().device)
        GetMode().device->GetTextureFormats().SetSize(0);
    SetDevice(device);
    // The same device keeps its display, but only while one is held: an earlier open may have
    // given it up.
    const bool newDevice = !(GetMode().device == device && m_directDraw);
    // With the same device, the DirectDraw object, the Direct3D interface, the clipper and the
    // palette stay. Only the 3D device and what the base class closes are given up.
    if (!newDevice)
    {
        ReleaseDevice3D();
        KGfxInterface::Close();
    }
    else
    {
        Close();
        m_hardwareCaps = {};
        m_emulationCaps = {};
        const auto* driver = static_cast<const KGfxDX6Driver*>(device->GetDriver());
        // A device without a driver passes on a null GUID. Without a system there is no one to
        // create the object, and the open fails just below.
        const pd::Guid* guid = driver ? driver->GetGuid() : nullptr;
        m_directDraw = m_dx6System ? m_dx6System->CreateDirectDraw(guid) : nullptr;
        if (!m_directDraw)
        {
            KSysLog("KARVO: Video: Unable to initialize DirectDraw.\n");
            return KGfxDX6OpenNoDirectDraw;
        }
        m_directDraw->GetCaps(&m_hardwareCaps, &m_emulationCaps);
    }

    KGfxModeRequest& mode = Mode();
    // The first match overwrites the whole mode, so the request's own choices have to be written
    // after it. The size is taken from the request only for anySize; otherwise the record's size
    // stands.
    mode = *matches[0];
    if (wanted.anySize)
    {
        mode.width = wanted.width;
        mode.height = wanted.height;
    }
    mode.pages = wanted.pages;
    mode.fullScreen = wanted.fullScreen;
    mode.anySize = wanted.anySize;
    mode.use3D = wanted.use3D;
    mode.depthBits = wanted.depthBits;
    mode.stencilBits = wanted.stencilBits;
    SetPixelFormat(mode.pixelFormat);
    return OpenDisplay(*device, newDevice, wanted);
}

// Builds the display on the DirectDraw object that Open left in place. The helpers answer 0 for
// success, so any other value is passed straight back as Open's result.
int32_t KGfxDX6Interface::OpenDisplay(KGfxDX6Device& device, bool newDevice,
                                      const KGfxModeRequest& request)
{
    KGfxModeRequest& mode = Mode();
    const bool hardware = (device.GetFlags() & KGfxDeviceHardware) != 0;
    const bool on3D = (device.GetFlags() & KGfxDevice3D) != 0;
    // System memory is used when asked for, or for a window on a device without hardware. Full
    // screen on such a device still uses video memory unless the request says otherwise. The
    // choice also decides between a flip chain and separate pages.
    m_systemMemory = request.systemMemory || (!mode.fullScreen && !hardware);
    mode.systemMemory = m_systemMemory;
    KSysLog("KARVO: Video: Requesting %s memory for surfaces.\n",
            m_systemMemory ? "system" : "video");

    uint32_t level = kFullScreenLevel;
    if (!mode.fullScreen)
    {
        // A window shares the desktop's depth and cannot change it, so a 16-bit request on a
        // 32-bit desktop ends here, before the cooperative level is touched.
        const uint32_t desktopDepth = pd::Backend().DesktopDepth();
        if (desktopDepth != mode.bitsPerPixel)
        {
            KSysLog("KARVO: Video: The requested color depth %u and the desktop depth %u are "
                    "different.\n",
                    mode.bitsPerPixel, desktopDepth);
            KSysLog("KARVO: Video: The video mode cannot be set.\n");
            return KGfxDX6OpenDepthDiffers;
        }
        level = pd::kLevelNormal;
    }
    if (m_directDraw->SetCooperativeLevel(GetWindow(), level) != pd::kOk)
    {
        KSysLog("KARVO: Video: Unable to set cooperative level.\n");
        return KGfxDX6OpenCooperativeLevel;
    }
    // An interface kept from the last open of the same device is used again. It is queried for a
    // new device, or when the earlier open never got one.
    if (on3D && (newDevice || !m_direct3D) &&
        (m_directDraw->QueryDirect3D(&m_direct3D) != pd::kOk || !m_direct3D))
    {
        KSysLog("KARVO: Video: Couldn't query the Direct3D interface");
        return KGfxDX6OpenNoDirect3D;
    }
    // The display mode is set after the exclusive level has been granted and before the primary is
    // made, so that the primary is created in the new mode.
    if (mode.fullScreen &&
        m_directDraw->SetDisplayMode(mode.width, mode.height, mode.bitsPerPixel) != pd::kOk)
    {
        KSysLog("KARVO: Video: Unable to set display mode.\n");
        return KGfxDX6OpenDisplayMode;
    }
    if (const int32_t failed = CreatePrimary(on3D))
        return failed;
    if (const int32_t failed = CreatePages(on3D))
        return failed;
    // Page 0 starts at the front and page 1 at the back. With a single page both indices are 0,
    // and drawing goes to the page that is shown.
    SetPageIndices(0, mode.pages > 1 ? 1 : 0);
    if (on3D && mode.use3D)
    {
        // The depth buffer is attached before the 3D device is created, so the device is made on a
        // back page that already carries it.
        if (const int32_t failed = CreateDepthBuffer(device, request))
            return failed;
    }
    if (on3D)
    {
        if (const int32_t failed = Create3DDevice(device))
            return failed;
    }
    if (!mode.fullScreen)
    {
        if (const int32_t failed = AttachClipper())
            return failed;
    }
    // This reads the format as CreatePrimary left it, which may differ from the one in the mode
    // record.
    if (GetPixelFormat().bitsPerPixel == 8)
    {
        if (const int32_t failed = AttachPalette())
            return failed;
    }
    ReportVideoMemory();
    return KGfxDX6OpenOk;
}

// Makes the surface that is on screen, together with its back buffers when the display can flip,
// and lets its real pixel format overrule the requested one.
int32_t KGfxDX6Interface::CreatePrimary(bool on3D)
{
    KGfxModeRequest& mode = Mode();
    pd::SurfaceDesc desc;
    // The primary is the window's own page, so it is made at the mode's size.
    desc.flags = pd::kDescCaps | pd::kDescWidth | pd::kDescHeight;
    desc.width = mode.width;
    desc.height = mode.height;
    desc.caps = pd::kCapsPrimarySurface;
    // Only a full-screen display in video memory with several pages gets a flip chain. The count
    // leaves out the primary: 3 pages ask for 2 back buffers.
    if (mode.pages > 1 && mode.fullScreen && !m_systemMemory)
    {
        desc.flags |= pd::kDescBackBufferCount;
        desc.backBufferCount = mode.pages - 1;
        desc.caps = pd::kCapsPrimarySurface | pd::kCapsFlip | pd::kCapsComplex |
                    (on3D ? pd::kCaps3DDevice : 0);
    }
    pd::Surface* made = nullptr;
    if (m_directDraw->CreateSurface(desc, &made) != pd::kOk || !made)
    {
        KSysLog("KARVO: Video: Couldn't create primary surface.\n");
        return KGfxDX6OpenPrimary;
    }
    auto* primary = new KGfxDX6Surface;
    primary->SetInterface(this);
    primary->Attach(made, true);
    SetPrimary(primary);
    const uint32_t primaryFormat = primary->GetDesc().GetPixelFormat();
    // The surface's format wins over the requested one. CreatePages makes separate pages in
    // mode.pixelFormat, so the correction has to come before it.
    if (primaryFormat != mode.pixelFormat)
    {
        KSysLog("KARVO: Video: Pixel format of primary surface is different than requested "
                "format.\n");
        mode.pixelFormat = primaryFormat;
        SetPixelFormat(primaryFormat);
    }
    return KGfxDX6OpenOk;
}

void KGfxDX6Interface::AddPage(pd::Surface* surface)
{
    auto* page = new KGfxDX6Surface;
    page->SetInterface(this);
    page->Attach(surface, false);
    Pages().Add(page);
    // The new page is filled at once, within the part of its viewport that its clip rectangle
    // admits, so that it does not first show what its memory held.
    KGfxRect area;
    KGfxIntersectRect(area, page->GetViewport(), page->GetClipRect());
    page->FillRect(area.left, area.top, area.right, area.bottom);
}

// Fills Pages() in one of two ways: with wrappers around the primary and its back buffers, or with
// separate offscreen surfaces that CopyToWindow copies from.
int32_t KGfxDX6Interface::CreatePages(bool on3D)
{
    const KGfxModeRequest& mode = Mode();
    if (mode.fullScreen && !m_systemMemory)
    {
        // Page 0 wraps the same display surface as the primary, and the back buffers follow it in
        // the order they are listed. Flip relies on page 0 starting out as the front.
        pd::Surface* front = Primary()->GetDDSurface();
        auto* page = new KGfxDX6Surface;
        page->SetInterface(this);
        page->Attach(front, false);
        Pages().Add(page);
        front->EnumAttachedSurfaces(
            [this](pd::Surface* surface, const pd::SurfaceDesc& desc)
            {
                if (desc.caps & pd::kCapsBackBuffer)
                    AddPage(surface);
                return true;
            });
        return KGfxDX6OpenOk;
    }
    for (uint32_t index = 0; index < mode.pages; ++index)
    {
        KGfxSurfaceDesc desc;
        desc.Set(mode.width, mode.height, mode.pixelFormat, 0, nullptr);
        desc.caps = KGfxCapsOffscreenPlain | KGfxCapsSystemMemory |
                    (m_systemMemory ? 0u : uint32_t{KGfxCapsVideoMemory}) |
                    (on3D ? uint32_t{KGfxCaps3DDevice} : 0u);
        KGfxSurface* page = CreateSurface(desc);
        if (!page)
        {
            KSysLog("KARVO: Video: Couldn't create display page.\n");
            return KGfxDX6OpenPrimary;
        }
        // CreateSurface has put the page at the end of the general surface list. It is taken out
        // again so that it belongs to Pages() alone and not to both lists.
        Surfaces().RemoveNode(Surfaces().Find(page));
        Pages().Add(page);
    }
    return KGfxDX6OpenOk;
}

int32_t KGfxDX6Interface::CreateDepthBuffer(KGfxDX6Device& device, const KGfxModeRequest& request)
{
    const KGfxModeRequest& mode = Mode();
    const auto& formats = device.GetDepthFormats();
    const KGfxDepthFormat* format = nullptr;
    // With 0 depth bits and 0 stencil bits the request leaves the choice open, and the device's
    // first format is taken. Any other pair has to be found by FindDepthFormat.
    if (mode.depthBits == 0 && mode.stencilBits == 0)
        format = formats.IsEmpty() ? nullptr : formats[0];
    else
        format = device.FindDepthFormat(mode.depthBits, mode.stencilBits);
    if (!format)
    {
        KSysLog("KARVO: Video: Couldn't find a depth buffer format.\n");
        return KGfxDX6OpenNoDepthFormat;
    }
    pd::SurfaceDesc desc;
    desc.flags = pd::kDescCaps | pd::kDescWidth | pd::kDescHeight | pd::kDescPixelFormat;
    desc.width = mode.width;
    desc.height = mode.height;
    desc.pixelFormat = format->format;
    // This differs from m_systemMemory in that full screen plays no part: a device without
    // hardware gets its depth buffer in system memory even there.
    const bool inSystem = request.systemMemory || !(device.GetFlags() & KGfxDeviceHardware);
    desc.caps = pd::kCapsDepthBuffer | (inSystem ? pd::kCapsSystemMemory : pd::kCapsVideoMemory);
    pd::Surface* made = nullptr;
    if (m_directDraw->CreateSurface(desc, &made) != pd::kOk || !made)
    {
        KSysLog("KARVO: Video: Couldn't create depth buffer surface.\n");
        return KGfxDX6OpenDepthBuffer;
    }
    auto* depth = new KGfxDX6Surface;
    depth->SetInterface(this);
    depth->Attach(made, true);
    SetDepthBuffer(depth);
    bool attached = true;
    // Full screen, the buffer goes on the back page alone. In a window, CopyToWindow moves the
    // render target from page to page, so every page needs the buffer; the loop stops at the first
    // page that refuses it.
    if (mode.fullScreen)
    {
        pd::Surface* back = DDSurfaceOf(GetBackPage());
        attached = back && back->AddAttachedSurface(made) == pd::kOk;
    }
    else
    {
        for (int index = 0; index < GetPageCount() && attached; ++index)
        {
            pd::Surface* page = DDSurfaceOf(GetPage(static_cast<uint32_t>(index)));
            attached = page && page->AddAttachedSurface(made) == pd::kOk;
        }
    }
    if (!attached)
    {
        KSysLog("KARVO: Video: Couldn't attach the depth buffer to the primary surface.\n");
        return KGfxDX6OpenAttachDepthBuffer;
    }
    return KGfxDX6OpenOk;
}

// Keeps plain RGB formats of at least 8 bits. A 16-bit RGB format is added, while an RGB format
// that also carries a palette flag is left out whatever its size.
void KGfxDX6Interface::AddTextureFormat(const pd::PixelFormat& format, KGfxDevice& device)
{
    const uint32_t indexed =
        pd::kPixelPalette4 | pd::kPixelPaletteTo8 | pd::kPixelPalette1 | pd::kPixelPalette2;
    if ((format.flags & pd::kPixelRgb) && format.bitCount >= 8 && !(format.flags & indexed))
        device.GetTextureFormats().Add(KGfxPixelFormatFromDD(format));
}

int32_t KGfxDX6Interface::Create3DDevice(KGfxDX6Device& device)
{
    pd::Surface* back = DDSurfaceOf(GetBackPage());
    // The tests run left to right, so the GUID is dereferenced and the device created only once
    // the interface, the back page and the GUID are known to exist.
    if (!m_direct3D || !back || !device.GetGuid() ||
        m_direct3D->CreateDevice(*device.GetGuid(), back, &m_device3D) != pd::kOk || !m_device3D)
    {
        // The pointer is cleared whatever the failed call left in it, since ReleaseDevice3D and
        // CopyToWindow take any non-null value for a live device.
        m_device3D = nullptr;
        KSysLog("KARVO: Video: Couldn't create the Direct3D device.\n");
        return KGfxDX6OpenDevice3D;
    }
    const pd::Result listed = m_device3D->EnumTextureFormats(
        [&device](const pd::PixelFormat& format)
        {
            AddTextureFormat(format, device);
            return true;
        });
    if (listed != pd::kOk)
    {
        KSysLog("KARVO: Video: Couldn't enumerate texture formats.\n");
        return KGfxDX6OpenTextureFormats;
    }
    return KGfxDX6OpenOk;
}

int32_t KGfxDX6Interface::AttachClipper()
{
    // A new display gets a clipper for the window; a display kept from the last open gives its
    // clipper to the new primary.
    if (!m_clipper)
    {
        if (m_directDraw->CreateClipper(0, &m_clipper) != pd::kOk || !m_clipper)
        {
            m_clipper = nullptr;
            return KGfxDX6OpenTextureFormats;
        }
        if (m_clipper->SetWindow(0, GetWindow()) != pd::kOk)
            return KGfxDX6OpenClipperWindow;
    }
    // Each open makes a new primary, so the clipper is attached every time, even when it was kept.
    if (Primary()->GetDDSurface()->SetClipper(m_clipper) != pd::kOk)
        return KGfxDX6OpenAttachClipper;
    return KGfxDX6OpenOk;
}

int32_t KGfxDX6Interface::AttachPalette()
{
    // The flag bytes are written into the shared default palette itself, and before CreatePalette
    // reads it. They depend on the mode, so a palette kept from the last open is replaced rather
    // than reused.
    SetPaletteFlags(KGfxDefaultPalette.data(), GetMode().fullScreen);
    if (m_palette)
        m_palette->Release();
    m_palette = nullptr;
    m_directDraw->CreatePalette(pd::kPalette8Bit | pd::kPaletteAllow256, KGfxDefaultPalette.data(),
                                &m_palette);
    if (Primary()->GetDDSurface()->SetPalette(m_palette) != pd::kOk)
    {
        KSysLog("KARVO: Video: Couldn't attach palette to primary surface.\n");
        return KGfxDX6OpenAttachPalette;
    }
    return KGfxDX6OpenOk;
}

// Flips only full screen, in video memory and with a page rotation of 1; every other case copies.
// The argument is ignored. False means that nothing was shown, either for want of a surface or
// because the call failed.
bool KGfxDX6Interface::Present(uint32_t)
{
    KGfxDX6Surface* primary = Primary();
    if (!m_directDraw || !primary || !primary->GetDDSurface() || !DDSurfaceOf(GetBackPage()))
        return false;
    if (GetMode().fullScreen && !m_systemMemory && GetPageRotation() == 1)
        return Flip();
    return CopyToWindow();
}

bool KGfxDX6Interface::Flip()
{
    const int count = GetPageCount();
    // A single page is the primary itself: what was drawn is shown as it is.
    const pd::Result result =
        count == 1 ? m_directDraw->ShowPrimary() : Primary()->GetDDSurface()->Flip();
    // After a failure the pages and indices stay as they were. Lost surfaces are restored, but
    // this frame is not tried again; the caller has to present once more.
    if (result != pd::kOk)
    {
        if (result == pd::kSurfaceLost)
            RestoreSurfaces();
        return false;
    }
    // The chain's memory moved one step towards the front; the page objects follow it, so that
    // each keeps its memory and pages[front] is the primary.
    auto page = [this](int index) { return static_cast<KGfxDX6Surface*>(GetPage(index)); };
    if (count == 2)
    {
        pd::Surface* first = page(0)->GetDDSurface();
        page(0)->SetDDSurface(page(1)->GetDDSurface());
        page(1)->SetDDSurface(first);
    }
    else if (count == 3)
    {
        pd::Surface* front = page(0)->GetDDSurface();
        pd::Surface* firstBack = page(1)->GetDDSurface();
        page(0)->SetDDSurface(page(2)->GetDDSurface());
        page(1)->SetDDSurface(front);
        page(2)->SetDDSurface(firstBack);
    }
    RotatePageIndices();
    return true;
}

bool KGfxDX6Interface::CopyToWindow()
{
    const KGfxRect client = GetClientRect();
    int32_t originX = 0;
    int32_t originY = 0;
    GetClientOrigin(originX, originY);
    const pd::Rect source = {client.left, client.top, client.right, client.bottom};
    // The source is in client coordinates and the destination in screen coordinates. A client area
    // of 0, 0, 640, 480 with its origin at 100, 50 is copied to 100, 50, 740, 530.
    const pd::Rect destination = {client.left + originX, client.top + originY,
                                  client.right + originX, client.bottom + originY};
    const pd::Result result =
        Primary()->GetDDSurface()->BltToWindow(&destination, DDSurfaceOf(GetBackPage()), &source);
    if (result != pd::kOk)
    {
        if (result == pd::kSurfaceLost)
            RestoreSurfaces();
        return false;
    }
    // With any other rotation the same page stays at the back, so the render target need not
    // change.
    if (GetPageRotation() != 1)
        return true;
    // The indices move first, because the render target has to be the new back page. If setting it
    // fails, the frame has still been shown, so this is logged and true is returned.
    RotatePageIndices();
    if (m_device3D && m_device3D->SetRenderTarget(DDSurfaceOf(GetBackPage()), 0) != pd::kOk)
        KSysLog("KARVO: Video: SetRenderTarget failed (active page = %d)\n",
                static_cast<int>(GetBackPageIndex()));
    return true;
}

bool KGfxDX6Interface::ShowPrimary()
{
    KGfxDX6Surface* primary = Primary();
    return m_directDraw && primary && primary->GetDDSurface() &&
           m_directDraw->ShowPrimary() == pd::kOk;
}

// The surface joins the list only after Create has answered 0; a failed one is deleted here and
// never listed.
KGfxSurface* KGfxDX6Interface::CreateSurface(const KGfxSurfaceDesc& desc)
{
    if (!m_directDraw)
        return nullptr;
    auto* surface = new KGfxDX6Surface;
    surface->SetInterface(this);
    if (surface->Create(desc) != 0)
    {
        delete surface;
        return nullptr;
    }
    Surfaces().AddTail(surface);
    return surface;
}

// The answers are filled in step by step, so a false result can leave some fields already written.
bool KGfxDX6Interface::GetMemoryInfo(KGfxMemoryInfo& info)
{
    if (!m_directDraw)
        return false;
    if (m_directDraw->GetAvailableVidMem(pd::kMemoryLocalVideo, &info.localTotal,
                                         &info.localFree) != pd::kOk)
    {
        KSysLog("KARVO: Video: Couldn't retrieve local video memory.\n");
        return false;
    }
    pd::SurfaceDesc mode;
    if (m_directDraw->GetDisplayMode(mode) != pd::kOk)
    {
        KSysLog("KARVO: Video: Couldn't retrieve display mode properties.\n");
        return false;
    }
    // The memory the shown pages take is not counted as available.
    const uint64_t backBuffers = (mode.flags & pd::kDescBackBufferCount) ? mode.backBufferCount : 0;
    // A 640x480 mode at 16 bits with one back buffer adds 2 * 2 * 480 * 640 = 1228800 bytes to the
    // local total. The product is formed in 64 bits and narrowed only when added.
    const uint64_t shown =
        uint64_t{mode.pixelFormat.bitCount / 8} * (backBuffers + 1) * mode.height * mode.width;
    info.localTotal += static_cast<uint32_t>(shown);
    if (m_directDraw->GetAvailableVidMem(pd::kMemoryNonLocalVideo, &info.nonLocalTotal,
                                         &info.nonLocalFree) != pd::kOk)
    {
        KSysLog("KARVO: Video: Couldn't retrieve non-local memory.\n");
        return false;
    }
    return m_directDraw->GetAvailableVidMem(pd::kMemoryTexture, &info.textureTotal,
                                            &info.textureFree) == pd::kOk;
}

bool KGfxDX6Interface::SetPaletteEntry(uint32_t index, uint32_t red, uint32_t green, uint32_t blue)
{
    if (GetPixelFormat().bitsPerPixel != 8 || !m_palette || index >= kPaletteEntries)
        return false;
    // The entry is read first so that its fourth byte, the flags, goes back unchanged. Colour
    // values keep their low 8 bits, so 256 is stored as 0.
    uint8_t entry[4] = {};
    m_palette->GetEntries(index, 1, entry);
    entry[0] = static_cast<uint8_t>(red);
    entry[1] = static_cast<uint8_t>(green);
    entry[2] = static_cast<uint8_t>(blue);
    m_palette->SetEntries(index, 1, entry);
    return true;
}

bool KGfxDX6Interface::GetPaletteEntry(uint32_t index, uint32_t& red, uint32_t& green,
                                       uint32_t& blue)
{
    if (GetPixelFormat().bitsPerPixel != 8 || !m_palette || index >= kPaletteEntries)
        return false;
    uint8_t entry[4] = {};
    m_palette->GetEntries(index, 1, entry);
    red = entry[0];
    green = entry[1];
    blue = entry[2];
    return true;
}

// Entries must point to a whole palette of 256 four-byte entries, whatever the count: the flag
// bytes of all of them are rewritten, and the range is read from its own place. For first 10,
// reading starts at byte 40.
bool KGfxDX6Interface::SetPaletteEntries(uint32_t first, uint32_t count, uint8_t* entries)
{
    // Subtracting keeps the range test from wrapping around, as first + count could. First 250
    // allows a count of 6 but not 7, and first 256 allows only 0.
    if (GetPixelFormat().bitsPerPixel != 8 || !m_palette || !entries || first > kPaletteEntries ||
        count > kPaletteEntries - first)
        return false;
    SetPaletteFlags(entries, GetMode().fullScreen);
    m_palette->SetEntries(first, count, entries + first * 4);
    KGfxInterface::SetPaletteEntries(first, count, entries);
    return true;
}

bool KGfxDX6Interface::GetPaletteEntries(uint32_t first, uint32_t count, uint8_t* entries)
{
    if (GetPixelFormat().bitsPerPixel != 8 || !m_palette || !entries || first > kPaletteEntries ||
        count > kPaletteEntries - first)
        return false;
    // Unlike in SetPaletteEntries, the buffer is passed without an offset for first.
    m_palette->GetEntries(first, count, entries);
    return true;
}

void KGfxDX6Interface::SetPaletteFlags(uint8_t* entries, bool fullScreen)
{
    for (uint32_t index = 0; index < kPaletteEntries; ++index)
    {
        // Indices 0 to 9 and 246 to 255 count as system colours. The flags are the last byte of
        // each entry, so entry 246 has its flags at byte 987.
        const bool system = index < 10 || index >= kPaletteEntries - 10;
        entries[index * 4 + 3] = fullScreen ? 0 : (system ? kPaletteExplicit : kPaletteReserved);
    }
}

} // namespace Karvo
