#pragma once

#include <cstddef>
#include <cstdint>

namespace Karvo
{

// Alpha rows: run-encoded rows whose literal codes are followed by a weight byte w, the eighths
// of the source that show over the destination (1 to 8; any other value is 8).

// Encodes height rows of width 32-bit pixels with alpha in the top byte. A null output only
// measures; both passes return the same byte count.
uint32_t KGfxEncodeAlphaRuns(const uint8_t* source, uint8_t* output, uint32_t width,
                             uint32_t height, uint32_t sourcePitch);

// Blend alpha rows onto 16-bit pixels of the named layout (5-5-5 also serves 1-5-5-5).
void KGfxAlphaRun555(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch);
void KGfxAlphaRun565(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch);
// rows is the first drawn row; skipX pixels of every row are passed over, width drawn.
void KGfxAlphaRunClip555(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch,
                         int32_t skipX, int32_t width);
void KGfxAlphaRunClip565(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch,
                         int32_t skipX, int32_t width);

} // namespace Karvo
