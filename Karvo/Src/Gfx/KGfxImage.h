#pragma once

#include "Gfx/KGfxImageHeader.h"
#include "Gfx/KGfxPixelFormat.h"
#include "Sys/KSysObject.h"

#include <cstdint>

namespace Karvo
{

class KGfxSurface;
class KSysFile;

// Where an image lands on a surface: in logical coordinates before clipping, in surface memory
// coordinates after it.
struct KGfxImageDrawArea
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t sourceX;
    int32_t sourceY;
};

// The engine's picture: pixels in one pixel format, an optional palette of 4-byte entries
// {red, green, blue, fourth byte} and the header that describes both. The stored pixels may be a
// cut-out of a larger logical picture placed at the header's offsets. Buffers the image owns are
// new[] arrays.
class KGfxImage : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxImage)

public:
    // Result codes of the image readers and writers.
    static constexpr int32_t ResultOk = 0;
    static constexpr int32_t ResultOpenFailed = -1;
    static constexpr int32_t ResultCutShort = -2;
    static constexpr int32_t ResultBadFile = -3;
    static constexpr int32_t ResultNotPlain = -4;
    static constexpr int32_t ResultClassNotRegistered = -5;
    static constexpr int32_t ResultRefusedHeader = -7;

    // Readers refuse pixel data larger than this.
    static constexpr uint32_t MaxFileDataSize = 64u << 20;

    KGfxImage() = default;
    ~KGfxImage() override;
    KGfxImage(const KGfxImage&) = delete;
    KGfxImage& operator=(const KGfxImage&) = delete;

    // A plain image holding a copy of the surface's pixels. The image must be empty. False for a
    // surface that does not lock or whose pitch is negative.
    virtual bool CreateFromSurface(KGfxSurface* surface);
    // Null pixels make the image allocate data size bytes itself. False when that fails.
    virtual bool Create(const KGfxImageHeader& header, uint8_t* pixels, bool ownsPixels,
                        uint8_t* palette, bool ownsPalette);
    // Pitch 0 is the new format's default pitch; palette (256 entries) is the target of a
    // palette-to-palette remap.
    virtual bool ConvertTo(uint32_t pixelFormat, uint32_t pitch, const uint8_t* palette);
    // (x, y) relative to the drawing position.
    virtual bool IsTransparentAt(int32_t x, int32_t y) const;
    // Draws onto a locked surface of the image's depth, clipped to its viewport. Width and height
    // -1 draw the whole stored width or height; bit 31 of flags | (key & 0xFFFFFF) asks for a
    // copy keyed on the low 24 bits.
    virtual void Draw(KGfxSurface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t sourceX, int32_t sourceY, uint32_t flags, uint32_t key);
    virtual void DrawUnclipped(KGfxSurface* surface, int32_t x, int32_t y, uint32_t flags,
                               uint32_t key);
    // Swaps the bytes of every pixel when the header says they are in the opposite order.
    virtual void SwapByteOrder();

    // copy = false keeps the caller's entries, which must then outlive the image's use of them.
    void SetPalette(uint16_t count, uint8_t* entries, bool copy);

    // The clipping step shared by every drawing operation: clamps the area to the stored pixels,
    // clips it to the viewport and to the surface's pixels and maps it to surface memory. False
    // when nothing is to be drawn.
    bool Clip(const KGfxSurface& surface, KGfxImageDrawArea& area, bool& clipped) const;

    const KGfxImageHeader& GetHeader() const { return m_header; }
    uint8_t* GetPixels() const { return m_pixels; }
    uint8_t* GetPalette() const { return m_palette; }
    bool OwnsPixels() const { return m_ownsPixels; }
    bool OwnsPalette() const { return m_ownsPalette; }
    const KGfxPixelFormat& GetPixelFormat() const { return *m_pixelFormat; }
    uint32_t GetBytesPerPixel() const { return m_pixelFormat->bitsPerPixel / 8; }

    // Rows padded to a multiple of 4 bytes.
    static uint32_t DefaultPitch(uint32_t bitsPerPixel, uint32_t width);
    // 8, 16, 24 and 32 bits: the depths the engine draws and converts.
    static bool IsDrawableDepth(uint32_t bitsPerPixel);

    // Engine image files ("KIMG"); results are the codes above.
    static int32_t Load(KSysFile* stream, KGfxImage*& image, uint16_t poolIndex);
    static int32_t Write(KGfxImage* image, KSysFile* stream);
    static int32_t ReadFileHeader(KSysFile* stream, uint32_t& version,
                                  const KSysClassRecord*& record, KGfxImageHeader& header);
    static int32_t ReadBody(KGfxImage* image, KSysFile* stream, const KGfxImageHeader& header,
                            uint32_t version);
    static void FixOldRowEnds(KGfxImage* image, uint32_t version);

    // The image class registry: the class an image file names by its class name.
    static bool RegisterClass(const KSysClassRecord* record);
    static bool RegisterClassAs(const char* name, const KSysClassRecord* record);
    static const KSysClassRecord* FindClass(const char* name);

    // BMP files.
    static int32_t LoadBMP(KGfxImage* image, const char* fileName);
    static int32_t ReadBMP(KGfxImage* image, KSysFile* stream);
    // paletteEntries has room for 256 entries.
    static int32_t ReadBMPHeader(KSysFile* stream, int32_t& width, int32_t& height,
                                 uint32_t& pixelFormat, uint8_t* paletteEntries,
                                 uint32_t& paletteBytes);
    static int32_t SaveBMP(KGfxImage* image, const char* fileName);
    static int32_t WriteBMP(KGfxImage* image, KSysFile* stream);

