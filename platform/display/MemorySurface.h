#pragma once

// The objects of the in-memory display (see MemoryDisplay.h); private to the display library.

#include "platform/display/MemoryDisplay.h"
#include "platform/display/PixelBlit.h"

#include <atomic>
#include <memory>
#include <vector>

namespace platform::display
{

// Reference counting for one of the layer's interfaces.
template <class Interface> class Counted : public Interface
{
public:
    uint32_t AddRef() override { return m_references.fetch_add(1) + 1; }
    uint32_t Release() override
    {
        const uint32_t left = m_references.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<uint32_t> m_references{1};
};

// What a display and everything made from it share.
struct DisplayState
{
    DisplayState(DisplayHost& displayHost, std::shared_ptr<SurfaceRegistry> surfaceRegistry,
                 const DisplaySetup& displaySetup)
        : host(displayHost), registry(std::move(surfaceRegistry)), setup(displaySetup)
    {
    }

    // The layout of what the display shows now: the set mode's in full screen, else the
    // desktop's.
    PixelFormat DisplayFormat() const
    {
        return (modeSet && (level & kLevelFullScreen)) ? mode.format : setup.desktopFormat;
    }

    DisplayHost& host;
    std::shared_ptr<SurfaceRegistry> registry;
    DisplaySetup setup;
    WindowHandle window = platform::window::kNoWindow;
    uint32_t level = kLevelNormal;
    bool modeSet = false;
    DisplayMode mode;
    class MemorySurface* primary = nullptr;
};

// Bytes per stored pixel of a layout, or 0 when surfaces of it cannot be made.
uint32_t BytesPerPixelOf(const PixelFormat& format);

class MemoryPalette final : public Counted<Palette>
{
public:
    static constexpr uint32_t kEntries = 256;

    MemoryPalette(std::shared_ptr<DisplayState> state, const uint8_t* entries);
    Result GetEntries(uint32_t first, uint32_t count, uint8_t* entries) override;
    Result SetEntries(uint32_t first, uint32_t count, const uint8_t* entries) override;
    const uint8_t* Entries() const { return m_entries; }

private:
    std::shared_ptr<DisplayState> m_state;
    uint8_t m_entries[kEntries * 4];
};

class MemoryClipper final : public Counted<Clipper>
{
public:
    explicit MemoryClipper(std::shared_ptr<DisplayState> state) : m_state(std::move(state)) {}
    Result SetWindow(uint32_t flags, WindowHandle window) override;

private:
    std::shared_ptr<DisplayState> m_state;
    WindowHandle m_window = platform::window::kNoWindow;
};

class MemoryTexture final : public Counted<Texture>
{
};

class MemorySurface final : public Counted<Surface>
{
public:
    struct Layout
    {
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t pitch = 0;
        PixelFormat format;
        uint32_t caps = 0;
        uint32_t caps2 = 0;
    };

    // Zeroed memory of its own; false when there is not enough.
    static MemorySurface* Make(std::shared_ptr<DisplayState> state, const Layout& layout,
                               uint32_t videoBytes);
    // Over the caller's memory, which outlives the surface.
    static MemorySurface* Wrap(std::shared_ptr<DisplayState> state, const Layout& layout,
                               uint8_t* pixels);

    Result GetSurfaceDesc(SurfaceDesc& desc) override;
    Result Lock(LockedArea& area) override;
    Result Unlock() override;
    Result Blt(const Rect* destination, Surface* source, const Rect* sourceRect, uint32_t flags,
               uint32_t fillValue) override;
    Result Flip() override;
    Result BltToWindow(const Rect* destination, Surface* source, const Rect* sourceRect) override;
    Result EnumAttachedSurfaces(
        const std::function<bool(Surface* surface, const SurfaceDesc& desc)>& visit) override;
    Result AddAttachedSurface(Surface* surface) override;
    Result SetClipper(Clipper* clipper) override;
    Result SetPalette(Palette* palette) override;
    Result SetColourKey(uint32_t flags, uint32_t low, uint32_t high) override;
    Result IsLost() override;
    Result Restore() override;
    Result QueryTexture(Texture** texture) override;

    // The primary takes its back buffers, with their references.
    void SetBackBuffers(std::vector<MemorySurface*> backBuffers);
    void SetSourceKey(uint32_t low, uint32_t high);
    // Shows the primary through the host.
    Result Show(ShowKind kind);
    void MarkLost() { m_lost = true; }

private:
    MemorySurface(std::shared_ptr<DisplayState> state, const Layout& layout);
    ~MemorySurface() override;

    PixelArea Area() const;
    bool Contains(const Rect& rect) const;
    Result Copy(const Rect* destination, MemorySurface* source, const Rect* sourceRect,
                uint32_t flags);
    bool AnyLostInChain() const;

    std::shared_ptr<DisplayState> m_state;
    Layout m_layout;
    std::unique_ptr<uint8_t[]> m_owned;
    uint8_t* m_pixels = nullptr;
    uint32_t m_videoBytes = 0;
    bool m_lost = false;
    int32_t m_locks = 0;
    KeyRange m_sourceKey;
    std::vector<MemorySurface*> m_backBuffers;
    std::vector<MemorySurface*> m_attached;
    Clipper* m_clipper = nullptr;
    MemoryPalette* m_palette = nullptr;
};

} // namespace platform::display
