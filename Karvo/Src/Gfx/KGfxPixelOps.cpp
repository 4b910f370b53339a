/*
 * Draws into surface memory in software, with one table of operations for each of the depths 8,
 * 16, 24 and 32 bits. KGfxGetSoftOps picks the table; its entries are mostly templates over the
 * bytes per pixel that work out an address and leave the pixel work to the row kernels named in
 * Depth. SetColour has to come before drawing, because it leaves in the surface the fill value
 * that PutPixel, FillRect, HLine and VLine read back. Coordinates are not checked against the
 * surface, so callers clip first.
 */
#include "Gfx/KGfxPixelOps.h"

#include "Gfx/KGfxSurface.h"

#include <cstring>

namespace Karvo
{

std::atomic<int32_t> KGfxLockedSurfaceCount{0};

namespace
{

// Pixel memory is reached through memcpy only: rows need not be aligned to their pixel size.
template <class Word> Word LoadWord(const uint8_t* address)
{
    Word value;
    std::memcpy(&value, address, sizeof(Word));
    return value;
}

template <class Word> void StoreWord(uint8_t* address, Word value)
{
    std::memcpy(address, &value, sizeof(Word));
}

uint8_t* PixelAddress(KGfxSurface* surface, int32_t x, int32_t y, uint32_t bytesPerPixel)
{
    // Both products are widened to pointer size, so a large offset does not overflow 32 bits on a
    // 64-bit target. With pitch 1280 and 2 bytes per pixel, (3, 2) lies at 2560 + 6 = 2566.
    return surface->GetPixels() + static_cast<intptr_t>(y) * surface->GetPitch() +
           static_cast<intptr_t>(x) * bytesPerPixel;
}

// Works on all 32 bits; the caller's store cuts the result to the depth. An unknown op returns the
// destination, so the pixel keeps its value.
uint32_t CombineRasterOp(uint32_t destination, uint32_t value, uint32_t rasterOp)
{
    switch (rasterOp)
    {
    case KGfxRopCopy:
        return value;
    case KGfxRopXor:
        return destination ^ value;
    case KGfxRopOr:
        return destination | value;
    case KGfxRopAnd:
        return destination & value;
    default:
        return destination;
    }
}

// Row kernels. Fill values hold the pixel replicated across 32 bits (8 and 16 bits per pixel).

void FillRow8(uint8_t* row, int32_t count, uint32_t fillValue)
{
    std::memset(row, static_cast<int>(fillValue & 0xFF), static_cast<size_t>(count));
}

// Eight pixels in one vector; the compiler maps it onto the machine's vector registers.
using PixelLanes16 = uint16_t __attribute__((vector_size(16)));
using WordLanes = uint32_t __attribute__((vector_size(16)));

// Stores value into that many consecutive 32-bit words; the address needs no alignment.
void StoreWords(uint8_t* address, size_t words, uint32_t value)
{
#if defined(__x86_64__) || defined(__i386__)
    // String stores write whole cache lines without reading them first: on large blocks they reach
    // memset's speed, which no loop of vector stores does.
    constexpr size_t kStringStoreWords = 256;
    if (words >= kStringStoreWords)
    {
        // The instruction changes both the address and the count register, so they are in-out
        // operands; the memory clobber tells the compiler that memory is written here.
        asm volatile("rep stosl" : "+D"(address), "+c"(words) : "a"(value) : "memory");
        return;
    }
#endif
    // Adding a scalar to a zero vector copies it into all four lanes. Each round stores 64 bytes:
    // 37 words take two rounds and five single stores.
    const WordLanes wide = WordLanes{} + value;
    size_t done = 0;
    for (; done + 16 <= words; done += 16)
    {
        StoreWord<WordLanes>(address + done * 4, wide);
        StoreWord<WordLanes>(address + done * 4 + 16, wide);
        StoreWord<WordLanes>(address + done * 4 + 32, wide);
        StoreWord<WordLanes>(address + done * 4 + 48, wide);
    }
    for (; done < words; ++done)
        StoreWord<uint32_t>(address + done * 4, value);
}

// Pairs of pixels take the two halves of the fill value, as 32-bit stores of it would; an odd last
// pixel takes its low half.
void FillRow16(uint8_t* row, int32_t count, uint32_t fillValue)
{
    // Seven pixels make 3 words, and the seventh goes to byte offset 12.
    StoreWords(row, static_cast<size_t>(count) / 2, fillValue);
    if (count & 1)
        StoreWord<uint16_t>(row + (count - 1) * 2, static_cast<uint16_t>(fillValue));
}

// Rows shorter than 8 pixels are filled one pixel at a time with the low half of the fill value.
void FillRect16Row(uint8_t* row, int32_t count, uint32_t fillValue)
{
    if (count >= 8)
    {
        FillRow16(row, count, fillValue);
        return;
    }
    for (int32_t index = 0; index < count; ++index)
        StoreWord<uint16_t>(row + index * 2, static_cast<uint16_t>(fillValue));
}

void FillRow24(uint8_t* row, int32_t count, uint32_t fillValue)
{
    const uint8_t byte0 = static_cast<uint8_t>(fillValue);
    const uint8_t byte1 = static_cast<uint8_t>(fillValue >> 8);
    const uint8_t byte2 = static_cast<uint8_t>(fillValue >> 16);
    for (int32_t index = 0; index < count; ++index, row += 3)
    {
        row[0] = byte0;
        row[1] = byte1;
        row[2] = byte2;
    }
}

void FillRow32(uint8_t* row, int32_t count, uint32_t fillValue)
{
    StoreWords(row, static_cast<size_t>(count), fillValue);
}

void KeyedRow8(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t key)
{
    const uint8_t keyByte = static_cast<uint8_t>(key);
    for (int32_t index = 0; index < count; ++index)
        dst[index] = src[index] == keyByte ? dst[index] : src[index];
}

// Lanes equal to the key keep the destination, without branches.
PixelLanes16 SelectUnkeyed(PixelLanes16 source, PixelLanes16 destination, PixelLanes16 keyLanes)
{
    // Comparing lanes gives all ones where they are equal and 0 elsewhere, so keep works as a bit
    // mask: with key 0x7C1F, a source lane of 0x7C1F yields 0xFFFF and takes the destination.
    const PixelLanes16 keep = reinterpret_cast<PixelLanes16>(source == keyLanes);
    return (source & ~keep) | (destination & keep);
}

// Sixteen pixels a step, both blocks loaded before either is stored: half the loop overhead of
// single blocks, and the loads run ahead of the stores.
void KeyedRow16(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t key)
{
    // The 16-bit type drops the keyed flag and matches the lanes, so the scalar can be added to
    // the vector without truncation.
    const uint16_t keyPixel = static_cast<uint16_t>(key);
    const PixelLanes16 keyLanes = PixelLanes16{} + keyPixel;
    int32_t index = 0;
    for (; index + 16 <= count; index += 16)
    {
        const PixelLanes16 source0 = LoadWord<PixelLanes16>(src + index * 2);
        const PixelLanes16 source1 = LoadWord<PixelLanes16>(src + index * 2 + 16);
        const PixelLanes16 destination0 = LoadWord<PixelLanes16>(dst + index * 2);
        const PixelLanes16 destination1 = LoadWord<PixelLanes16>(dst + index * 2 + 16);
        StoreWord<PixelLanes16>(dst + index * 2, SelectUnkeyed(source0, destination0, keyLanes));
        StoreWord<PixelLanes16>(dst + index * 2 + 16,
                                SelectUnkeyed(source1, destination1, keyLanes));
    }
    // A remainder of 8 to 15 pixels gets one more vector step: 29 pixels run as 16 + 8 + 5.
    for (; index + 8 <= count; index += 8)
    {
        StoreWord<PixelLanes16>(dst + index * 2,
                                SelectUnkeyed(LoadWord<PixelLanes16>(src + index * 2),
                                              LoadWord<PixelLanes16>(dst + index * 2), keyLanes));
    }
    for (; index < count; ++index)
    {
        const uint16_t source = LoadWord<uint16_t>(src + index * 2);
        if (source != keyPixel)
            StoreWord<uint16_t>(dst + index * 2, source);
    }
}

void KeyedRow24(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t key)
{
    const uint8_t key0 = static_cast<uint8_t>(key);
    const uint8_t key1 = static_cast<uint8_t>(key >> 8);
    const uint8_t key2 = static_cast<uint8_t>(key >> 16);
    for (int32_t index = 0; index < count; ++index, src += 3, dst += 3)
    {
        // One differing byte is enough to copy the pixel. Only the low three key bytes count, so
        // the flag in bit 31 takes no part.
        if (src[0] != key0 || src[1] != key1 || src[2] != key2)
        {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
}

void KeyedRow32(uint8_t* dst, const uint8_t* src, int32_t count, uint32_t key)
{
    // The whole word is compared with a 24-bit key: a pixel with a non-zero top byte never matches.
    const uint32_t keyWord = key & 0xFFFFFF;
    for (int32_t index = 0; index < count; ++index)
    {
        const uint32_t source = LoadWord<uint32_t>(src + index * 4);
        const uint32_t destination = LoadWord<uint32_t>(dst + index * 4);
        StoreWord<uint32_t>(dst + index * 4, source == keyWord ? destination : source);
    }
}

// Per-depth traits for the operations that differ only in their row kernels.
template <uint32_t Bytes> struct Depth;

// FillValueOf turns a pixel into the value the fill kernels expect, and JoinsRows tells FillRect
// whether a gapless rectangle may be filled as one row. Fill serves HLine and RectFill serves
// FillRect; they differ only at 16 bits, where HLine uses pair stores at any length.
template <> struct Depth<1>
{
    static constexpr auto Fill = FillRow8;
    static constexpr auto RectFill = FillRow8;
    static bool JoinsRows(int32_t) { return true; }
    static constexpr auto Keyed = KeyedRow8;
    // Multiplying copies the byte into all four positions: 0xAB becomes 0xABABABAB.
    static uint32_t FillValueOf(uint32_t pixel) { return (pixel & 0xFF) * 0x01010101u; }
    static uint32_t Load(const uint8_t* address) { return *address; }
    static void Store(uint8_t* address, uint32_t pixel) { *address = static_cast<uint8_t>(pixel); }
};

template <> struct Depth<2>
{
    static constexpr auto Fill = FillRow16;
    static constexpr auto RectFill = FillRect16Row;
    // Only where every row starts on a pair and is long enough for pair stores.
    static bool JoinsRows(int32_t width) { return width >= 8 && width % 2 == 0; }
    static constexpr auto Keyed = KeyedRow16;
    // Bits above the low 16 are not cleared, so the halves can differ: 0x11234 gives 0x12351234.
    // This is why JoinsRows asks for an even width: after an odd one, the next row would start on
    // the high half instead of the low one.
    static uint32_t FillValueOf(uint32_t pixel) { return (pixel << 16) | pixel; }
    static uint32_t Load(const uint8_t* address) { return LoadWord<uint16_t>(address); }
    static void Store(uint8_t* address, uint32_t pixel)
    {
        StoreWord<uint16_t>(address, static_cast<uint16_t>(pixel));
    }
};

template <> struct Depth<3>
{
    static constexpr auto Fill = FillRow24;
    static constexpr auto RectFill = FillRow24;
    static bool JoinsRows(int32_t) { return true; }
    static constexpr auto Keyed = KeyedRow24;
    static uint32_t FillValueOf(uint32_t pixel) { return pixel; }
    static uint32_t Load(const uint8_t* address)
    {
        // Low byte first, as Store writes it: bytes 0x11, 0x22, 0x33 load as 0x332211, with a zero
        // top byte.
        return address[0] + address[1] * 256u + address[2] * 65536u;
    }
    static void Store(uint8_t* address, uint32_t pixel)
    {
        address[0] = static_cast<uint8_t>(pixel);
        address[1] = static_cast<uint8_t>(pixel >> 8);
        address[2] = static_cast<uint8_t>(pixel >> 16);
    }
};

template <> struct Depth<4>
{
    static constexpr auto Fill = FillRow32;
    static constexpr auto RectFill = FillRow32;
    static bool JoinsRows(int32_t) { return true; }
    static constexpr auto Keyed = KeyedRow32;
    static uint32_t FillValueOf(uint32_t pixel) { return pixel; }
    static uint32_t Load(const uint8_t* address) { return LoadWord<uint32_t>(address); }
    static void Store(uint8_t* address, uint32_t pixel) { StoreWord<uint32_t>(address, pixel); }
};

template <uint32_t Bytes> uint32_t SoftSetColour(KGfxSurface* surface, uint32_t pixel)
{
    // The pixel is kept beside its replicated form, and it is returned as passed in, without being
    // cut to the depth.
    surface->SetColourValues(pixel, Depth<Bytes>::FillValueOf(pixel));
    return pixel;
}

template <uint32_t Bytes> uint32_t SoftGetPixel(KGfxSurface* surface, int32_t x, int32_t y)
{
    return Depth<Bytes>::Load(PixelAddress(surface, x, y, Bytes));
}

template <uint32_t Bytes> void SoftPutPixel(KGfxSurface* surface, int32_t x, int32_t y)
{
    uint8_t* address = PixelAddress(surface, x, y, Bytes);
    const uint32_t destination = Depth<Bytes>::Load(address);
    // Store keeps the lowest copy in a replicated fill value: 16-bit 0x00FF xor 0x0F0F0F0F is
    // 0x0F0F0FF0, stored as 0x0FF0. This is the one operation here that applies the raster op.
    Depth<Bytes>::Store(
        address, CombineRasterOp(destination, surface->GetFillValue(), surface->GetRasterOp()));
}

template <uint32_t Bytes>
int32_t SoftFillRect(KGfxSurface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (right <= left || bottom <= top)
        return 0;
    const uint32_t fillValue = surface->GetFillValue();
    const int32_t pitch = surface->GetPitch();
    const int32_t width = right - left;
    uint8_t* row = PixelAddress(surface, left, top, Bytes);
    // Rows that follow each other without a gap are filled as one long row.
    if (pitch == width * static_cast<int32_t>(Bytes) && Depth<Bytes>::JoinsRows(width))
    {
        // With 640 pixels of 16 bits, pitch 1280 and 480 rows, this is one fill of 307200 pixels.
        // A larger pitch takes the loop below, which leaves the bytes between rows untouched.
        Depth<Bytes>::RectFill(row, width * (bottom - top), fillValue);
        return 0;
    }
    for (int32_t y = top; y < bottom; ++y, row += pitch)
        Depth<Bytes>::RectFill(row, width, fillValue);
    return 0;
}

template <uint32_t Bytes>
int32_t SoftBlt(KGfxSurface* surface, int32_t x, int32_t y, KGfxSurface* source, int32_t srcX,
                int32_t srcY, int32_t width, int32_t height, uint32_t key)
{
    // Rows are as long as the destination's pixels: a source of another depth would be misread.
    if (width <= 0 || height <= 0 || source->GetPixelFormat().BytesPerPixel() != Bytes)
        return 0;
    if (source->GetPixels() == nullptr)
        return 0;
    const int32_t dstPitch = surface->GetPitch();
    const int32_t srcPitch = source->GetPitch();
    uint8_t* dst = PixelAddress(surface, x, y, Bytes);
    const uint8_t* src = PixelAddress(source, srcX, srcY, Bytes);
    // Bit 31 only selects this path; each kernel drops it before comparing.
    if (key & KGfxBltKeyed)
    {
        for (int32_t row = 0; row < height; ++row, dst += dstPitch, src += srcPitch)
            Depth<Bytes>::Keyed(dst, src, width, key);
        return 0;
    }
    const size_t rowBytes = static_cast<size_t>(width) * Bytes;
    // memmove lets a row overlap its own source; rows are taken from top to bottom.
    for (int32_t row = 0; row < height; ++row, dst += dstPitch, src += srcPitch)
        std::memmove(dst, src, rowBytes);
    return 0;
}

template <uint32_t Bytes> void SoftHLine(KGfxSurface* surface, int32_t x, int32_t y, int32_t length)
{
    // Some kernels cast the count to an unsigned size, so a negative length has to stop here.
    if (length > 0)
        Depth<Bytes>::Fill(PixelAddress(surface, x, y, Bytes), length, surface->GetFillValue());
}

template <uint32_t Bytes> void SoftVLine(KGfxSurface* surface, int32_t x, int32_t y, int32_t length)
{
    const uint32_t fillValue = surface->GetFillValue();
    const int32_t pitch = surface->GetPitch();
    uint8_t* address = PixelAddress(surface, x, y, Bytes);
    // Store writes the low bytes of the fill value, which hold one pixel, so the replicated form
    // needs no undoing.
    for (int32_t index = 0; index < length; ++index, address += pitch)
        Depth<Bytes>::Store(address, fillValue);
}

template <uint32_t Bytes>
void SoftStretch(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, int32_t dstPitch,
                 const uint8_t* src, int32_t srcWidth, int32_t srcHeight, int32_t srcPitch)
{
    // An empty area on either side draws nothing (the steps would divide by zero).
    if (dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    // Steps are 16.16 fixed point: 4 source pixels over 8 give 0x8000, so the columns read 0, 0,
    // 1, 1, 2, 2, 3, 3. Rounding down keeps the last index inside the source. Source sizes have to
    // stay below 65536, or the shift loses their high bits.
    const uint32_t stepX =
        (static_cast<uint32_t>(srcWidth) << 16) / static_cast<uint32_t>(dstWidth);
    const uint32_t stepY =
        (static_cast<uint32_t>(srcHeight) << 16) / static_cast<uint32_t>(dstHeight);
    uint32_t accumulatorY = 0;
    const uint8_t* srcRow = src;
    for (int32_t row = 0; row < dstHeight; ++row, dst += dstPitch)
    {
        uint32_t accumulatorX = 0;
        for (int32_t column = 0; column < dstWidth; ++column, accumulatorX += stepX)
        {
            std::memcpy(dst + static_cast<size_t>(column) * Bytes,
                        srcRow + static_cast<size_t>(accumulatorX >> 16) * Bytes, Bytes);
        }
        // The row start is worked out from src each time, so source rows can repeat or be skipped.
        // After the last row the pointer may lie past the source, but it is not read again.
        accumulatorY += stepY;
        srcRow = src + static_cast<intptr_t>(accumulatorY >> 16) * srcPitch;
    }
}

bool SoftLock(KGfxSurface* surface)
{
    // Locks nest through the count, and each one puts the surface's own memory into the
    // descriptor. The result is true even without memory; the cleared flag is what shows that.
    surface->SetLockCount(surface->GetLockCount() + 1);
    KGfxSurfaceDesc& desc = surface->GetDesc();
    desc.pixels = surface->GetOwnPixels();
    if (desc.pixels)
        desc.flags |= KGfxDescPixels;
    else
        desc.flags &= ~KGfxDescPixels;
    return true;
}

bool SoftUnlock(KGfxSurface* surface)
{
    surface->SetLockCount(surface->GetLockCount() - 1);
    // After two locks the first unlock leaves the pointer in place. It goes only when the count is
    // back at 0, so locks and unlocks have to be paired.
    if (surface->GetLockCount() == 0)
    {
        KGfxSurfaceDesc& desc = surface->GetDesc();
        desc.pixels = nullptr;
        desc.flags &= ~KGfxDescPixels;
    }
    return true;
}

template <uint32_t Bytes> constexpr KGfxPixelOps MakeSoftOps()
{
    // The order has to follow the fields of KGfxPixelOps. HLine and VLine share a signature, as do
    // Lock and Unlock, so swapping them would still compile.
    return {SoftSetColour<Bytes>,
            SoftGetPixel<Bytes>,
            SoftPutPixel<Bytes>,
            SoftFillRect<Bytes>,
            SoftBlt<Bytes>,
            SoftHLine<Bytes>,
            SoftVLine<Bytes>,
            SoftStretch<Bytes>,
            SoftLock,
            SoftUnlock};
}

} // namespace

const KGfxPixelOps KGfxSoftOps8 = MakeSoftOps<1>();
const KGfxPixelOps KGfxSoftOps16 = MakeSoftOps<2>();
const KGfxPixelOps KGfxSoftOps24 = MakeSoftOps<3>();
const KGfxPixelOps KGfxSoftOps32 = MakeSoftOps<4>();

const KGfxPixelOps* KGfxGetSoftOps(uint32_t bitsPerPixel)
{
    // The depth has to match exactly: 15 gives null, and the built-in 555 layout is served through
    // its stored 16 bits.
    switch (bitsPerPixel)
    {
    case 8:
        return &KGfxSoftOps8;
    case 16:
        return &KGfxSoftOps16;
    case 24:
        return &KGfxSoftOps24;
    case 32:
        return &KGfxSoftOps32;
    default:
        return nullptr;
    }
}

} // namespace Karvo
