/*
 * Keeps pixels, palettes and clippers as reference-counted objects in plain memory and runs the
 * drawing calls on them. Calls that come through the interfaces, IsLost apart, first ask the host
 * in the shared DisplayState; an answer other than kOk ends the call before it changes a surface.
 * Blits pass through Copy, which checks for loss, rectangles and pixel size before PixelBlit
 * touches memory. Flip and BltToWindow then hand the primary's pixels to the host through Show. A
 * surface registers itself on construction and, on destruction, gives back its references, its
 * video memory and its place in the registry.
 */
#include "platform/display/MemorySurface.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::display
{

uint32_t BytesPerPixelOf(const PixelFormat& format)
{
    // The palette flag is tested first, so a format that also carries kPixelRgb still counts as an
    // index format and must have 8 bits.
    if (format.flags & kPixelPalette8)
        return format.bitCount == 8 ? 1 : 0;
    if (format.flags & kPixelRgb)
    {
        const uint32_t bits = format.bitCount;
        return (bits == 8 || bits == 16 || bits == 24 || bits == 32) ? bits / 8 : 0;
    }
    if (format.flags & kPixelDepth)
    {
        // With kPixelStencil set, redMask is read as a number of further bits, not as a mask: 24
        // bits plus a redMask of 8 gives 32, so 4 bytes per pixel.
        const uint32_t bits =
            format.bitCount + ((format.flags & kPixelStencil) ? format.redMask : 0);
        return (bits == 16 || bits == 24 || bits == 32) ? bits / 8 : 0;
    }
    return 0;
}

// entries must hold all 256 entries of 4 bytes, 1024 bytes in all; they are copied, so the caller
// may drop its table afterwards.
MemoryPalette::MemoryPalette(std::shared_ptr<DisplayState> state, const uint8_t* entries)
    : m_state(std::move(state))
{
    std::memcpy(m_entries, entries, sizeof m_entries);
}

Result MemoryPalette::GetEntries(uint32_t first, uint32_t count, uint8_t* entries)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::PaletteGetEntries))
        return answer;
    // Testing first before subtracting keeps the unsigned difference from wrapping. With first 250
    // at most 6 entries fit, so a count of 7 is refused; first 256 with count 0 passes and copies
    // nothing.
    if (!entries || first > kEntries || count > kEntries - first)
        return kInvalidParams;
    std::memcpy(entries, m_entries + first * 4, static_cast<size_t>(count) * 4);
    return kOk;
}

Result MemoryPalette::SetEntries(uint32_t first, uint32_t count, const uint8_t* entries)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::PaletteSetEntries))
        return answer;
    if (!entries || first > kEntries || count > kEntries - first)
        return kInvalidParams;
    std::memcpy(m_entries + first * 4, entries, static_cast<size_t>(count) * 4);
    return kOk;
}

Result MemoryClipper::SetWindow(uint32_t, WindowHandle window)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::ClipperSetWindow))
        return answer;
    if (window == platform::window::kNoWindow)
        return kInvalidParams;
    m_window = window;
    return kOk;
}

// The registry gets a bare pointer here, which the destructor must take out again. The reference
// count starts at 1 and belongs to whoever called Make or Wrap.
MemorySurface::MemorySurface(std::shared_ptr<DisplayState> state, const Layout& layout)
    : m_state(std::move(state)), m_layout(layout)
{
    m_state->registry->Add(this);
}

MemorySurface* MemorySurface::Make(std::shared_ptr<DisplayState> state, const Layout& layout,
                                   uint32_t videoBytes)
{
    // The product is taken in size_t, so a large page does not overflow 32-bit arithmetic where
    // size_t is wider. A surface without bytes still gets one, so m_pixels is not null.
    const size_t bytes = static_cast<size_t>(layout.pitch) * layout.height;
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1]());
    // Null tells the caller that memory ran out. Nothing has been registered by then, and
    // videoBytes stays the caller's to give back, since only a finished surface frees it.
    if (!memory)
        return nullptr;
    auto* surface = new MemorySurface(std::move(state), layout);
    surface->m_owned = std::move(memory);
    surface->m_pixels = surface->m_owned.get();
    surface->m_videoBytes = videoBytes;
    return surface;
}

// m_owned stays empty and m_videoBytes zero, so destruction frees neither the pixels nor any video
// memory.
MemorySurface* MemorySurface::Wrap(std::shared_ptr<DisplayState> state, const Layout& layout,
                                   uint8_t* pixels)
{
    auto* surface = new MemorySurface(std::move(state), layout);
    surface->m_pixels = pixels;
    return surface;
}

