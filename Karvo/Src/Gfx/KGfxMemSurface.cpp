#include "Gfx/KGfxMemSurface.h"

#include <new>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxMemSurface, KGfxSurface)

namespace
{

// Caps a memory surface can honour: front buffer, offscreen plain, palette, system and video
// memory, write only, allocate on load.
constexpr uint32_t kRefusedCaps = 0xFFDF5B4F;
// Alpha bit depth, destination colour key, mip-map count and texture stage.
constexpr uint32_t kRefusedFlags =
    KGfxDescAlphaBitDepth | KGfxDescDestColourKey | KGfxDescMipMapCount | KGfxDescTextureStage;

uint32_t PackColourWord(const KGfxPixelFormat& format, uint32_t word)
{
    return format.PackColour(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, 0);
}

} // namespace

KGfxMemSurface::~KGfxMemSurface()
{
    FreePixels();
}

int32_t KGfxMemSurface::Create(const KGfxSurfaceDesc& desc)
{
    FreePixels();
    GetDesc() = desc;
    if (!AcceptsDescription() || !AttachPixels())
    {
        // Unusable: no table may reach pixels that are not there.
        SetOps(nullptr, nullptr);
        return 1;
    }
    KGfxSurfaceDesc& own = GetDesc();
    own.pixels = nullptr;
    own.flags &= ~KGfxDescPixels;
    SetPixelFormat(own.pixelFormat);
    Reset();
    return 0;
}

bool KGfxMemSurface::AcceptsDescription()
{
    KGfxSurfaceDesc& desc = GetDesc();
    if (desc.GetCaps() & kRefusedCaps)
        return false;
    if (desc.GetCaps() & KGfxCapsVideoMemory)
    {
        desc.caps |= KGfxCapsSystemMemory;
        desc.flags |= KGfxDescCaps;
    }
    if (!(desc.flags & KGfxDescPixelFormat) || (desc.flags & kRefusedFlags))
        return false;
    // Only layouts with a software table can be drawn on.
    if (!KGfxIsPixelFormatKnown(desc.pixelFormat))
        return false;
    SetPixelFormat(desc.pixelFormat);
    if (!KGfxGetSoftOps(GetPixelFormat().bitsPerPixel))
        return false;
    if (desc.flags & KGfxDescSourceColourKey)
    {
        const uint32_t key = PackColourWord(GetPixelFormat(), desc.sourceColourKey);
        SetColourKeyValues(key, key);
    }
    return true;
}

bool KGfxMemSurface::AttachPixels()
{
    KGfxSurfaceDesc& desc = GetDesc();
    const uint64_t rowBits = static_cast<uint64_t>(GetPixelFormat().bitsPerPixel) * desc.GetWidth();
    if (!(desc.flags & KGfxDescPitch))
    {
        // Rows padded to 4 bytes.
        const uint64_t paddedRow = ((rowBits + 31) >> 5) << 2;
        if (paddedRow > kMaxPixelBytes)
            return false;
        desc.pitch = static_cast<int32_t>(paddedRow);
        desc.flags |= KGfxDescPitch;
    }
    if (uint8_t* given = desc.GetPixels())
    {
        SetOwnPixels(given);
        m_ownsBuffer = false;
        return true;
    }
    // A buffer of our own must hold every row it will be drawn at.
    const uint64_t height = desc.GetHeight();
    if (desc.pitch < 0 || (height > 0 && static_cast<uint64_t>(desc.pitch) * 8 < rowBits))
        return false;
    const uint64_t size = static_cast<uint64_t>(desc.pitch) * height;
    if (size > kMaxPixelBytes)
        return false;
    uint8_t* buffer = new (std::nothrow) uint8_t[size]();
    if (!buffer)
        return false;
    SetOwnPixels(buffer);
    m_ownsBuffer = true;
    return true;
}

bool KGfxMemSurface::Reset()
{
    const KGfxPixelOps* ops = KGfxGetSoftOps(GetPixelFormat().bitsPerPixel);
    SetOps(ops, ops);
    return KGfxSurface::Reset();
}

void KGfxMemSurface::FreePixels()
{
    if (m_ownsBuffer)
        delete[] GetOwnPixels();
    SetOwnPixels(nullptr);
    m_ownsBuffer = false;
}

} // namespace Karvo
