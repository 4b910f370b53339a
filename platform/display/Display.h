#pragma once

// What the engine's DirectDraw back end needs of a display, under our own names: displays with
// their modes, surfaces made by placement (the primary with its flip chain, offscreen surfaces
// in video or system memory), flip, blit to the window, lock and unlock, colour fills, plain,
// stretched and source-keyed blits, clippers, palettes, memory queries, lost surfaces, and a 3D
// interface. Flag and capability words keep the bit values the engine's records were made for.
//
// Objects are counted by reference: AddRef adds one, Release drops one and answers how many are
// left (the object is gone at 0). A surface handed to a callback carries no reference of its
// own. Everything runs on the main thread, except that a surface may be drawn on from another
// thread while the caller's own lock keeps the main thread out.

#include "platform/window/WindowHandle.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform::display
{

using WindowHandle = platform::window::WindowHandle;

// Result codes: 0 is success, every failure is negative.
using Result = int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kSurfaceLost = static_cast<Result>(0x887601C2u);
// Our own failure codes, besides the lost surface that callers test for.
inline constexpr Result kFailed = static_cast<Result>(0x88760001u);
inline constexpr Result kInvalidParams = static_cast<Result>(0x88760002u);
inline constexpr Result kOutOfMemory = static_cast<Result>(0x88760003u);
inline constexpr Result kOutOfVideoMemory = static_cast<Result>(0x88760004u);
inline constexpr Result kInvalidRect = static_cast<Result>(0x88760005u);
inline constexpr Result kInvalidPixelFormat = static_cast<Result>(0x88760006u);
inline constexpr Result kUnsupported = static_cast<Result>(0x88760007u);
inline constexpr Result kNotFlippable = static_cast<Result>(0x88760008u);
inline constexpr Result kPrimaryExists = static_cast<Result>(0x88760009u);
inline constexpr Result kNotLocked = static_cast<Result>(0x8876000Au);
inline constexpr Result kNoDirect3D = static_cast<Result>(0x8876000Bu);

struct Guid
{
    uint8_t bytes[16] = {};
    bool operator==(const Guid&) const = default;
};

struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// A pixel layout. For a depth buffer: bitCount is its depth bits, redMask its stencil bits,
// greenMask the depth mask and blueMask the stencil mask.
inline constexpr uint32_t kPixelAlpha = 0x1;       // alphaMask is valid
inline constexpr uint32_t kPixelPalette4 = 0x8;    // 4-bit palette index
inline constexpr uint32_t kPixelPaletteTo8 = 0x10; // index into an 8-bit palette
inline constexpr uint32_t kPixelPalette8 = 0x20;   // 8-bit palette index
inline constexpr uint32_t kPixelRgb = 0x40;        // the masks are valid
inline constexpr uint32_t kPixelDepth = 0x400;     // a depth buffer
inline constexpr uint32_t kPixelPalette1 = 0x800;
inline constexpr uint32_t kPixelPalette2 = 0x1000;
inline constexpr uint32_t kPixelStencil = 0x4000; // the depth buffer has stencil bits

struct PixelFormat
{
    uint32_t flags = 0;
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;

    bool operator==(const PixelFormat&) const = default;
};

// Which fields of a surface description are valid.
inline constexpr uint32_t kDescCaps = 0x1;
inline constexpr uint32_t kDescHeight = 0x2;
inline constexpr uint32_t kDescWidth = 0x4;
inline constexpr uint32_t kDescPitch = 0x8;
inline constexpr uint32_t kDescBackBufferCount = 0x20;
inline constexpr uint32_t kDescAlphaBitDepth = 0x80;
inline constexpr uint32_t kDescPixels = 0x800;
inline constexpr uint32_t kDescPixelFormat = 0x1000;
inline constexpr uint32_t kDescDestKey = 0x4000;
inline constexpr uint32_t kDescSourceKey = 0x10000;
inline constexpr uint32_t kDescMipMapCount = 0x20000;
inline constexpr uint32_t kDescTextureStage = 0x100000;

// Surface capabilities, first word.
inline constexpr uint32_t kCapsAlpha = 0x2;
inline constexpr uint32_t kCapsBackBuffer = 0x4;
inline constexpr uint32_t kCapsComplex = 0x8;
inline constexpr uint32_t kCapsFlip = 0x10;
inline constexpr uint32_t kCapsFrontBuffer = 0x20;
inline constexpr uint32_t kCapsOffscreenPlain = 0x40;
inline constexpr uint32_t kCapsOverlay = 0x80;
inline constexpr uint32_t kCapsPalette = 0x100;
inline constexpr uint32_t kCapsPrimarySurface = 0x200;
inline constexpr uint32_t kCapsPrimaryLeft = 0x400;
inline constexpr uint32_t kCapsSystemMemory = 0x800;
inline constexpr uint32_t kCapsTexture = 0x1000;
inline constexpr uint32_t kCaps3DDevice = 0x2000;
inline constexpr uint32_t kCapsVideoMemory = 0x4000;
inline constexpr uint32_t kCapsVisible = 0x8000;
inline constexpr uint32_t kCapsWriteOnly = 0x10000;
inline constexpr uint32_t kCapsDepthBuffer = 0x20000;
inline constexpr uint32_t kCapsOwnDC = 0x40000;
inline constexpr uint32_t kCapsLiveVideo = 0x80000;
inline constexpr uint32_t kCapsHardwareCodec = 0x100000;
inline constexpr uint32_t kCapsMipMap = 0x400000;
inline constexpr uint32_t kCapsAllocOnLoad = 0x4000000;
inline constexpr uint32_t kCapsVideoPort = 0x8000000;
inline constexpr uint32_t kCapsLocalVideoMemory = 0x10000000;
inline constexpr uint32_t kCapsNonLocalVideoMemory = 0x20000000;
inline constexpr uint32_t kCapsOptimized = 0x80000000;

// Surface capabilities, second word.
inline constexpr uint32_t kCaps2HardwareDeinterlace = 0x2;
inline constexpr uint32_t kCaps2HintDynamic = 0x4;
inline constexpr uint32_t kCaps2HintStatic = 0x8;
inline constexpr uint32_t kCaps2TextureManage = 0x10;
inline constexpr uint32_t kCaps2Reserved80 = 0x80;
inline constexpr uint32_t kCaps2HintAntiAlias = 0x100;

struct SurfaceDesc
{
    uint32_t flags = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t pitch = 0;
    uint32_t backBufferCount = 0;
    uint32_t mipMapCount = 0;
    uint32_t alphaBitDepth = 0;
    void* pixels = nullptr;
    uint32_t destKeyLow = 0;
    uint32_t destKeyHigh = 0;
    uint32_t sourceKeyLow = 0;
    uint32_t sourceKeyHigh = 0;
    PixelFormat pixelFormat;
    uint32_t caps = 0;
    uint32_t caps2 = 0;
    uint32_t textureStage = 0;
};

// What a lock hands out: the first pixel and the bytes from one row to the next.
struct LockedArea
{
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
};

// Blit flags.
// Fill the destination with the fill value; no source.
inline constexpr uint32_t kBltColourFill = 0x400;
// Skip source pixels inside the source's colour-key range.
inline constexpr uint32_t kBltKeySource = 0x8000;
// Wait until the blit can be made (blits here are never busy).
inline constexpr uint32_t kBltWait = 0x1000000;

// Colour-key flags.
inline constexpr uint32_t kKeySourceBlt = 0x8;

// Cooperative levels.
inline constexpr uint32_t kLevelFullScreen = 0x1;
inline constexpr uint32_t kLevelAllowReboot = 0x2;
inline constexpr uint32_t kLevelNormal = 0x8;
inline constexpr uint32_t kLevelExclusive = 0x10;

// Palette flags.
inline constexpr uint32_t kPalette8Bit = 0x4;
inline constexpr uint32_t kPaletteAllow256 = 0x40;

// Display capabilities: only the second word is asked about.
inline constexpr uint32_t kDisplayCanRenderWindowed = 0x80000;

struct DisplayCaps
{
    uint32_t caps = 0;
    uint32_t caps2 = 0;
};

class Clipper;
class Palette;
class Texture;
class Direct3D;

class Surface
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

    virtual Result GetSurfaceDesc(SurfaceDesc& desc) = 0;
    // The whole surface; a lost surface answers kSurfaceLost.
    virtual Result Lock(LockedArea& area) = 0;
    virtual Result Unlock() = 0;
    // destination null: the whole surface; source null with kBltColourFill: a fill. A source rect
    // of another size than the destination's is scaled, nearest pixel. Rectangles reaching past
    // either surface are refused with kInvalidRect; nothing is drawn outside.
    virtual Result Blt(const Rect* destination, Surface* source, const Rect* sourceRect,
                       uint32_t flags, uint32_t fillValue) = 0;
    // Primary with back buffers: the memory moves one step along the chain (the first back
    // buffer's becomes the primary's, the primary's goes to the last back buffer) and the new
    // front is shown.
    virtual Result Flip() = 0;
    // Primary only: copies source's rectangle into the window's page at destination's place and
    // shows it (main thread).
    virtual Result BltToWindow(const Rect* destination, Surface* source,
                               const Rect* sourceRect) = 0;
    // The surfaces attached to this one; for a primary, its back buffers in chain order.
    virtual Result EnumAttachedSurfaces(
        const std::function<bool(Surface* surface, const SurfaceDesc& desc)>& visit) = 0;
    virtual Result AddAttachedSurface(Surface* surface) = 0;
    virtual Result SetClipper(Clipper* clipper) = 0;
    virtual Result SetPalette(Palette* palette) = 0;
    // A range of pixel values: low <= v <= high matches.
    virtual Result SetColourKey(uint32_t flags, uint32_t low, uint32_t high) = 0;
    // kSurfaceLost when the surface has lost its memory, else kOk.
    virtual Result IsLost() = 0;
    // Gives a lost surface its memory back, without its contents.
    virtual Result Restore() = 0;
    // A texture surface's texture interface (counted; the caller releases it).
    virtual Result QueryTexture(Texture** texture) = 0;

protected:
    virtual ~Surface() = default;
};

