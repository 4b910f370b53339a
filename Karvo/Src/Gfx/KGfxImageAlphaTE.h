#pragma once

#include "Gfx/KGfxImage.h"

#include <cstdint>

namespace Karvo
{

// The 18-byte header of a TGA file.
struct KGfxTgaHeader
{
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t colourMapFirst;
    uint16_t colourMapLength;
    uint8_t colourMapEntrySize;
    uint16_t originX;
    uint16_t originY;
    uint16_t width;
    uint16_t height;
    uint8_t pixelDepth;
    uint8_t descriptor;
};

// A run-encoded image whose literal runs carry a blending weight in eighths (see KGfxAlphaRuns.h).
// It is made from a plain picture with alpha by Encode; before that it is a plain image and
// behaves exactly as KGfxImage. It draws only on 5-5-5, 1-5-5-5 and 5-6-5 surfaces.
class KGfxImageAlphaTE : public KGfxImage
{
    KSYS_DECLARE_CLASS(KGfxImageAlphaTE)

public:
    // Turns a plain true-colour image into alpha rows; false, with nothing changed, otherwise.
    bool Encode();

    // Pitch and palette are ignored; palette indices are refused.
    bool ConvertTo(uint32_t pixelFormat, uint32_t pitch, const uint8_t* palette) override;
    bool IsTransparentAt(int32_t x, int32_t y) const override;
    // Flags and key are ignored.
    void Draw(KGfxSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t key) override;
    void DrawUnclipped(KGfxSurface* surface, int32_t x, int32_t y, uint32_t flags,
                       uint32_t key) override;
    void SwapByteOrder() override;

    static const uint8_t* SkipRows16(const uint8_t* rows, int32_t n);
    static void Convert565To555(uint8_t* rows, uint32_t height);

    // Reads a TGA file from the stream's position into image as a plain image. Results are
    // KGfxImage's reader codes.
    static int32_t ReadTGA(KGfxImage* image, KSysFile* stream);
    // Reads the header and steps over the image ID; false when the file ends first.
    static bool ReadTGAHeader(KSysFile* stream, KGfxTgaHeader& header);

protected:
    bool HasValidPixelData() const override;

private:
    // Blends with the routines of the image's layout; nothing for a layout without them.
    void DrawRows(KGfxSurface* surface, const KGfxImageDrawArea& area, bool clipped) const;
};

} // namespace Karvo
