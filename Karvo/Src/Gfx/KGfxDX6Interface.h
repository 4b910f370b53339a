#pragma once

#include "Gfx/KGfxInterface.h"
#include "platform/display/Display.h"

namespace Karvo
{

class KGfxDX6Device;
class KGfxDX6Surface;
class KGfxDX6System;

// Open's answers: 0, or the step that failed.
enum KGfxDX6OpenResult : int32_t
{
    KGfxDX6OpenOk = 0,
    KGfxDX6OpenNoMode = -1,
    KGfxDX6OpenNoDirectDraw = -2,
    KGfxDX6OpenNoDirect3D = -3,
    KGfxDX6OpenDepthDiffers = -4,
    KGfxDX6OpenCooperativeLevel = -5,
    KGfxDX6OpenDisplayMode = -6,
    KGfxDX6OpenPrimary = -7,
    KGfxDX6OpenNoDepthFormat = -8,
    KGfxDX6OpenDepthBuffer = -9,
    KGfxDX6OpenAttachDepthBuffer = -10,
    KGfxDX6OpenDevice3D = -11,
    KGfxDX6OpenTextureFormats = -12, // also: making the window clipper
    KGfxDX6OpenClipperWindow = -13,
    KGfxDX6OpenAttachClipper = -14,
    KGfxDX6OpenAttachPalette = -15,
};

// The DirectDraw back end's interface: full screen on a flip chain, or windowed on offscreen
// pages copied to the window; a depth buffer and a 3D device on a 3D device; a clipper for the
// window; a palette in 8-bit modes.
class KGfxDX6Interface : public KGfxInterface
{
    KSYS_DECLARE_CLASS(KGfxDX6Interface)

public:
    explicit KGfxDX6Interface(platform::window::WindowHandle window);
    ~KGfxDX6Interface() override;

    // Gives back the display mode and everything held.
    bool Close() override;
    int32_t Open(const KGfxModeRequest& request) override;
    bool Present(uint32_t argument) override;
    // None without a display held.
    KGfxSurface* CreateSurface(const KGfxSurfaceDesc& desc) override;
    bool GetMemoryInfo(KGfxMemoryInfo& info) override;
    bool SetPaletteEntry(uint32_t index, uint32_t red, uint32_t green, uint32_t blue) override;
    bool GetPaletteEntry(uint32_t index, uint32_t& red, uint32_t& green, uint32_t& blue) override;
    bool SetPaletteEntries(uint32_t first, uint32_t count, uint8_t* entries) override;
    bool GetPaletteEntries(uint32_t first, uint32_t count, uint8_t* entries) override;
    bool ShowPrimary() override;

    // The flags bytes of a whole 256-entry palette: all 0 full screen; windowed, the twenty
    // system colours at both ends explicit (2) and the rest reserved (5).
    static void SetPaletteFlags(uint8_t* entries, bool fullScreen);

    platform::display::Display* GetDirectDraw() const { return m_directDraw; }
    platform::display::Direct3D* GetDirect3D() const { return m_direct3D; }
    platform::display::Device3D* GetDevice3D() const { return m_device3D; }
    platform::display::Palette* GetDDPalette() const { return m_palette; }
    platform::display::Clipper* GetClipper() const { return m_clipper; }
    bool IsSystemMemory() const { return m_systemMemory; }
    void SetDX6System(KGfxDX6System* system) { m_dx6System = system; }

private:
    int32_t OpenDisplay(KGfxDX6Device& device, bool newDevice, const KGfxModeRequest& request);
    int32_t CreatePrimary(bool on3D);
    int32_t CreatePages(bool on3D);
    int32_t CreateDepthBuffer(KGfxDX6Device& device, const KGfxModeRequest& request);
    int32_t Create3DDevice(KGfxDX6Device& device);
    int32_t AttachClipper();
    int32_t AttachPalette();
    // A page of the chain behind the primary.
    void AddPage(platform::display::Surface* surface);
    static void AddTextureFormat(const platform::display::PixelFormat& format, KGfxDevice& device);
    KGfxDX6Surface* Primary() const;
    bool Flip();
    bool CopyToWindow();
    void ReleaseDevice3D();

    platform::display::Display* m_directDraw = nullptr;
    platform::display::Direct3D* m_direct3D = nullptr;
    platform::display::Device3D* m_device3D = nullptr;
    platform::display::Palette* m_palette = nullptr;
    platform::display::Clipper* m_clipper = nullptr;
    platform::display::DisplayCaps m_hardwareCaps;
    platform::display::DisplayCaps m_emulationCaps;
    bool m_systemMemory = false;
    KGfxDX6System* m_dx6System = nullptr;
};

} // namespace Karvo