class Texture
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~Texture() = default;
};

class Clipper
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual Result SetWindow(uint32_t flags, WindowHandle window) = 0;

protected:
    virtual ~Clipper() = default;
};

class Palette
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // Entries are 4 bytes: red, green, blue, flags.
    virtual Result GetEntries(uint32_t first, uint32_t count, uint8_t* entries) = 0;
    virtual Result SetEntries(uint32_t first, uint32_t count, const uint8_t* entries) = 0;

protected:
    virtual ~Palette() = default;
};

// A 3D device's description.
inline constexpr uint32_t kRenderDepth32 = 0x100;
inline constexpr uint32_t kRenderDepth24 = 0x200;
inline constexpr uint32_t kRenderDepth16 = 0x400;
inline constexpr uint32_t kRenderDepth8 = 0x800;

inline constexpr uint32_t kDeviceCapsTextureNonLocalVideoMemory = 0x1000;
inline constexpr uint32_t kTextureFilterLinearMipLinear = 0x20;

struct DeviceDesc
{
    uint32_t flags = 0; // non-zero for a description the hardware fills in
    uint32_t renderDepths = 0;
    uint32_t depthBufferDepths = 0;
    uint32_t deviceCaps = 0;
    uint32_t textureFilterCaps = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxTextureBlendStages = 0;
};

