#pragma once

#include <atomic>
#include <cstdint>

namespace Karvo
{

class KGfxSurface;

// Bit 31 of a blit key asks for a colour-keyed copy; the low bits are the key pixel.
constexpr uint32_t KGfxBltKeyed = 0x80000000u;

// Raster ops of PutPixel.
enum KGfxRasterOp : uint32_t
{
    KGfxRopCopy = 0,
    KGfxRopXor = 1,
    KGfxRopOr = 2,
    KGfxRopAnd = 3,
};

// The ten drawing operations of a surface. Coordinates are surface coordinates, already clipped.
struct KGfxPixelOps
{
    uint32_t (*SetColour)(KGfxSurface* surface, uint32_t pixel);
    uint32_t (*GetPixel)(KGfxSurface* surface, int32_t x, int32_t y);
    void (*PutPixel)(KGfxSurface* surface, int32_t x, int32_t y);
    // Result code of the display (0 for the software tables).
    int32_t (*FillRect)(KGfxSurface* surface, int32_t left, int32_t top, int32_t right,
                        int32_t bottom);
    int32_t (*Blt)(KGfxSurface* surface, int32_t x, int32_t y, KGfxSurface* source, int32_t srcX,
                   int32_t srcY, int32_t width, int32_t height, uint32_t key);
    void (*HLine)(KGfxSurface* surface, int32_t x, int32_t y, int32_t length);
    void (*VLine)(KGfxSurface* surface, int32_t x, int32_t y, int32_t length);
    // Nearest-neighbour scaling between two raw pixel areas of the table's depth.
    void (*Stretch)(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, int32_t dstPitch,
                    const uint8_t* src, int32_t srcWidth, int32_t srcHeight, int32_t srcPitch);
    bool (*Lock)(KGfxSurface* surface);
    bool (*Unlock)(KGfxSurface* surface);
};

extern const KGfxPixelOps KGfxSoftOps8;
extern const KGfxPixelOps KGfxSoftOps16;
extern const KGfxPixelOps KGfxSoftOps24;
extern const KGfxPixelOps KGfxSoftOps32;

// The software table of a depth in bits per pixel, or null for a depth without one.
const KGfxPixelOps* KGfxGetSoftOps(uint32_t bitsPerPixel);

// Display surfaces locked right now; only the display's own Lock and Unlock change it. The
// console reads it from the logging thread, hence atomic.
extern std::atomic<int32_t> KGfxLockedSurfaceCount;

} // namespace Karvo
