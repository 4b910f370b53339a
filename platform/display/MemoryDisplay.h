#pragma once

// The display both back ends share: every surface is memory, a flip moves memory along the
// chain, blits are done here. A back end adds only a host: where a shown frame goes (a texture
// on the SDL renderer, or a list of kept frames), how the window goes full screen, and, for
// tests, the answer of each call.

#include "platform/display/Display.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform::display
{

// Layouts of the pages: the 16-bit one the desktop is said to have, the other 16-bit one, 32
// bits without alpha, and the 8-bit palette index.
inline constexpr PixelFormat kFormat565 = {kPixelRgb, 16, 0xF800, 0x07E0, 0x001F, 0};
inline constexpr PixelFormat kFormat555 = {kPixelRgb, 16, 0x7C00, 0x03E0, 0x001F, 0};
inline constexpr PixelFormat kFormatXrgb32 = {kPixelRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0};
inline constexpr PixelFormat kFormatIndex8 = {kPixelPalette8, 8, 0, 0, 0, 0};

inline constexpr uint32_t kVideoMemoryBudget = 32u * 1024 * 1024;

struct DisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    PixelFormat format;
};

// 640 x 480 and the desktop's size, each at 16 bits (5-6-5) and 32 bits.
std::vector<DisplayMode> StandardModes(uint32_t desktopWidth, uint32_t desktopHeight);

struct DisplaySetup
{
    std::vector<DisplayMode> modes;
    uint32_t desktopWidth = 640;
    uint32_t desktopHeight = 480;
    PixelFormat desktopFormat = kFormat565;
    DisplayCaps hardware;
    DisplayCaps emulation;
};

// The picture a host is asked to show: the primary's memory as it is now.
struct Frame
{
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    PixelFormat format;
    const uint8_t* palette = nullptr; // 256 entries of 4 bytes for an 8-bit page, else null
};

enum class ShowKind
{
    Flip,
    BltToWindow,
    ShowPrimary,
};

// Every call of the display, for a host to count and fail.
enum class DisplayCall
{
    Start,
    CreateDisplay,
    GetCaps,
    EnumDisplayModes,
    GetDisplayMode,
    SetCooperativeLevel,
    SetDisplayMode,
    RestoreDisplayMode,
    CreatePrimary,
    CreateSurface,
    CreateDepthBuffer,
    VideoMemory, // placing a surface in video memory
    CreateClipper,
    ClipperSetWindow,
    SetClipper,
    CreatePalette,
    SetPalette,
    PaletteGetEntries,
    PaletteSetEntries,
    AddAttachedSurface,
    EnumAttachedSurfaces,
    GetSurfaceDesc,
    Lock,
    Unlock,
    Blt,
    Flip,
    BltToWindow,
    ShowPrimary,
    SetColourKey,
    Restore,
    QueryTexture,
    GetAvailableVidMem,
    QueryDirect3D,
    EnumDevices,
    EnumDepthFormats,
    CreateDevice3D,
    EnumTextureFormats,
    SetRenderTarget,
};
inline constexpr size_t kDisplayCallKinds = static_cast<size_t>(DisplayCall::SetRenderTarget) + 1;

class DisplayHost
{
public:
    virtual ~DisplayHost() = default;
    // Asked before a call runs: anything but kOk is the call's answer and the call does nothing.
    virtual Result Answer(DisplayCall) { return kOk; }
    // Shows a frame (main thread).
    virtual Result Show(const Frame& frame, ShowKind kind) = 0;
    // The window goes to the desktop's full screen or back.
    virtual Result SetFullScreen(WindowHandle window, bool fullScreen) = 0;
    // The page the window shows is this big (the primary's size).
    virtual void SetPageSize(uint32_t width, uint32_t height) = 0;
    // The 3D interface; the default lists no devices. Counted: the caller releases it.
    virtual Direct3D* CreateDirect3D();
};

class MemorySurface;

// The surfaces of one back end and the video memory they use, shared by all its displays.
class SurfaceRegistry
{
public:
    explicit SurfaceRegistry(uint32_t videoMemoryBytes = kVideoMemoryBudget);
    SurfaceRegistry(const SurfaceRegistry&) = delete;
    SurfaceRegistry& operator=(const SurfaceRegistry&) = delete;

    // Every live surface loses its memory until restored.
    void LoseAll();
    uint32_t VideoMemoryTotal() const { return m_videoTotal; }
    uint32_t VideoMemoryUsed() const;
    int LiveSurfaces() const;

    bool ReserveVideo(uint32_t bytes);
    void FreeVideo(uint32_t bytes);
    void Add(MemorySurface* surface);
    void Remove(MemorySurface* surface);

private:
    mutable std::mutex m_mutex;
    const uint32_t m_videoTotal;
    uint32_t m_videoUsed = 0;
    std::vector<MemorySurface*> m_surfaces;
};

// A display of this kind; the host and the registry outlive everything made from it.
Result CreateMemoryDisplay(DisplayHost& host, std::shared_ptr<SurfaceRegistry> registry,
                           const DisplaySetup& setup, Display** created);

} // namespace platform::display
