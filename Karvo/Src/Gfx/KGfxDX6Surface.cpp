/*
 * Wraps one DirectDraw surface, made here or attached from outside, behind the engine's surface
 * class. Creation translates the engine description into the display's, then reads back what the
 * display reports, so both descriptions follow what was made rather than what was asked. The pixel
 * format has to be set before Reset, which picks the drawing tables by its depth. Palette and
 * colour key changes go to the base class first and then, where a display surface is held, to the
 * display.
 */
#include "Gfx/KGfxDX6Surface.h"

#include "Gfx/KGfxDX6Convert.h"
#include "Gfx/KGfxDX6Interface.h"
#include "Gfx/KGfxDX6Ops.h"
#include "Gfx/KGfxDefaultPalette.h"
#include "Sys/KSysLog.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Karvo
{

namespace pd = platform::display;

KSYS_DEFINE_CLASS(KGfxDX6Surface, KGfxSurface)

namespace
{

// Splits the word into bytes, lowest first: 0x00112233 passes 0x33, 0x22 and 0x11. The top byte is
// dropped and 0 goes in its place.
uint32_t PackColourWord(uint32_t pixelFormatId, uint32_t word)
{
    return KGfxGetPixelFormat(pixelFormatId)
        .PackColour(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, 0);
}

} // namespace

KGfxDX6Surface::~KGfxDX6Surface()
{
    ReleaseAll();
}

void KGfxDX6Surface::ReleaseAll()
{
    if (m_palette)
        m_palette->Release();
    m_palette = nullptr;
    if (m_texture)
        m_texture->Release();
    m_texture = nullptr;
    // A surface attached without ownership is just forgotten; its count is left alone.
    if (m_surface && m_ownsSurface)
        m_surface->Release();
    m_surface = nullptr;
}

pd::Display* KGfxDX6Surface::GetDisplay() const
{
    KGfxInterface* owner = GetInterface();
    if (!owner || !owner->IsKindOf(KSYS_CLASS(KGfxDX6Interface)))
        return nullptr;
    return static_cast<KGfxDX6Interface*>(owner)->GetDirectDraw();
}

// Copies the fields whose flags are set and raises the matching display flag, so the others stay
// zero and unflagged. Create has already stored desc as the engine description, so a missing pixel
// format can be filled in there.
void KGfxDX6Surface::FillDDDesc(const KGfxSurfaceDesc& desc)
{
    m_ddDesc = {};
    KGfxSurfaceDesc& own = GetDesc();
    if (desc.flags & KGfxDescPixelFormat)
    {
        m_ddDesc.flags |= pd::kDescPixelFormat;
        KGfxPixelFormatToDD(desc, m_ddDesc.pixelFormat);
    }
    else if (KGfxInterface* owner = GetInterface())
    {
        // The display's own layout: the display is given none and makes it in its format.
        own.pixelFormat = static_cast<uint32_t>(owner->GetMode().pixelFormat);
        own.flags |= KGfxDescPixelFormat;
    }
    if (desc.flags & KGfxDescCaps)
    {
        m_ddDesc.flags |= pd::kDescCaps;
        KGfxCapsToDD(desc.caps, m_ddDesc.caps, m_ddDesc.caps2);
    }
    if (desc.flags & KGfxDescHeight)
    {
        m_ddDesc.flags |= pd::kDescHeight;
        m_ddDesc.height = desc.height;
    }
    if (desc.flags & KGfxDescWidth)
    {
        m_ddDesc.flags |= pd::kDescWidth;
        m_ddDesc.width = desc.width;
    }
    if (desc.flags & KGfxDescPitch)
    {
        m_ddDesc.flags |= pd::kDescPitch;
        m_ddDesc.pitch = desc.pitch;
    }
    if (desc.flags & KGfxDescAlphaBitDepth)
    {
        m_ddDesc.flags |= pd::kDescAlphaBitDepth;
        m_ddDesc.alphaBitDepth = desc.alphaBitDepth;
    }
    if (desc.flags & KGfxDescPixels)
    {
        m_ddDesc.flags |= pd::kDescPixels;
        m_ddDesc.pixels = desc.pixels;
    }
    // Taken from the engine description, since the branch above may have just supplied the format;
    // the keys below are packed in it.
    const uint32_t formatId = own.GetPixelFormat();
    if (desc.flags & KGfxDescDestColourKey)
    {
        m_ddDesc.flags |= pd::kDescDestKey;
        m_ddDesc.destKeyLow = m_ddDesc.destKeyHigh = PackColourWord(formatId, desc.destColourKey);
    }
    if (desc.flags & KGfxDescSourceColourKey)
    {
        m_ddDesc.flags |= pd::kDescSourceKey;
        m_ddDesc.sourceKeyLow = m_ddDesc.sourceKeyHigh =
            PackColourWord(formatId, desc.sourceColourKey);
    }
    if (desc.flags & KGfxDescMipMapCount)
    {
        m_ddDesc.flags |= pd::kDescMipMapCount;
        m_ddDesc.mipMapCount = desc.mipMapCount;
    }
    if (desc.flags & KGfxDescTextureStage)
    {
        m_ddDesc.flags |= pd::kDescTextureStage;
        m_ddDesc.textureStage = desc.textureStage;
    }
}

int32_t KGfxDX6Surface::Create(const KGfxSurfaceDesc& desc)
{
    ReleaseAll();
    GetDesc() = desc;
    pd::Display* display = GetDisplay();
    if (!display)
        return -1;
    FillDDDesc(desc);
    pd::Surface* made = nullptr;
    pd::Result result = display->CreateSurface(m_ddDesc, &made);
    const bool videoAsked = (m_ddDesc.caps & pd::kCapsVideoMemory) != 0;
    // The retry needs both: video memory asked of the display, and the system memory flag in the
    // engine caps.
    if (result != pd::kOk && videoAsked && (desc.GetCaps() & KGfxCapsSystemMemory))
    {
        // Video memory was wanted; system memory is the fall-back the caller allowed.
        m_ddDesc.caps = (m_ddDesc.caps & ~pd::kCapsVideoMemory) | pd::kCapsSystemMemory;
        result = display->CreateSurface(m_ddDesc, &made);
    }
    if (result != pd::kOk || !made)
        return -1;
    m_surface = made;
    m_ownsSurface = true;
    if ((desc.GetCaps() & KGfxCapsTexture) && m_surface->QueryTexture(&m_texture) != pd::kOk)
    {
        ReleaseAll();
        return -1;
    }
    m_surface->GetSurfaceDesc(m_ddDesc);
    KGfxSurfaceDescFromDD(m_ddDesc, GetDesc());
    SetPixelFormat(GetDesc().GetPixelFormat());
    SetOwnPixels(nullptr);
    Reset();
    return 0;
}

bool KGfxDX6Surface::Attach(pd::Surface* surface, bool owns)
{
    // Must precede the new ownership flag: the old surface is released or kept by the old one.
    ReleaseAll();
    m_ownsSurface = owns;
    m_surface = surface;
    if (!m_surface)
        return false;
    m_ddDesc = {};
    const bool described = m_surface->GetSurfaceDesc(m_ddDesc) == pd::kOk;
    KGfxSurfaceDescFromDD(m_ddDesc, GetDesc());
    SetPixelFormat(GetDesc().GetPixelFormat());
    // m_surface is already set here, which SetPalette needs to reach the display.
    if (GetPixelFormat().bitsPerPixel == 8)
        SetPalette(256, KGfxDefaultPalette.data(), false);
    Reset();
    return described;
}

bool KGfxDX6Surface::Reset()
{
    // A depth without a software table gets no display table either, so both are null together.
    const KGfxPixelOps* soft = KGfxGetSoftOps(GetPixelFormat().bitsPerPixel);
    SetOps(soft ? &KGfxDX6Ops : nullptr, soft);
    return KGfxSurface::Reset();
}

bool KGfxDX6Surface::IsLost()
{
    return m_surface && m_surface->IsLost() == pd::kSurfaceLost;
}

bool KGfxDX6Surface::Restore()
{
    return m_surface && m_surface->Restore() == pd::kOk;
}

bool KGfxDX6Surface::SetPalette(uint32_t count, uint8_t* entries, bool copy)
{
    KGfxSurface::SetPalette(count, entries, copy);
    if (m_palette)
        m_palette->Release();
    m_palette = nullptr;
    pd::Display* display = GetDisplay();
    if (!display || !m_surface)
        return false;
    // The display's palette always has 256 entries; a shorter one is padded with black.
    uint8_t full[256 * 4] = {};
    // The call with null gives the entry count, the second fills the buffer. With 16 entries, 64
    // bytes are copied and the other 960 stay zero; anything beyond 1024 bytes is cut off.
    std::vector<uint8_t> own(static_cast<size_t>(GetPalette(nullptr)) * 4);
    GetPalette(own.data());
    std::memcpy(full, own.data(), std::min(own.size(), sizeof full));
    const pd::Result created =
        display->CreatePalette(pd::kPalette8Bit | pd::kPaletteAllow256, full, &m_palette);
    if (created != pd::kOk)
    {
        KSysLog("KARVO: Video: Couldn't create DirectDraw palette. %x\n",
                static_cast<uint32_t>(created));
        return false;
    }
    if (m_surface->SetPalette(m_palette) != pd::kOk)
    {
        KSysLog("KARVO: Video: Couldn't attach palette to surface.\n");
        return false;
    }
    return true;
}

void KGfxDX6Surface::SetColourKey(uint32_t low, uint32_t high)
{
    // The display is then given the keys the base class holds, not the raw arguments.
    KGfxSurface::SetColourKey(low, high);
    if (m_surface)
        m_surface->SetColourKey(pd::kKeySourceBlt, GetColourKeyLow(), GetColourKeyHigh());
}

} // namespace Karvo