protected:
    // True when the pixel data fits the header the way this class reads it; readers check it
    // before the pixels are used.
    virtual bool HasValidPixelData() const;

    void SetPixelFormatId(uint32_t id);
    // Frees the current pixels when owned and takes ownership of a new buffer.
    void ReplacePixels(uint8_t* pixels, uint32_t dataSize);
    // The 256 colours of the palette, black beyond its real count.
    void GetPaletteColours(uint8_t (&colours)[256 * 4]) const;
    // Locked, with pixel memory, of the image's depth and a depth the engine draws.
    bool CanDrawOn(const KGfxSurface& surface) const;
    // The clip step on a surface the image can draw on; false when nothing is to be drawn.
    bool ClipForDraw(const KGfxSurface& surface, KGfxImageDrawArea& area, bool& clipped) const;
    // The whole image drawn at (x, y), in surface memory coordinates, without a viewport test.
    KGfxImageDrawArea UnclippedArea(const KGfxSurface& surface, int32_t x, int32_t y) const;

    // The work of the run-encoded classes on their rows (see KGfxRunRows.h); codeBytes is the
    // per-run data after each literal code.
    bool ConvertRunRowsTo(uint32_t pixelFormat, uint32_t codeBytes);
    bool IsRunRowTransparentAt(int32_t x, int32_t y, uint32_t codeBytes) const;
    void SwapRunRowBytes(uint32_t codeBytes);
    bool HasValidRunRows(uint32_t codeBytes) const;

    KGfxImageHeader m_header{};
    uint8_t* m_pixels = nullptr;
    uint8_t* m_palette = nullptr;
    bool m_ownsPixels = false;
    bool m_ownsPalette = false;
    const KGfxPixelFormat* m_pixelFormat = &KGfxGetPixelFormat(0);

private:
    void FreePixels();
    void FreePalette();
    // Fills table for KGfxConvertByTable from the image's palette: for palette targets the
    // nearest entries of palette as bytes, else target pixel values. Returns the table's mode.
    uint32_t BuildIndexTable(uint32_t id, const KGfxPixelFormat& target, const uint8_t* palette,
                             uint32_t (&table)[256]) const;
    void ConvertFromPalette(uint32_t id, const KGfxPixelFormat& target, uint8_t* output,
                            uint32_t pitch, const uint8_t* palette);
    void ConvertRunPixels(uint32_t pixelFormat, const KGfxPixelFormat& target, uint32_t codeBytes);
    void QuantizeTo(uint8_t* output, uint32_t pitch);
    void DrawArea(KGfxSurface* surface, const KGfxImageDrawArea& area, uint32_t key);
    uint32_t PackedColourKey() const;
};

// Reverses the order of count rows of pitch bytes in place.
void KGfxFlipRows(uint32_t count, uint32_t pitch, uint8_t* pixels);

} // namespace Karvo
