/*
 * Draws 16-bit run-coded images through the decoders of the blitter library and leaves other
 * images to KGfxImageTE. The rows are walked once to prove that they stay inside their data and
 * width; the verdict is kept in m_rowCheck until Create resets it, and refused rows are not drawn.
 * Draw then cuts the requested window to the viewport, picks a run operation from the library's
 * table and calls one of four decoders, depending on mirroring and horizontal clipping.
 */
#include "world/art/DbxImage.h"

#include "world/art/SprindleBinding.h"

#include "Gfx/KGfxRunRows.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysLog.h"

#include <algorithm>

using namespace Karvo;

KSYS_DEFINE_CLASS(DbxImage, KGfxImageTE)

namespace
{

constexpr uint32_t kBytesPerPixel = 2;
// The mirrored operations come after two unmirrored groups, one for 565 pixels and one for the
// other 16-bit format.
constexpr int32_t kMirroredGroups = 2 * SPRINDLE_OPS_PER_GROUP;

// Where a draw lands, in logical coordinates, while it is clipped.
struct Window
{
    // The fields are 64 bits wide so that sums of 32-bit positions, offsets and sizes do not
    // overflow during clipping.
    int64_t left;
    int64_t top;
    int64_t width;
    int64_t height;
    int64_t sourceX;
    int64_t sourceY;
};

} // namespace

void DbxImage::Register()
{
    // Also registered under the base class's name, so that images asked for as KGfxImageTE are
    // made as DbxImage.
    KGfxImage::RegisterClassAs("KGfxImageTE", KSYS_CLASS(DbxImage));
    KGfxImage::RegisterClass(KSYS_CLASS(DbxImage));
}

// Checks that each row closes with an end code inside the data and covers no more than width
// pixels. For width 5, a code 3 with its 6 bytes of pixels covers 3, and a code above the end code
// whose low seven bits are 2 brings it to 5; one pixel more is refused. Rows may cover less than
// the width, and bytes after the last row are ignored.
bool DbxImage::AreLibraryRows(const uint8_t* rows, uint32_t size, uint32_t height, uint32_t width)
{
    uint64_t at = 0;
    for (uint32_t row = 0; row < height; ++row)
    {
        uint64_t covered = 0;
        for (;;)
        {
            if (at >= size)
            {
                return false;
            }
            const uint8_t code = rows[at++];
            if (code == KGfxRunRowEnd)
            {
                break;
            }
            if (code == 0)
            {
                return false;
            }
            if (code > KGfxRunRowEnd)
            {
                covered += code & 0x7F;
            }
            else
            {
                covered += code;
                at += uint64_t{code} * kBytesPerPixel;
                // Pixels may end exactly at size here, but the row still needs its end code, so
                // the next pass then refuses it.
                if (at > size)
                {
                    return false;
                }
            }
            // The unclipped decoders are given no width, so a longer row would write beyond the
            // window that Draw has clipped.
            if (covered > width)
            {
                return false;
            }
        }
    }
    return true;
}

bool DbxImage::IsLibraryImage() const
{
    return !m_header.IsPlain() && GetPixelFormat().bitsPerPixel == 16;
}

bool DbxImage::Create(const KGfxImageHeader& header, uint8_t* pixels, bool ownsPixels,
                      uint8_t* palette, bool ownsPalette)
{
    // Reset before the base class takes the new pixels, so that the verdict on the old rows is not
    // applied to them.
    m_rowCheck = RowCheck::Unchecked;
    return KGfxImageTE::Create(header, pixels, ownsPixels, palette, ownsPalette);
}

bool DbxImage::HasValidPixelData() const
{
    const bool valid = KGfxImageTE::HasValidPixelData();
    if (valid && IsLibraryImage())
    {
        // Runs the check early, so that bad rows are logged at this point. The result does not
        // change the answer: such an image counts as valid but is not drawn.
        RowsAreDrawable();
    }
    return valid;
}

bool DbxImage::RowsAreDrawable() const
{
    // The verdict is kept, so the walk and its log line happen once per Create. Rows changed in
    // place afterwards are not checked again.
    if (m_rowCheck == RowCheck::Unchecked)
    {
        const bool drawable =
            m_pixels != nullptr &&
            AreLibraryRows(m_pixels, m_header.dataSize, m_header.height, m_header.width);
        m_rowCheck = drawable ? RowCheck::Drawable : RowCheck::Refused;
        if (!drawable)
        {
            KSysLog("DbxImage: rows of a %ux%u image are not fit for the blitter; it is not "
                    "drawn\r\n",
                    m_header.width, m_header.height);
        }
    }
    return m_rowCheck == RowCheck::Drawable;
}