MemorySurface::~MemorySurface()
{
    // These releases match the references taken over in SetBackBuffers and added in
    // AddAttachedSurface, SetClipper and SetPalette. A back buffer that someone else still holds
    // lives on.
    for (MemorySurface* surface : m_backBuffers)
        surface->Release();
    for (MemorySurface* surface : m_attached)
        surface->Release();
    if (m_clipper)
        m_clipper->Release();
    if (m_palette)
        m_palette->Release();
    if (m_videoBytes)
        m_state->registry->FreeVideo(m_videoBytes);
    // The state's pointer to the primary is not counted, so it has to be cleared here or it would
    // dangle for later calls on the display.
    if (m_state->primary == this)
        m_state->primary = nullptr;
    m_state->registry->Remove(this);
}

// Takes over one reference per surface without AddRef. The old list is replaced without a Release,
// so it must be empty when this is called.
void MemorySurface::SetBackBuffers(std::vector<MemorySurface*> backBuffers)
{
    m_backBuffers = std::move(backBuffers);
}

void MemorySurface::SetSourceKey(uint32_t low, uint32_t high)
{
    m_sourceKey = {true, low, high};
}

PixelArea MemorySurface::Area() const
{
    return {m_pixels, m_layout.pitch, BytesPerPixelOf(m_layout.format)};
}

bool MemorySurface::Contains(const Rect& rect) const
{
    // Right and bottom are exclusive, so on a 640-wide surface right may be 640 but not 641. Empty
    // rectangles pass. Widening to 64 bits keeps the comparison signed for any unsigned width.
    return rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
           rect.right <= static_cast<int64_t>(m_layout.width) &&
           rect.bottom <= static_cast<int64_t>(m_layout.height);
}

bool MemorySurface::AnyLostInChain() const
{
    return m_lost || std::any_of(m_backBuffers.begin(), m_backBuffers.end(),
                                 [](const MemorySurface* surface) { return surface->m_lost; });
}

Result MemorySurface::GetSurfaceDesc(SurfaceDesc& desc)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::GetSurfaceDesc))
        return answer;
    desc = {};
    desc.flags = kDescCaps | kDescWidth | kDescHeight | kDescPitch | kDescPixelFormat;
    desc.width = m_layout.width;
    desc.height = m_layout.height;
    desc.pitch = m_layout.pitch;
    desc.pixelFormat = m_layout.format;
    desc.caps = m_layout.caps;
    desc.caps2 = m_layout.caps2;
    // The back buffer count and the source key are filled in only when present; readers must test
    // the flag before they use the field.
    if (!m_backBuffers.empty())
    {
        desc.flags |= kDescBackBufferCount;
        desc.backBufferCount = static_cast<uint32_t>(m_backBuffers.size());
    }
    if (m_sourceKey.enabled)
    {
        desc.flags |= kDescSourceKey;
        desc.sourceKeyLow = m_sourceKey.low;
        desc.sourceKeyHigh = m_sourceKey.high;
    }
    return kOk;
}

Result MemorySurface::Lock(LockedArea& area)
{
    area = {};
    if (const Result answer = m_state->host.Answer(DisplayCall::Lock))
        return answer;
    if (m_lost)
        return kSurfaceLost;
    // Locks nest and are only counted, so Unlock can refuse a call without a matching Lock. The
    // pointer belongs to the memory, not to the surface: after a Flip the same memory is another
    // surface's page.
    ++m_locks;
    area = {m_pixels, m_layout.pitch};
    return kOk;
}

Result MemorySurface::Unlock()
{
    if (const Result answer = m_state->host.Answer(DisplayCall::Unlock))
        return answer;
    if (m_locks == 0)
        return kNotLocked;
    --m_locks;
    return kOk;
}