// The device that stands for "no device", which lists are to skip.
inline constexpr Guid kNullDeviceGuid = {{0x22, 0xdf, 0x67, 0x87, 0xcc, 0xba, 0xd1, 0x11, 0x89,
                                          0x69, 0x00, 0xa0, 0xc9, 0x06, 0x29, 0xa8}};

class Device3D
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual Result EnumTextureFormats(const std::function<bool(const PixelFormat&)>& visit) = 0;
    virtual Result SetRenderTarget(Surface* target, uint32_t flags) = 0;

protected:
    virtual ~Device3D() = default;
};

class Direct3D
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // Per device: its GUID, description and name, the hardware and the software description.
    virtual Result EnumDevices(
        const std::function<bool(const Guid* guid, const char* description, const char* name,
                                 const DeviceDesc* hardware, const DeviceDesc* software)>&
            visit) = 0;
    virtual Result EnumDepthFormats(const Guid& device,
                                    const std::function<bool(const PixelFormat*)>& visit) = 0;
    virtual Result CreateDevice(const Guid& device, Surface* target, Device3D** created) = 0;

protected:
    virtual ~Direct3D() = default;
};

// The kinds of memory a query asks about (surface capability bits).
inline constexpr uint32_t kMemoryLocalVideo = kCapsVideoMemory | kCapsLocalVideoMemory;
inline constexpr uint32_t kMemoryNonLocalVideo = kCapsNonLocalVideoMemory;
inline constexpr uint32_t kMemoryTexture = kCapsTexture;