void DbxImage::Draw(KGfxSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t key)
{
    if (!IsLibraryImage())
    {
        KGfxImageTE::Draw(surface, x, y, width, height, sourceX, sourceY, flags, key);
        return;
    }
    uint8_t* pixels = surface->GetDesc().GetPixels();
    const KGfxBlitterLibrary::Entries& sprindle = GetSprindle().GetEntries();
    // The row check stands last because it may walk the whole image; the cheaper tests come first.
    if (!pixels || surface->GetPixelFormat().bitsPerPixel != 16 || !sprindle.table || sourceX < 0 ||
        sourceY < 0 || !RowsAreDrawable())
    {
        return;
    }
    const int64_t storedWidth = m_header.width;
    const int64_t storedHeight = m_header.height;
    const uint32_t mode = flags & 0xFFFF;
    const uint32_t operation = flags >> 16;
    const bool mirrored = mode == kModeMirrored;

    Window window{0, 0, width, height, sourceX, sourceY};
    // A size of -1 means the rest of the image: 40 stored columns with sourceX 10 give 30.
    if (width == -1)
    {
        window.width = storedWidth - sourceX;
    }
    if (height == -1)
    {
        window.height = storedHeight - sourceY;
    }
    // Compared unsigned: a negative size counts as too large.
    if (static_cast<uint32_t>(window.width) > storedWidth)
    {
        window.width = storedWidth;
    }
    if (static_cast<uint32_t>(window.height) > storedHeight)
    {
        window.height = storedHeight;
    }
    // Mirroring swaps the empty margins. With logical width 50, offset 5 and 30 stored columns,
    // the image starts 5 from x normally and 15 from x when mirrored.
    window.left = mirrored ? int64_t{x} + (m_header.logicalWidth - m_header.offsetX - storedWidth)
                           : int64_t{x} + m_header.offsetX;
    window.top = int64_t{y} + m_header.offsetY;
    // Tracks horizontal cuts only. Vertical ones need no clipping decoder, since they just change
    // the first row and the row count.
    bool clipped = window.sourceX > 0 || window.width < storedWidth;

    // The viewport, kept to the surface's pixels.
    KGfxRect view;
    if (!KGfxIntersectRect(view, surface->GetViewport(), surface->PixelBounds()))
    {
        return;
    }
    if (window.top < view.top)
    {
        window.height -= view.top - window.top;
        window.sourceY += view.top - window.top;
        window.top = view.top;
    }
    if (window.top + window.height > view.bottom)
    {
        window.height = view.bottom - window.top;
    }
    // Never past the last stored row.
    window.height = std::min(window.height, storedHeight - window.sourceY);
    if (window.height <= 0)
    {
        return;
    }

    int64_t right = 0;
    int64_t skip = 0;
    if (!mirrored)
    {
        // For left -3, width 20 and a view from 0 to 10, the right cut leaves width 13, then the
        // left cut leaves width 10 with sourceX advanced by 3.
        if (window.left + window.width > view.right)
        {
            window.width = view.right - window.left;
            clipped = true;
        }
        if (window.left < view.left)
        {
            clipped = true;
            window.width -= view.left - window.left;
            window.sourceX += view.left - window.left;
            window.left = view.left;
        }
    }
    else
    {
        // Mirrored rows are placed by their right edge, so a cut there skips stored pixels while a
        // cut at the left only shortens the row. With 40 columns at left 0 and sourceX 0, a view
        // from 5 to 25 gives skip 15, right 25 and width 20.
        right = window.left + window.sourceX + window.width;
        skip = storedWidth - window.width;
        if (skip < 0)
        {
            skip = 0;
            window.width = storedWidth;
        }
        if (right > view.right)
        {
            skip += right - view.right;
            window.width -= right - view.right;
            clipped = true;
            right = view.right;
        }
        if (right - window.width < view.left)
        {
            clipped = true;
            window.width = right - view.left;
        }
    }
    if (window.width <= 0)
    {
        return;
    }
    // Must come before the table lookup, as it keeps the operation within its group.
    if ((mode != kModePlain && !mirrored) || operation > kLastRunOperation)
    {
        KSysLog("Bad flags in our blit");
        return;
    }

    // With G operations in a group, operation 1 on a mirrored 565 image has index 1 + G + 2G.
    const int32_t index =
        static_cast<int32_t>(operation) +
        (m_header.pixelFormat == KGfxPixelFormat565 ? SPRINDLE_OPS_PER_GROUP : 0) +
        (mirrored ? kMirroredGroups : 0);
    const RunOp runOp = sprindle.table[index];
    // Coded rows differ in length, so the first visible one is reached by stepping over those
    // above it, which relies on the row check having passed.
    const uint8_t* rows =
        KGfxImageTE::SkipRows(m_pixels, static_cast<int32_t>(window.sourceY), kBytesPerPixel);
    const int32_t pitch = surface->GetPitch();
    const int32_t px = surface->ToSurfaceX(static_cast<int32_t>(mirrored ? right : window.left));
    const int32_t py = surface->ToSurfaceY(static_cast<int32_t>(window.top));
    uint8_t* destination = pixels + static_cast<ptrdiff_t>(py) * pitch +
                           static_cast<ptrdiff_t>(px) * static_cast<ptrdiff_t>(kBytesPerPixel);
    const auto rowCount = static_cast<int32_t>(window.height);
    const auto drawWidth = static_cast<int32_t>(window.width);
    // The unclipped decoders draw whole rows; the clipping ones also take the pixels to skip and
    // the width to draw.
    if (!mirrored && !clipped)
    {
        sprindle.DecodeByteBlit16(rows, destination, rowCount, pitch, runOp);
    }
    else if (!mirrored)
    {
        sprindle.DecodeByteBlitClip16(rows, destination, rowCount, pitch,
                                      static_cast<int32_t>(window.sourceX), drawWidth, runOp);
    }
    else if (!clipped)
    {
        sprindle.DecodeByteBlitFlip16(rows, destination, rowCount, pitch, runOp);
    }
    else
    {
        sprindle.DecodeByteBlitClipFlip16(rows, destination, rowCount, pitch,
                                          static_cast<int32_t>(skip), drawWidth, runOp);
    }
}
