/*
 * Implements a display over memory surfaces, with a DisplayHost that can refuse calls and carries
 * out what touches the window. One shared DisplayState holds the primary, mode and cooperative
 * level, and goes to each surface, clipper and palette made here. The level and mode should be set
 * before the primary is created, because its size, format and right to back buffers come from
 * them. SurfaceRegistry keeps the list of surfaces and the video memory count behind one mutex.
 */
#include "platform/display/MemoryDisplay.h"

#include "platform/display/MemorySurface.h"

#include <algorithm>

namespace platform::display
{

namespace
{

constexpr uint32_t kMaxSurfaceSide = 16384;
// The side limit alone is not enough: 16384 by 16384 at 4 bytes per pixel is 1 GiB. This limit
// also lets the byte count fit in 32 bits.
constexpr uint64_t kMaxSurfaceBytes = 256ull * 1024 * 1024;
constexpr uint32_t kMaxBackBuffers = 8;

int32_t PitchFor(uint32_t width, uint32_t bytesPerPixel)
{
    // Rounds a row up to a multiple of 4 bytes: 641 pixels at 2 bytes make 1282, plus 3 is 1285,
    // masked to 1284. The 64-bit product cannot wrap before the rounding.
    return static_cast<int32_t>((uint64_t{width} * bytesPerPixel + 3) & ~uint64_t{3});
}

// A 3D interface without devices: the engine then lists only the plain 2D device.
class NoDirect3D final : public Counted<Direct3D>
{
public:
    Result EnumDevices(const std::function<bool(const Guid*, const char*, const char*,
                                                const DeviceDesc*, const DeviceDesc*)>&) override
    {
        // Success without a visit means an empty list, not an error.
        return kOk;
    }
    Result EnumDepthFormats(const Guid&, const std::function<bool(const PixelFormat*)>&) override
    {
        return kOk;
    }
    Result CreateDevice(const Guid&, Surface*, Device3D** created) override
    {
        if (created)
            *created = nullptr;
        return kNoDirect3D;
    }
};

class MemoryDisplay final : public Counted<Display>
{
public:
    explicit MemoryDisplay(std::shared_ptr<DisplayState> state) : m_state(std::move(state)) {}

    Result GetCaps(DisplayCaps* hardware, DisplayCaps* emulation) override;
    Result EnumDisplayModes(const std::function<bool(const SurfaceDesc& mode)>& visit) override;
    Result GetDisplayMode(SurfaceDesc& mode) override;
    Result SetCooperativeLevel(WindowHandle window, uint32_t level) override;
    Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) override;
    Result RestoreDisplayMode() override;
    Result CreateSurface(const SurfaceDesc& desc, Surface** created) override;
    Result CreateClipper(uint32_t flags, Clipper** created) override;
    Result CreatePalette(uint32_t flags, const uint8_t* entries, Palette** created) override;
    Result GetAvailableVidMem(uint32_t kind, uint32_t* total, uint32_t* free) override;
    Result QueryDirect3D(Direct3D** direct3D) override;
    Result ShowPrimary() override;

private:
    // Asks the host before the work is done. Callers return a nonzero answer unchanged, except for
    // the VideoMemory question, where a refusal only rules out video memory.
    Result Answer(DisplayCall call) { return m_state->host.Answer(call); }
    Result CreatePrimary(const SurfaceDesc& desc, Surface** created);
    Result CreateOffscreen(const SurfaceDesc& desc, Surface** created);

    std::shared_ptr<DisplayState> m_state;
};

} // namespace

// Lists 640x480 and the desktop size, first in 565 and then in 32 bits. A 1920x1080 desktop gives
// four modes; a 640x480 desktop, or one with a zero side, gives two.
std::vector<DisplayMode> StandardModes(uint32_t desktopWidth, uint32_t desktopHeight)
{
    std::vector<DisplayMode> modes;
    for (const PixelFormat& format : {kFormat565, kFormatXrgb32})
    {
        modes.push_back({640, 480, format});
        if ((desktopWidth != 640 || desktopHeight != 480) && desktopWidth > 0 && desktopHeight > 0)
            modes.push_back({desktopWidth, desktopHeight, format});
    }
    return modes;
}