// Does the checks and the copy for both Blt and BltToWindow. A null rectangle means the whole
// surface, and differing sizes scale the picture.
Result MemorySurface::Copy(const Rect* destination, MemorySurface* source, const Rect* sourceRect,
                           uint32_t flags)
{
    const Rect whole = {0, 0, static_cast<int32_t>(m_layout.width),
                        static_cast<int32_t>(m_layout.height)};
    const Rect target = destination ? *destination : whole;
    if (m_lost)
        return kSurfaceLost;
    if (!Contains(target))
        return kInvalidRect;
    // A fill needs just the checks above; Blt does the filling itself once this returns kOk.
    if (flags & kBltColourFill)
        return kOk;
    if (!source)
        return kInvalidParams;
    if (source->m_lost)
        return kSurfaceLost;
    const Rect sourceWhole = {0, 0, static_cast<int32_t>(source->m_layout.width),
                              static_cast<int32_t>(source->m_layout.height)};
    const Rect from = sourceRect ? *sourceRect : sourceWhole;
    if (!source->Contains(from))
        return kInvalidRect;
    const PixelArea to = Area();
    PixelArea read = source->Area();
    // Only the pixel sizes have to agree. Values are copied as they stand, without converting
    // between layouts of the same size.
    if (to.bytesPerPixel == 0 || to.bytesPerPixel != read.bytesPerPixel)
        return kInvalidPixelFormat;
    AreaRect readRect = {from.left, from.top, from.Width(), from.Height()};
    // A copy within one surface reads from a copy of its source rectangle.
    std::vector<uint8_t> staged;
    // CopyPixels needs areas that do not overlap; moving a picture down one row in place would
    // read rows it had already overwritten.
    if (source == this)
    {
        const int32_t rowBytes = from.Width() * static_cast<int32_t>(read.bytesPerPixel);
        // The extra byte keeps the buffer from being empty when the rectangle is.
        staged.resize(static_cast<size_t>(rowBytes) * from.Height() + 1);
        const PixelArea stage = {staged.data(), rowBytes, read.bytesPerPixel};
        // Staged without a key: pixels skipped here would stay zero in the stage and could then be
        // written as zeros. The key is applied once, in the final copy.
        CopyPixels(stage, {0, 0, from.Width(), from.Height()}, read, readRect, {});
        read = stage;
        readRect = {0, 0, from.Width(), from.Height()};
    }
    // The key is the source's own and counts only when the caller passes kBltKeySource; otherwise
    // a key that was set is ignored.
    const KeyRange key = (flags & kBltKeySource) ? source->m_sourceKey : KeyRange{};
    CopyPixels(to, {target.left, target.top, target.Width(), target.Height()}, read, readRect, key);
    return kOk;
}

Result MemorySurface::Blt(const Rect* destination, Surface* source, const Rect* sourceRect,
                          uint32_t flags, uint32_t fillValue)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::Blt))
        return answer;
    if (flags & kBltColourFill)
    {
        // Called without a source, so that a fill gets the same loss and rectangle checks as a
        // copy. The source passed to Blt is not looked at for a fill.
        const Result checked = Copy(destination, nullptr, nullptr, flags);
        if (checked != kOk)
            return checked;
        const Rect target = destination ? *destination
                                        : Rect{0, 0, static_cast<int32_t>(m_layout.width),
                                               static_cast<int32_t>(m_layout.height)};
        const PixelArea area = Area();
        if (area.bytesPerPixel == 0)
            return kInvalidPixelFormat;
        FillPixels(area, {target.left, target.top, target.Width(), target.Height()}, fillValue);
        return kOk;
    }
    // A surface of another implementation has no memory to read here and is refused. A null source
    // goes on to Copy, which refuses it after checking the destination.
    auto* from = dynamic_cast<MemorySurface*>(source);
    if (source && !from)
        return kInvalidParams;
    return Copy(destination, from, sourceRect, flags);
}

// The frame borrows the surface's pixels and palette entries without copying them, so they are
// only good until the next change to either.
Result MemorySurface::Show(ShowKind kind)
{
    Frame frame;
    frame.pixels = m_pixels;
    frame.pitch = m_layout.pitch;
    frame.width = m_layout.width;
    frame.height = m_layout.height;
    frame.format = m_layout.format;
    frame.palette = m_palette ? m_palette->Entries() : nullptr;
    return m_state->host.Show(frame, kind);
}

Result MemorySurface::Flip()
{
    if (const Result answer = m_state->host.Answer(DisplayCall::Flip))
        return answer;
    if (m_backBuffers.empty())
        return kNotFlippable;
    // The whole chain has to be present, because each page in it takes part in the move.
    if (AnyLostInChain())
        return kSurfaceLost;
    // The first back buffer's memory comes to the front, the front's goes to the last.
    std::unique_ptr<uint8_t[]> front = std::move(m_owned);
    m_owned = std::move(m_backBuffers.front()->m_owned);
    // With front F and back buffers A and B, the front ends up with A, the first back buffer with
    // B and the last with F. With a single back buffer the loop does not run and the two simply
    // swap.
    for (size_t index = 0; index + 1 < m_backBuffers.size(); ++index)
        m_backBuffers[index]->m_owned = std::move(m_backBuffers[index + 1]->m_owned);
    m_backBuffers.back()->m_owned = std::move(front);
    // Only the memory moves; the objects, their layouts and references stay. So all pages need the
    // same layout and must come from Make, as a wrapped one has no m_owned to pass on.
    m_pixels = m_owned.get();
    for (MemorySurface* surface : m_backBuffers)
        surface->m_pixels = surface->m_owned.get();
    return Show(ShowKind::Flip);
}