class Display
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

    virtual Result GetCaps(DisplayCaps* hardware, DisplayCaps* emulation) = 0;
    // Each mode: width, height, pitch and pixel format.
    virtual Result EnumDisplayModes(const std::function<bool(const SurfaceDesc& mode)>& visit) = 0;
    virtual Result GetDisplayMode(SurfaceDesc& mode) = 0;
    // Full screen (kLevelFullScreen) or normal (kLevelNormal) for the window.
    virtual Result SetCooperativeLevel(WindowHandle window, uint32_t level) = 0;
    // One of the modes listed; the desktop's own mode never changes.
    virtual Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) = 0;
    virtual Result RestoreDisplayMode() = 0;
    virtual Result CreateSurface(const SurfaceDesc& desc, Surface** created) = 0;
    virtual Result CreateClipper(uint32_t flags, Clipper** created) = 0;
    // 256 entries of 4 bytes.
    virtual Result CreatePalette(uint32_t flags, const uint8_t* entries, Palette** created) = 0;
    // Memory of a kind (kMemoryLocalVideo, kMemoryNonLocalVideo, kMemoryTexture) in bytes.
    virtual Result GetAvailableVidMem(uint32_t kind, uint32_t* total, uint32_t* free) = 0;
    virtual Result QueryDirect3D(Direct3D** direct3D) = 0;
    // Shows the primary as it is now (main thread): for what is drawn straight to the front.
    virtual Result ShowPrimary() = 0;

protected:
    virtual ~Display() = default;
};

// The entry points of the display library.
class DisplayBackend
{
public:
    virtual ~DisplayBackend() = default;

    // Brings the library up; false when the display cannot be used at all, with the reason in
    // LastError.
    virtual bool Start() = 0;
    virtual std::string LastError() const = 0;
    // Gives everything back; what was made from it must be released first.
    virtual void Shutdown() = 0;
    // Each driver: its GUID (null for the primary display driver), description, name and
    // monitor. Visiting stops when visit answers false.
    virtual void
    EnumerateDrivers(const std::function<bool(const Guid* guid, const char* description,
                                              const char* name, uintptr_t monitor)>& visit) = 0;
    // A display on a driver (null: the primary one).
    virtual Result CreateDisplay(const Guid* driver, Display** created) = 0;
    // Bits per pixel of the desktop, as the engine is told it.
    virtual uint32_t DesktopDepth() = 0;
};

// The back end in use: one that cannot start until a back end is installed.
DisplayBackend& Backend();
// Installs a back end (null: none) and returns the one it replaces. The caller keeps the
// installed object alive until it is replaced.
DisplayBackend* InstallBackend(DisplayBackend* backend);

class ScopedBackend
{
public:
    explicit ScopedBackend(DisplayBackend& backend) : m_previous(InstallBackend(&backend)) {}
    ~ScopedBackend() { InstallBackend(m_previous); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    DisplayBackend* m_previous;
};

} // namespace platform::display