Direct3D* DisplayHost::CreateDirect3D()
{
    return new NoDirect3D;
}

SurfaceRegistry::SurfaceRegistry(uint32_t videoMemoryBytes) : m_videoTotal(videoMemoryBytes) {}

// The lock is held while surfaces are marked, so none can leave the list during the loop. MarkLost
// must not call back into the registry, since this mutex is not recursive.
void SurfaceRegistry::LoseAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (MemorySurface* surface : m_surfaces)
        surface->MarkLost();
}

uint32_t SurfaceRegistry::VideoMemoryUsed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_videoUsed;
}

int SurfaceRegistry::LiveSurfaces() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_surfaces.size());
}

bool SurfaceRegistry::ReserveVideo(uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Used never exceeds total, so the subtraction cannot wrap, while adding bytes to used could.
    // With 100 total and 80 used, 20 fits and 21 is refused. Test and addition share one lock, so
    // two threads cannot both take the last bytes.
    if (bytes > m_videoTotal - m_videoUsed)
        return false;
    m_videoUsed += bytes;
    return true;
}

void SurfaceRegistry::FreeVideo(uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clamped so that freeing more than is in use leaves zero instead of wrapping the unsigned
    // count.
    m_videoUsed -= std::min(bytes, m_videoUsed);
}

void SurfaceRegistry::Add(MemorySurface* surface)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_surfaces.push_back(surface);
}

void SurfaceRegistry::Remove(MemorySurface* surface)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A surface that is not in the list is ignored.
    m_surfaces.erase(std::remove(m_surfaces.begin(), m_surfaces.end(), surface), m_surfaces.end());
}

Result CreateMemoryDisplay(DisplayHost& host, std::shared_ptr<SurfaceRegistry> registry,
                           const DisplaySetup& setup, Display** created)
{
    // On this refusal *created is left unwritten, whereas the display's own create methods clear
    // it first.
    if (!created || !registry)
        return kInvalidParams;
    *created = new MemoryDisplay(std::make_shared<DisplayState>(host, std::move(registry), setup));
    return kOk;
}

namespace
{

Result MemoryDisplay::GetCaps(DisplayCaps* hardware, DisplayCaps* emulation)
{
    if (const Result answer = Answer(DisplayCall::GetCaps))
        return answer;
    if (hardware)
        *hardware = m_state->setup.hardware;
    if (emulation)
        *emulation = m_state->setup.emulation;
    return kOk;
}

Result MemoryDisplay::EnumDisplayModes(const std::function<bool(const SurfaceDesc& mode)>& visit)
{
    if (const Result answer = Answer(DisplayCall::EnumDisplayModes))
        return answer;
    for (const DisplayMode& mode : m_state->setup.modes)
    {
        SurfaceDesc desc;
        desc.flags = kDescWidth | kDescHeight | kDescPitch | kDescPixelFormat;
        desc.width = mode.width;
        desc.height = mode.height;
        desc.pitch = PitchFor(mode.width, BytesPerPixelOf(mode.format));
        desc.pixelFormat = mode.format;
        // A visitor stops the listing by returning false; the call still succeeds.
        if (!visit(desc))
            break;
    }
    return kOk;
}

Result MemoryDisplay::GetDisplayMode(SurfaceDesc& mode)
{
    if (const Result answer = Answer(DisplayCall::GetDisplayMode))
        return answer;
    // An existing primary describes itself, since its size may have been given by the caller and
    // differ from the mode.
    if (m_state->primary)
        return m_state->primary->GetSurfaceDesc(mode);
    mode = {};
    mode.flags = kDescWidth | kDescHeight | kDescPitch | kDescPixelFormat;
    // A set mode counts only at full screen. In a window the desktop size is reported, even after
    // SetDisplayMode succeeded.
    const bool shown = m_state->modeSet && (m_state->level & kLevelFullScreen);
    mode.width = shown ? m_state->mode.width : m_state->setup.desktopWidth;
    mode.height = shown ? m_state->mode.height : m_state->setup.desktopHeight;
    mode.pixelFormat = m_state->DisplayFormat();
    mode.pitch = PitchFor(mode.width, BytesPerPixelOf(mode.pixelFormat));
    return kOk;
}

Result MemoryDisplay::SetCooperativeLevel(WindowHandle window, uint32_t level)
{
    if (const Result answer = Answer(DisplayCall::SetCooperativeLevel))
        return answer;
    if (window == platform::window::kNoWindow)
        return kInvalidParams;
    // The host switches first, so when it fails the old window and level stay recorded.
    if (const Result shown = m_state->host.SetFullScreen(window, (level & kLevelFullScreen) != 0))
        return shown;
    m_state->window = window;
    m_state->level = level;
    return kOk;
}

Result MemoryDisplay::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel)
{
    if (const Result answer = Answer(DisplayCall::SetDisplayMode))
        return answer;
    const auto& modes = m_state->setup.modes;
    // Width, height and bit depth must all match a listed mode; there is no nearest match. Success
    // only records the mode, and the host learns a size when the primary is created.
    const auto found = std::find_if(modes.begin(), modes.end(),
                                    [&](const DisplayMode& mode) {
                                        return mode.width == width && mode.height == height &&
                                               mode.format.bitCount == bitsPerPixel;
                                    });
    if (found == modes.end())
        return kUnsupported;
    m_state->mode = *found;
    m_state->modeSet = true;
    return kOk;
}

