// Fuzzes the sixteen decoders of the checked Sprindle library with every run operation. The
// harness keeps the callers' side of the contract: it hands over only whole rows, as many as the
// decoder reads, in a buffer of exactly their size, and a destination wide enough for the widest
// row and shear, so that any read or write outside them is the library's fault.
#include "Sprindle.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

struct Header
{
    int decoder; // 0 to 15: bit 0 mirrored, bit 1 half size, bit 2 clipped, bit 3 sheared
    int op;      // 0 to 22
    bool is565;
    int rows;       // 1 to 8
    int clipLeft;   // 0 to 63
    int clipWidth;  // 0 to 63
    int rowsPerRow; // 1 to 4
    int shear;      // -8 to 7
};

constexpr size_t kHeaderSize = 7;

Header ReadHeader(const uint8_t* data)
{
    Header h;
    h.decoder = data[0] & 15;
    h.op = data[1] % SPRINDLE_OPS_PER_GROUP;
    h.is565 = data[1] >= 128;
    h.rows = 1 + (data[2] & 7);
    h.clipLeft = data[3] & 63;
    h.clipWidth = data[4] & 63;
    h.rowsPerRow = 1 + (data[5] & 3);
    h.shear = static_cast<int>(data[6] & 15) - 8;
    return h;
}

// The length of `rows` whole rows at the start of data, and the widest row in pixels; 0 when the
// data ends first.
size_t MeasureRows(const uint8_t* data, size_t size, int rows, int64_t& widest)
{
    size_t at = 0;
    widest = 0;
    for (int r = 0; r < rows; ++r)
    {
        int64_t width = 0;
        for (;;)
        {
            if (at >= size)
                return 0;
            const uint8_t code = data[at++];
            const int pixels = code & 0x7F;
            if (pixels == 0)
                break;
            width += pixels;
            if (!(code & 0x80))
            {
                if (size - at < static_cast<size_t>(2 * pixels))
                    return 0;
                at += static_cast<size_t>(2 * pixels);
            }
        }
        widest = width > widest ? width : widest;
    }
    return at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    Header h = ReadHeader(data);
    const bool mirrored = h.decoder & 1;
    const bool half = h.decoder & 2;
    const bool clipped = h.decoder & 4;
    const bool sheared = h.decoder & 8;
    if (half && sheared && !clipped && h.shear < 0)
        h.shear = -h.shear;
    const int perRow = (sheared ? h.rowsPerRow : 1) * (half ? 2 : 1);
    int64_t widest = 0;
    const size_t length =
        MeasureRows(data + kHeaderSize, size - kHeaderSize, h.rows * perRow, widest);
    if (length == 0)
        return 0;
    const std::vector<uint8_t> rows(data + kHeaderSize, data + kHeaderSize + length);

    // Output pixels lie within the widest row plus the largest offset on either side.
    const int64_t reach = widest + int64_t{8} * h.rows + 2;
    const size_t stride = static_cast<size_t>(2 * reach);
    std::vector<uint16_t> canvas(stride * static_cast<size_t>(h.rows));
    uint8_t* dst = reinterpret_cast<uint8_t*>(&canvas[static_cast<size_t>(reach)]);
    const int32_t pitch = static_cast<int32_t>(stride * 2);

    const int group = 2 * ((mirrored ? 1 : 0) + (half ? 2 : 0)) + (h.is565 ? 1 : 0);
    const RunOp op = GetBlittersTable()[group * SPRINDLE_OPS_PER_GROUP + h.op];
    const int form = (mirrored ? 1 : 0) + (half ? 2 : 0);
    static const DecodeBlitFn plain[4] = {DecodeByteBlit16, DecodeByteBlitFlip16,
                                          DecodeByteBlitScale16, DecodeByteBlitScaleFlip16};
    static const DecodeBlitClipFn clip[4] = {DecodeByteBlitClip16, DecodeByteBlitClipFlip16,
                                             DecodeByteBlitClipScale16,
                                             DecodeByteBlitClipScaleFlip16};
    static const DecodeShearBlitFn shear[4] = {DecodeByteShearBlit16, DecodeByteShearBlitFlip16,
                                               DecodeByteShearBlitScale16,
                                               DecodeByteShearBlitScaleFlip16};
    static const DecodeShearBlitClipFn shearClip[4] = {
        DecodeByteShearBlitClip16, DecodeByteShearBlitClipFlip16, DecodeByteShearBlitClipScale16,
        DecodeByteShearBlitClipScaleFlip16};
    if (sheared && clipped)
        shearClip[form](rows.data(), dst, h.rows, pitch, h.clipLeft, h.clipWidth, op, h.rowsPerRow,
                        h.shear);
    else if (sheared)
        shear[form](rows.data(), dst, h.rows, pitch, op, h.rowsPerRow, h.shear);
    else if (clipped)
        clip[form](rows.data(), dst, h.rows, pitch, h.clipLeft, h.clipWidth, op);
    else
        plain[form](rows.data(), dst, h.rows, pitch, op);
    return 0;
}
