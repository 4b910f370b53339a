#pragma once

#include <cstdint>

namespace Karvo
{

// Draw run-encoded rows (KGfxRunRows.h) into raw memory of the rows' own pixel format. Skipped
// pixels leave the destination untouched. Callers clip: the window lies within the image, the
// destination area within the surface, and rowCount and width are at least 1.
void KGfxDecodeRun8(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch);
void KGfxDecodeRun16(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch);
void KGfxDecodeRun24(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch);
void KGfxDecodeRun32(const uint8_t* rows, uint8_t* destination, int32_t rowCount, int32_t pitch);

// Draw image columns skipX .. skipX + width - 1 of image rows skipRows .. skipRows + rowCount - 1.
void KGfxDecodeRunClip8(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                        int32_t width, int32_t rowCount, int32_t pitch);
void KGfxDecodeRunClip16(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                         int32_t width, int32_t rowCount, int32_t pitch);
void KGfxDecodeRunClip24(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                         int32_t width, int32_t rowCount, int32_t pitch);
void KGfxDecodeRunClip32(const uint8_t* rows, uint8_t* destination, int32_t skipX, int32_t skipRows,
                         int32_t width, int32_t rowCount, int32_t pitch);

} // namespace Karvo