Result MemoryDisplay::RestoreDisplayMode()
{
    if (const Result answer = Answer(DisplayCall::RestoreDisplayMode))
        return answer;
    // The old mode stays stored, but it is read here only while this flag is set.
    m_state->modeSet = false;
    return kOk;
}

Result MemoryDisplay::CreateSurface(const SurfaceDesc& desc, Surface** created)
{
    if (!created)
        return kInvalidParams;
    *created = nullptr;
    // Caps count only when their flag is set; without it the request is an ordinary off-screen
    // surface.
    const uint32_t caps = (desc.flags & kDescCaps) ? desc.caps : 0;
    // Primary, depth buffer and other surfaces are asked about separately, so the host can refuse
    // one kind alone. A request with both primary and depth caps is treated as a primary.
    if (caps & kCapsPrimarySurface)
    {
        if (const Result answer = Answer(DisplayCall::CreatePrimary))
            return answer;
        return CreatePrimary(desc, created);
    }
    if (const Result answer = Answer((caps & kCapsDepthBuffer) ? DisplayCall::CreateDepthBuffer
                                                               : DisplayCall::CreateSurface))
        return answer;
    return CreateOffscreen(desc, created);
}

Result MemoryDisplay::CreatePrimary(const SurfaceDesc& desc, Surface** created)
{
    DisplayState& state = *m_state;
    // Only one primary can exist at a time.
    if (state.primary)
        return kPrimaryExists;
    const bool fullScreen = (state.level & kLevelFullScreen) != 0;
    MemorySurface::Layout layout;
    // Both sides must be given to count. Otherwise the set mode supplies the size at full screen;
    // a window has no such fallback.
    if ((desc.flags & kDescWidth) && (desc.flags & kDescHeight))
    {
        layout.width = desc.width;
        layout.height = desc.height;
    }
    else if (state.modeSet && fullScreen)
    {
        layout.width = state.mode.width;
        layout.height = state.mode.height;
    }
    if (layout.width == 0 || layout.height == 0 || layout.width > kMaxSurfaceSide ||
        layout.height > kMaxSurfaceSide)
        return kInvalidParams;
    layout.format = state.DisplayFormat();
    layout.pitch = PitchFor(layout.width, BytesPerPixelOf(layout.format));
    const uint32_t count = (desc.flags & kDescBackBufferCount) ? desc.backBufferCount : 0;
    const uint32_t chainCaps = kCapsFlip | kCapsComplex;
    // Back buffers need full screen and both chain caps: asking for flip without complex fails,
    // even with one back buffer.
    if (count > 0 && (!fullScreen || (desc.caps & chainCaps) != chainCaps))
        return kNotFlippable;
    if (count > kMaxBackBuffers)
        return kInvalidParams;
    const uint32_t memoryCaps = kCapsVideoMemory | kCapsLocalVideoMemory;
    // This is the only cap kept from the caller; the others are decided below.
    const uint32_t kept = desc.caps & kCaps3DDevice;
    MemorySurface::Layout backLayout = layout;
    // The front buffer is marked as flippable only when it has back buffers, while each back
    // buffer carries the chain caps.
    layout.caps = kCapsPrimarySurface | kCapsFrontBuffer | kCapsVisible | memoryCaps | kept |
                  (count > 0 ? chainCaps : 0);
    backLayout.caps = kCapsBackBuffer | chainCaps | memoryCaps | kept;

    // The last argument is the reserved video byte count. The primary and its back buffers are
    // labelled as video memory but take nothing from the registry's total, hence 0.
    MemorySurface* primary = MemorySurface::Make(m_state, layout, 0);
    if (!primary)
        return kOutOfMemory;
    std::vector<MemorySurface*> backBuffers;
    for (uint32_t index = 0; index < count; ++index)
    {
        MemorySurface* back = MemorySurface::Make(m_state, backLayout, 0);
        if (!back)
        {
            // The back buffers are not attached to the primary yet, so each must be released on
            // its own.
            for (MemorySurface* made : backBuffers)
                made->Release();
            primary->Release();
            return kOutOfMemory;
        }
        backBuffers.push_back(back);
    }
    // The shared state and the host are updated only once the whole chain exists, so a failed
    // creation leaves no half-built primary behind.
    primary->SetBackBuffers(std::move(backBuffers));
    state.primary = primary;
    // The host gets the size of the primary itself, which need not be that of the mode.
    state.host.SetPageSize(layout.width, layout.height);
    *created = primary;
    return kOk;
}