Result MemorySurface::BltToWindow(const Rect* destination, Surface* source, const Rect* sourceRect)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::BltToWindow))
        return answer;
    if (m_state->primary != this)
        return kUnsupported;
    auto* from = dynamic_cast<MemorySurface*>(source);
    if (!from)
        return kInvalidParams;
    if (const Result copied = Copy(destination, from, sourceRect, 0))
        return copied;
    return Show(ShowKind::BltToWindow);
}

Result MemorySurface::EnumAttachedSurfaces(
    const std::function<bool(Surface* surface, const SurfaceDesc& desc)>& visit)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::EnumAttachedSurfaces))
        return answer;
    // Walking a copy of the lists lets visit attach another surface without upsetting the loop.
    // Surfaces are passed without an added reference, so a visitor that keeps one must call
    // AddRef.
    std::vector<MemorySurface*> listed = m_backBuffers;
    listed.insert(listed.end(), m_attached.begin(), m_attached.end());
    for (MemorySurface* surface : listed)
    {
        SurfaceDesc desc;
        // This asks the host again, so one enumeration also counts a GetSurfaceDesc for each
        // surface visited.
        surface->GetSurfaceDesc(desc);
        if (!visit(surface, desc))
            break;
    }
    return kOk;
}

Result MemorySurface::AddAttachedSurface(Surface* surface)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::AddAttachedSurface))
        return answer;
    auto* attached = dynamic_cast<MemorySurface*>(surface);
    if (!attached || attached == this)
        return kInvalidParams;
    // Only a depth buffer of exactly this surface's size can be attached.
    if (!(attached->m_layout.caps & kCapsDepthBuffer) ||
        attached->m_layout.width != m_layout.width || attached->m_layout.height != m_layout.height)
        return kUnsupported;
    if (std::find(m_attached.begin(), m_attached.end(), attached) != m_attached.end())
        return kInvalidParams;
    attached->AddRef();
    m_attached.push_back(attached);
    return kOk;
}

Result MemorySurface::SetClipper(Clipper* clipper)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::SetClipper))
        return answer;
    // The new clipper gains its reference before the old one loses its own; setting the same
    // clipper again could otherwise destroy it in between. Null just removes the old one.
    if (clipper)
        clipper->AddRef();
    if (m_clipper)
        m_clipper->Release();
    m_clipper = clipper;
    return kOk;
}

Result MemorySurface::SetPalette(Palette* palette)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::SetPalette))
        return answer;
    auto* own = dynamic_cast<MemoryPalette*>(palette);
    if (palette && !own)
        return kInvalidParams;
    // Palettes stay off surfaces that are not 8-bit, so Show passes a null palette for those.
    if (palette && !(m_layout.format.flags & kPixelPalette8))
        return kInvalidPixelFormat;
    if (own)
        own->AddRef();
    if (m_palette)
        m_palette->Release();
    m_palette = own;
    return kOk;
}

Result MemorySurface::SetColourKey(uint32_t flags, uint32_t low, uint32_t high)
{
    if (const Result answer = m_state->host.Answer(DisplayCall::SetColourKey))
        return answer;
    if (flags != kKeySourceBlt)
        return kUnsupported;
    SetSourceKey(low, high);
    return kOk;
}

Result MemorySurface::IsLost()
{
    return m_lost ? kSurfaceLost : kOk;
}

Result MemorySurface::Restore()
{
    if (const Result answer = m_state->host.Answer(DisplayCall::Restore))
        return answer;
    // The memory comes back; what it held does not.
    for (MemorySurface* surface : m_backBuffers)
    {
        if (surface->m_lost)
            surface->Restore();
    }
    if (!m_lost)
        return kOk;
    // Losing a surface only sets a flag and its memory is never freed, so restoring clears the
    // same bytes and m_pixels keeps its value.
    if (m_pixels)
        std::memset(m_pixels, 0, static_cast<size_t>(m_layout.pitch) * m_layout.height);
    m_lost = false;
    return kOk;
}

Result MemorySurface::QueryTexture(Texture** texture)
{
    if (!texture)
        return kInvalidParams;
    *texture = nullptr;
    // The result is already null at this point, so a refused call leaves no stale pointer with the
    // caller.
    if (const Result answer = m_state->host.Answer(DisplayCall::QueryTexture))
        return answer;
    if (!(m_layout.caps & kCapsTexture))
        return kUnsupported;
    *texture = new MemoryTexture;
    return kOk;
}

} // namespace platform::display
