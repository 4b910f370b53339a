/*
 * Finds the smallest rectangle around the drawn pixels, encodes its rows as skips and literal
 * runs, and wraps the result in an engine image. The header is filled from the same rectangle and
 * row data, so sizes, offsets and byte count agree with the rows that follow.
 */
#include "RunEncoder.h"

#include "Gfx/KGfxImageTE.h"
#include "Gfx/KGfxPixelFormat.h"
#include "Sys/KSysMemFile.h"

#include <algorithm>
#include <cstring>

namespace SampleData
{

namespace
{

// A count has the low seven bits of its byte; the high bit tells a skip from a literal run.
constexpr int kMaxRun = 127;
// The same value as kSkip: a row end is a skip of length zero. The two cannot be confused, as
// AppendRow never writes a skip shorter than 1.
constexpr uint8_t kRowEnd = 0x80;
constexpr uint8_t kSkip = 0x80;

struct Bounds
{
    int left;
    int top;
    int right;  // exclusive
    int bottom; // exclusive
};

Bounds DrawnBounds(const Canvas& canvas)
{
    // Starts inside out, so the first drawn pixel sets all four edges. If none is found, right
    // stays 0 and the test below catches it.
    Bounds bounds{canvas.Width(), canvas.Height(), 0, 0};
    for (int y = 0; y < canvas.Height(); ++y)
    {
        for (int x = 0; x < canvas.Width(); ++x)
        {
            if (canvas.IsDrawn(x, y))
            {
                bounds.left = std::min(bounds.left, x);
                bounds.top = std::min(bounds.top, y);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.bottom = std::max(bounds.bottom, y + 1);
            }
        }
    }
    if (bounds.right <= bounds.left)
    {
        // Nothing drawn: one empty row of one pixel.
        return {0, 0, 1, 1};
    }
    return bounds;
}

void AppendRow(const Canvas& canvas, int y, int left, int right, Bytes& out)
{
    // Undrawn pixels after the last drawn one need no skip: the row end covers them.
    int end = right;
    while (end > left && !canvas.IsDrawn(end - 1, y))
    {
        --end;
    }
    int x = left;
    while (x < end)
    {
        const bool drawn = canvas.IsDrawn(x, y);
        int run = 0;
        // The pixel at x matches by definition, so run is at least 1 and the outer loop moves on.
        // A stretch of 200 drawn pixels becomes a run of 127 and one of 73.
        while (x + run < end && run < kMaxRun && canvas.IsDrawn(x + run, y) == drawn)
        {
            ++run;
        }
        if (drawn)
        {
            out.push_back(static_cast<uint8_t>(run));
            for (int i = 0; i < run; ++i)
            {
                const uint16_t pixel = canvas.PixelAt(x + i, y);
                // Low byte first.
                out.push_back(static_cast<uint8_t>(pixel));
                out.push_back(static_cast<uint8_t>(pixel >> 8));
            }
        }
        else
        {
            // Five undrawn pixels give 0x85.
            out.push_back(static_cast<uint8_t>(kSkip | run));
        }
        x += run;
    }
    out.push_back(kRowEnd);
}

} // namespace

Bytes EncodeRuns(const Canvas& canvas, int left, int top, int width, int height)
{
    Bytes rows;
    for (int y = top; y < top + height; ++y)
    {
        AppendRow(canvas, y, left, left + width, rows);
    }
    return rows;
}

Bytes EncodeRunImage(const Canvas& canvas)
{
    const Bounds bounds = DrawnBounds(canvas);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const Bytes rows = EncodeRuns(canvas, bounds.left, bounds.top, width, height);

    Karvo::KGfxImageHeader header{};
    header.width = static_cast<uint16_t>(width);
    header.height = static_cast<uint16_t>(height);
    header.pixelFormat = Karvo::KGfxPixelFormat565;
    header.flags = Karvo::KGfxImageHeader::FlagRunEncoded;
    header.logicalWidth = static_cast<uint16_t>(canvas.Width());
    header.logicalHeight = static_cast<uint16_t>(canvas.Height());
    header.offsetX = static_cast<uint16_t>(bounds.left);
    header.offsetY = static_cast<uint16_t>(bounds.top);
    header.dataSize = static_cast<uint32_t>(rows.size());
    Karvo::KGfxImageTE image;
    image.Create(header, nullptr, true, nullptr, false);
    std::memcpy(image.GetPixels(), rows.data(), rows.size());

    Karvo::KSysMemFile file(4096);
    Karvo::KGfxImage::Write(&image, &file);
    // Copies the bytes out, since the buffer belongs to the local file object.
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

} // namespace SampleData