Result MemoryDisplay::CreateOffscreen(const SurfaceDesc& desc, Surface** created)
{
    // Unlike a primary, an off-screen surface has no default size.
    if (!(desc.flags & kDescWidth) || !(desc.flags & kDescHeight) || desc.width == 0 ||
        desc.height == 0 || desc.width > kMaxSurfaceSide || desc.height > kMaxSurfaceSide)
        return kInvalidParams;
    MemorySurface::Layout layout;
    layout.width = desc.width;
    layout.height = desc.height;
    layout.format = (desc.flags & kDescPixelFormat) ? desc.pixelFormat : m_state->DisplayFormat();
    const uint32_t bytesPerPixel = BytesPerPixelOf(layout.format);
    // Zero bytes per pixel marks a format that surfaces cannot use.
    if (bytesPerPixel == 0)
        return kInvalidPixelFormat;
    const uint32_t caps = (desc.flags & kDescCaps) ? desc.caps : 0;
    const bool wantsVideo = (caps & kCapsVideoMemory) != 0;
    const bool wantsSystem = (caps & kCapsSystemMemory) != 0;
    if (wantsVideo && wantsSystem)
        return kInvalidParams;
    // The shortest pitch that holds a row: 100 pixels at 4 bytes need 400, so a caller's pitch of
    // 399 is refused.
    const int64_t rowBytes = int64_t{desc.width} * bytesPerPixel;
    // These placement bits are removed from the request and replaced by where the pixels really
    // are.
    const uint32_t memoryCaps =
        kCapsVideoMemory | kCapsSystemMemory | kCapsLocalVideoMemory | kCapsNonLocalVideoMemory;
    layout.caps2 = desc.caps2;

    MemorySurface* surface = nullptr;
    if (desc.flags & kDescPixels)
    {
        // The caller's memory, in system memory.
        if (wantsVideo || !desc.pixels || !(desc.flags & kDescPitch) || desc.pitch < rowBytes)
            return kInvalidParams;
        // The caller's pitch is kept as given and need not be a multiple of 4.
        layout.pitch = desc.pitch;
        layout.caps = (caps & ~memoryCaps) | kCapsSystemMemory;
        surface = MemorySurface::Wrap(m_state, layout, static_cast<uint8_t*>(desc.pixels));
    }
    else
    {
        layout.pitch = PitchFor(desc.width, bytesPerPixel);
        const uint64_t bytes = static_cast<uint64_t>(layout.pitch) * desc.height;
        // Must come before the cast to 32 bits, which could otherwise cut the size.
        if (bytes > kMaxSurfaceBytes)
            return kOutOfMemory;
        const uint32_t size = static_cast<uint32_t>(bytes);
        bool inVideo = false;
        // Video memory is tried unless system memory was demanded, and nothing is reserved when
        // the host says no. A caller without a preference then gets system memory; one that
        // demanded video memory gets an error.
        if (!wantsSystem && Answer(DisplayCall::VideoMemory) == kOk)
            inVideo = m_state->registry->ReserveVideo(size);
        if (wantsVideo && !inVideo)
            return kOutOfVideoMemory;
        layout.caps = (caps & ~memoryCaps) |
                      (inVideo ? kCapsVideoMemory | kCapsLocalVideoMemory : kCapsSystemMemory);
        // The surface is told how many bytes were reserved for it, 0 in system memory.
        surface = MemorySurface::Make(m_state, layout, inVideo ? size : 0);
        if (!surface)
        {
            // No surface exists to account for the reservation, so it is given back here.
            if (inVideo)
                m_state->registry->FreeVideo(size);
            return kOutOfMemory;
        }
    }
    // Applies to wrapped and newly allocated pixels alike.
    if (desc.flags & kDescSourceKey)
        surface->SetSourceKey(desc.sourceKeyLow, desc.sourceKeyHigh);
    *created = surface;
    return kOk;
}

