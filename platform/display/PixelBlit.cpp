/*
 * Fills and copies rectangles of raw pixel values, row by row, without knowing what the bits mean.
 * CopyPixels picks between whole-row copies for equal sizes and a stepped loop for scaling, and
 * both leave the destination alone where the source value is in the key range. Nothing is clipped,
 * so rectangles must already lie inside their areas.
 */
#include "platform/display/PixelBlit.h"

#include <cstring>

namespace platform::display
{

namespace
{

uint8_t* At(const PixelArea& area, int32_t x, int32_t y)
{
    // Offsets are worked out at pointer width, so a large page does not overflow a 32-bit product
    // on 64-bit targets.
    return area.pixels + static_cast<intptr_t>(y) * area.pitch +
           static_cast<intptr_t>(x) * area.bytesPerPixel;
}

uint32_t Load(const uint8_t* address, uint32_t bytes)
{
    // Starting from zero clears the bytes a narrow pixel does not fill, so its value compares
    // correctly with the key. memcpy also allows addresses that are not aligned, as 24-bit pixels
    // need.
    uint32_t value = 0;
    std::memcpy(&value, address, bytes); // little-endian: the low bytes of the word
    return value;
}

void Store(uint8_t* address, uint32_t value, uint32_t bytes)
{
    std::memcpy(address, &value, bytes);
}

bool Skipped(uint32_t value, const KeyRange& key)
{
    // Compares the whole pixel as one number, not channel by channel: with low 0 and high 0x1F,
    // 0x1F is skipped and 0x20 is copied. If low is above high, nothing is skipped.
    return key.enabled && value >= key.low && value <= key.high;
}

void CopyRow(uint8_t* destination, const uint8_t* source, int32_t width, uint32_t bytes,
             const KeyRange& key)
{
    if (!key.enabled)
    {
        std::memcpy(destination, source, static_cast<size_t>(width) * bytes);
        return;
    }
    for (int32_t x = 0; x < width; ++x, destination += bytes, source += bytes)
    {
        const uint32_t value = Load(source, bytes);
        if (!Skipped(value, key))
            Store(destination, value, bytes);
    }
}

} // namespace

void FillPixels(const PixelArea& area, const AreaRect& rect, uint32_t value)
{
    const uint32_t bytes = area.bytesPerPixel;
    for (int32_t y = 0; y < rect.height; ++y)
    {
        uint8_t* row = At(area, rect.x, rect.y + y);
        if (bytes == 1)
        {
            // A one-byte pixel takes the low 8 bits of the value. The width must not be negative
            // here, as it would turn into a huge size.
            std::memset(row, static_cast<int>(value & 0xFF), static_cast<size_t>(rect.width));
            continue;
        }
        // Wider pixels take as many low bytes as they hold: 0x12345678 is stored in a 16-bit pixel
        // as 0x5678.
        for (int32_t x = 0; x < rect.width; ++x, row += bytes)
            Store(row, value, bytes);
    }
}

void CopyPixels(const PixelArea& destination, const AreaRect& destinationRect,
                const PixelArea& source, const AreaRect& sourceRect, const KeyRange& key)
{
    const uint32_t bytes = destination.bytesPerPixel;
    // Empty rectangles end here, which also keeps the divisions below from dividing by zero.
    if (destinationRect.width <= 0 || destinationRect.height <= 0 || sourceRect.width <= 0 ||
        sourceRect.height <= 0)
        return;
    if (destinationRect.width == sourceRect.width && destinationRect.height == sourceRect.height)
    {
        for (int32_t y = 0; y < destinationRect.height; ++y)
            CopyRow(At(destination, destinationRect.x, destinationRect.y + y),
                    At(source, sourceRect.x, sourceRect.y + y), destinationRect.width, bytes, key);
        return;
    }
    // Stretching 2 pixels to 4 gives a step of 0x8000, so the source columns are 0, 0, 1, 1;
    // shrinking 4 to 2 reads 0 and 2. The step is rounded down, so the last read stays inside the
    // source rectangle. 64 bits leave room for the shift.
    const uint64_t stepX = (static_cast<uint64_t>(sourceRect.width) << 16) /
                           static_cast<uint64_t>(destinationRect.width);
    const uint64_t stepY = (static_cast<uint64_t>(sourceRect.height) << 16) /
                           static_cast<uint64_t>(destinationRect.height);
    uint64_t accumulatorY = 0;
    for (int32_t y = 0; y < destinationRect.height; ++y, accumulatorY += stepY)
    {
        const uint8_t* sourceRow =
            At(source, sourceRect.x, sourceRect.y + static_cast<int32_t>(accumulatorY >> 16));
        uint8_t* row = At(destination, destinationRect.x, destinationRect.y + y);
        uint64_t accumulatorX = 0;
        for (int32_t x = 0; x < destinationRect.width; ++x, accumulatorX += stepX, row += bytes)
        {
            const uint32_t value = Load(sourceRow + (accumulatorX >> 16) * bytes, bytes);
            if (!Skipped(value, key))
                Store(row, value, bytes);
        }
    }
}

} // namespace platform::display
