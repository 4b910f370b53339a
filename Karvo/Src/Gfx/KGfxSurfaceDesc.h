#pragma once

#include <cstdint>

namespace Karvo
{

// Which fields of a surface description are valid.
enum KGfxSurfaceDescFlags : uint32_t
{
    KGfxDescCaps = 0x1,
    KGfxDescHeight = 0x2,
    KGfxDescWidth = 0x4,
    KGfxDescPitch = 0x8,
    KGfxDescAlphaBitDepth = 0x80,
    KGfxDescPixels = 0x800,
    KGfxDescPixelFormat = 0x1000,
    KGfxDescDestColourKey = 0x4000,
    KGfxDescSourceColourKey = 0x10000,
    KGfxDescMipMapCount = 0x20000,
    KGfxDescTextureStage = 0x100000,
};

// Engine capability bits of a surface.
enum KGfxSurfaceCaps : uint32_t
{
    KGfxCapsAlpha = 0x1,
    KGfxCapsBackBuffer = 0x2,
    KGfxCapsComplex = 0x4,
    KGfxCapsFlip = 0x8,
    KGfxCapsFrontBuffer = 0x10,
    KGfxCapsOffscreenPlain = 0x20,
    KGfxCapsOverlay = 0x40,
    KGfxCapsPalette = 0x80,
    KGfxCapsPrimarySurface = 0x100,
    KGfxCapsReserved200 = 0x200,
    KGfxCapsSystemMemory = 0x400,
    KGfxCapsTexture = 0x800,
    KGfxCaps3DDevice = 0x1000,
    KGfxCapsVideoMemory = 0x2000,
    KGfxCapsVisible = 0x4000,
    KGfxCapsWriteOnly = 0x8000,
    KGfxCapsDepthBuffer = 0x10000,
    KGfxCapsOwnDC = 0x20000,
    KGfxCapsLiveVideo = 0x40000,
    KGfxCapsHardwareCodec = 0x80000,
    KGfxCapsMipMap = 0x100000,
    KGfxCapsAllocOnLoad = 0x200000,
    KGfxCapsVideoPort = 0x400000,
    KGfxCapsLocalVideoMemory = 0x800000,
    KGfxCapsNonLocalVideoMemory = 0x1000000,
    KGfxCapsOptimized = 0x2000000,
    KGfxCapsHardwareDeinterlace = 0x4000000,
    KGfxCapsHintDynamic = 0x8000000,
    KGfxCapsHintStatic = 0x10000000,
    KGfxCapsTextureManage = 0x20000000,
    KGfxCapsReserved40000000 = 0x40000000,
    KGfxCapsHintAntiAlias = 0x80000000,
};

// A surface description in the shape of DirectDraw's. A field whose flag is clear reads as 0.
struct KGfxSurfaceDesc
{
    uint32_t flags;
    uint32_t width;
    uint32_t height;
    int32_t pitch;
    uint8_t mipMapCount;
    uint8_t alphaBitDepth;
    uint8_t* pixels;
    uint32_t destColourKey;   // colour word: red in bits 0-7, green 8-15, blue 16-23
    uint32_t sourceColourKey; // colour word
    uint32_t pixelFormat;     // pixel-format id
    uint32_t caps;
    uint8_t textureStage;

    // Caps, width, height and pixel format; pitch and pixels only when given (non-zero).
    void Set(uint32_t width, uint32_t height, uint32_t pixelFormatId, int32_t pitch,
             uint8_t* pixels);

    uint32_t GetWidth() const { return (flags & KGfxDescWidth) ? width : 0; }
    uint32_t GetHeight() const { return (flags & KGfxDescHeight) ? height : 0; }
    int32_t GetPitch() const { return (flags & KGfxDescPitch) ? pitch : 0; }
    uint8_t* GetPixels() const { return (flags & KGfxDescPixels) ? pixels : nullptr; }
    uint32_t GetPixelFormat() const { return (flags & KGfxDescPixelFormat) ? pixelFormat : 0; }
    uint32_t GetCaps() const { return (flags & KGfxDescCaps) ? caps : 0; }
};

} // namespace Karvo