Result MemoryDisplay::CreateClipper(uint32_t, Clipper** created)
{
    if (!created)
        return kInvalidParams;
    *created = nullptr;
    if (const Result answer = Answer(DisplayCall::CreateClipper))
        return answer;
    *created = new MemoryClipper(m_state);
    return kOk;
}

Result MemoryDisplay::CreatePalette(uint32_t flags, const uint8_t* entries, Palette** created)
{
    if (!created)
        return kInvalidParams;
    *created = nullptr;
    if (const Result answer = Answer(DisplayCall::CreatePalette))
        return answer;
    if (!entries)
        return kInvalidParams;
    // Only 8-bit palettes are supported.
    if (!(flags & kPalette8Bit))
        return kUnsupported;
    *created = new MemoryPalette(m_state, entries);
    return kOk;
}

Result MemoryDisplay::GetAvailableVidMem(uint32_t kind, uint32_t* total, uint32_t* free)
{
    if (const Result answer = Answer(DisplayCall::GetAvailableVidMem))
        return answer;
    uint32_t totalBytes = 0;
    uint32_t freeBytes = 0;
    // Local video and texture memory share one pool: with 8 MiB total and 3 MiB used, both report
    // 5 MiB free. Non-local memory succeeds with zeros, and other kinds are refused.
    if (kind == kMemoryLocalVideo || kind == kMemoryTexture)
    {
        totalBytes = m_state->registry->VideoMemoryTotal();
        freeBytes = totalBytes - m_state->registry->VideoMemoryUsed();
    }
    else if (kind != kMemoryNonLocalVideo)
        return kInvalidParams;
    if (total)
        *total = totalBytes;
    if (free)
        *free = freeBytes;
    return kOk;
}

Result MemoryDisplay::QueryDirect3D(Direct3D** direct3D)
{
    if (!direct3D)
        return kInvalidParams;
    *direct3D = nullptr;
    if (const Result answer = Answer(DisplayCall::QueryDirect3D))
        return answer;
    *direct3D = m_state->host.CreateDirect3D();
    // A host may return null, which becomes an error while the caller's pointer stays null.
    return *direct3D ? kOk : kNoDirect3D;
}

Result MemoryDisplay::ShowPrimary()
{
    if (const Result answer = Answer(DisplayCall::ShowPrimary))
        return answer;
    MemorySurface* primary = m_state->primary;
    // A missing primary and a lost one give different errors, and neither reaches Show.
    if (!primary)
        return kFailed;
    if (primary->IsLost() != kOk)
        return kSurfaceLost;
    return primary->Show(ShowKind::ShowPrimary);
}

} // namespace

} // namespace platform::display
