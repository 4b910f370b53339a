/*
 * Encodes 32-bit pixels with alpha into byte-coded rows, and blends weighted rows onto 16-bit
 * pixels in steps of one eighth. The encoder splits a row into runs of equal weight level, drops
 * the faint tail and closes the row with a marker byte; given a null output it just counts, so a
 * caller can size the buffer first and encode second. For drawing, the exported functions pass the
 * rows to the run walker with a BlendRun object, which picks a loop compiled for the run's weight.
 * Encoded runs hold 4-byte pixels while the blend loops step through 2-byte ones.
 */
#include "Gfx/KGfxAlphaRuns.h"

#include "Gfx/KGfxRunWalk.h"

#include <cstring>

namespace Karvo
{

namespace
{

// A run length shares its byte with the 0x80 skip flag, which leaves seven bits. Longer runs are
// split: 200 equal pixels become 127 and 73.
constexpr uint32_t kMaxRun = 127;
// Decides where a row ends and nothing else: trailing pixels below this alpha are dropped, but a
// pixel of alpha 1 to 30 in front of a visible one is kept at weight 1.
constexpr uint32_t kVisibleAlpha = 31;

// Masks that keep each channel's share after a shift of 1, 2 or 3 bits.
struct Masks555
{
    // In 5-5-5 this is 01111 per channel; the cleared top bit is where the shift drops the lowest
    // bit of the channel above.
    static constexpr uint32_t H = 0x3DEF;
    static constexpr uint32_t Q = 0x1CE7;
    static constexpr uint32_t E = 0x0C63;
};

struct Masks565
{
    static constexpr uint32_t H = 0x7BEF;
    static constexpr uint32_t Q = 0x39E7;
    static constexpr uint32_t E = 0x18E3;
};

// Weighs s by W eighths and d by the rest, with all three channels in one integer. Shares are
// masked before they are added, and their sums stay within a channel, so nothing carries into a
// neighbour. Shares round down separately: for W = 6, s = 20 and d = 8 in one channel give 20 - 5
// + 2 = 17.
template <class M, uint32_t W> uint16_t Blend(uint32_t s, uint32_t d)
{
    const auto h = [](uint32_t x) { return (x >> 1) & M::H; };
    const auto q = [](uint32_t x) { return (x >> 2) & M::Q; };
    const auto e = [](uint32_t x) { return (x >> 3) & M::E; };
    uint32_t result = s;
    if constexpr (W == 1)
    {
        result = d - e(d) + e(s);
    }
    else if constexpr (W == 2)
    {
        // Three quarters of d are its half plus half of that, 8 + 4 for d = 16. The second shift
        // crosses channel borders again, so it needs its own mask.
        result = q(s) + h(d) + ((h(d) >> 1) & M::Q);
    }
    else if constexpr (W == 3)
    {
        result = q(s) + e(s) + h(d) + ((h(d) >> 2) & M::E);
    }
    else if constexpr (W == 4)
    {
        result = h(s) + h(d);
    }
    else if constexpr (W == 5)
    {
        result = h(s) + e(s) + q(d) + ((q(d) >> 1) & M::E);
    }
    else if constexpr (W == 6)
    {
        result = s - q(s) + q(d);
    }
    else if constexpr (W == 7)
    {
        result = s - e(s) + e(d);
    }
    return static_cast<uint16_t>(result);
}

template <class M, uint32_t W> void BlendPixels(uint8_t* d, const uint8_t* s, size_t count)
{
    for (size_t i = 0; i < count; ++i, d += 2, s += 2)
    {
        uint16_t source = 0;
        uint16_t destination = 0;
        // memcpy is used because one-byte codes and weights can leave the pixels at an odd
        // address.
        std::memcpy(&source, s, 2);
        std::memcpy(&destination, d, 2);
        const uint16_t result = Blend<M, W>(source, destination);
        std::memcpy(d, &result, 2);
    }
}

// The run's weight is read once and picks the loop of that weight.
template <class M> struct BlendRun
{
    void operator()(uint8_t* d, const uint8_t* weight, const uint8_t* pixels, size_t count) const
    {
        switch (*weight)
        {
        case 1:
            BlendPixels<M, 1>(d, pixels, count);
            break;
        case 2:
            BlendPixels<M, 2>(d, pixels, count);
            break;
        case 3:
            BlendPixels<M, 3>(d, pixels, count);
            break;
        case 4:
            BlendPixels<M, 4>(d, pixels, count);
            break;
        case 5:
            BlendPixels<M, 5>(d, pixels, count);
            break;
        case 6:
            BlendPixels<M, 6>(d, pixels, count);
            break;
        case 7:
            BlendPixels<M, 7>(d, pixels, count);
            break;
        default:
            std::memcpy(d, pixels, count * 2);
            break;
        }
    }
};

uint32_t AlphaOf(const uint8_t* pixel)
{
    return pixel[3];
}

uint32_t LevelOf(uint32_t alpha)
{
    // Rounds up, so that alpha 0 alone gives level 0: 1 to 32 give 1, 33 gives 2, and 225 to 255
    // give 8.
    return (alpha + 31) >> 5;
}

// Returns the row's encoded size, written or not. Alphas 0, 0, 255, 255, 255, 0 give a skip of 2
// (1 byte), a literal of 3 at weight 8 (2 + 12 bytes) and the end marker, 16 bytes in all.
uint32_t EncodeRow(const uint8_t* row, uint8_t* out, uint32_t width)
{
    int64_t last = -1;
    for (uint32_t i = 0; i < width; ++i)
    {
        if (AlphaOf(row + i * 4) >= kVisibleAlpha)
        {
            last = i;
        }
    }
    uint32_t bytes = 0;
    uint32_t start = 0;
    // With no visible pixel last stays -1, so end is 0 and the row is its end marker alone.
    const uint32_t end = static_cast<uint32_t>(last + 1);
    while (start < end)
    {
        const uint32_t level = LevelOf(AlphaOf(row + start * 4));
        uint32_t length = 1;
        while (start + length < end && length < kMaxRun &&
               LevelOf(AlphaOf(row + (start + length) * 4)) == level)
        {
            ++length;
        }
        if (level == 0)
        {
            if (out != nullptr)
            {
                out[bytes] = static_cast<uint8_t>(0x80 | length);
            }
            bytes += 1;
        }
        else
        {
            if (out != nullptr)
            {
                out[bytes] = static_cast<uint8_t>(length);
                out[bytes + 1] = static_cast<uint8_t>(level);
                std::memcpy(out + bytes + 2, row + start * 4, length * 4);
            }
            bytes += 2 + length * 4;
        }
        start += length;
    }
    if (out != nullptr)
    {
        out[bytes] = KGfxRunRowEnd;
    }
    return bytes + 1;
}

} // namespace

uint32_t KGfxEncodeAlphaRuns(const uint8_t* source, uint8_t* output, uint32_t width,
                             uint32_t height, uint32_t sourcePitch)
{
    uint32_t total = 0;
    for (uint32_t row = 0; row < height; ++row)
    {
        // Rows are packed without padding, so the bytes counted so far are the offset of the next
        // row.
        total += EncodeRow(source + static_cast<size_t>(row) * sourcePitch,
                           output == nullptr ? nullptr : output + total, width);
    }
    return total;
}

void KGfxAlphaRun555(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch)
{
    KGfxWalkRunRows<2, 1>(rows, destination, rowCount, pitch, BlendRun<Masks555>{});
}

void KGfxAlphaRun565(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch)
{
    KGfxWalkRunRows<2, 1>(rows, destination, rowCount, pitch, BlendRun<Masks565>{});
}

void KGfxAlphaRunClip555(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch,
                         int32_t skipX, int32_t width)
{
    KGfxWalkRunWindow<2, 1>(rows, destination, skipX, width, rowCount, pitch, BlendRun<Masks555>{});
}

void KGfxAlphaRunClip565(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch,
                         int32_t skipX, int32_t width)
{
    KGfxWalkRunWindow<2, 1>(rows, destination, skipX, width, rowCount, pitch, BlendRun<Masks565>{});
}

} // namespace Karvo
