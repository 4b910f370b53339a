// Calls the decoder that a DecodeCase names.
#pragma once

#include "SprindleLibrary.h"
#include "SprindleReference.h"

namespace SprindleTest
{

// The two flags choose a table and the form's number indexes it, so form 2 gets the third entry, a
// Scale decoder. Table order must follow the values of Form: entries of one table share a
// signature, and a swap would compile yet call the wrong decoder.
inline void CallDecoder(const DecodeCase& c, const uint8_t* src, uint8_t* dst, int32_t pitch,
                        RunOp op)
{
    const SprindleEntries& s = Sprindle();
    const int form = static_cast<int>(c.form);
    // The combined case comes first; tested later, it would be caught by a single-flag branch and
    // lose its clip or shear arguments.
    if (c.sheared && c.clipped)
    {
        const DecodeShearBlitClipFn fns[4] = {
            s.DecodeByteShearBlitClip16, s.DecodeByteShearBlitClipFlip16,
            s.DecodeByteShearBlitClipScale16, s.DecodeByteShearBlitClipScaleFlip16};
        fns[form](src, dst, c.rows, pitch, c.clipLeft, c.clipWidth, op, c.srcRowsPerRow, c.shear);
    }
    else if (c.sheared)
    {
        const DecodeShearBlitFn fns[4] = {s.DecodeByteShearBlit16, s.DecodeByteShearBlitFlip16,
                                          s.DecodeByteShearBlitScale16,
                                          s.DecodeByteShearBlitScaleFlip16};
        fns[form](src, dst, c.rows, pitch, op, c.srcRowsPerRow, c.shear);
    }
    else if (c.clipped)
    {
        const DecodeBlitClipFn fns[4] = {s.DecodeByteBlitClip16, s.DecodeByteBlitClipFlip16,
                                         s.DecodeByteBlitClipScale16,
                                         s.DecodeByteBlitClipScaleFlip16};
        fns[form](src, dst, c.rows, pitch, c.clipLeft, c.clipWidth, op);
    }
    else
    {
        // Clip and shear fields of the case are ignored here.
        const DecodeBlitFn fns[4] = {s.DecodeByteBlit16, s.DecodeByteBlitFlip16,
                                     s.DecodeByteBlitScale16, s.DecodeByteBlitScaleFlip16};
        fns[form](src, dst, c.rows, pitch, op);
    }
}

// The number of source rows a decoder reads, the walk after the last sheared row included.
inline int RowsRead(const DecodeCase& c)
{
    const bool half = c.form == Form::Half || c.form == Form::HalfMirrored;
    // Only the half-size clipped decoders skip reading for an empty window; full-size ones still
    // count their rows.
    if (c.clipped && half && c.clipWidth == 0)
        return 0;
    // Half size takes two source rows for each step: 4 sheared rows with srcRowsPerRow 3 read 4 *
    // 3 * 2 = 24, while unsheared they read 8.
    const int perRow = (c.sheared ? c.srcRowsPerRow : 1) * (half ? 2 : 1);
    return c.rows * perRow;
}

} // namespace SprindleTest
