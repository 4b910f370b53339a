#pragma once

#include "Gfx/KGfxImage.h"

#include <cstdint>

namespace Karvo
{

// An image whose pixel data is run-encoded rows (see KGfxRunRows.h): transparent runs are skipped
// when drawn, literal runs copied. Its pitch is 0. An image of this class with the plain flag set
// holds plain pixels and behaves exactly as KGfxImage. Applications may register a derived class
// of their own under this class's name; everything here keeps working for it.
class KGfxImageTE : public KGfxImage
{
    KSYS_DECLARE_CLASS(KGfxImageTE)

public:
    // Pitch and palette are ignored; palette indices are refused.
    bool ConvertTo(uint32_t pixelFormat, uint32_t pitch, const uint8_t* palette) override;
    // False outside the stored rectangle; true inside a skip or past a row's last run.
    bool IsTransparentAt(int32_t x, int32_t y) const override;
    // Flags and key are ignored: skips are the transparency.
    void Draw(KGfxSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t key) override;
    void DrawUnclipped(KGfxSurface* surface, int32_t x, int32_t y, uint32_t flags,
                       uint32_t key) override;
    void SwapByteOrder() override;

    // The start of row n of rows with pixels of bytesPerPixel bytes.
    static const uint8_t* SkipRows(const uint8_t* rows, int32_t n, uint32_t bytesPerPixel);
    // Every literal pixel of height rows from 5-6-5 to 5-5-5, in place.
    static void Convert565To555(uint8_t* rows, uint32_t height);

protected:
    bool HasValidPixelData() const override;
};

} // namespace Karvo
